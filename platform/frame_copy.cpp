#include "platform/frame_copy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace plat {

bool g_FrameCompareBaseline = false;

namespace {

// A held pixel in the given order, its top byte cleared.
template <ChannelOrder Order> std::uint32_t Ordered(std::uint32_t pixel)
{
    if constexpr (Order == ChannelOrder::Xbgr)
        return swapRedBlue(pixel);
    else
        return pixel & 0xFFFFFF;
}

#if defined(__SSE2__)
template <ChannelOrder Order> __m128i Ordered(__m128i pixels)
{
    if constexpr (Order == ChannelOrder::Xbgr) {
        const __m128i green = _mm_and_si128(pixels, _mm_set1_epi32(0x00FF00));
        const __m128i red = _mm_and_si128(_mm_srli_epi32(pixels, 16), _mm_set1_epi32(0xFF));
        const __m128i blue = _mm_slli_epi32(_mm_and_si128(pixels, _mm_set1_epi32(0xFF)), 16);
        return _mm_or_si128(green, _mm_or_si128(red, blue));
    } else {
        return _mm_and_si128(pixels, _mm_set1_epi32(0xFFFFFF));
    }
}
#endif

#if defined(__x86_64__)
template <ChannelOrder Order> __attribute__((target("avx2"))) __m256i Ordered(__m256i pixels)
{
    if constexpr (Order == ChannelOrder::Xbgr) {
        const __m256i green = _mm256_and_si256(pixels, _mm256_set1_epi32(0x00FF00));
        const __m256i red =
            _mm256_and_si256(_mm256_srli_epi32(pixels, 16), _mm256_set1_epi32(0xFF));
        const __m256i blue =
            _mm256_slli_epi32(_mm256_and_si256(pixels, _mm256_set1_epi32(0xFF)), 16);
        return _mm256_or_si256(green, _mm256_or_si256(red, blue));
    } else {
        return pixels; // the top byte is left out when the differences are tested
    }
}

// RowEquals eight pixels at a time, where the processor can.
template <ChannelOrder Order>
__attribute__((target("avx2"))) bool RowEqualsWide(const std::uint32_t* in,
                                                   const std::uint32_t* newest, int width)
{
    int x = 0;
    __m256i differences = _mm256_setzero_si256();
    for (; x + 8 <= width; x += 8) {
        const __m256i a =
            Ordered<Order>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x)));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(newest + x));
        differences = _mm256_or_si256(differences, _mm256_xor_si256(a, b));
    }
    if (!_mm256_testz_si256(differences, _mm256_set1_epi32(0xFFFFFF))) return false;
    for (; x < width; ++x)
        if (Ordered<Order>(in[x]) != newest[x]) return false;
    return true;
}

bool WideRows()
{
    static const bool wide = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return wide && !g_FrameCompareBaseline;
}
#endif

// Whether a row of held pixels, put in order, equals the row of the newest
// frame. A frame that has not changed is read whole here, so the
// differences are gathered over the row and tested once at its end.
template <ChannelOrder Order>
bool RowEquals(const std::uint32_t* in, const std::uint32_t* newest, int width)
{
#if defined(__x86_64__)
    if (WideRows()) return RowEqualsWide<Order>(in, newest, width);
#endif
    int x = 0;
#if defined(__SSE2__)
    __m128i differences = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4) {
        const __m128i a = Ordered<Order>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(newest + x));
        differences = _mm_or_si128(differences, _mm_xor_si128(a, b));
    }
    const __m128i none = _mm_setzero_si128();
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(differences, none)) != 0xFFFF) return false;
#endif
    for (; x < width; ++x)
        if (Ordered<Order>(in[x]) != newest[x]) return false;
    return true;
}

// A row of held pixels into the buffer, in order. Plain stores: the buffer
// is read next by the main thread, and stores past the cache cost more than
// they spare while a frame fits in the shared cache (twice as much where
// the rows were just drawn).
template <ChannelOrder Order> void WriteRow(const std::uint32_t* in, std::uint32_t* out, int width)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= width; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         Ordered<Order>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x))));
#endif
    for (; x < width; ++x)
        out[x] = Ordered<Order>(in[x]);
}

template <ChannelOrder Order>
bool CopyHeld(const HeldRows& rows, int width, int height, std::uint32_t* target,
              const std::uint32_t* newest)
{
    const auto row = [&](int y) { return rows.pixels + y * rows.pitch; };
    const auto at = [&](int y) { return static_cast<std::size_t>(y) * width; };
    if (newest) {
        int y = 0;
        while (y < height && RowEquals<Order>(row(y), newest + at(y), width))
            ++y;
        if (y == height) return false;
    }
    // The rows found equal are read again from the cache they were just
    // compared in, and written with the rest.
    for (int y = 0; y < height; ++y)
        WriteRow<Order>(row(y), target + at(y), width);
    return true;
}

bool CopyBands(const FrameSource& frame, ChannelOrder order, std::uint32_t* target,
               const std::uint32_t* newest)
{
    const int width = frame.width(), height = frame.height();
    const int band = std::max(1, kCopyBandPixels / std::max(1, width));
    bool changed = newest == nullptr;
    for (int first = 0; first < height; first += band) {
        const int count = std::min(band, height - first);
        const std::size_t at = static_cast<std::size_t>(first) * width;
        frame.writeRows(first, count, order, target + at);
        if (!changed)
            changed =
                std::memcmp(target + at, newest + at,
                            static_cast<std::size_t>(count) * width * sizeof(std::uint32_t)) != 0;
    }
    return changed;
}

} // namespace

bool copyFrame(const FrameSource& frame, ChannelOrder order, std::uint32_t* target,
               const std::uint32_t* newest)
{
    const HeldRows rows = frame.heldRows();
    if (!rows.pixels) return CopyBands(frame, order, target, newest);
    if (order == ChannelOrder::Xbgr)
        return CopyHeld<ChannelOrder::Xbgr>(rows, frame.width(), frame.height(), target, newest);
    return CopyHeld<ChannelOrder::Xrgb>(rows, frame.width(), frame.height(), target, newest);
}

} // namespace plat
