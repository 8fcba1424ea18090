// The first connection to the X display: one that the display drops (an X
// server resetting as its last client left) is tried again before the
// program concludes that there is no display, and the line that says there
// is none names what the connection answered, SDL's own words first, and a
// refusal of the cookie that SDL's connection carried, or that SDL's
// connection failed where the program's own was accepted; a display that
// takes the connection and never answers is found out within a bounded
// wait, without SDL's connection, which would wait for ever, and the box
// that says so does not ask it again. So with SDL_VIDEODRIVER naming x11
// alone or in a list. The authority file is read before the display is
// asked, and no connection of the program reads it: each carries the one
// cookie found there. One that would hold a reader for ever (/dev/zero, a
// FIFO with no writer) or is larger than an authority file can be fails
// the start on a display that needs a cookie, with a line that names the
// file, and leaves a display that needs none to start. A program started
// from the running program reads the authority file itself.
#include "platform/game_window.h"
#include "platform/message_box.h"

#include "support/dropping_x_server.h"
#include "support/forked_step.h"
#include "support/mute_x_server.h"
#include "support/own_x_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/x_authority_file.h"
#include "support/x_display.h"
#include "support/x_display_claim.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Each test begins with the authority file the test program was started
// with, whatever a start before it named in its place, and leaves what it
// found; SDL finds no Wayland display.
class DisplayConnect : public ::testing::Test {
    const test::ScopedEnv authority_{"XAUTHORITY", test::kStartingXAuthority};
    const test::ScopedEnv wayland_{"WAYLAND_DISPLAY", std::nullopt};
};

struct Driver {
    const char* name;
    std::optional<std::string> asked; // SDL_VIDEODRIVER
};

// SDL tries the drivers of a list in turn: one that names x11 may go to X.
const Driver kDrivers[] = {{"no driver asked for", std::nullopt},
                           {"x11 asked for", "x11"},
                           {"a list naming x11 asked for", "wayland,X11"}};

// The cookie that CookieDisplay takes.
const std::string kCookie = "0123456789abcdef";

// An X server of the test's own that takes only the clients sending kCookie.
class CookieDisplay {
public:
    CookieDisplay() : server_(std::nullopt, authority(dir_)) {}

    // Whether the server could be started.
    bool started() const { return !server_.display().empty(); }
    // ":n"
    const std::string& display() const { return server_.display(); }
    int number() const { return std::stoi(display().substr(1)); }

private:
    // Where the server's cookie is, for it to read.
    static std::string authority(const test::TempDir& dir)
    {
        const auto file = dir / "server";
        return test::writeXAuthority(file, {{-1, kCookie}}) ? file.string() : "";
    }

    const test::TempDir dir_;
    test::OwnXServer server_;
};

TEST_F(DisplayConnect, AConnectionTheDisplayDroppedIsTriedAgainAndTheStartGoesOn)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (the test script runs Xvfb)";
    test::OwnXServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb cannot be started";
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // Two connections are dropped: SDL's first try is among them, whichever
    // comes first of it and the program's own question.
    constexpr int kDrops = 2;
    for (const Driver& d : kDrivers) {
        SCOPED_TRACE(d.name);
        test::DroppingXServer dropping(kDrops, server.display());
        ASSERT_TRUE(dropping.listening());
        test::ScopedEnv display("DISPLAY", dropping.display());
        test::ScopedEnv driver("SDL_VIDEODRIVER", d.asked);
        ASSERT_TRUE(plat::initEvents()) << plat::eventsError();
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        plat::shutdownEvents();
        EXPECT_GT(dropping.connections(), kDrops);
    }
}

TEST_F(DisplayConnect, ADisplayThatAnswersLateWithinTheWaitStarts)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (the test script runs Xvfb)";
    test::OwnXServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb cannot be started";
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    for (const Driver& d : kDrivers) {
        SCOPED_TRACE(d.name);
        test::DroppingXServer late(0, server.display(), "", std::chrono::milliseconds(300));
        ASSERT_TRUE(late.listening());
        test::ScopedEnv display("DISPLAY", late.display());
        test::ScopedEnv driver("SDL_VIDEODRIVER", d.asked);
        ASSERT_TRUE(plat::initEvents()) << plat::eventsError();
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        plat::shutdownEvents();
    }
}

