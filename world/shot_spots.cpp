/*
 * Groups the frame's shot boxes into spots, each a box of one kind (a group, and whether and how
 * strongly it collides), and answers which spots of one group meet a given shot. Build files every
 * live shot with a valid group under its spot and kind, and then FileKinds puts each kind's spots
 * in its own chain grid. Meet then compares one shot's spot against a group's kinds, Cancel
 * emptying the spots it removes. The per-group departure counts tell Meet when its memo for a spot
 * and group can be reused.
 */
#include "world/shot_spots.h"

#include <algorithm>

namespace {

// Kinds are told apart by group and by strength, or by not colliding.
constexpr int kKindKeys = 257;

} // namespace

int cShotSpots::KindOf(int group, bool collides, int strength)
{
    // Each group has 257 keys: 0 for non-colliding, and 1 + strength + 128 otherwise, so strengths
    // -128 to 127 fill keys 1 to 256; group 2 at strength 5 gives 2 * 257 + 134 = 648.
    int& index = m_KindIndex[static_cast<std::size_t>(group * kKindKeys +
                                                      (collides ? 1 + strength + 128 : 0))];
    // A kind is created on its first use, so its index is its order of first appearance in this
    // build.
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
    std::size_t taking = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Shots that are gone, whose box holds no points, or whose group is outside 0 to kGroups -
        // 1 keep m_SpotOf at -1 and are never met.
        if ((*shots.gone)[i] || !HoldsPoints(boxes[i])) continue;
        const int group = (*shots.groups)[i];
        if (group < 0 || group >= kGroups) continue;
        const int kind = KindOf(group, (*shots.collides)[i] != 0, (*shots.strengths)[i]);
        const int spot = m_Spots.Enter(boxes[i], kind).first;
        m_SpotOf[i] = spot;
        // The counts are only sizes here; the loop below turns them into start offsets and then
        // counts up again while filling.
        ++m_Spots[spot].info.count;
        ++taking;
    }
    // Each spot's shots in ascending order, the spots one after the other.
    int first = 0;
    for (auto& spot : m_Spots) {
        spot.info.first = first;
        first += spot.info.count;
        spot.info.count = 0;
    }
    m_SpotShots.resize(taking);
    for (std::size_t i = 0; i < n; ++i)
        if (const int s = m_SpotOf[i]; s >= 0) {
            OnSpot& spot = m_Spots[s].info;
            // Because i rises, each spot's run in m_SpotShots lists its shots in ascending index
            // order.
            m_SpotShots[static_cast<std::size_t>(spot.first + spot.count++)] = static_cast<int>(i);
        }
    // Every memo starts empty, with departures 0.
    m_Memos.assign(static_cast<std::size_t>(m_Spots.size()) * kGroups, Memo());
    FileKinds();
}

void cShotSpots::FileKinds()
{
    for (int k = 0; k < static_cast<int>(m_Kinds.size()); ++k) {
        const Kind& kind = m_Kinds[static_cast<std::size_t>(k)];
        // Non-colliding kinds use key 0, so each group has at most one plain kind.
        if (kind.collides)
            m_Colliding[kind.group].push_back(k);
        else
            m_Plain[kind.group] = k;
    }
    // Colliding kinds in ascending strength, the order in which Meet visits them.
    for (std::vector<int>& kinds : m_Colliding)
        std::sort(kinds.begin(), kinds.end(), [this](int a, int b) {
            return m_Kinds[static_cast<std::size_t>(a)].strength <
                   m_Kinds[static_cast<std::size_t>(b)].strength;
        });
    // The spots by kind (a count sort), each kind filed from its run.
    std::vector<int> start(m_Kinds.size() + 1, 0);
    for (const auto& spot : m_Spots)
        ++start[static_cast<std::size_t>(spot.kind) + 1];
    for (std::size_t k = 0; k < m_Kinds.size(); ++k)
        start[k + 1] += start[k];
    m_Order.resize(static_cast<std::size_t>(m_Spots.size()));
    std::vector<int> at(start.begin(), start.end() - 1);
    for (int s = 0; s < m_Spots.size(); ++s)
        m_Order[static_cast<std::size_t>(at[static_cast<std::size_t>(m_Spots[s].kind)]++)] = s;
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
        m_Boxes.push_back(m_Spots[s].box);
    DRect& b = kind.bounds;
    // Only kinds that some spot entered exist, so m_Boxes is never empty here.
    b = m_Boxes.front();
    for (const DRect& box : m_Boxes)
        b = {std::min(b.x1, box.x1), std::min(b.y1, box.y1), std::max(b.x2, box.x2),
             std::max(b.y2, box.y2)};
    cChainGrid& grid = m_Grids[static_cast<std::size_t>(k)];
    grid.Shape(m_Boxes);
    for (int s : spots)
        grid.File(s, m_Spots[s].box);
}

