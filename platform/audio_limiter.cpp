#include "platform/audio_limiter.h"

#include <algorithm>
#include <cmath>

#include "platform/audio_pcm.h"

namespace plat {

namespace {

// The share of the way back to full level that the gain comes each frame:
// a time constant of 0.3 seconds.
const float kRelease = static_cast<float>(1.0 - std::exp(-1.0 / (0.3 * kMixRate)));
// Closer to full level than this (0.01 dB), the gain is full level again.
constexpr float kNearlyFull = 1e-3f;

} // namespace

PeakLimiter::PeakLimiter(float ceiling) : ceiling_(ceiling)
{
}

void PeakLimiter::process(float* samples, std::size_t frames)
{
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * kMixChannels;
        const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
        if (peak * gain_ > ceiling_) {
            gain_ = ceiling_ / peak;
        }
        if (gain_ == 1.0f) {
            continue;
        }
        frame[0] *= gain_;
        frame[1] *= gain_;
        gain_ += (1.0f - gain_) * kRelease;
        if (1.0f - gain_ < kNearlyFull) {
            gain_ = 1.0f;
        }
    }
}

} // namespace plat
