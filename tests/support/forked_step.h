#pragma once
// A step that may wait without end, run in a process forked from the test:
// the child hands what the step returns back over a pipe and exits; one
// that has not ended within the limit is killed, and the test told so.
// The child ends with _exit: the test program's exit handlers and leak
// check do not run there.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace test {

// What the step returned; none when it did not end by itself within
// `seconds` (wall clock, generous: it bounds a wait, it measures nothing).
inline std::optional<std::string> runForked(const std::function<std::string()>& step,
                                            int seconds = 60)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const std::string said = step();
        for (std::size_t written = 0; written < said.size();) {
            const ssize_t n = ::write(out[1], said.data() + written, said.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ::_exit(1);
            written += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    if (child < 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    using Clock = std::chrono::steady_clock;
    const auto limit = Clock::now() + std::chrono::seconds(seconds);
    std::string said;
    bool ended = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now());
        pollfd ready{out[0], POLLIN, 0};
        const int n = ::poll(&ready, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        char bytes[4096];
        const ssize_t got = ::read(out[0], bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ended = got == 0;
            break;
        }
        said.append(bytes, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return said;
}

} // namespace test