TEST_F(DisplayConnect, ADisplayThatTakesTheConnectionAndNeverAnswersEndsWithALineSayingSo)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    for (const Driver& d : kDrivers) {
        SCOPED_TRACE(d.name);
        test::MuteXServer silent(test::MuteXServer::Kind::Silent);
        ASSERT_TRUE(silent.listening());
        test::ScopedEnv display("DISPLAY", silent.display());
        test::ScopedEnv driver("SDL_VIDEODRIVER", d.asked);
        ASSERT_FALSE(plat::initEvents());
        EXPECT_EQ(plat::eventsError(),
                  "there is no display (the display \"" + silent.display() + "\" does not answer)");
        // Only the program's own questions, one a try: SDL never connects.
        EXPECT_EQ(silent.connections(), plat::detail::kDisplayTries);
        // The box that says there is no window is answered as on no display.
        EXPECT_EQ(plat::messageBox(0, "no window", "error", MB_OK), IDOK);
        EXPECT_EQ(silent.connections(), plat::detail::kDisplayTries);
    }
}

// A fake display of a case, its name, and how many connections it was given.
struct Served {
    std::shared_ptr<void> server; // none when it cannot listen
    std::string display;
    std::function<int()> connections;
};

template <typename Server, typename... Args> Served serve(Args... args)
{
    auto server = std::make_shared<Server>(args...);
    if (!server->listening()) return {};
    return {server, server->display(), [s = server.get()] { return s->connections(); }};
}

// A display that is there and takes no connection, as it answers them.
struct Dropping {
    const char* name;
    std::function<Served()> serve;
    const char* said; // the line's end: what the program's own connection was answered
};

// The display that drops every connection, answering it with `answer` first.
std::function<Served()> dropsAll(const std::string& answer)
{
    return [answer] { return serve<test::DroppingXServer>(INT_MAX, std::string(), answer); };
}

TEST_F(DisplayConnect, ADisplayThatDropsEveryConnectionEndsWithALineNamingWhatItAnswered)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // A cookie for every display: the line says nothing of the file.
    const test::TempDir dir;
    ASSERT_TRUE(test::writeXAuthority(dir / "authority", {{-1, "0123456789abcdef"}}));
    const test::ScopedEnv authority("XAUTHORITY", (dir / "authority").string());
    // A connection closed before the display answered reads the same,
    // whether the end comes as an end or, with the question unread, as a
    // reset.
    const Dropping cases[] = {
        {"closed with the question unread", dropsAll(""),
         "the last answered: closed without an answer"},
        {"refused for its clients",
         dropsAll(test::DroppingXServer::refusal("Maximum number of clients reached")),
         "the last answered: refused: Maximum number of clients reached"},
        {"refused for its authorization",
         dropsAll(test::DroppingXServer::refusal("Authorization required")),
         "the last answered: refused: Authorization required"},
        {"closed at once",
         [] { return serve<test::MuteXServer>(test::MuteXServer::Kind::ClosesAtOnce); },
         "the last answered: closed without an answer"},
    };
    for (const Driver& d : kDrivers) {
        for (const Dropping& c : cases) {
            SCOPED_TRACE(std::string(d.name) + ", " + c.name);
            const Served served = c.serve();
            ASSERT_TRUE(served.server);
            test::ScopedEnv display("DISPLAY", served.display);
            test::ScopedEnv driver("SDL_VIDEODRIVER", d.asked);
            ASSERT_FALSE(plat::initEvents());
            const std::string line = plat::eventsError();
            const std::string head = "there is no display (the display \"" + served.display +
                                     "\" did not take the connection in " +
                                     std::to_string(plat::detail::kDisplayTries) + " tries";
            const std::string end = std::string("; ") + c.said + ")";
            // Each try is SDL's connection and the program's own question.
            EXPECT_EQ(served.connections(), 2 * plat::detail::kDisplayTries);
            const bool framed = line.size() >= head.size() + end.size() &&
                                line.rfind(head, 0) == 0 &&
                                line.compare(line.size() - end.size(), end.size(), end) == 0;
            EXPECT_TRUE(framed) << line;
            if (!framed) continue;
            // SDL's own words come between, when it had any: SDL sent to X
            // fails saying why, where SDL left to choose falls back on a
            // driver that shows nothing.
            const std::string sdl =
                line.substr(head.size(), line.size() - head.size() - end.size());
            if (d.asked) {
                EXPECT_EQ(sdl.rfind("; SDL: ", 0), 0u) << line;
                EXPECT_GT(sdl.size(), std::string("; SDL: ").size()) << line;
            } else {
                EXPECT_EQ(sdl, "") << line;
            }
        }
    }
}

