// The first connection to the X display: one that the display drops (an X
// server resetting as its last client left) is tried again before the
// program concludes that there is no display, and the line that says there
// is none names what the connection answered.
#include "platform/game_window.h"

#include "support/dropping_x_server.h"
#include "support/own_x_server.h"
#include "support/scoped_env.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

std::string displayName(int number)
{
    return ":" + std::to_string(number);
}

struct Driver {
    const char* name;
    std::optional<std::string> asked; // SDL_VIDEODRIVER
};

const Driver kDrivers[] = {{"no driver asked for", std::nullopt}, {"x11 asked for", "x11"}};

TEST(DisplayConnect, AConnectionTheDisplayDroppedIsTriedAgainAndTheStartGoesOn)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (the test script runs Xvfb)";
    test::OwnXServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb cannot be started";
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    for (const Driver& d : kDrivers) {
        SCOPED_TRACE(d.name);
        const int number = test::OwnXServer::freeNumber();
        test::DroppingXServer dropping(number, 1, server.display());
        ASSERT_TRUE(dropping.listening());
        test::ScopedEnv display("DISPLAY", displayName(number));
        test::ScopedEnv driver("SDL_VIDEODRIVER", d.asked);
        ASSERT_TRUE(plat::initEvents()) << plat::eventsError();
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        plat::shutdownEvents();
        EXPECT_GE(dropping.connections(), 2);
    }
}

struct Dropping {
    const char* name;
    std::string answer; // the bytes it answers with before it drops the connection
    const char* said;   // what the line says it answered
};

TEST(DisplayConnect, ADisplayThatDropsEveryConnectionEndsWithALineNamingWhatItAnswered)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const Dropping cases[] = {
        {"reset", "", "Connection reset by peer"},
        {"refused", test::DroppingXServer::refusal("Maximum number of clients reached"),
         "refused: Maximum number of clients reached"},
    };
    for (const Driver& d : kDrivers) {
        for (const Dropping& c : cases) {
            SCOPED_TRACE(std::string(d.name) + ", " + c.name);
            const int number = test::OwnXServer::freeNumber();
            test::DroppingXServer dropping(number, INT_MAX, "", c.answer);
            ASSERT_TRUE(dropping.listening());
            test::ScopedEnv display("DISPLAY", displayName(number));
            test::ScopedEnv driver("SDL_VIDEODRIVER", d.asked);
            ASSERT_FALSE(plat::initEvents());
            const std::string line = plat::eventsError();
            EXPECT_EQ(line.rfind("there is no display (the display \"" + displayName(number) +
                                     "\" did not take the connection in " +
                                     std::to_string(plat::detail::kDisplayTries) + " tries",
                                 0),
                      0u)
                << line;
            EXPECT_NE(line.find("the last answered: " + std::string(c.said)), std::string::npos)
                << line;
            // Each try is SDL's connection and then the program's own question.
            EXPECT_EQ(dropping.connections(), 2 * plat::detail::kDisplayTries);
        }
    }
}

// A socket file at the display's place that nobody listens on.
class DeafSocket {
public:
    explicit DeafSocket(int number) : path_("/tmp/.X11-unix/X" + std::to_string(number))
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

TEST(DisplayConnect, ADisplayThatIsNotThereEndsWithALineNamingWhatTheConnectionAnswered)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const int number = test::OwnXServer::freeNumber();
    struct Absent {
        const char* name;
        std::string display;
        bool deaf; // a socket file that nobody listens on is there
        const char* said;
    };
    const Absent cases[] = {
        {"no socket", displayName(number), false, "No such file or directory"},
        {"a socket nobody listens on", displayName(number), true, "Connection refused"},
        {"a name of no display", "no display", false, "it is not a display's name"},
    };
    for (const Driver& d : kDrivers) {
        for (const Absent& c : cases) {
            SCOPED_TRACE(std::string(d.name) + ", " + c.name);
            std::optional<DeafSocket> deaf;
            if (c.deaf) {
                ASSERT_TRUE(deaf.emplace(number).made());
            }
            test::ScopedEnv display("DISPLAY", c.display);
            test::ScopedEnv driver("SDL_VIDEODRIVER", d.asked);
            test::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
            ASSERT_FALSE(plat::initEvents());
            EXPECT_EQ(plat::eventsError(), "there is no display (the display \"" + c.display +
                                               "\" cannot be reached: " + c.said + ")");
        }
    }
}

} // namespace
