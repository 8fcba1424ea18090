// The presenter: a frame handed over on another thread is shown by the main
// thread, and the window then holds exactly its pixels, under the dummy
// video driver and under X (when a display is there); a window of another
// size shows the frame as large as it fits with its proportions kept, with
// bars on the sides left over; handing frames over never waits for the
// main thread to show them; the window shown is the one that stays; a frame
// equal to the newest one counts as shown without being drawn again, while
// one that differs in its last pixel only is shown.

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "platform/message_loop.h"
#include "platform/presenter.h"
#include "platform/presenter_pump.h"
#include "support/scoped_env.h"
#include "support/x_display.h"
#include "support/x_player.h"

namespace {

using test::PumpUntilShown;

std::uint32_t BlockColour(int bx, int by)
{
    return static_cast<std::uint32_t>(0x1E0000 * (bx + 1) | 0x002800 * (by + 1) | 0x40);
}

std::vector<std::uint32_t> TestFrame(int w, int h)
{
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            frame[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint32_t>((x * 37) & 0xFF) << 16 |
                static_cast<std::uint32_t>((y * 11) & 0xFF) << 8 |
                static_cast<std::uint32_t>((x ^ y) & 0xFF);
    return frame;
}

// The window holds exactly the frame's pixels.
void ExpectWindowHolds(plat::Presenter& presenter, const std::vector<std::uint32_t>& frame,
                       int width, int height)
{
    std::vector<std::uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(presenter.readPixels(shown, w, h)) << SDL_GetError();
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    EXPECT_EQ(shown, frame);
}

// `renderer`: the renderer the frame has to go through (skipped when it is
// not there).
void ExpectWorkerFrameShown(int width, int height, const char* renderer = nullptr)
{
    plat::setMainThread();
    plat::Presenter presenter;
    plat::PresenterOptions options;
    options.titleUtf8 = "presenter test";
    options.width = width;
    options.height = height;
    ASSERT_TRUE(presenter.open(options)) << SDL_GetError();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(presenter.renderer(), &info);
    if (renderer && (!info.name || std::string(info.name) != renderer))
        GTEST_SKIP() << "no " << renderer << " renderer here";
    const auto frame = TestFrame(width, height);
    std::thread worker([&] { EXPECT_TRUE(presenter.present(frame.data(), width, height)); });
    EXPECT_TRUE(PumpUntilShown(presenter, 1));
    worker.join();
    ExpectWindowHolds(presenter, frame, width, height);
    presenter.close();
}

TEST(Presenter, FrameFromAWorkerThreadIsShownExactly)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    ExpectWorkerFrameShown(64, 48);
}

TEST(Presenter, FrameFromAWorkerThreadIsShownExactlyUnderX)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    test::XDisplay x;
    if (!x.present()) GTEST_SKIP() << "no X display (the test script runs the tests under Xvfb)";
    ASSERT_TRUE(x.held()) << "another test kept the X display";
    ExpectWorkerFrameShown(64, 48);
}

// A renderer that takes each frame uploaded into one texture, as a graphics
// card's does.
TEST(Presenter, FrameFromAWorkerThreadIsShownExactlyThroughOpenGlUnderX)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    test::XDisplay x;
    if (!x.present()) GTEST_SKIP() << "no X display (the test script runs the tests under Xvfb)";
    ASSERT_TRUE(x.held()) << "another test kept the X display";
    test::ScopedEnv named("SDL_RENDER_DRIVER", "opengl");
    ExpectWorkerFrameShown(64, 48, "opengl");
}

// An OpenGL renderer makes its window anew: a window shown before that
// would go again, and a close asked of it would be lost.
TEST(Presenter, TheWindowShownIsTheOneThatStaysUnderX)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    test::XDisplay x;
    if (!x.present()) GTEST_SKIP() << "no X display (the test script runs the tests under Xvfb)";
    ASSERT_TRUE(x.held()) << "another test kept the X display";
    test::ScopedEnv named("SDL_RENDER_DRIVER", "opengl");
    test::XPlayer watcher(std::getenv("DISPLAY"));
    ASSERT_TRUE(watcher.ready());
    plat::setMainThread();
    std::set<unsigned long> seen;
    std::atomic<bool> opening{true};
    std::thread watch([&] {
        while (opening)
            for (unsigned long w : watcher.windows())
                seen.insert(w);
        // A window that went while asked about is an X error, and one that
        // comes while SDL makes its GL context goes to SDL's handler on this
        // thread, which keeps the error text for it: SDL frees that only here.
        SDL_TLSCleanup();
    });
    plat::Presenter presenter;
    plat::PresenterOptions options;
    options.titleUtf8 = "presenter test";
    options.width = 64;
    options.height = 48;
    const bool opened = presenter.open(options);
    opening = false;
    watch.join();
    ASSERT_TRUE(opened) << SDL_GetError();
    const std::vector<unsigned long> shown = watcher.windows();
    ASSERT_EQ(shown.size(), 1u) << "the window is not shown once opened";
    for (unsigned long w : seen)
        EXPECT_EQ(w, shown.front()) << "a window came and went";
    presenter.close();
}