TEST_F(DisplayConnect, ADisplayThatAcceptsTheQuestionButNotSdlsConnectionEndsWithALineSayingSo)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (the test script runs Xvfb)";
    test::OwnXServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb cannot be started";
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    for (const Driver& d : kDrivers) {
        SCOPED_TRACE(d.name);
        // Each try is the program's own question, handed on to the server,
        // then SDL's connection, dropped.
        test::DroppingXServer halfway([](int count) { return count % 2 == 0; }, server.display());
        ASSERT_TRUE(halfway.listening());
        test::ScopedEnv display("DISPLAY", halfway.display());
        test::ScopedEnv driver("SDL_VIDEODRIVER", d.asked);
        ASSERT_FALSE(plat::initEvents());
        const std::string line = plat::eventsError();
        const std::string head = "there is no display (the display \"" + halfway.display() +
                                 "\" accepted the program's own connection, but SDL's failed in " +
                                 std::to_string(plat::detail::kDisplayTries) + " tries";
        EXPECT_EQ(line.rfind(head, 0), 0u) << line;
        EXPECT_EQ(line.find("refused"), std::string::npos) << line;
        EXPECT_EQ(halfway.connections(), 2 * plat::detail::kDisplayTries);
    }
}

TEST_F(DisplayConnect, ADisplayThatRefusesTheCookieEndsWithALineNamingTheRefusal)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (the test script runs Xvfb)";
    const std::string wrong = "fedcba9876543210";
    const test::TempDir dir;
    const CookieDisplay server;
    if (!server.started()) GTEST_SKIP() << "Xvfb cannot be started";
    const int number = server.number();
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    struct Authority {
        const char* name;
        std::vector<test::XCookie> cookies; // what the client's file holds
        const char* refusal;                // none: the display is reached
        const char* note;                   // what the line says of the file, if anything
    };
    const Authority cases[] = {
        {"its cookie", {{number, kCookie}}, nullptr, nullptr},
        {"a wrong cookie", {{number, wrong}}, "Invalid MIT-MAGIC-COOKIE-1 key", nullptr},
        {"no cookie for it",
         {{number + 1, kCookie}},
         "Authorization required, but no authorization protocol specified",
         "holds no cookie for this display"},
    };
    for (const Driver& d : kDrivers) {
        for (const Authority& c : cases) {
            SCOPED_TRACE(std::string(d.name) + ", " + c.name);
            ASSERT_TRUE(test::writeXAuthority(dir / "client", c.cookies));
            test::ScopedEnv authority("XAUTHORITY", (dir / "client").string());
            test::ScopedEnv display("DISPLAY", server.display());
            test::ScopedEnv driver("SDL_VIDEODRIVER", d.asked);
            const bool reached = plat::initEvents();
            if (reached) plat::shutdownEvents();
            EXPECT_EQ(reached, c.refusal == nullptr) << plat::eventsError();
            if (!c.refusal) continue;
            // SDL left to choose falls back on a driver that shows nothing,
            // without words of its own: the line still says why.
            std::string end = std::string("; the last answered: refused: ") + c.refusal;
            if (c.note)
                end += "; the authority file \"" + (dir / "client").string() + "\" " + c.note;
            end += ")";
            const std::string line = plat::eventsError();
            EXPECT_THAT(line, ::testing::EndsWith(end));
        }
    }
}

