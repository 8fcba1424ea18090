// A frame drawn by the graphics layer on a worker thread reaches the window
// through the presenter, and the window then holds exactly its pixels.

#include "media/graphics_fixture.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "core/sjis_text.h"
#include "media/dd_blit.h"
#include "media/dd_output.h"
#include "media/dd_present.h"
#include "media/font.h"
#include "platform/message_loop.h"
#include "platform/presenter.h"
#include "platform/presenter_pump.h"

using namespace gfxtest;

namespace {

using test::PumpUntilShown;

class Screenshot : public testing::TestWithParam<Mode> {
protected:
    void SetUp() override
    {
        // SDL video can be set up only once here. If another test in the same process started it,
        // this test is skipped rather than run.
        if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
        // The calling thread is marked as the main thread before the presenter opens. The worker
        // thread in the test is therefore not the main one.
        plat::setMainThread();
        plat::PresenterOptions options;
        options.titleUtf8 = "screenshot";
        ASSERT_TRUE(presenter.open(options)) << SDL_GetError();
        ASSERT_TRUE(SetUpMode(GetParam(), 640, 480));
        // Every frame the graphics layer puts out goes straight to this presenter. The sink
        // returns the presenter's report of whether the frame was unchanged.
        DDSetFrameSink([this](const plat::FrameSource& frame) {
            bool unchanged = false;
            presenter.present(frame, &unchanged);
            return unchanged;
        });
        // In 8-bit palette mode without D3D, the palette is loaded before any frame is drawn.
        // Without it, the indices used below would map to whatever entries the palette already
        // held.
        if (!g_D3DState && g_DDBpp == 8) lpDDPalette->SetEntries(0, 256, g_Palette.data());
    }
    void TearDown() override
    {
        // The sink is removed first, so no frame can reach the presenter once it closes.
        DDSetFrameSink(nullptr);
        font.Release();
        // The font is removed from the global list, so the list holds no pointer to this fixture's
        // member once the test ends.
        std::erase(g_FontList, &font);
        TearDownMode();
        presenter.close();
    }
    plat::Presenter presenter;
    Font font;
};

TEST_P(Screenshot, FrameDrawnOnAWorkerThreadIsWhatTheWindowShows)
{
    InitFontDef();
    const FONTDEF& d = g_FontDef[3];
    ASSERT_TRUE(font.Create(d.face.data(), 0, d.fontHeight, d.cellWidth, d.lineHeight, 33, nullptr,
                            1, 240, nullptr));
    std::vector<std::uint32_t> expected(640 * 480);
    std::thread worker([&] {
        // The frame is drawn on a thread other than the main thread, using palette indices. The
        // second box starts past the left edge.
        DDClearPal(&BackBuffer, 5);
        DDBoxFillPal(&BackBuffer, 100, 80, 200, 120, 9);
        DDBoxFillPal(&BackBuffer, -20, 400, 100, 200, 17);
        font.DrawText(&BackBuffer, 120, 100, Sjis("漢字かなABC"), 1);
        // What the frame holds, as the window should show it.
        const DDPALENTRY* palette = g_D3DState ? nullptr : g_Palette.data();
        if (g_D3DState) {
            // The expected pixels are taken from the back buffer before it is handed on.
            DDFrameToXrgb(*BackBuffer.pixels(), palette, expected.data());
            DDPresent();
        } else {
            DDFrameToXrgb(*BackBuffer.pixels(), palette, expected.data());
            if (g_DDWindowed)
                DDBltToPrimary();
            else
                DDFlipPrimary();
        }
    });
    // The worker is joined before pumping, so the frame has been handed over before the main
    // thread waits for it to appear.
    worker.join();
    ASSERT_TRUE(PumpUntilShown(presenter, 1));
    std::vector<std::uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(presenter.readPixels(shown, w, h));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    EXPECT_TRUE(shown == expected) << "the window differs from the frame";
    // Pixel (150, 100) lies inside the first box and pixel (10, 10) lies in the cleared
    // background. This catches a frame that is a single colour.
    EXPECT_NE(shown[100 * 640 + 150], shown[10 * 640 + 10]) << "the frame is not one colour";
}

// Four of the modes from AllModes are run, and each test takes its name from ModeName.
INSTANTIATE_TEST_SUITE_P(Modes, Screenshot,
                         testing::Values(AllModes()[0], AllModes()[2], AllModes()[3],
                                         AllModes()[4]),
                         ModeName);

} // namespace