TEST(Presenter, RefusesFramesOfAnotherSizeAndAfterClosing)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    plat::setMainThread();
    plat::Presenter presenter;
    plat::PresenterOptions options;
    options.width = 8;
    options.height = 6;
    ASSERT_TRUE(presenter.open(options));
    const auto frame = TestFrame(8, 6);
    EXPECT_FALSE(presenter.present(frame.data(), 6, 8));
    EXPECT_TRUE(presenter.present(frame.data(), 8, 6));
    EXPECT_TRUE(presenter.service());
    EXPECT_FALSE(presenter.service()) << "nothing new to show";
    presenter.close();
    EXPECT_FALSE(presenter.present(frame.data(), 8, 6));
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO)) << "the video it started is stopped again";
}

TEST(Presenter, AFrameEqualToTheNewestIsNotDrawnAgainButOneChangedAnywhereIs)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    plat::setMainThread();
    plat::Presenter presenter;
    plat::PresenterOptions options;
    ASSERT_TRUE(presenter.open(options));
    auto frame = TestFrame(640, 480);
    ASSERT_TRUE(presenter.present(frame.data(), 640, 480));
    ASSERT_TRUE(presenter.service());
    ASSERT_TRUE(presenter.present(frame.data(), 640, 480));
    EXPECT_FALSE(presenter.service()) << "the same picture drawn again";
    EXPECT_EQ(presenter.framesShown(), 2u);
    frame.back() ^= 0x010203;
    ASSERT_TRUE(presenter.present(frame.data(), 640, 480));
    ASSERT_TRUE(presenter.service());
    EXPECT_EQ(presenter.framesShown(), 3u);
    ExpectWindowHolds(presenter, frame, 640, 480);
    presenter.close();
}

// A frame that carries the token of the newest one is taken as its picture
// without being read; the presenter says which frames it found unchanged.
class TokenFrame final : public plat::FrameSource {
public:
    TokenFrame(const std::vector<std::uint32_t>& pixels, plat::FrameToken token)
        : pixels_(pixels), token_(token)
    {
    }
    int width() const override { return 640; }
    int height() const override { return 480; }
    void writeRows(int first, int count, plat::ChannelOrder order,
                   std::uint32_t* out) const override
    {
        ++reads;
        plat::XrgbFrame(pixels_.data(), 640, 480).writeRows(first, count, order, out);
    }
    plat::HeldRows heldRows() const override
    {
        ++reads;
        return {pixels_.data(), 640};
    }
    plat::FrameToken token() const override { return token_; }
    mutable int reads = 0;

private:
    const std::vector<std::uint32_t>& pixels_;
    plat::FrameToken token_;
};

TEST(Presenter, AFrameWithTheNewestOnesTokenIsTakenAsItsPictureUnread)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    plat::setMainThread();
    plat::Presenter presenter;
    plat::PresenterOptions options;
    ASSERT_TRUE(presenter.open(options));
    auto frame = TestFrame(640, 480);
    bool unchanged = true;
    TokenFrame first(frame, {7, 1});
    ASSERT_TRUE(presenter.present(first, &unchanged));
    EXPECT_FALSE(unchanged);
    ASSERT_TRUE(presenter.service());
    TokenFrame again(frame, {7, 1});
    ASSERT_TRUE(presenter.present(again, &unchanged));
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(again.reads, 0);
    EXPECT_FALSE(presenter.service());
    // Another token is read: here the same picture, which is found so.
    TokenFrame redrawn(frame, {7, 2});
    ASSERT_TRUE(presenter.present(redrawn, &unchanged));
    EXPECT_GT(redrawn.reads, 0);
    EXPECT_EQ(unchanged, true);
    auto changed = frame;
    changed.back() ^= 0x0000FF;
    TokenFrame other(changed, {7, 3});
    ASSERT_TRUE(presenter.present(other, &unchanged));
    EXPECT_FALSE(unchanged);
    ASSERT_TRUE(presenter.service());
    ExpectWindowHolds(presenter, changed, 640, 480);
    EXPECT_EQ(presenter.framesShown(), 4u);
    // Opened again, the presenter holds no frame: a known token is read.
    presenter.close();
    ASSERT_TRUE(presenter.open(options));
    TokenFrame reopened(changed, {7, 3});
    ASSERT_TRUE(presenter.present(reopened, &unchanged));
    EXPECT_FALSE(unchanged);
    EXPECT_GT(reopened.reads, 0);
    presenter.close();
}

