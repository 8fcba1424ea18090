// The determinism kit: the one float-to-int conversion, the per-thread
// random generator, input scripts in the replay-log format.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "world/input_script.h"
#include "world/input_state.h"
#include "world/random.h"
#include "world/trunc.h"

namespace {

TEST(Determinism, TruncToIntIsDefinedForEveryDouble)
{
    struct Case {
        double in;
        int out;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        {3e9, INT_MAX},
        {-3e9, INT_MIN},
        {2147483647.0, INT_MAX},
        {-2147483648.0, INT_MIN},
        {2147483646.9, 2147483646},
        {2147483647.9, INT_MAX},
        {-2147483648.9, INT_MIN},
        {-2147483647.5, -2147483647},
        {-0.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
    // FiniteOr keeps a finite first argument and otherwise falls back to the second.
    EXPECT_EQ(FiniteOr(inf, 1.5), 1.5);
    EXPECT_EQ(FiniteOr(-2.0, 1.5), -2.0);
}

TEST(Determinism, TheGeneratorIsTheGamesAndPerThread)
{
    SeedRandom(1);
    // state x 214013 + 2531011, bits 16 to 30.
    std::uint32_t state = 1;
    std::vector<int> expected;
    for (int i = 0; i < 5; ++i) {
        // Seeded with 1, the first step gives 1 * 214013 + 2531011 = 2745024, and bits 16 to 30 of
        // that are 41, the value checked below.
        state = state * 214013u + 2531011u;
        expected.push_back(static_cast<int>((state >> 16) & 0x7FFF));
    }
    std::vector<int> drawn;
    for (int i = 0; i < 5; ++i)
        drawn.push_back(Random());
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(drawn[0], 41);
    EXPECT_EQ(RandomState(), state);
    // Another thread has a generator of its own.
    std::uint32_t other = 0;
    // This thread seeds and draws on its own. The main thread's state is unchanged afterwards,
    // which shows each thread keeps a separate generator.
    std::thread([&other] {
        SeedRandom(99);
        Random();
        other = RandomState();
    }).join();
    EXPECT_EQ(RandomState(), state);
    EXPECT_EQ(other, 99u * 214013u + 2531011u);
}

TEST(Determinism, InputScriptsTravelThroughTheReplayLogUnchanged)
{
    cInputScript script;
    // The holds last 10 + 3 + 1 + 5 = 19 frames. The second argument is the buttons, so frames 10
    // to 12 hold right-up with button bit 1.
    script.Hold(kDirRight, 0, 10).Hold(kDirRight | kDirUp, 1, 3).Hold(0, 0, 1).Hold(kDirLeft, 2, 5);
    const cReplayLog log = script.ToReplayLog(1234);
    EXPECT_EQ(log.nSeed, 1234);
    EXPECT_EQ(log.FrameCount(), 19);
    EXPECT_EQ(log.InputsA.size(), 4u) << "run-length streams";
    // Played back as a replay plays it, frame by frame to its end.
    cReplayLog played = log;
    played.Rewind();
    for (int i = 0; i < script.FrameCount(); ++i) {
        std::uint16_t dir = 0, buttons = 0;
        // Next returns 0 while frames remain and 1 once the log is exhausted.
        ASSERT_EQ(played.Next(dir, buttons), 0) << i;
        EXPECT_EQ(dir, script.At(i).m_Dir) << i;
        EXPECT_EQ(buttons, script.At(i).m_Buttons) << i;
    }
    std::uint16_t dir = 0, buttons = 0;
    EXPECT_EQ(played.Next(dir, buttons), 1) << "the log ends with the script";
    InputState state;
    // Frame 12 is the last frame of the second hold.
    script.Apply(12, state);
    EXPECT_EQ(state.m_DirBits, kDirRight | kDirUp);
    EXPECT_EQ(state.m_ButtonBits, 1);
    EXPECT_EQ(state.m_DirCode, 3);
    script.Apply(100, state);
    EXPECT_EQ(state.m_DirBits, 0) << "nothing held past the end";
    EXPECT_EQ(state.m_DirCode, 5);
}

} // namespace
