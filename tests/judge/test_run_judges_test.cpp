// How each kind of test that CI runs is judged: a test program's shard by
// the shard judge, a brief fuzz run by scripts/fuzz-run.sh, a benchmark's
// smoke run by scripts/bench-run.sh. A program that ends with status 0 in
// the middle of its run, or before its run began, fails its test, as a
// crash, a failed test or a status of its own fail it; a program that runs
// to its end passes. Each is played by a stand-in program that ends as
// RT_JUDGE_END tells it. A shard's program does not leave behind a process
// it started, even when the shard is interrupted. In the tests' environment,
// the leak check at the end of a sanitized program does not crash over the
// thread-local blocks of a library it loaded.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Ended {
    int status = -1; // the exit status, when it exited
    int signal = 0;  // the signal that ended it, when one did
    std::string output;
};

// Starts `args` with RT_JUDGE_END=`end`, its output and errors gathered
// in `dir`: its process, or -1.
pid_t StartTold(const std::vector<std::string>& args, const std::string& end,
                const test::TempDir& dir)
{
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("RT_JUDGE_END=", 0) != 0) vars.push_back(*e);
    vars.push_back("RT_JUDGE_END=" + end);
    std::vector<char*> envp, argv;
    for (std::string& var : vars)
        envp.push_back(var.data());
    envp.push_back(nullptr);
    std::vector<std::string> owned = args;
    for (std::string& arg : owned)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const fs::path output = dir / "output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// How the program that StartTold started ended.
Ended EndOf(pid_t pid, const test::TempDir& dir)
{
    Ended ended;
    if (pid < 0) {
        ended.output = "could not be started";
        return ended;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    ended.output = dir.read("output.txt");
    return ended;
}

// Runs `args` with RT_JUDGE_END=`end`, its output and errors gathered.
Ended RunTold(const std::vector<std::string>& args, const std::string& end,
              const test::TempDir& dir)
{
    return EndOf(StartTold(args, end, dir), dir);
}

enum class Verdict {
    Passed,     // status 0
    EndedEarly, // status 1, and the judge says the program ended before its end
    Failed,     // a failure of the program's own, handed on as it came
};

struct Case {
    const char* end; // what RT_JUDGE_END tells the stand-in
    Verdict verdict;
    int status = 0; // the status (or, with `bySignal`, the signal) handed on
    bool bySignal = false;
};

// A case's name as a trace shows it.
std::string NameOf(const Case& c)
{
    return *c.end ? c.end : "runs to its end";
}

constexpr const char* kEndedEarly = "before the end of its run";

// The verdict given on `ended`, checked against the case.
void ExpectVerdict(const Ended& ended, const Case& c)
{
    const bool saysEarly = ended.output.find(kEndedEarly) != std::string::npos;
    switch (c.verdict) {
    case Verdict::Passed:
        EXPECT_EQ(ended.status, 0) << ended.output;
        EXPECT_FALSE(saysEarly) << ended.output;
        break;
    case Verdict::EndedEarly:
        EXPECT_EQ(ended.status, 1) << ended.output;
        EXPECT_TRUE(saysEarly) << ended.output;
        break;
    case Verdict::Failed:
        if (c.bySignal) {
            EXPECT_EQ(ended.signal, c.status) << ended.output;
        } else if (c.status != 0) {
            EXPECT_EQ(ended.status, c.status) << ended.output;
        } else {
            EXPECT_TRUE(ended.status > 0 || ended.signal != 0) << ended.output;
        }
        EXPECT_FALSE(saysEarly) << ended.output;
        break;
    }
}

fs::path ScriptNamed(const char* name)
{
    const char* source = std::getenv("RT_SOURCE_DIR");
    return fs::path(source ? source : ".") / "scripts" / name;
}

// Whether process `pid` runs (a process ended but not yet waited for does
// not).
bool Running(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidAgain, name, state;
    return stat >> pidAgain >> name >> state && state != "Z" && state != "X";
}

// The process that the stand-in says it left running, or 0.
int LeftProcess(const std::string& output)
{
    int left = 0;
    const std::size_t at = std::min(output.find("left process "), output.size());
    return std::sscanf(output.c_str() + at, "left process %d", &left) == 1 ? left : 0;
}

// Whether process `pid` ends within a generous time (at once, but not seen
// at once on a busy machine); one that does not is ended.
bool Ends(int pid)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Running(pid) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!Running(pid)) return true;
    ::kill(pid, SIGKILL);
    return false;
}

