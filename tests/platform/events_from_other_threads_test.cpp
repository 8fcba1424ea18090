// Events that other threads push (a close asked, a key pressed) meet SDL's
// events starting and stopping on the main thread: a push either lands or
// finds the events stopped, and never uses the event queue while it goes.

#include "platform/game_window.h"
#include "platform/message_loop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(EventsFromOtherThreads, PushesWhileTheEventsStartAndStopNeitherHangNorCrash)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    plat::setMainThread();
    std::atomic<bool> done{false};
    std::atomic<long> pushes{0};
    std::vector<std::thread> pushers;
    for (int i = 0; i < 3; ++i) {
        pushers.emplace_back([&] {
            while (!done) {
                plat::requestWindowClose();
                plat::pushKeyEvent(SDL_SCANCODE_Z, true);
                plat::pushKeyEvent(SDL_SCANCODE_Z, false);
                ++pushes;
            }
            // What SDL keeps for this thread (the error of a full queue).
            SDL_TLSCleanup();
        });
    }
    for (int round = 0; round < 200; ++round) {
        ASSERT_TRUE(plat::initEvents()) << SDL_GetError();
        // The pusher gets its turn while the events run.
        const long before = pushes;
        while (pushes == before)
            std::this_thread::yield();
        plat::shutdownEvents();
    }
    done = true;
    for (std::thread& pusher : pushers)
        pusher.join();
}

} // namespace
