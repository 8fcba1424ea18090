#pragma once
// A peak limiter over interleaved stereo: where the sound would rise above
// the ceiling it is turned down at once, just enough, and then comes back to
// its own level over about a second. Both channels are turned down alike.
// Sound that never reaches the ceiling passes unchanged.

#include <cstddef>

namespace plat {

class PeakLimiter {
public:
    // The ceiling as a linear level (1 is full scale), above 0.
    explicit PeakLimiter(float ceiling);

    // Limits frames of interleaved stereo in place.
    void process(float* samples, std::size_t frames);

private:
    float ceiling_;
    float gain_ = 1.0f;
};

} // namespace plat
