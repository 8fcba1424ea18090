// The program as a process of its own: a close signal at its very first step
// ends it in order, and one at any moment of its start-up (while it
// connects to its display among them) ends it as a close, never as if there
// were no display; without a display it says so and ends with a non-zero
// status instead of running where nobody can see it, also when its display
// takes the connection and never answers (and a close signal meanwhile
// ends it); and when its display goes it ends without a crash.
#include "shell/app_state.h"
#include "shell/child_program.h"
#include "support/close_bound.h"
#include "support/folder_watch.h"
#include "support/generated_game.h"
#include "support/mute_x_server.h"
#include "support/own_x_server.h"
#include "support/temp_dir.h"
#include "support/x_display_claim.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A game folder that has its data\ already.
class ProgramFolder {
public:
    ProgramFolder()
    {
        test::copyGeneratedGame(dir.path());
        fs::copy(dir / "default", dir / "data", fs::copy_options::recursive);
    }
    bool reported(const std::string& line) const
    {
        return dir.read("Report_Game.txt").find(line + "\n") != std::string::npos;
    }

    test::TempDir dir;
};

struct CloseSignal {
    const char* name;
    int signal;
};

TEST(ProgramProcess, ACloseSignalAtTheFirstStepEndsTheProgramInOrder)
{
    for (const CloseSignal c : {CloseSignal{"SIGTERM", SIGTERM}, CloseSignal{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(c.name);
        ProgramFolder game;
        const std::string report = (game.dir / "Report_Game.txt").string();
        test::ChildProgram program(game.dir.path(),
                                   {{"XDG_RUNTIME_DIR", game.dir.path().string()}});
        ASSERT_TRUE(program.started());
        // The run report is the program's first file: the signal comes as
        // soon as it is there.
        struct stat made {};
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (::stat(report.c_str(), &made) != 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        ASSERT_EQ(::kill(program.pid(), c.signal), 0);
        const test::ChildEnd end = program.wait();
        ASSERT_TRUE(end.ended);
        EXPECT_EQ(end.signal, 0) << "ended by the signal's default action";
        EXPECT_EQ(end.status, 0) << program.errors();
        EXPECT_TRUE(game.reported("start-up ended: the window was closed"))
            << game.dir.read("Report_Game.txt");
    }
}

// Waits until a program takes the close signals (its first step); false
// when it never does.
bool WaitForCloseHandlers(test::ChildProgram& program)
{
    const std::string status = "/proc/" + std::to_string(program.pid()) + "/status";
    constexpr unsigned long long kClose = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < limit && !program.wait(0).ended) {
        std::ifstream in(status);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("SigCgt:", 0) == 0 &&
                (std::stoull(line.substr(7), nullptr, 16) & kClose) == kClose)
                return true;
    }
    return false;
}

TEST(ProgramProcess, ACloseSignalAtAnyMomentOfTheStartUpEndsItAsAClose)
{
    test::OwnXServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb cannot be started";
    // From the moment the program takes the signals, one more millisecond
    // each round: the start-up's steps, the connection to the display among
    // them, and the first frames once the window shows. The moments are
    // the clock's; what is judged is only how each close ends.
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        const CloseSignal c = round % 2 ? CloseSignal{"SIGTERM", SIGTERM}
                                        : CloseSignal{"SIGINT", SIGINT};
        SCOPED_TRACE(std::to_string(round) + " ms, " + c.name);
        ProgramFolder game;
        test::ChildProgram program(game.dir.path(),
                                   {{"XDG_RUNTIME_DIR", game.dir.path().string()},
                                    {"SDL_VIDEODRIVER", std::nullopt},
                                    {"DISPLAY", server.display()},
                                    {"LD_PRELOAD", test::softwareGlDriver()}});
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(WaitForCloseHandlers(program)) << program.errors();
        std::this_thread::sleep_for(std::chrono::milliseconds(round));
        ASSERT_EQ(::kill(program.pid(), c.signal), 0);
        const test::ChildEnd end = program.wait(test::kCloseEndLimitS);
        ASSERT_TRUE(end.ended) << "the program ran on after the close";
        EXPECT_EQ(end.signal, 0) << program.errors();
        EXPECT_EQ(end.status, 0) << program.errors() << game.dir.read("Report_Game.txt");
        EXPECT_EQ(program.errors().find("there is no display"), std::string::npos)
            << program.errors();
    }
}

struct NoDisplay {
    const char* name;
    std::optional<std::string> display;
    const char* said;
};

TEST(ProgramProcess, WithoutADisplayTheProgramSaysSoAndEndsWithANonZeroStatus)
{
    const test::XDisplayClaim unreachable; // a number no X server answers
    ASSERT_GE(unreachable.number(), 0);
    const NoDisplay cases[] = {
        {"DisplayNotSet", std::nullopt, "there is no display (DISPLAY is not set)"},
        {"DisplayUnreachable", unreachable.display(), "cannot be reached"},
    };
    for (const NoDisplay& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder game;
        test::ChildProgram program(game.dir.path(), {{"XDG_RUNTIME_DIR", game.dir.path().string()},
                                                     {"SDL_VIDEODRIVER", std::nullopt},
                                                     {"WAYLAND_DISPLAY", std::nullopt},
                                                     {"DISPLAY", c.display}});
        ASSERT_TRUE(program.started());
        const test::ChildEnd end = program.wait();
        ASSERT_TRUE(end.ended) << "the program ran on without a display";
        EXPECT_EQ(end.signal, 0);
        EXPECT_NE(end.status, 0);
        EXPECT_NE(program.errors().find(c.said), std::string::npos) << program.errors();
        EXPECT_NE(game.dir.read("Report_Game.txt").find(c.said), std::string::npos);
    }
}