// A cancelled spot leaves each chain as a walk passes it.
template <class Visit> bool cShotSpots::Walk(int k, const DRect& box, Visit&& visit)
{
    const Kind& kind = m_Kinds[static_cast<std::size_t>(k)];
    if (kind.spots == 0 || !kind.bounds.Intersects(box)) return false;
    return m_Grids[static_cast<std::size_t>(k)].Walk(box, [&](int s) {
        const auto& spot = m_Spots[s];
        // A spot whose count Cancel set to 0 is dropped from the chain rather than compared again.
        if (spot.info.count == 0) return cChainGrid::Step::Drop;
        ++m_Compared;
        // The walk stops at the first intersecting spot whose visit returns true; Cancel's visit
        // always returns false, so it reaches every spot.
        return spot.box.Intersects(box) && visit(s) ? cChainGrid::Step::Stop
                                                    : cChainGrid::Step::Next;
    });
}

bool cShotSpots::Cancel(int kind, const DRect& box, std::vector<int>& cancelled)
{
    Kind& k = m_Kinds[static_cast<std::size_t>(kind)];
    bool any = false;
    Walk(kind, box, [&](int s) {
        OnSpot& spot = m_Spots[s].info;
        const auto shots = m_SpotShots.begin() + spot.first;
        cancelled.insert(cancelled.end(), shots, shots + spot.count);
        spot.count = 0;
        // The kind's live spot count lets Walk and Holds skip a kind once all its spots are gone.
        --k.spots;
        // Any departure from a group makes every memo about that group stale.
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
    // Whether group k still has any live spot of any kind.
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
    // With no departures from group k since the memo was stored, the stored stays result is
    // returned without a walk.
    if (memo.departures == m_Departures[k]) return memo.due;
    const DRect box = m_Spots[s].box;
    const Kind& own = m_Kinds[static_cast<std::size_t>(m_Spots[s].kind)];
    const std::size_t from = cancelled.size();
    // Cancelled by one of its own strength that it cancels too, or by one
    // that stays: one stronger, or one that does not collide.
    bool due = false;
    bool stays = false;
    for (int kind : m_Colliding[k]) {
        const int strength = m_Kinds[static_cast<std::size_t>(kind)].strength;
        // A stronger colliding kind is never cancelled here; it only marks the shot as meeting one
        // that stays.
        if (own.collides && strength > own.strength) {
            stays = stays || Any(kind, box);
            continue;
        }
        // Weaker kinds, and every colliding kind when the shot itself does not collide, are
        // cancelled without making it due; equal strength cancels both ways.
        if (Cancel(kind, box, cancelled) && own.collides && strength == own.strength) due = true;
    }
    // Group k's plain kind is only tested, never cancelled.
    if (own.collides && !stays && m_Plain[k] >= 0) stays = Any(m_Plain[k], box);
    // Only the indices added by this call are sorted, so earlier entries keep their order.
    std::sort(cancelled.begin() + static_cast<std::ptrdiff_t>(from), cancelled.end());
    memo = {m_Departures[k], stays};
    return due || stays;
}
