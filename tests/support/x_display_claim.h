#pragma once
// A local X display number held for one test, the way X servers hold
// theirs: a lock file made only where none is, naming a living process.
// Tests run side by side in several processes; a number merely seen free
// could be taken by another test (or an Xvfb, which takes over a socket
// that has no lock) before this one's server is up. A claim is let go of,
// its lock removed, when it ends. One whose process is gone without letting
// go (killed at the end of its time) is removed, socket and lock, by the
// next claim that comes by it, as X servers take over a stale lock.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

namespace test {

class XDisplayClaim {
public:
    // The fake servers' numbers start here; the Xvfb a test starts itself
    // on a chosen number takes one from kXvfbFrom, so that the window
    // between letting go of a claim and the server's own lock falls where
    // no other test looks.
    static constexpr int kFakeFrom = 4400;
    static constexpr int kXvfbFrom = 5400;

    // Claims the first number from `from` that no server and no test holds.
    explicit XDisplayClaim(int from = kFakeFrom)
    {
        // One claim at a time among the test programs: two that found the
        // same stale claim could each remove the other's new one.
        const int guard = ::open(kClaimsLock, O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (guard >= 0) ::flock(guard, LOCK_EX);
        claimFrom(from);
        if (guard >= 0) ::close(guard);
    }
    ~XDisplayClaim() { release(); }
    XDisplayClaim(const XDisplayClaim&) = delete;
    XDisplayClaim& operator=(const XDisplayClaim&) = delete;

    // The number, or -1 when none could be claimed.
    int number() const { return number_; }
    // ":n"
    std::string display() const { return ":" + std::to_string(number_); }
    // Lets go of the number, for a server that takes its own lock.
    void release()
    {
        if (number_ < 0) return;
        std::error_code ignored;
        std::filesystem::remove(lockPath(number_), ignored);
        number_ = -1;
    }

    static std::filesystem::path socketPath(int number)
    {
        return "/tmp/.X11-unix/X" + std::to_string(number);
    }
    static std::filesystem::path lockPath(int number)
    {
        return "/tmp/.X" + std::to_string(number) + "-lock";
    }

private:
    static constexpr const char* kClaimsLock = "/tmp/rt-x-display-claims.lock";

    // Whether the lock of number `n` names a process that is gone.
    static bool heldByTheGone(int n)
    {
        std::FILE* lock = std::fopen(lockPath(n).c_str(), "r");
        if (!lock) return false;
        int pid = 0;
        const bool read = std::fscanf(lock, "%d", &pid) == 1;
        std::fclose(lock);
        return read && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
    }

    void claimFrom(int from)
    {
        for (int n = from; n < from + 1000; ++n) {
            if (heldByTheGone(n)) {
                std::error_code ignored;
                std::filesystem::remove(socketPath(n), ignored);
                std::filesystem::remove(lockPath(n), ignored);
            }
            if (std::filesystem::exists(socketPath(n))) continue;
            const int fd =
                ::open(lockPath(n).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
            if (fd < 0) continue;
            // The X servers' own form: the holder's process, ten wide.
            char pid[16];
            const int length =
                std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
            const bool written = ::write(fd, pid, static_cast<std::size_t>(length)) == length;
            ::close(fd);
            if (!written) {
                std::filesystem::remove(lockPath(n));
                continue;
            }
            number_ = n;
            return;
        }
    }

    int number_ = -1;
};

} // namespace test
