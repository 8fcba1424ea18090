// Sound requests reach the main window as UM_SE with the slot.
#include "core/main_window_handle.h"
#include "core/request_messages.h"
#include "core/sound_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The fixture points the global main-window handle at a window whose handler keeps the wParam and
// lParam of each UM_SE it dispatches, in arrival order, and answers 0.
class SoundRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_hMainWnd = plat::createWindow(
            [this](plat::WindowId, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
                if (msg == UM_SE) slots.push_back({w, l});
                return std::intptr_t{0};
            });
    }
    void TearDown() override
    {
        // TearDown also zeroes g_hMainWnd, so no later code finds the handle of a destroyed
        // window.
        plat::destroyWindow(g_hMainWnd);
        g_hMainWnd = 0;
    }
    std::vector<std::pair<std::uintptr_t, std::intptr_t>> slots;
};

TEST_F(SoundRequests, TheGameThreadWaitsUntilTheMainThreadHasServedTheRequest)
{
    std::atomic<bool> returned{false};
    std::thread game([&] {
        SendSeRequest(5);
        returned = true;
    });
    // After 20 ms the game thread is still inside SendSeRequest and nothing has been recorded: the
    // request waits until this thread dispatches it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned.load());
    EXPECT_TRUE(slots.empty());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!returned && std::chrono::steady_clock::now() < limit) {
        plat::Message m;
        while (plat::peekMessage(m))
            plat::dispatchMessage(m);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    game.join();
    // Slot 5 arrives as the wParam, with lParam 0.
    EXPECT_EQ(slots, (std::vector<std::pair<std::uintptr_t, std::intptr_t>>{{5, 0}}));
}

} // namespace
