#pragma once
// Watches a folder for files made or opened in it (inotify): a test follows
// what a program of its own does in its game folder.

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace test {

class FolderWatch {
public:
    explicit FolderWatch(const std::filesystem::path& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_OPEN);
    }
    ~FolderWatch()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Whether a file whose name begins with `prefix` has been made since
    // the last look.
    bool Made(const std::string& prefix) { return Seen(IN_CREATE, prefix); }
    // Whether a file whose name begins with `prefix` has been opened since
    // the last look.
    bool Opened(const std::string& prefix) { return Seen(IN_OPEN, prefix); }
    // Drops what has happened since the last look.
    void Forget() { Seen(0, {}); }

private:
    bool Seen(std::uint32_t mask, const std::string& prefix)
    {
        alignas(inotify_event) char buffer[4096];
        bool seen = false;
        ssize_t n = 0;
        while (fd_ >= 0 && (n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & mask) && event->len > 0 &&
                    std::string(event->name).rfind(prefix, 0) == 0)
                    seen = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return seen;
    }

    int fd_;
};

} // namespace test
