// The close signals: one that arrives while the guard lives is a close, and
// one that the program was started with ignored stays ignored.
#include "platform/close_signals.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

namespace {

struct Inherited {
    const char* name;
    int signal;
    void (*action)(int); // the disposition the process was started with
    bool closes;
};

// What failed under the guard, by the status RunUnderGuard ends with.
constexpr const char* kFailures[] = {"", "the guard's disposition is the wrong one",
                                     "the signal's close is the wrong one",
                                     "the disposition from before is not put back"};

// What a process with this disposition does under the guard, in a process
// of its own (a fork, the way a child inherits it): its status says which
// check failed, 0 when none did.
int RunUnderGuard(const Inherited& c)
{
    std::signal(c.signal, c.action);
    {
        plat::CloseSignals guard;
        struct sigaction now {};
        sigaction(c.signal, nullptr, &now);
        if ((now.sa_handler == SIG_IGN) == c.closes) return 1;
        ::raise(c.signal);
        if (plat::closeSignalled() != c.closes) return 2;
    }
    struct sigaction after {};
    sigaction(c.signal, nullptr, &after);
    return after.sa_handler == c.action ? 0 : 3;
}

TEST(CloseSignals, ASignalInheritedAsIgnoredStaysIgnoredAndClosesNothing)
{
    const Inherited cases[] = {
        {"SIGINT ignored", SIGINT, SIG_IGN, false},
        {"SIGTERM ignored", SIGTERM, SIG_IGN, false},
        {"SIGINT by default", SIGINT, SIG_DFL, true},
        {"SIGTERM by default", SIGTERM, SIG_DFL, true},
    };
    for (const Inherited& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) ::_exit(RunUnderGuard(c));
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        ASSERT_LT(WEXITSTATUS(status), std::size(kFailures));
        EXPECT_EQ(WEXITSTATUS(status), 0) << kFailures[WEXITSTATUS(status)];
    }
}

} // namespace
