// A connection to the display that the X server dropped ends the program
// through Xlib's handler, with its report line, whichever way the program
// meets it: writing to it must not end the process by SIGPIPE first. A
// library that crashes on the broken connection ends the program from its
// crash handler, which leaves the line prepared for it without a call that
// could wait for a lock the crash left held.
#include "platform/display_loss.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits up to `seconds` for a child process; its wait status, or -1 when
// it ran on (it is then killed).
int WaitForChild(pid_t child, int seconds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return status;
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(2ms);
    }
}

TEST(DisplayLoss, AWriteToAConnectionTheServerDroppedFailsInsteadOfEndingTheProcess)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    ::close(ends[1]);
    // In a process of its own: the default action of SIGPIPE would end it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        plat::detail::guardDisplayConnection();
        const char request[4] = {};
        const bool failed = ::write(ends[0], request, sizeof request) < 0 && errno == EPIPE;
        ::_exit(failed ? 0 : 1);
    }
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail as a broken connection";
}

TEST(DisplayLoss, ACrashOnTheBrokenConnectionLeavesItsLineAndStatusWhileAnotherThreadHoldsStdio)
{
    test::TempDir dir;
    dir.write("report.txt", "first\n");
    const std::string report = (dir / "report.txt").string();
    const std::string errors = (dir / "stderr.txt").string();
    int connection[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, connection), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(3);
        // An ending that writes through stdio, as the program's report does.
        plat::DisplayLossGuard guard([] { std::fputs("the ending ran\n", stderr); }, nullptr);
        guard.setCrashLine(report, "the display broke");
        plat::detail::watchConnection(connection[0]);
        // The X server drops the program.
        ::close(connection[1]);
        // The crash comes while another thread holds stderr's lock, as a
        // crash inside stdio or malloc leaves a lock held.
        std::atomic<bool> locked{false};
        std::thread holder([&] {
            ::flockfile(stderr);
            locked = true;
            for (;;)
                ::pause();
        });
        holder.detach();
        while (!locked)
            std::this_thread::yield();
        ::raise(SIGSEGV);
        ::_exit(2);
    }
    ::close(connection[0]);
    ::close(connection[1]);
    const int status = WaitForChild(child, 60);
    ASSERT_NE(status, -1) << "the crash handler waited for ever";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), plat::kDisplayLostStatus);
    EXPECT_EQ(dir.read("report.txt"), "first\nthe display broke\n");
    EXPECT_EQ(dir.read("stderr.txt"), "the display broke\n");
}

} // namespace
