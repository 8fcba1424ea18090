// Runs one shard of a test program and judges it by how far it got as well
// as by its status:
//
//   shard_judge <test program> [arguments...]
//
// A test program that ends with status 0 in the middle of a test (an
// `_exit(0)`, an `exit(0)`, a watch that ends the process) would pass on
// its status alone, and every test after it in the shard would never run.
// GoogleTest creates the file named by TEST_PREMATURE_EXIT_FILE when its
// run begins and removes it once the run has come to its end; the judge
// makes the file before it starts the program, so that a program that ends
// before its run began fails too. The judge ends as the program did: with
// its status, or by its signal (a crash is reported as a crash), or with
// status 1 and a line saying so when the program ended early with status 0.
// The program runs in a process group of its own, and whatever it started
// and left running when it ended (an X server of a test cut short) is ended
// with it: a process left behind would hold the test's output open, and
// ctest would wait on it. An interrupt or another close signal that reaches
// the judge (a Ctrl-C at the terminal reaches ctest and the judges, not the
// program's group) is handed on to that group.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kForwarded[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t g_Child = 0;

extern "C" void forward(int signal)
{
    if (g_Child > 0) ::kill(-g_Child, signal);
}

// The file the program's run removes at its end; empty when none could be
// made.
std::string makeRunFile()
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/test-run-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return "";
    ::close(fd);
    return path;
}

// Ends this process as the program ended by `signal`.
[[noreturn]] void endBySignal(int signal)
{
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <test program> [arguments...]\n", argv[0]);
        return 2;
    }
    const std::string runFile = makeRunFile();
    if (runFile.empty()) {
        std::fprintf(stderr, "shard_judge: cannot make the run's file: %s\n", std::strerror(errno));
        return 2;
    }
    ::setenv("TEST_PREMATURE_EXIT_FILE", runFile.c_str(), 1);

    // The close signals wait until the judge can hand them on: one that
    // comes as the program starts reaches it all the same.
    sigset_t forwarded, previous;
    sigemptyset(&forwarded);
    for (const int signal : kForwarded)
        sigaddset(&forwarded, signal);
    ::sigprocmask(SIG_BLOCK, &forwarded, &previous);
    const pid_t judge = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        std::fprintf(stderr, "shard_judge: cannot start %s: %s\n", argv[1], std::strerror(errno));
        ::unlink(runFile.c_str());
        return 2;
    }
    if (child == 0) {
        // The program does not outlive a judge that was killed (ctest kills
        // the judge alone when a test runs past its time).
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != judge) ::_exit(2);
        ::setpgid(0, 0);
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        ::execv(argv[1], argv + 1);
        std::fprintf(stderr, "shard_judge: cannot run %s: %s\n", argv[1], std::strerror(errno));
        ::_exit(127);
    }
    // Set on both sides: whichever comes first, the group exists before
    // the judge signals it.
    ::setpgid(child, child);
    g_Child = child;
    struct sigaction passOn {};
    passOn.sa_handler = forward;
    sigemptyset(&passOn.sa_mask);
    for (const int signal : kForwarded)
        ::sigaction(signal, &passOn, nullptr);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::kill(-child, SIGKILL);
    const bool ranToItsEnd = ::access(runFile.c_str(), F_OK) != 0;
    ::unlink(runFile.c_str());

    if (WIFSIGNALED(status)) endBySignal(WTERMSIG(status));
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 2;
    if (code != 0) return code;
    if (!ranToItsEnd) {
        std::fprintf(stderr,
                     "shard_judge: %s ended with status 0 before the end of its run (in a test, "
                     "or before its tests began): what was under way did not finish, and the "
                     "tests after it in the shard never ran (run the shard without "
                     "--gtest_brief to see where it ended)\n",
                     argv[1]);
        return 1;
    }
    return 0;
}
