/*
 * Fills fixed buffers ahead of time and later writes them with bare open, write and close calls;
 * openToAppend opens a file in the same append mode for stdio use, with no buffering.
 */
#include "platform/prepared_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace plat {

static_assert(std::is_trivially_destructible_v<PreparedLine>,
              "a line for the process's end is never destroyed before it");
static_assert(std::atomic<bool>::is_always_lock_free);

void PreparedLine::set(std::string_view file, std::string_view line)
{
    ready_ = false;
    // A path too long for file_ with its terminator is dropped whole rather than cut, so write()
    // never opens a truncated name.
    const std::size_t fileSize = file.size() < sizeof file_ ? file.size() : 0;
    std::memcpy(file_, file.data(), fileSize);
    file_[fileSize] = '\0';
    // One byte is kept for the line feed: a 600-byte line keeps 511 bytes plus the feed, giving
    // size_ 512.
    size_ = std::min(line.size(), sizeof line_ - 1);
    std::memcpy(line_, line.data(), size_);
    line_[size_++] = '\n';
    ready_ = true;
}

void PreparedLine::write() const
{
    if (!ready_) return;
    if (file_[0] != '\0') {
        const int fd = ::open(file_, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(fd, line_, size_);
            ::close(fd);
        }
    }
    [[maybe_unused]] const ssize_t said = ::write(STDERR_FILENO, line_, size_);
}

std::FILE* openToAppend(const char* file)
{
    const int fd = ::open(file, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::FILE* out = ::fdopen(fd, "a");
    if (!out) {
        ::close(fd);
        return nullptr;
    }
    std::setvbuf(out, nullptr, _IONBF, 0);
    return out;
}

} // namespace plat
