#pragma once
// Levels of a capture of the mixer's output as SDL's disk audio driver
// writes it: interleaved 16-bit stereo at 44.1 kHz, little-endian, from the
// device's first block on.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace balance {

inline constexpr std::size_t kRate = 44100;
inline constexpr std::size_t kChannels = 2;
// The frames the device asks of the mixer at a time: a sound starts at the
// start of a block.
inline constexpr std::size_t kBlock = 1024;
// The window of a level a listener hears as one moment.
inline constexpr std::size_t kWindow = kRate / 20;

struct Capture {
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return samples.size() / kChannels; }
    // The samples of frames [first, first + count), cut to the capture.
    std::span<const std::int16_t> part(std::size_t first, std::size_t count) const;
};

// Nothing when the file cannot be read.
std::optional<Capture> readCapture(const std::string& path);

// Linear levels, full scale 1.
struct Level {
    double rms = 0;
    double peak = 0;
};

Level levelOf(std::span<const std::int16_t> samples);

// Decibels below full scale of a linear level (-120 for silence).
double dBFS(double level);

// The samples at full scale: the mix was clipped there.
std::size_t clippedSamples(std::span<const std::int16_t> samples);

// The frames from the first to the last sample that is not silent in
// [first, first + count); nothing when all of it is silent.
struct Span {
    std::size_t first = 0;
    std::size_t count = 0;
};
std::optional<Span> soundingPart(const Capture& capture, std::size_t first, std::size_t count);

// Where a sound, captured alone as `sound`, starts in `mix` over other
// sound: the block start within `blocks` blocks either side of `near` where
// the mix agrees with the sound most.
std::size_t findSound(const Capture& mix, std::span<const std::int16_t> sound, std::size_t near,
                      std::size_t blocks);

// How many decibels the sound starting at `onset` raises the level of the
// window from there: the mix's level against the mix's without the sound.
double riseOver(const Capture& mix, std::span<const std::int16_t> sound, std::size_t onset);

// The median and the lowest of some values (0 for none).
struct Spread {
    double median = 0;
    double lowest = 0;
};
Spread spreadOf(std::vector<double> values);

} // namespace balance
