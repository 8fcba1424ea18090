// The tests that need a screen wait for the shared virtual display until it
// takes them, and keep it from resetting while they run: an X server whose
// last client leaves resets, and refuses whoever comes meanwhile. A display
// number that a test claimed and never let go of, its process gone, is
// claimed again.
#include "support/fake_x_display_socket.h"
#include "support/own_x_server.h"
#include "support/scoped_env.h"
#include "support/x_display.h"
#include "support/x_display_claim.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <string>
#include <thread>

namespace {

TEST(XDisplayWait, ATestWaitsForADisplayThatAnswersLate)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (the test script runs Xvfb)";
    if (test::OwnXServer().display().empty()) GTEST_SKIP() << "Xvfb cannot be started";
    test::XDisplayClaim claim(test::XDisplayClaim::kXvfbFrom);
    ASSERT_GE(claim.number(), 0);
    const int number = claim.number();
    test::ScopedEnv display("DISPLAY", claim.display());
    std::unique_ptr<test::OwnXServer> server;
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        claim.release(); // the server takes its own lock
        server = std::make_unique<test::OwnXServer>(number);
    });
    {
        test::XDisplay x(60);
        EXPECT_TRUE(x.held());
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    late.join();
}

TEST(XDisplayWait, TheDisplayAnswersEachTimeATestOpensItsVideoAgain)
{
    test::XDisplay x;
    if (!x.present()) GTEST_SKIP() << "no X display (the test script runs Xvfb)";
    ASSERT_TRUE(x.held());
    int refused = 0;
    for (int i = 0; i < 100; ++i) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            ++refused;
            continue;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    EXPECT_EQ(refused, 0) << SDL_GetError();
}

TEST(XDisplayClaim, AClaimLeftByAProcessThatIsGoneIsTakenAgainAndNoLivingOne)
{
    // Far from where the other tests claim theirs.
    constexpr int kFrom = test::XDisplayClaim::kFakeFrom + 700;
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    // What a test killed at the end of its time leaves behind: its lock,
    // naming it, and its socket.
    for (const pid_t holder : {gone, ::getpid()}) {
        const bool living = holder != gone;
        SCOPED_TRACE(living ? "a living holder" : "a holder that is gone");
        int number = -1;
        {
            const test::XDisplayClaim free(kFrom);
            number = free.number();
        }
        ASSERT_GE(number, 0);
        const auto lock = test::XDisplayClaim::lockPath(number);
        const auto socket = test::XDisplayClaim::socketPath(number);
        {
            std::filesystem::create_directories(socket.parent_path());
            std::ofstream(lock) << std::setw(10) << holder << "\n";
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_un address = test::FakeXDisplaySocket::addressOf(number);
            ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        }
        {
            const test::XDisplayClaim next(kFrom);
            EXPECT_EQ(next.number() == number, !living);
            EXPECT_EQ(std::filesystem::exists(socket), living);
        }
        std::filesystem::remove(socket);
        std::filesystem::remove(lock);
    }
}

} // namespace
