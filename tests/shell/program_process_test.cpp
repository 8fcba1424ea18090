// The program as a process of its own: a close signal at its very first step
// ends it in order, and one at any moment of its start-up (while it
// connects to its display among them, also to one slow to answer or one
// that never answers) ends it as a close, never as if there were no
// display, even while SDL's connection waits without end; without a
// display it says so and ends with a non-zero status instead of running
// where nobody can see it, also when its display takes the connection and
// never answers (asked no more than its tries); and when its display goes
// it ends without a crash.
#include "platform/game_window.h"
#include "shell/app_state.h"
#include "shell/child_program.h"
#include "support/close_bound.h"
#include "support/dropping_x_server.h"
#include "support/fake_x_display_socket.h"
#include "support/folder_watch.h"
#include "support/mute_x_server.h"
#include "support/own_x_server.h"
#include "support/program_folder.h"
#include "support/temp_dir.h"
#include "support/x_display_claim.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

using test::ProgramFolder;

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
        const CloseSignal c =
            round % 2 ? CloseSignal{"SIGTERM", SIGTERM} : CloseSignal{"SIGINT", SIGINT};
        SCOPED_TRACE(std::to_string(round) + " ms, " + c.name);
        ProgramFolder game;
        test::ChildProgram program(game.dir.path(), {{"XDG_RUNTIME_DIR", game.dir.path().string()},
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

// The environment of a program started on `display`, SDL left to choose.
std::map<std::string, std::optional<std::string>> OnDisplay(const ProgramFolder& game,
                                                            const std::string& display)
{
    return {{"XDG_RUNTIME_DIR", game.dir.path().string()},
            {"SDL_VIDEODRIVER", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"DISPLAY", display}};
}

// Waits until `moment` says it has come; false when the program ended or
// the moment did not come within two minutes.
bool WaitFor(test::ChildProgram& program, const std::function<bool()>& moment)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!moment()) {
        if (std::chrono::steady_clock::now() > limit || program.wait(0).ended) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A program's end by a close: status 0, the close in the report, and no
// word of a display missing.
void ExpectEndedAsAClose(test::ChildProgram& program, const ProgramFolder& game)
{
    const test::ChildEnd end = program.wait(test::kCloseEndLimitS);
    ASSERT_TRUE(end.ended) << "the program ran on after the close";
    EXPECT_EQ(end.signal, 0) << program.errors();
    EXPECT_EQ(end.status, 0) << program.errors();
    EXPECT_TRUE(game.reported("start-up ended: the window was closed"))
        << game.dir.read("Report_Game.txt");
    EXPECT_EQ(program.errors().find("there is no display"), std::string::npos) << program.errors();
}

TEST(ProgramProcess, ADisplayThatNeverAnswersEndsTheProgramWithALineSayingSo)
{
    ProgramFolder game;
    test::MuteXServer silent(test::MuteXServer::Kind::Silent);
    ASSERT_TRUE(silent.listening());
    const std::string display = silent.display();
    test::ChildProgram program(game.dir.path(), OnDisplay(game, display));
    ASSERT_TRUE(program.started());
    const test::ChildEnd end = program.wait(test::kCloseEndLimitS);
    ASSERT_TRUE(end.ended) << "the program waited on for the display";
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.status, kExitStartUpFailed) << program.errors();
    const std::string line =
        "there is no display (the display \"" + display + "\" does not answer)";
    EXPECT_NE(program.errors().find(line + "\n"), std::string::npos) << program.errors();
    EXPECT_TRUE(game.reported(line)) << game.dir.read("Report_Game.txt");
    // Its tries and no more: the box that says there is no window does not
    // ask the display again.
    EXPECT_EQ(silent.connections(), plat::detail::kDisplayTries);
}

TEST(ProgramProcess, ACloseWhileTheDisplayDoesNotAnswerEndsTheProgramAsAClose)
{
    for (const CloseSignal c : {CloseSignal{"SIGTERM", SIGTERM}, CloseSignal{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(c.name);
        ProgramFolder game;
        test::MuteXServer silent(test::MuteXServer::Kind::Silent);
        ASSERT_TRUE(silent.listening());
        test::ChildProgram program(game.dir.path(), OnDisplay(game, silent.display()));
        ASSERT_TRUE(program.started());
        // The signal comes while the program waits for the display.
        ASSERT_TRUE(WaitFor(program, [&] { return silent.connections() > 0; })) << program.errors();
        const int asked = silent.connections();
        ASSERT_EQ(::kill(program.pid(), c.signal), 0);
        ExpectEndedAsAClose(program, game);
        // The close ended the asking: the display was asked no more, but
        // for a question that may have begun as the signal went.
        EXPECT_LE(silent.connections(), asked + 1);
    }
}

TEST(ProgramProcess, ACloseAsTheStartUpAsksADisplaySlowToAnswerEndsItAsAClose)
{
    test::OwnXServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb cannot be started";
    // A display that answers each connection 0.6 s late, as a just-started
    // X server may answer its first client, and a close 0.05 s after the
    // start-up asked it.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        const CloseSignal c =
            round % 2 ? CloseSignal{"SIGTERM", SIGTERM} : CloseSignal{"SIGINT", SIGINT};
        SCOPED_TRACE(std::to_string(round) + ", " + c.name);
        test::DroppingXServer slow(0, server.display(), "", std::chrono::milliseconds(600));
        ASSERT_TRUE(slow.listening());
        ProgramFolder game;
        auto env = OnDisplay(game, slow.display());
        env["LD_PRELOAD"] = test::softwareGlDriver();
        test::ChildProgram program(game.dir.path(), env);
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(WaitFor(program, [&] { return slow.connections() > 0; })) << program.errors();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(::kill(program.pid(), c.signal), 0);
        ExpectEndedAsAClose(program, game);
    }
}

// A socket in the place of a local X display's whose queue of connections
// is full: the test's own connections fill it, and nobody takes them.
class FullQueue {
public:
    FullQueue() : path_(test::XDisplayClaim::socketPath(claim_.number()))
    {
        if (claim_.number() < 0) return;
        std::filesystem::create_directories(path_.parent_path());
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = test::FakeXDisplaySocket::addressOf(claim_.number());
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return;
        bound_ = true;
        if (::listen(listener_, 0) != 0) return;
        for (;;) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) return;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                full_ = errno == EAGAIN;
                ::close(fd);
                return;
            }
            queued_.push_back(fd);
        }
    }
    ~FullQueue()
    {
        for (const int fd : queued_)
            ::close(fd);
        if (listener_ >= 0) ::close(listener_);
        if (bound_) std::filesystem::remove(path_);
    }
    FullQueue(const FullQueue&) = delete;
    FullQueue& operator=(const FullQueue&) = delete;

    bool full() const { return full_; }
    std::string display() const { return claim_.display(); }