// The refusal of an X server started with an authority file to a client
// that sends no cookie.
constexpr const char* kNoCookieRefusal =
    "refused: Authorization required, but no authorization protocol specified";

// An authority file of a kind, for display `number`: its path (none: no
// file is named, neither by XAUTHORITY nor by HOME).
struct AuthorityFile {
    const char* name;
    std::function<std::optional<std::string>(const test::TempDir& dir, int number)> make;
    // What the line says of the file after its name, or instead of it when
    // none is named; none when it gives the cookie.
    const char* trouble;
};

std::optional<std::string> WithItsCookie(const test::TempDir& dir, int number)
{
    const auto file = dir / "its-cookie";
    if (!test::writeXAuthority(file, {{number, kCookie}})) return "";
    return file.string();
}

std::optional<std::string> RandomBytes(const test::TempDir& dir, int)
{
    dir.write("random", test::tooLargeAuthorityBytes());
    return (dir / "random").string();
}

std::optional<std::string> Fifo(const test::TempDir& dir, int)
{
    const std::string fifo = (dir / "fifo").string();
    return ::mkfifo(fifo.c_str(), 0600) == 0 ? fifo : "";
}

// The start on the display, in a process of its own: "reached", or the
// line that says why not; none when it did not end.
std::optional<std::string> StartApart()
{
    return test::runForked(
        [] { return plat::initEvents() ? std::string("reached") : plat::eventsError(); });
}

TEST_F(DisplayConnect, TheAuthorityFileHoldsNoStartAndKeepsOnlyADisplayThatNeedsItsCookie)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const CookieDisplay needsCookie;
    const test::OwnXServer needsNone;
    if (!needsCookie.started() || needsNone.display().empty())
        GTEST_SKIP() << "Xvfb cannot be started";
    const int number = needsCookie.number();
    const AuthorityFile files[] = {
        {"its cookie", WithItsCookie, nullptr},
        {"/dev/zero", [](const test::TempDir&, int) { return "/dev/zero"; },
         "is not a regular file"},
        {"a FIFO with no writer", Fifo, "is not a regular file"},
        {"50 MB of random bytes", RandomBytes,
         "is too large for an authority file (over 4194304 bytes)"},
        {"not there", [](const test::TempDir& d, int) { return (d / "none").string(); },
         "is not there"},
        {"none named", [](const test::TempDir&, int) { return std::optional<std::string>(); },
         "no authority file is named (neither XAUTHORITY nor HOME is set)"},
    };
    for (const AuthorityFile& f : files) {
        const test::TempDir folder;
        const std::optional<std::string> path = f.make(folder, number);
        ASSERT_NE(path, "") << f.name << ": the file cannot be made";
        const test::ScopedEnv authority("XAUTHORITY", path);
        const test::ScopedEnv home("HOME",
                                   path ? std::optional(folder.path().string()) : std::nullopt);
        for (const std::string& server : {needsCookie.display(), needsNone.display()}) {
            const bool needs = server == needsCookie.display();
            SCOPED_TRACE(std::string(f.name) + (needs ? ", needs its cookie" : ", needs none"));
            const test::ScopedEnv display("DISPLAY", server);
            const test::ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
            const std::optional<std::string> said = StartApart();
            ASSERT_TRUE(said) << "the start did not end";
            if (!needs || !f.trouble) {
                EXPECT_EQ(*said, "reached");
                continue;
            }
            const std::string note =
                path ? "the authority file \"" + *path + "\" " + f.trouble : f.trouble;
            const std::string end =
                std::string("; the last answered: ") + kNoCookieRefusal + "; " + note + ")";
            EXPECT_THAT(*said, ::testing::EndsWith(end));
        }
    }
}

