#include "world/shot_spots.h"

#include <algorithm>
#include <cstring>

namespace {

// Kinds are told apart by group and by strength, or by not colliding.
constexpr int kKindKeys = 257;

std::uint64_t Bits(double v)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

std::uint64_t HashOf(int kind, const DRect& box)
{
    std::uint64_t h = static_cast<std::uint64_t>(kind) * 0x9E3779B97F4A7C15ull;
    for (const double v : {box.x1, box.y1, box.x2, box.y2}) {
        h = (h ^ Bits(v)) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    return h;
}

bool SameBox(const DRect& a, const DRect& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

int cShotSpots::KindOf(int group, bool collides, int strength)
{
    int& index = m_KindIndex[static_cast<std::size_t>(group * kKindKeys +
                                                      (collides ? 1 + strength + 128 : 0))];
    if (index < 0) {
        index = static_cast<int>(m_Kinds.size());
        Kind kind;
        kind.group = group;
        kind.collides = collides;
        kind.strength = strength;
        m_Kinds.push_back(kind);
    }
    return index;
}

int cShotSpots::SpotOf(int kind, const DRect& box)
{
    // Half full at most, so that a probe ends soon; as small as that allows,
    // so that the crowds of a few spots find theirs in the cache.
    if (2 * (m_Spots.size() + 1) > m_Table.size()) Grow();
    const std::size_t mask = m_Table.size() - 1;
    for (std::size_t slot = HashOf(kind, box) & mask;; slot = (slot + 1) & mask) {
        if (m_Stamps[slot] != m_Build) {
            m_Stamps[slot] = m_Build;
            m_Table[slot] = static_cast<int>(m_Spots.size());
            Spot spot;
            spot.box = box;
            spot.kind = kind;
            m_Spots.push_back(spot);
            return m_Table[slot];
        }
        const Spot& spot = m_Spots[static_cast<std::size_t>(m_Table[slot])];
        if (spot.kind == kind && SameBox(spot.box, box)) return m_Table[slot];
    }
}

void cShotSpots::Grow()
{
    const std::size_t size = std::max<std::size_t>(1024, 2 * m_Table.size());
    m_Table.assign(size, -1);
    m_Stamps.assign(size, 0);
    m_Build = 1;
    const std::size_t mask = size - 1;
    for (std::size_t s = 0; s < m_Spots.size(); ++s) {
        std::size_t slot = HashOf(m_Spots[s].kind, m_Spots[s].box) & mask;
        while (m_Stamps[slot] == m_Build)
            slot = (slot + 1) & mask;
        m_Stamps[slot] = m_Build;
        m_Table[slot] = static_cast<int>(s);
    }
}

void cShotSpots::Build(const Shots& shots)
{
    const std::vector<DRect>& boxes = *shots.boxes;
    const std::size_t n = boxes.size();
    m_Kinds.clear();
    m_KindIndex.assign(kGroups * kKindKeys, -1);
    for (int g = 0; g < kGroups; ++g) {
        m_Colliding[g].clear();
        m_Plain[g] = -1;
        m_Departures[g] = 0;
    }
    m_Spots.clear();
    m_SpotOf.assign(n, -1);
    m_Compared = 0;
    if (++m_Build == 0) {
        std::fill(m_Stamps.begin(), m_Stamps.end(), 0);
        m_Build = 1;
    }
    std::size_t taking = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if ((*shots.gone)[i] || !HoldsPoints(boxes[i])) continue;
        const int group = (*shots.groups)[i];
        if (group < 0 || group >= kGroups) continue;
        const int kind = KindOf(group, (*shots.collides)[i] != 0, (*shots.strengths)[i]);
        const int spot = SpotOf(kind, boxes[i]);
        m_SpotOf[i] = spot;
        ++m_Spots[static_cast<std::size_t>(spot)].count;
        ++taking;
    }
    // Each spot's shots in ascending order, the spots one after the other.
    int first = 0;
    for (Spot& spot : m_Spots) {
        spot.first = first;
        first += spot.count;
        spot.count = 0;
    }
    m_SpotShots.resize(taking);
    for (std::size_t i = 0; i < n; ++i)
        if (const int s = m_SpotOf[i]; s >= 0) {
            Spot& spot = m_Spots[static_cast<std::size_t>(s)];
            m_SpotShots[static_cast<std::size_t>(spot.first + spot.count++)] = static_cast<int>(i);
        }
    m_Memos.assign(m_Spots.size() * kGroups, Memo());
    FileKinds();
}

void cShotSpots::FileKinds()
{
    for (int k = 0; k < static_cast<int>(m_Kinds.size()); ++k) {
        const Kind& kind = m_Kinds[static_cast<std::size_t>(k)];
        if (kind.collides)
            m_Colliding[kind.group].push_back(k);
        else
            m_Plain[kind.group] = k;
    }
    for (std::vector<int>& kinds : m_Colliding)
        std::sort(kinds.begin(), kinds.end(), [this](int a, int b) {
            return m_Kinds[static_cast<std::size_t>(a)].strength <
                   m_Kinds[static_cast<std::size_t>(b)].strength;
        });
    // The spots by kind (a count sort), each kind filed from its run.
    std::vector<int> start(m_Kinds.size() + 1, 0);
    for (const Spot& spot : m_Spots)
        ++start[static_cast<std::size_t>(spot.kind) + 1];
    for (std::size_t k = 0; k < m_Kinds.size(); ++k)
        start[k + 1] += start[k];
    m_Order.resize(m_Spots.size());
    std::vector<int> at(start.begin(), start.end() - 1);
    for (std::size_t s = 0; s < m_Spots.size(); ++s)
        m_Order[static_cast<std::size_t>(at[static_cast<std::size_t>(m_Spots[s].kind)]++)] =
            static_cast<int>(s);
    if (m_Grids.size() < m_Kinds.size()) m_Grids.resize(m_Kinds.size());
    for (std::size_t k = 0; k < m_Kinds.size(); ++k)
        FileKind(static_cast<int>(k), std::span<const int>(m_Order).subspan(
                                          static_cast<std::size_t>(start[k]),
                                          static_cast<std::size_t>(start[k + 1] - start[k])));
}

void cShotSpots::FileKind(int k, std::span<const int> spots)
{
    Kind& kind = m_Kinds[static_cast<std::size_t>(k)];
    kind.spots = static_cast<int>(spots.size());
    m_Boxes.clear();
    for (int s : spots)
        m_Boxes.push_back(m_Spots[static_cast<std::size_t>(s)].box);
    DRect& b = kind.bounds;
    b = m_Boxes.front();
    for (const DRect& box : m_Boxes)
        b = {std::min(b.x1, box.x1), std::min(b.y1, box.y1), std::max(b.x2, box.x2),
             std::max(b.y2, box.y2)};
    cChainGrid& grid = m_Grids[static_cast<std::size_t>(k)];
    grid.Shape(m_Boxes);
    for (int s : spots)
        grid.File(s, m_Spots[static_cast<std::size_t>(s)].box);
}

// A cancelled spot leaves each chain as a walk passes it.
template <class Visit> bool cShotSpots::Walk(int k, const DRect& box, Visit&& visit)
{
    const Kind& kind = m_Kinds[static_cast<std::size_t>(k)];
    if (kind.spots == 0 || !kind.bounds.Intersects(box)) return false;
    return m_Grids[static_cast<std::size_t>(k)].Walk(box, [&](int s) {
        const Spot& spot = m_Spots[static_cast<std::size_t>(s)];
        if (spot.count == 0) return cChainGrid::Step::Drop;
        ++m_Compared;
        return spot.box.Intersects(box) && visit(s) ? cChainGrid::Step::Stop
                                                    : cChainGrid::Step::Next;
    });
}

bool cShotSpots::Cancel(int kind, const DRect& box, std::vector<int>& cancelled)
{
    Kind& k = m_Kinds[static_cast<std::size_t>(kind)];
    bool any = false;
    Walk(kind, box, [&](int s) {
        Spot& spot = m_Spots[static_cast<std::size_t>(s)];
        const auto shots = m_SpotShots.begin() + spot.first;
        cancelled.insert(cancelled.end(), shots, shots + spot.count);
        spot.count = 0;
        --k.spots;
        ++m_Departures[k.group];
        any = true;
        return false;
    });
    return any;
}

bool cShotSpots::Any(int kind, const DRect& box)
{
    return Walk(kind, box, [](int) { return true; });
}

bool cShotSpots::Holds(int k) const
{
    if (m_Plain[k] >= 0 && m_Kinds[static_cast<std::size_t>(m_Plain[k])].spots > 0) return true;
    for (const int kind : m_Colliding[k])
        if (m_Kinds[static_cast<std::size_t>(kind)].spots > 0) return true;
    return false;
}

bool cShotSpots::Meet(int p, int k, std::vector<int>& cancelled)
{
    const int s = m_SpotOf[static_cast<std::size_t>(p)];
    if (s < 0) return false;
    Memo& memo = m_Memos[static_cast<std::size_t>(s * kGroups + k)];
    if (memo.departures == m_Departures[k]) return memo.due;
    const DRect box = m_Spots[static_cast<std::size_t>(s)].box;
    const Kind& own = m_Kinds[static_cast<std::size_t>(m_Spots[static_cast<std::size_t>(s)].kind)];
    const std::size_t from = cancelled.size();
    // Cancelled by one of its own strength that it cancels too, or by one
    // that stays: one stronger, or one that does not collide.
    bool due = false;
    bool stays = false;
    for (int kind : m_Colliding[k]) {
        const int strength = m_Kinds[static_cast<std::size_t>(kind)].strength;
        if (own.collides && strength > own.strength) {
            stays = stays || Any(kind, box);
            continue;
        }
        if (Cancel(kind, box, cancelled) && own.collides && strength == own.strength) due = true;
    }
    if (own.collides && !stays && m_Plain[k] >= 0) stays = Any(m_Plain[k], box);
    std::sort(cancelled.begin() + static_cast<std::ptrdiff_t>(from), cancelled.end());
    memo = {m_Departures[k], stays};
    return due || stays;
}