private:
    test::XDisplayClaim claim_; // first: the socket file is removed before the lock
    std::filesystem::path path_;
    int listener_ = -1;
    bool bound_ = false, full_ = false;
    std::vector<int> queued_;
};

// Whether a thread of the program waits for room in a local socket's full
// queue of connections, as the system tells where a thread sleeps.
bool WaitsToConnect(pid_t pid)
{
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(tasks, ec)) {
        std::ifstream in(task.path() / "wchan");
        std::string where;
        if (std::getline(in, where) && where == "unix_wait_for_peer") return true;
    }
    return false;
}

// A display on which SDL's connection waits without end, for a program
// in `game`: its name, what the program's environment has besides, the
// moment at which the program waits on it, and what is checked once the
// program has ended.
struct Hung {
    std::shared_ptr<void> display;
    std::string name;
    std::map<std::string, std::optional<std::string>> env;
    std::function<bool(pid_t)> waits;
    std::function<void()> check = [] {};
};

struct Hang {
    const char* name;
    std::function<Hung(const ProgramFolder& game)> make;
};

Hung AnswersOnlyTheQuestion(const ProgramFolder&)
{
    auto display = std::make_shared<test::MuteXServer>(test::MuteXServer::Kind::AnswersEveryOther);
    if (!display->listening()) return {};
    const test::MuteXServer* d = display.get();
    return {display,
            d->display(),
            {},
            [d](pid_t) { return d->connections() >= 2; },
            // SDL's connection was held all along.
            [d] { EXPECT_EQ(d->givenUp(), 0); }};
}

Hung FullQueueOfConnections(const ProgramFolder&)
{
    auto display = std::make_shared<FullQueue>();
    if (!display->full()) return {};
    return {display, display->display(), {}, WaitsToConnect};
}

Hung LookupWithoutAnswer(const ProgramFolder& game)
{
    const std::string library =
        (test::programPath().parent_path() / "tests" / "libhanging_lookup.so").string();
    if (!fs::exists(library)) return {};
    const std::string host = "lookup-without-answer.invalid";
    const fs::path mark = game.dir / "lookup-began";
    return {
        std::make_shared<int>(),
        host + ":0",
        {{"LD_PRELOAD", library}, {"RT_HANGING_HOST", host}, {"RT_HANGING_MARK", mark.string()}},
        [mark](pid_t) { return fs::exists(mark); }};
}

TEST(ProgramProcess, ACloseEndsTheStartUpWhileSDLsConnectionWaitsWithoutEnd)
{
    const Hang hangs[] = {
        {"the display answers the program's question and not SDL's connection",
         AnswersOnlyTheQuestion},
        {"the display's queue of connections is full", FullQueueOfConnections},
        {"the display's host name is looked up without an answer", LookupWithoutAnswer},
    };
    for (const CloseSignal c : {CloseSignal{"SIGTERM", SIGTERM}, CloseSignal{"SIGINT", SIGINT}}) {
        for (const Hang& h : hangs) {
            SCOPED_TRACE(std::string(c.name) + ", " + h.name);
            ProgramFolder game;
            const Hung hung = h.make(game);
            ASSERT_TRUE(hung.display) << "the display cannot be made";
            auto env = OnDisplay(game, hung.name);
            env.insert(hung.env.begin(), hung.env.end());
            test::ChildProgram program(game.dir.path(), env);
            ASSERT_TRUE(program.started());
            ASSERT_TRUE(WaitFor(program, [&] { return hung.waits(program.pid()); }))
                << program.errors();
            ASSERT_EQ(::kill(program.pid(), c.signal), 0);
            ExpectEndedAsAClose(program, game);
            hung.check();
        }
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
