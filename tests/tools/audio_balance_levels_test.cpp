// The balance tool's reading of a capture (tools/audio_balance/levels.h):
// a sound is found where it started over other sound, at the start of a
// block near where the capture stood when it was started, and the rise it
// gives a moment of the mix is the mix's level against the rest's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tools/audio_balance/levels.h"

namespace {

using namespace balance;

// Stereo frames of a sine wave, the same in both channels, cut at full
// scale as the mixer cuts its sum.
std::vector<std::int16_t> Sine(std::size_t frames, double hz, double amplitude)
{
    std::vector<std::int16_t> samples;
    for (std::size_t f = 0; f < frames; ++f) {
        const double v = std::clamp(
            amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(f) / kRate), -1.0,
            1.0);
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767));
        samples.insert(samples.end(), {s, s});
    }
    return samples;
}

// A song of a sine, quieter before a frame (`before`, its amplitude there)
// than from it on, with a sound added from that frame on.
Capture Mix(double before, double song, const std::vector<std::int16_t>& sound, std::size_t at)
{
    Capture c;
    c.samples = Sine(40 * kBlock, 220, song);
    const std::vector<std::int16_t> quiet = Sine(at, 220, before);
    std::copy(quiet.begin(), quiet.end(), c.samples.begin());
    for (std::size_t i = 0; i < sound.size(); ++i)
        c.samples[at * kChannels + i] =
            static_cast<std::int16_t>(c.samples[at * kChannels + i] + sound[i]);
    return c;
}

TEST(AudioBalanceLevels, ASoundIsFoundAtItsBlockAndItsRiseIsThatOfItsPower)
{
    struct Case {
        const char* what;
        double before, song, sound; // amplitudes of the sines
        std::size_t block;          // where the sound starts
        long offBy;                 // frames from there to where the capture stood
        double rise;
    };
    const Case cases[] = {
        {"as loud as the song", 0.2, 0.2, 0.2, 20, 1500, 3.01},
        {"twice as loud", 0.1, 0.1, 0.2, 20, -900, 6.99},
        {"the capture three blocks short", 0.2, 0.2, 0.2, 20, -3 * 1024, 3.01},
        {"a tenth as loud", 0.3, 0.3, 0.03, 12, 100, 0.04},
        // Taking the sound away where the song is quiet leaves less than
        // where it is: the place is where the mix agrees with the sound.
        {"where the song grows loud", 0.02, 0.3, 0.1, 20, 0, 0.46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::int16_t> sound = Sine(4 * kWindow, 1000, c.sound);
        const Capture mix = Mix(c.before, c.song, sound, c.block * kBlock);
        const std::size_t near =
            static_cast<std::size_t>(static_cast<long>(c.block * kBlock) + c.offBy);
        const std::size_t onset = findSound(mix, sound, near, 4);
        EXPECT_EQ(onset, c.block * kBlock);
        EXPECT_NEAR(riseOver(mix, sound, onset), c.rise, 0.05);
    }
}

TEST(AudioBalanceLevels, TheSoundingPartLeavesOutTheSilenceAround)
{
    Capture c;
    c.samples.assign(100 * kChannels, 0);
    c.samples[30 * kChannels + 1] = 5;
    c.samples[60 * kChannels] = -7;
    const auto part = soundingPart(c, 10, 80);
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(part->first, 30u);
    EXPECT_EQ(part->count, 31u);
    EXPECT_FALSE(soundingPart(c, 61, 30).has_value());
    EXPECT_GT(clippedSamples(Sine(kRate, 100, 1.5)), 0u) << "a sine cut at full scale";
    EXPECT_EQ(clippedSamples(Sine(kRate, 100, 0.99)), 0u);
}

} // namespace
