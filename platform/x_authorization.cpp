#include "platform/x_authorization.h"

#include "platform/xlib.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat::detail {
namespace {

// An empty authority, there on every system.
constexpr const char* kNoAuthority = "/dev/null";

// What XAUTHORITY named before a start put the empty authority in its
// place (none: it was unset), and whether it names that now (main thread).
std::optional<std::string> g_Before;
bool g_Emptied = false;

} // namespace

std::optional<std::string> xAuthorityFile()
{
    // Whoever set XAUTHORITY since the start that emptied it (a test) is
    // heard.
    const char* now = std::getenv("XAUTHORITY");
    if (!g_Emptied || !now || std::strcmp(now, kNoAuthority) != 0) {
        g_Before = now ? std::optional<std::string>(now) : std::nullopt;
        g_Emptied = false;
    }
    if (g_Before) return g_Before;
    const char* home = std::getenv("HOME");
    if (!home) return std::nullopt;
    // As the X libraries name it: a home of one character is the root.
    const std::string folder = home;
    return folder + (folder.size() == 1 ? ".Xauthority" : "/.Xauthority");
}

void authorizeXConnections(const std::optional<XAuthEntry>& entry)
{
    const auto authorize = xlibFunction<decltype(XSetAuthorization)>("XSetAuthorization");
    if (!entry) {
        // Xlib given nothing reads the file that XAUTHORITY names.
        if (authorize) authorize(nullptr, 0, nullptr, 0);
        if (!g_Emptied) ::setenv("XAUTHORITY", kNoAuthority, 1);
        g_Emptied = true;
        return;
    }
    if (authorize) {
        // Xlib keeps copies of its own.
        std::vector<char> name(entry->name.begin(), entry->name.end());
        std::vector<char> data(entry->data.begin(), entry->data.end());
        authorize(name.data(), static_cast<int>(name.size()), data.data(),
                  static_cast<int>(data.size()));
    }
    if (!g_Emptied) return;
    if (g_Before) {
        ::setenv("XAUTHORITY", g_Before->c_str(), 1);
    } else {
        ::unsetenv("XAUTHORITY");
    }
    g_Emptied = false;
}

} // namespace plat::detail