TEST(TestRunJudges, AShardThatEndsBeforeTheEndOfItsRunFails)
{
    const Case cases[] = {
        {"", Verdict::Passed},
        {"leave-a-process", Verdict::Passed},
        {"_exit0", Verdict::EndedEarly},
        {"exit0", Verdict::EndedEarly},
        {"exit0-at-start", Verdict::EndedEarly},
        {"fail", Verdict::Failed, 1},
        {"exit3", Verdict::Failed, 3},
        {"abort", Verdict::Failed, SIGABRT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c));
        const test::TempDir dir;
        const Ended ended =
            RunTold({RT_SHARD_JUDGE, RT_GTEST_STAND_IN, "--gtest_brief=1"}, c.end, dir);
        ExpectVerdict(ended, c);
        // The run goes on past a failed test, and only past one.
        const bool wentOn = c.verdict == Verdict::Passed || std::string(c.end) == "fail";
        EXPECT_EQ(ended.output.find("the second test ran") != std::string::npos, wentOn)
            << ended.output;
        // What the program left running has ended with it.
        if (const int left = LeftProcess(ended.output))
            EXPECT_TRUE(Ends(left)) << "process " << left << " left running";
    }
}

TEST(TestRunJudges, AShardInterruptedEndsWithWhatItsProgramStarted)
{
    // A Ctrl-C at the terminal reaches ctest and the judges, not the
    // programs in groups of their own: the judge hands it on to the
    // program's group, and ends by it as they did.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        const test::TempDir dir;
        const pid_t judge = StartTold({RT_SHARD_JUDGE, RT_GTEST_STAND_IN, "--gtest_brief=1"},
                                      "wait-beside-a-process", dir);
        ASSERT_GT(judge, 0);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int beside = 0;
        while (!(beside = LeftProcess(dir.read("output.txt"))) &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!beside) ::kill(judge, SIGKILL);
        ASSERT_NE(beside, 0) << "the stand-in did not start its process";
        ASSERT_EQ(::kill(judge, signal), 0);
        const Ended ended = EndOf(judge, dir);
        EXPECT_EQ(ended.signal, signal) << ended.output;
        EXPECT_TRUE(Ends(beside)) << "process " << beside << " left running";
    }
}

TEST(TestRunJudges, ALeakCheckGoesThroughTheBlocksOfALoadedLibraryWithoutCrashing)
{
    // Each thread's block lands 16 bytes past a page boundary, where the
    // sanitizer runtime, when it follows the library's lookups, takes it for
    // an old C library's block and reads a range from the bytes before it.
    const test::TempDir dir;
    const Ended ended = RunTold({RT_THREADS_HOLDING_BLOCKS}, "", dir);
    EXPECT_EQ(ended.status, 0) << ended.output;
    EXPECT_EQ(ended.signal, 0) << ended.output;
}

TEST(TestRunJudges, ABenchmarkRunThatEndsBeforeItsEndFails)
{
    const Case cases[] = {
        {"", Verdict::Passed},          {"_exit0", Verdict::EndedEarly},
        {"exit0", Verdict::EndedEarly}, {"exit0-at-start", Verdict::EndedEarly},
        {"exit3", Verdict::Failed, 3},  {"abort", Verdict::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c));
        const test::TempDir dir;
        ExpectVerdict(RunTold({"/bin/bash", ScriptNamed("bench-run.sh").string(), RT_BENCH_STAND_IN,
                               "--benchmark_min_time=0.001"},
                              c.end, dir),
                      c);
    }
}

#ifdef RT_FUZZ_STAND_IN
TEST(TestRunJudges, AFuzzRunThatEndsBeforeItsEndFails)
{
    // The fuzzer fails a target that calls exit() by itself.
    const Case cases[] = {
        {"", Verdict::Passed},      {"_exit0", Verdict::EndedEarly},
        {"exit0", Verdict::Failed}, {"exit0-at-start", Verdict::EndedEarly},
        {"exit3", Verdict::Failed}, {"abort", Verdict::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c));
        const test::TempDir dir;
        fs::create_directories(dir / "corpus");
        ExpectVerdict(RunTold({"/bin/bash", ScriptNamed("fuzz-run.sh").string(), RT_FUZZ_STAND_IN,
                               (dir / "corpus").string(), "1"},
                              c.end, dir),
                      c);
    }
}
#endif

} // namespace