// A connection of Xlib's own to the display that DISPLAY names, as a box of
// SDL's makes one: whether the display took it.
bool XlibConnects()
{
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NODELETE);
    if (!xlib) return false;
    const auto open = reinterpret_cast<void* (*)(const char*)>(::dlsym(xlib, "XOpenDisplay"));
    const auto close = reinterpret_cast<int (*)(void*)>(::dlsym(xlib, "XCloseDisplay"));
    void* connection = open && close ? open(nullptr) : nullptr;
    if (connection) close(connection);
    return connection != nullptr;
}

TEST_F(DisplayConnect, LaterConnectionsCarryTheCookieTheStartFoundWithoutReadingTheFileAgain)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const test::TempDir dir;
    const CookieDisplay server;
    if (!server.started()) GTEST_SKIP() << "Xvfb cannot be started";
    const auto file = dir / "client";
    ASSERT_TRUE(test::writeXAuthority(file, {{server.number(), kCookie}}));
    const test::ScopedEnv authority("XAUTHORITY", file.string());
    const test::ScopedEnv display("DISPLAY", server.display());
    const test::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    const std::optional<std::string> said = test::runForked([&] {
        if (!plat::initEvents()) return "not started: " + plat::eventsError();
        // The file becomes one whose open waits for ever.
        std::filesystem::remove(file);
        if (::mkfifo(file.c_str(), 0600) != 0) return std::string("no FIFO");
        std::string what = XlibConnects() ? "connected" : "refused";
        plat::shutdownEvents();
        // Started again, the program reads the file again, without waiting.
        what += "; " + (plat::initEvents() ? std::string("started again") : plat::eventsError());
        return what;
    });
    ASSERT_TRUE(said) << "a connection waited on the file";
    const std::string end = std::string("; the last answered: ") + kNoCookieRefusal +
                            "; the authority file \"" + file.string() + "\" is not a regular file)";
    EXPECT_EQ(said->rfind("connected; there is no display", 0), 0u) << *said;
    EXPECT_THAT(*said, ::testing::EndsWith(end));
}

TEST_F(DisplayConnect, EveryConnectionCarriesTheOneCookieFoundAndNoneReadsTheFile)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const test::TempDir dir;
    const CookieDisplay server;
    if (!server.started()) GTEST_SKIP() << "Xvfb cannot be started";
    test::DroppingXServer relay(0, server.display());
    ASSERT_TRUE(relay.listening());
    const int number = std::stoi(relay.display().substr(1));
    // Around the display's cookie, entries that a client reading the file
    // itself could take instead: one of the kind the X libraries prefer,
    // first, and another cookie for every display, last.
    const plat::detail::XAuthEntry preferred{test::kXFamilyLocal, test::hostName(),
                                             std::to_string(number), "XDM-AUTHORIZATION-1",
                                             "0123456789abcdefghijklmnopqrstuv"};
    const auto file = dir / "client";
    ASSERT_TRUE(test::writeXAuthorityEntries(file, {preferred, test::cookieEntry({number, kCookie}),
                                                    test::cookieEntry({-1, "fedcba9876543210"})}));
    const test::ScopedEnv authority("XAUTHORITY", file.string());
    const test::ScopedEnv display("DISPLAY", relay.display());
    for (const Driver& d : kDrivers) {
        SCOPED_TRACE(d.name);
        const test::ScopedEnv driver("SDL_VIDEODRIVER", d.asked);
        ASSERT_TRUE(plat::initEvents()) << plat::eventsError();
        // A box's connection, made later, carries the same.
        EXPECT_TRUE(XlibConnects());
        plat::shutdownEvents();
    }
    // The program's own questions, SDL's connections (one or more a start)
    // and the boxes'.
    const std::vector<std::string> openings = relay.openings();
    EXPECT_GE(openings.size(), 3 * std::size(kDrivers));
    for (const std::string& opening : openings)
        EXPECT_EQ(opening, test::xOpeningRequest("MIT-MAGIC-COOKIE-1", kCookie));
}

