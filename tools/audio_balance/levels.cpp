/*
 * Reads a raw capture into interleaved 16-bit samples and measures it: linear levels, clipped
 * samples, the non-silent span of a stretch, and where a known sound sits in a mix and how much it
 * raises the mix's level. Every function cuts frames out of a capture through Capture::part, which
 * clamps each request to the capture, so a start or length past the end gives a shorter or empty
 * span. Levels stay linear until dBFS turns them into decibels.
 */
#include "tools/audio_balance/levels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace balance {
namespace {

// Dividing by 32768 maps -32768 to exactly -1, so a peak or a mean square never exceeds 1.
constexpr double kFullScale = 32768.0;

// Sums squares in double, then divides by the sample count and by full scale squared; an empty
// span gives 0 instead of dividing by zero.
double meanSquare(std::span<const std::int16_t> samples)
{
    double sum = 0;
    for (const std::int16_t s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0
                           : sum / static_cast<double>(samples.size()) / (kFullScale * kFullScale);
}

// The mean square of the mix less the sound from `onset`, over `count`
// samples of the mix (the sound is silent past its end).
double meanSquareWithout(const Capture& mix, std::span<const std::int16_t> sound, std::size_t onset,
                         std::size_t count)
{
    // count is in samples but part takes frames, so it is halved here; riseOver passes kWindow *
    // kChannels to get kWindow frames.
    const std::span<const std::int16_t> part = mix.part(onset, count / kChannels);
    double sum = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        // Past the end of the sound only the mix is left, and a mix shorter than the window just
        // gives fewer terms.
        const double rest = static_cast<double>(part[i]) - (i < sound.size() ? sound[i] : 0);
        sum += rest * rest;
    }
    return part.empty() ? 0 : sum / static_cast<double>(part.size()) / (kFullScale * kFullScale);
}

} // namespace

std::span<const std::int16_t> Capture::part(std::size_t first, std::size_t count) const
{
    // Clamping first, then the length to what remains after it, keeps the subspan in range: first
    // 10 of an 8-frame capture gives from 8 and n 0, an empty span.
    const std::size_t from = std::min(first, frames());
    const std::size_t n = std::min(count, frames() - from);
    return std::span<const std::int16_t>(samples).subspan(from * kChannels, n * kChannels);
}

std::optional<Capture> readCapture(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    Capture capture;
    // A trailing odd byte or partial frame is dropped, so samples holds whole frames only.
    const std::size_t frames = bytes.size() / (2 * kChannels);
    capture.samples.resize(frames * kChannels);
    for (std::size_t i = 0; i < capture.samples.size(); ++i)
        capture.samples[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return capture;
}

Level levelOf(std::span<const std::int16_t> samples)
{
    Level level;
    level.rms = std::sqrt(meanSquare(samples));
    for (const std::int16_t s : samples)
        level.peak = std::max(level.peak, std::abs(static_cast<double>(s)) / kFullScale);
    return level;
}

double dBFS(double level)
{
    // Levels at or below 1e-6 (-120 dB) floor at -120, so silence never reaches log10(0).
    return level > 1e-6 ? 20 * std::log10(level) : -120;
}

std::size_t clippedSamples(std::span<const std::int16_t> samples)
{
    // The mixer writes full scale as 32767 either way.
    return static_cast<std::size_t>(
        std::count_if(samples.begin(), samples.end(), [](std::int16_t s) {
            // Taken in int, the absolute value of -32768 is 32768, so both 32767 and -32768 count.
            return std::abs(static_cast<int>(s)) >= std::numeric_limits<std::int16_t>::max();
        }));
}

std::optional<Span> soundingPart(const Capture& capture, std::size_t first, std::size_t count)
{
    const std::span<const std::int16_t> part = capture.part(first, count);
    const auto loud = [](std::int16_t s) { return s != 0; };
    const auto begin = std::find_if(part.begin(), part.end(), loud);
    if (begin == part.end()) return std::nullopt;
    const auto end = std::find_if(part.rbegin(), part.rend(), loud).base();
    const auto from = static_cast<std::size_t>(begin - part.begin()) / kChannels;
    // from rounds down and to rounds up to whole frames, so a non-zero sample in either channel
    // keeps its frame: samples 3 to 6 give frames 1 to 4, a count of 3.
    const auto to = (static_cast<std::size_t>(end - part.begin()) + kChannels - 1) / kChannels;
    return Span{first + from, to - from};
}

std::size_t findSound(const Capture& mix, std::span<const std::int16_t> sound, std::size_t near,
                      std::size_t blocks)
{
    // Where the sound is, taking it away takes most away: the mix agrees
    // with it most (the song's own level differs from block to block).
    const std::size_t middle = near / kBlock;
    std::size_t best = middle * kBlock;
    double most = -std::numeric_limits<double>::max();
    // Tries 2 * blocks + 1 block starts around near's block, clamped at frame 0: near 5000 with
    // blocks 4 gives middle 4 and blocks 0 to 8. Starts past the capture give empty parts and an
    // agreement of 0.
    for (std::size_t b = middle > blocks ? middle - blocks : 0; b <= middle + blocks; ++b) {
        const std::span<const std::int16_t> part = mix.part(b * kBlock, sound.size() / kChannels);
        double agreement = 0;
        for (std::size_t i = 0; i < part.size(); ++i)
            agreement += static_cast<double>(part[i]) * sound[i];
        // Strictly greater, so among equal agreements the earliest start wins.
        if (agreement > most) {
            most = agreement;
            best = b * kBlock;
        }
    }
    return best;
}

double riseOver(const Capture& mix, std::span<const std::int16_t> sound, std::size_t onset)
{
    const double with = meanSquare(mix.part(onset, kWindow));
    const double without = meanSquareWithout(mix, sound, onset, kWindow * kChannels);
    // A power ratio in decibels: a mean square that doubles with the sound rises about 3 dB; a
    // window silent without the sound reports 120.
    return without > 0 ? 10 * std::log10(with / without) : 120;
}

Spread spreadOf(std::vector<double> values)
{
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    // For an even count this is the upper of the two middle values: of four rises, the third
    // smallest.
    return Spread{values[values.size() / 2], values.front()};
}

} // namespace balance
