// The peak limiter: sound below its ceiling passes unchanged, louder sound
// is held at the ceiling in both channels alike and comes back to its own
// level afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio_limiter.h"
#include "platform/audio_pcm.h"

namespace {

using plat::kMixRate;
using plat::PeakLimiter;

constexpr float kCeiling = 0.891f;

// A stereo sine of 441 Hz, the right channel at `right` times the left.
std::vector<float> sine(float amplitude, double seconds, float right = 1.0f)
{
    const auto frames = static_cast<std::size_t>(seconds * kMixRate);
    std::vector<float> out(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        const auto v = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * 441 * f / static_cast<double>(kMixRate)));
        out[2 * f] = v;
        out[2 * f + 1] = v * right;
    }
    return out;
}

float peakOf(const float* samples, std::size_t count)
{
    float peak = 0;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// Processes in blocks of varied size, as the mixer asks for them.
void process(PeakLimiter& limiter, std::vector<float>& samples)
{
    const std::size_t blocks[] = {1, 64, 1000, 1024, 7};
    std::size_t done = 0;
    for (std::size_t k = 0; done < samples.size() / 2; ++k) {
        const std::size_t n = std::min(blocks[k % 5], samples.size() / 2 - done);
        limiter.process(samples.data() + done * 2, n);
        done += n;
    }
}

TEST(PeakLimiter, PassesSoundBelowTheCeilingUnchanged)
{
    for (float amplitude : {0.0f, 0.25f, 0.5f, 0.89f}) {
        PeakLimiter limiter(kCeiling);
        const std::vector<float> in = sine(amplitude, 0.5);
        std::vector<float> out = in;
        process(limiter, out);
        EXPECT_EQ(out, in) << amplitude;
    }
}

TEST(PeakLimiter, HoldsLouderSoundAtTheCeiling)
{
    for (float amplitude : {0.9f, 1.0f, 2.0f, 8.0f}) {
        PeakLimiter limiter(kCeiling);
        std::vector<float> out = sine(amplitude, 1.0);
        process(limiter, out);
        EXPECT_LE(peakOf(out.data(), out.size()), kCeiling * 1.0001f) << amplitude;
        // Turned down by what it needs, not to silence: the last tenth of a
        // second still reaches close to the ceiling.
        const std::size_t tail = out.size() / 10;
        EXPECT_GT(peakOf(out.data() + out.size() - tail, tail), kCeiling * 0.9f) << amplitude;
    }
}

TEST(PeakLimiter, TurnsBothChannelsDownAlike)
{
    PeakLimiter limiter(kCeiling);
    std::vector<float> out = sine(2.0f, 0.5, 0.25f);
    const std::vector<float> in = out;
    process(limiter, out);
    for (std::size_t f = 0; f < in.size() / 2; ++f) {
        if (in[2 * f] == 0.0f) continue;
        EXPECT_NEAR(out[2 * f + 1] / out[2 * f], 0.25f, 1e-4f) << f;
    }
}

TEST(PeakLimiter, ComesBackToFullLevelAfterALoudPassage)
{
    PeakLimiter limiter(kCeiling);
    std::vector<float> loud = sine(4.0f, 0.5);
    process(limiter, loud);
    // Right after it a quiet sound is still turned down...
    std::vector<float> soon = sine(0.5f, 0.1);
    process(limiter, soon);
    EXPECT_LT(peakOf(soon.data(), soon.size()), 0.3f);
    // ...and three seconds later it passes at its own level again.
    std::vector<float> later = sine(0.5f, 3.0);
    process(limiter, later);
    const std::vector<float> quiet = sine(0.5f, 0.5);
    std::vector<float> after = quiet;
    process(limiter, after);
    EXPECT_EQ(after, quiet);
}

} // namespace