// What a program started from the running program (as a library's helper
// is) found: where XAUTHORITY pointed it, and whether it reached the display
// (see x_client.cpp); the line that says why the start failed, if it did.
std::optional<std::string> StartAndStartAClient()
{
    return test::runForked([] {
        if (!plat::initEvents()) return "not started: " + plat::eventsError();
        char* argv[] = {const_cast<char*>(RT_X_CLIENT), nullptr};
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return std::string("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        pid_t client = 0;
        const int spawned = posix_spawn(&client, RT_X_CLIENT, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string said;
        char bytes[256];
        for (ssize_t n; spawned == 0 && (n = ::read(out[0], bytes, sizeof bytes)) != 0;)
            if (n > 0) said.append(bytes, static_cast<std::size_t>(n));
        ::close(out[0]);
        if (spawned == 0) ::waitpid(client, nullptr, 0);
        return spawned == 0 ? said : std::string("the client cannot be started");
    });
}

TEST_F(DisplayConnect, AProgramStartedFromTheRunningProgramReadsTheAuthorityFileOfItsOwn)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const CookieDisplay needsCookie;
    const test::OwnXServer needsNone;
    if (!needsCookie.started() || needsNone.display().empty())
        GTEST_SKIP() << "Xvfb cannot be started";
    const test::TempDir dir, home;
    const int number = needsCookie.number();
    ASSERT_TRUE(test::writeXAuthority(dir / "client", {{number, kCookie}}));
    ASSERT_TRUE(test::writeXAuthority(home / ".Xauthority", {{number, kCookie}}));
    const test::ScopedEnv homeEnv("HOME", home.path().string());
    const test::ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
    struct Case {
        const char* name;
        std::string display;
        std::optional<std::string> authority; // XAUTHORITY
        std::string found;                    // what the client said
    };
    const Case cases[] = {
        {"the file XAUTHORITY names", needsCookie.display(), (dir / "client").string(),
         "XAUTHORITY " + (dir / "client").string() + " readable; connected\n"},
        {"the file in the home folder", needsCookie.display(), std::nullopt,
         "XAUTHORITY unset; connected\n"},
        // A file that gave no cookie is one that no connection reads again.
        {"a file that would hold its reader for ever", needsNone.display(), "/dev/zero",
         "XAUTHORITY /dev/null readable; connected\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScopedEnv authority("XAUTHORITY", c.authority);
        const test::ScopedEnv display("DISPLAY", c.display);
        EXPECT_EQ(StartAndStartAClient(), c.found);
    }
}

// A socket file at a claimed display's place that nobody listens on.
class DeafSocket {
public:
    explicit DeafSocket(int number) : path_(test::XDisplayClaim::socketPath(number))
    {
        std::filesystem::create_directories(path_.parent_path());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        made_ =
            fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) ::close(fd);
    }
    ~DeafSocket() { std::filesystem::remove(path_); }
    DeafSocket(const DeafSocket&) = delete;
    DeafSocket& operator=(const DeafSocket&) = delete;

    bool made() const { return made_; }

private:
    std::filesystem::path path_;
    bool made_ = false;
};

TEST_F(DisplayConnect, ADisplayThatIsNotThereEndsWithALineNamingWhatTheConnectionAnswered)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const test::XDisplayClaim claim;
    ASSERT_GE(claim.number(), 0);
    struct Absent {
        const char* name;
        std::string display;
        bool deaf; // a socket file that nobody listens on is there
        const char* said;
    };
    const Absent cases[] = {
        {"no socket", claim.display(), false, "No such file or directory"},
        {"a socket nobody listens on", claim.display(), true, "Connection refused"},
        {"a name of no display", "no display", false, "it is not a display's name"},
    };
    for (const Driver& d : kDrivers) {
        for (const Absent& c : cases) {
            SCOPED_TRACE(std::string(d.name) + ", " + c.name);
            std::optional<DeafSocket> deaf;
            if (c.deaf) {
                ASSERT_TRUE(deaf.emplace(claim.number()).made());
            }
            test::ScopedEnv display("DISPLAY", c.display);
            test::ScopedEnv driver("SDL_VIDEODRIVER", d.asked);
            ASSERT_FALSE(plat::initEvents());
            EXPECT_EQ(plat::eventsError(), "there is no display (the display \"" + c.display +
                                               "\" cannot be reached: " + c.said + ")");
        }
    }
}

} // namespace
