/*
 * Hashes a box of a kind by folding the kind, then each edge's raw bits, into one 64-bit value.
 */
#include "world/box_spots.h"

std::uint64_t SpotHash(const DRect& box, int kind)
{
    std::uint64_t h = static_cast<std::uint64_t>(kind) * 0x9E3779B97F4A7C15ull;
    for (const double v : {box.x1, box.y1, box.x2, box.y2}) {
        std::uint64_t bits = 0;
        // Raw bits, so 0.0 and -0.0 hash apart, as SameBits tells them apart.
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    return h;
}
