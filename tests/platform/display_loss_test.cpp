// A connection to the display that the X server dropped ends the program
// through Xlib's handler, with its report line, whichever way the program
// meets it: writing to it must not end the process by SIGPIPE first.
#include "platform/display_loss.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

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

} // namespace
