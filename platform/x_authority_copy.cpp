#include "platform/x_authority_copy.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace plat::detail {
namespace {

// The copy, made at the first take and kept for the whole run: its
// descriptor (-1 when none could be made) and the path XAUTHORITY names.
struct Copy {
    int fd = -1;
    std::string path;
};

const Copy& theCopy()
{
    static const Copy copy = [] {
        Copy made;
        made.fd = ::memfd_create("x-authority", MFD_CLOEXEC);
        // Without a file in memory, SDL's connections carry no cookie rather
        // than read the file themselves.
        made.path = made.fd >= 0 ? "/proc/self/fd/" + std::to_string(made.fd) : "/dev/null";
        return made;
    }();
    return copy;
}

// What XAUTHORITY named before the copy took its place (main thread).
std::optional<std::string> g_Named;

} // namespace

std::optional<std::string> takeXAuthority()
{
    const Copy& copy = theCopy();
    const char* named = std::getenv("XAUTHORITY");
    if (!named || copy.path != named) {
        g_Named = named ? std::optional<std::string>(named) : std::nullopt;
        ::setenv("XAUTHORITY", copy.path.c_str(), 1);
    }
    if (g_Named) return g_Named;
    const char* home = std::getenv("HOME");
    if (!home) return std::nullopt;
    // As the X libraries name it: a home of one character is the root.
    const std::string folder = home;
    return folder + (folder.size() == 1 ? ".Xauthority" : "/.Xauthority");
}

void fillXAuthorityCopy(const std::optional<XAuthEntry>& entry)
{
    const Copy& copy = theCopy();
    if (copy.fd < 0) return;
    const std::string bytes = entry ? xAuthEntryBytes(*entry) : std::string();
    if (::ftruncate(copy.fd, 0) != 0) return;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(copy.fd, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A copy cut short would hold a damaged entry: none instead.
            [[maybe_unused]] const int emptied = ::ftruncate(copy.fd, 0);
            return;
        }
        written += static_cast<std::size_t>(n);
    }
}

} // namespace plat::detail