// A game in play changes its picture every frame; when it stops (paused),
// the window stops drawing it within a quarter of a second, and the picture
// that stays is the last one.
TEST(Presenter, APictureThatStopsChangingStopsBeingDrawnSoon)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    plat::setMainThread();
    plat::Presenter presenter;
    plat::PresenterOptions options;
    ASSERT_TRUE(presenter.open(options));
    auto frame = TestFrame(640, 480);
    for (int i = 0; i < 30; ++i) {
        frame[static_cast<std::size_t>(i) * 5000] ^= 0x0000FF;
        ASSERT_TRUE(presenter.present(frame.data(), 640, 480));
        EXPECT_TRUE(presenter.service()) << "a changed frame is drawn, frame " << i;
    }
    int drawn = 0;
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(presenter.present(frame.data(), 640, 480));
        if (presenter.service()) {
            ++drawn;
            EXPECT_LT(i, 15) << "still drawn after a quarter of a second";
        }
    }
    EXPECT_EQ(presenter.framesShown(), 90u);
    ExpectWindowHolds(presenter, frame, 640, 480);
    presenter.close();
}

// A frame of 8 x 6 blocks of 80 x 80 pixels, each block its own colour.
std::vector<std::uint32_t> BlockFrame()
{
    std::vector<std::uint32_t> frame(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            frame[static_cast<std::size_t>(y) * 640 + x] = BlockColour(x / 80, y / 80);
    return frame;
}

TEST(Presenter, AWindowOfAnotherShapeIsFilledKeepingTheFramesProportions)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    plat::setMainThread();
    plat::Presenter presenter;
    plat::PresenterOptions options;
    ASSERT_TRUE(presenter.open(options));
    // A 16:10 desktop: the picture is 1066 or 1067 pixels wide and the
    // whole 800 high, centred, with bars of about 107 pixels each side.
    SDL_SetWindowSize(presenter.window(), 1280, 800);
    const auto frame = BlockFrame();
    ASSERT_TRUE(presenter.present(frame.data(), 640, 480));
    ASSERT_TRUE(presenter.service());
    std::vector<std::uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(presenter.readPixels(shown, w, h));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 800);
    auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * w + x]; };
    const double scale = 800.0 / 480.0;
    const double left = (1280 - 640 * scale) / 2;
    for (int by = 0; by < 6; ++by)
        for (int bx = 0; bx < 8; ++bx) {
            const int x = static_cast<int>(left + (bx * 80 + 40) * scale);
            const int y = static_cast<int>((by * 80 + 40) * scale);
            EXPECT_EQ(at(x, y), BlockColour(bx, by)) << "block " << bx << "," << by;
        }
    for (int y : {0, 400, 799}) {
        EXPECT_EQ(at(110, y), BlockColour(0, y * 6 / 800)) << "left edge, row " << y;
        EXPECT_EQ(at(1169, y), BlockColour(7, y * 6 / 800)) << "right edge, row " << y;
        for (int x = 0; x < 105; ++x) {
            EXPECT_EQ(at(x, y), 0u) << x << "," << y;
            EXPECT_EQ(at(1279 - x, y), 0u) << 1279 - x << "," << y;
        }
    }
    presenter.close();
}

TEST(Presenter, HandingFramesOverNeverWaitsForTheDisplay)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    plat::setMainThread();
    plat::Presenter presenter;
    plat::PresenterOptions options;
    options.width = 64;
    options.height = 48;
    options.vsync = true;
    ASSERT_TRUE(presenter.open(options));
    // The main thread shows nothing while the worker hands over a second's
    // worth of frames at 60 a second: the worker must not wait for it.
    const auto frame = TestFrame(64, 48);
    std::promise<void> handedOver;
    std::thread worker([&] {
        for (int i = 0; i < 60; ++i)
            EXPECT_TRUE(presenter.present(frame.data(), 64, 48));
        handedOver.set_value();
    });
    // Far more than sixty copies of a small frame take on any machine, and
    // far less than a display that each of them would wait for.
    const auto status = handedOver.get_future().wait_for(std::chrono::seconds(2));
    EXPECT_EQ(status, std::future_status::ready) << "the worker waited for the display";
    EXPECT_EQ(presenter.framesShown(), 0u);
    EXPECT_TRUE(PumpUntilShown(presenter, 60));
    worker.join();
    presenter.close();
}

// The buffers may be the renderer's own textures: closing waits for a frame
// being written into one, and every frame after it is refused.
TEST(Presenter, ClosingWhileAWorkerHandsFramesOverEndsCleanly)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    plat::setMainThread();
    plat::Presenter presenter;
    plat::PresenterOptions options;
    ASSERT_TRUE(presenter.open(options));
    const auto frame = TestFrame(640, 480);
    std::atomic<int> handedOver{0};
    std::thread worker([&] {
        while (presenter.present(frame.data(), 640, 480))
            ++handedOver;
    });
    EXPECT_TRUE(PumpUntilShown(presenter, 1));
    while (handedOver < 20)
        std::this_thread::yield();
    presenter.close();
    worker.join(); // it ends at the first frame refused
    EXPECT_FALSE(presenter.present(frame.data(), 640, 480));
}

} // namespace