TEST(ProgramProcess, ADisplayThatNeverAnswersEndsTheProgramWithALineSayingSo)
{
    const CloseSignal cases[] = {{"no signal", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    for (const CloseSignal c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder game;
        test::MuteXServer silent(test::MuteXServer::Kind::Silent);
        ASSERT_TRUE(silent.listening());
        const std::string display = silent.display();
        test::ChildProgram program(game.dir.path(), {{"XDG_RUNTIME_DIR", game.dir.path().string()},
                                                     {"SDL_VIDEODRIVER", std::nullopt},
                                                     {"WAYLAND_DISPLAY", std::nullopt},
                                                     {"DISPLAY", display}});
        ASSERT_TRUE(program.started());
        if (c.signal) {
            // The signal comes while the program waits for the display.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (silent.connections() == 0) {
                ASSERT_LT(std::chrono::steady_clock::now(), limit) << program.errors();
                ASSERT_FALSE(program.wait(0).ended) << program.errors();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_EQ(::kill(program.pid(), c.signal), 0);
        }
        const test::ChildEnd end = program.wait(test::kCloseEndLimitS);
        EXPECT_TRUE(end.ended) << "the program waited on for the display";
        if (!end.ended) continue;
        EXPECT_EQ(end.signal, 0);
        EXPECT_EQ(end.status, kExitStartUpFailed) << program.errors();
        const std::string line =
            "there is no display (the display \"" + display + "\" does not answer)";
        EXPECT_NE(program.errors().find(line + "\n"), std::string::npos) << program.errors();
        EXPECT_TRUE(game.reported(line)) << game.dir.read("Report_Game.txt");
    }
}

TEST(ProgramProcess, WhenTheDisplayGoesTheProgramEndsWithoutACrash)
{
    test::OwnXServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb cannot be started";
    ProgramFolder game;
    test::ChildProgram program(game.dir.path(), {{"XDG_RUNTIME_DIR", game.dir.path().string()},
                                                 {"SDL_VIDEODRIVER", "x11"},
                                                 {"DISPLAY", server.display()}});
    ASSERT_TRUE(program.started());
    // The graphics are set up once the report describes the display; a
    // little later the game runs, with its threads.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (game.dir.read("Report_Game.txt").find("Bpp : ") == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << program.errors();
        ASSERT_FALSE(program.wait(0).ended) << program.errors();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    server.end();
    const test::ChildEnd end = program.wait();
    ASSERT_TRUE(end.ended) << "the program ran on without its display";
    EXPECT_EQ(end.signal, 0) << program.errors();
    EXPECT_NE(end.status, 0);
    EXPECT_EQ(program.errors().find("Sanitizer"), std::string::npos) << program.errors();
    EXPECT_TRUE(
        game.reported("the connection to the display broke: the program ends without its shutdown"))
        << game.dir.read("Report_Game.txt");
}

// Whether a running program has loaded a library whose file name begins
// with `name`.
bool Loaded(pid_t pid, const std::string& name)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/" + name) != std::string::npos) return true;
    return false;
}

// The processor time that the main thread of a running program has used,
// in nanoseconds.
long long MainThreadCpuNs(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = 0;
    in >> ns;
    return ns;
}

// The display going while the window's renderer is being made, at a
// different moment each round: the OpenGL driver may crash on a display
// that has gone before Xlib notices, and the program must still end at
// once, saying why, without a crash (nor its core dump).
TEST(ProgramProcess, WhenTheDisplayGoesAsTheWindowIsMadeTheProgramEndsWithoutACrash)
{
    if (test::OwnXServer().display().empty()) GTEST_SKIP() << "Xvfb cannot be started";
    std::mt19937 random(34);
    constexpr int kRounds = 18;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        test::OwnXServer server;
        ASSERT_FALSE(server.display().empty());
        ProgramFolder game;
        test::FolderWatch folder(game.dir.path());
        test::ChildProgram program(game.dir.path(), {{"XDG_RUNTIME_DIR", game.dir.path().string()},
                                                     {"SDL_VIDEODRIVER", "x11"},
                                                     {"DISPLAY", server.display()},
                                                     {"LD_PRELOAD", test::softwareGlDriver()}});
        ASSERT_TRUE(program.started());
        // The window is made once System.ini has been read; its renderer
        // begins with SDL loading OpenGL (or, on a machine without it, the
        // graphics are set up soon after).
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        bool read = false;
        while (!(read = read || folder.Opened("System.ini")) ||
               !(Loaded(program.pid(), "libGL") || game.reported("Bpp : 32"))) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit) << program.errors();
            ASSERT_FALSE(program.wait(0).ended) << program.errors();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The renderer is made by the main thread: the display goes after
        // it has worked on it for a while.
        const long long from = MainThreadCpuNs(program.pid());
        const long long workNs = std::uniform_int_distribution(10, 60)(random) * 1000000ll;
        while (MainThreadCpuNs(program.pid()) - from < workNs && !program.wait(0).ended)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        server.end();
        const test::ChildEnd end = program.wait(test::kCloseEndLimitS);
        ASSERT_TRUE(end.ended) << "the program ran on without its display";
        EXPECT_EQ(end.signal, 0) << program.errors();
        EXPECT_NE(end.status, 0);
        EXPECT_EQ(program.errors().find("Sanitizer"), std::string::npos) << program.errors();
        const std::string report = game.dir.read("Report_Game.txt");
        EXPECT_TRUE(report.find("the connection to the display broke: the program ends without "
                                "its shutdown\n") != std::string::npos ||
                    report.find("start-up ended: ") != std::string::npos)
            << report;
    }
}

} // namespace
