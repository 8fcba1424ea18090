#include "world/hit_pairs.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>

#include "world/work_meter.h"

namespace {

// Makes the pairs of the first pass, in the visiting order, from those the
// grid found, leaving out those of a harmless shot with a character whose
// hit flows cannot start (nothing would happen). The grid gives them
// ascending by shot, then by character; entries are in group order, so
// only the group pair (the key's top six bits) is out of order: a stable
// count sort by it.
void PairsByGroups(HitLooks& l)
{
    constexpr int kBuckets = 64;
    int start[kBuckets + 1] = {};
    const int* const shotGroup = l.shotGroup.data();
    const int* const charaGroup = l.charaGroup.data();
    auto bucket = [shotGroup, charaGroup](const GridPair& f) {
        return (shotGroup[f.query] & 7) << 3 | (charaGroup[f.entered] & 7);
    };
    if (l.harmless != 0 && l.hitFlows != 0)
        std::erase_if(l.found, [&l](const GridPair& f) {
            return l.shotHarmless[static_cast<std::size_t>(f.query)] &&
                   !l.charaHitFlows[static_cast<std::size_t>(f.entered)];
        });
    for (const GridPair& f : l.found)
        ++start[bucket(f) + 1];
    for (int b = 0; b < kBuckets; ++b)
        start[b + 1] += start[b];
    l.pairs.resize(l.found.size());
    HitPair* const pairs = l.pairs.data();
    for (const GridPair& f : l.found)
        pairs[start[bucket(f)]++] = {
            PairKey(shotGroup[f.query], charaGroup[f.entered], f.query, f.entered), f.query,
            f.entered};
}

// The boxes the shots ask for characters with. A harmless shot only starts
// the hit flows of the characters it meets: those whose hit flows may start
// are marked, and while there are none, harmless shots ask for nothing, so
// that a pile of them costs no pairs.
const std::vector<DRect>& ShotAsks(HitLooks& l)
{
    l.hitFlows = 0;
    if (l.harmless == 0) {
        l.charaHitFlows.clear();
        return l.shotHit;
    }
    const std::size_t charas = l.charas.size();
    l.charaHitFlows.resize(charas);
    for (std::size_t k = 0; k < charas; ++k) {
        const bool starts = l.charaShot[k] && l.charas[k].object->MayFireFlows(kTriggerShotHit);
        l.charaHitFlows[k] = starts ? 1 : 0;
        l.hitFlows += l.charaHitFlows[k];
    }
    if (l.hitFlows != 0) return l.shotHit;
    const std::size_t shots = l.shots.size();
    l.shotHarmfulHit.resize(shots);
    for (std::size_t i = 0; i < shots; ++i)
        l.shotHarmfulHit[i] = l.shotHarmless[i] ? kEmptyBox : l.shotHit[i];
    return l.shotHarmfulHit;
}

// Asks the grid as filed; false when the pairs of shots would cost more
// than a few comparisons for each shot and character, more than the
// scattered shots of a game ever need: the third pass then turns to the
// spots, and the next few checks go there at once rather than file the
// crowd in vain.
bool SearchShotPairs(cRunningStage& stage, HitLooks& l, std::span<const GridAsk> asks)
{
    constexpr int kCrowdedChecks = 32;
    const auto most = 8 * static_cast<std::int64_t>(l.shots.size() + l.charas.size()) + 4096;
    const bool found = l.grid.Pairs(l.shotGroup, asks, most);
    l.compared += l.grid.Compared();
    l.walked += l.grid.CellsWalked();
    if (!found) stage.m_ShotsCrowdedFor = kCrowdedChecks;
    return found;
}

// Puts the characters in the order of their left edges: from the order of
// the look before when it holds the same characters (they moved a little, so
// an insertion sort has little to do), else anew. Which of two equal left
// edges comes first does not matter. When many pass each other at once, the
// insertion sort gives way to a stable sort past a few swaps for each: as
// the swaps so far kept the order of equal edges, it ends in the same order.
void OrderByLeft(HitLooks& l)
{
    const std::size_t n = l.charas.size();
    auto place = [&l](HitLooks::SweepBox& e) {
        const std::size_t k = static_cast<std::size_t>(e.index);
        e.box = l.charaContact[k];
        e.group = l.charaGroup[k];
        if (!l.charaMeets[k] || !HoldsPoints(e.box)) {
            e.box.x1 = std::numeric_limits<double>::infinity();
            e.group = -1;
        }
    };
    auto before = [](const HitLooks::SweepBox& x, const HitLooks::SweepBox& y) {
        return x.box.x1 < y.box.x1;
    };
    if (!l.charasSame || l.sweep.size() != n) {
        l.sweep.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            l.sweep[k].index = static_cast<int>(k);
            place(l.sweep[k]);
        }
        std::sort(l.sweep.begin(), l.sweep.end(), before);
        return;
    }
    for (HitLooks::SweepBox& e : l.sweep)
        place(e);
    const std::size_t most = 2 * n + 64;
    std::size_t swaps = 0;
    for (std::size_t k = 1; k < n && swaps <= most; ++k)
        for (std::size_t j = k; j > 0 && before(l.sweep[j], l.sweep[j - 1]); --j) {
            std::swap(l.sweep[j], l.sweep[j - 1]);
            ++swaps;
        }
    if (swaps > most) {
        std::stable_sort(l.sweep.begin(), l.sweep.end(), before);
        swaps += n;
    }
    CountObjectSteps(static_cast<std::int64_t>(swaps));
}

// Sorts the contacts into the visiting order without comparing keys: each
// is threaded, ascending by its second character, onto a chain of its first
// (a handful each); the chains in the order of the characters give the
// contacts ascending by both, and a stable count sort by the group pair
// (the key's top six bits) then gives the visiting order. A character that
// meets many makes its chain long: past a few steps for each contact the
// keys are sorted instead, which gives the same order (a key is its pair's
// groups and characters).
void SortContacts(HitLooks& l)
{
    constexpr int kBuckets = 64;
    int start[kBuckets + 1] = {};
    const HitPair* const found = l.pairs.data();
    const int count = static_cast<int>(l.pairs.size());
    const std::int64_t most = 2 * std::int64_t{count} + 64;
    std::int64_t steps = 0;
    l.chainHead.assign(l.charas.size(), -1);
    l.chainNext.resize(l.pairs.size());
    int* const head = l.chainHead.data();
    int* const next = l.chainNext.data();
    for (int p = 0; p < count; ++p) {
        ++start[(found[p].key >> 58) + 1];
        int* link = &head[found[p].a];
        while (*link >= 0 && found[*link].b < found[p].b) {
            link = &next[*link];
            ++steps;
        }
        if (steps > most) {
            SortByKey(l.pairs);
            CountObjectSteps(steps + count);
            return;
        }
        next[p] = *link;
        *link = p;
    }
    CountObjectSteps(steps);
    for (int b = 0; b < kBuckets; ++b)
        start[b + 1] += start[b];
    l.sorted.resize(l.pairs.size());
    HitPair* const sorted = l.sorted.data();
    for (std::size_t a = 0; a < l.charas.size(); ++a)
        for (int p = head[a]; p >= 0; p = next[p])
            sorted[start[found[p].key >> 58]++] = found[p];
    l.pairs.swap(l.sorted);
}

// The characters of two groups that meet, each group in the order of its
// left edges: the one of the two whose left edge comes first looks at those
// of the other group whose left edges lie within its own width.
void SweepGroups(HitLooks& l, int ga, int gb)
{
    const std::vector<HitLooks::SweepBox>& a = l.sweepGroups[ga];
    const std::vector<HitLooks::SweepBox>& b = l.sweepGroups[gb];
    auto meet = [&l, ga, gb](const HitLooks::SweepBox& first,
                             const std::vector<HitLooks::SweepBox>& others, std::size_t from,
                             bool firstIsA) {
        const DRect& box = first.box;
        for (std::size_t v = from; v < others.size() && others[v].box.x1 <= box.x2; ++v) {
            ++l.compared;
            const DRect& o = others[v].box;
            if (o.y1 > box.y2 || o.y2 < box.y1) continue;
            const int x = firstIsA ? first.index : others[v].index;
            const int y = firstIsA ? others[v].index : first.index;
            l.pairs.push_back({PairKey(ga, gb, x, y), x, y});
        }
    };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].box.x1 <= b[j].box.x1)
            meet(a[i++], b, j, true);
        else
            meet(b[j++], a, i, false);
    }
}

// The characters that meet, swept in the order of their left edges: each
// looks only at those whose left edge lies within its own width. False,
// with the pairs unfinished, once it has looked at more than a few for
// each, as in a crowd of one group, whose members never meet each other.
bool SweepAll(HitLooks& l)
{
    const HitLooks::SweepBox* const boxes = l.sweep.data();
    const std::size_t n = l.sweep.size();
    const std::size_t most = n + 1024;
    std::size_t looked = 0;
    for (std::size_t u = 0; u < n; ++u) {
        const DRect a = boxes[u].box;
        const int gi = boxes[u].group;
        if (gi < 0) continue;
        const std::size_t stop = std::min(n, u + 1 + (most - looked));
        std::size_t v = u + 1;
        for (; v < stop; ++v) {
            const DRect& b = boxes[v].box;
            if (b.x1 > a.x2) break;
            if (b.y1 > a.y2 || b.y2 < a.y1) continue;
            const int gj = boxes[v].group;
            if (gi == gj || gj < 0) continue;
            const int i = boxes[u].index;
            const int j = boxes[v].index;
            const int first = gi < gj ? i : j;
            const int second = gi < gj ? j : i;
            l.pairs.push_back(
                {PairKey(std::min(gi, gj), std::max(gi, gj), first, second), first, second});
        }
        looked += v - u - 1;
        if (v == stop && stop < n) {
            l.compared += static_cast<std::int64_t>(looked);
            return false;
        }
    }
    l.compared += static_cast<std::int64_t>(looked);
    return true;
}

} // namespace

// The shots look up, in one grid, the boxes B of characters in other groups
// with their hit boxes, and (for the third pass) the boxes of colliders in
// other groups with their own, unless the shots crowd so that the pairs of
// shots would outnumber them by far: then the characters alone.
void FindShotCharaPairs(cRunningStage& stage, HitLooks& l)
{
    l.found.clear();
    l.shotShot.clear();
    l.shotShotCurrent = false;
    const std::vector<DRect>& hitAsks = ShotAsks(l);
    if (l.colliders != 0 && stage.m_ShotsCrowdedFor == 0) {
        const GridLayer layers[] = {{&l.charaShotBox, &l.charaGroup, &l.charaShot},
                                    {&l.shotBox, &l.shotGroup, &l.shotCollides}};
        l.grid.Build(layers, l.bothReach);
        const GridAsk asks[] = {{&hitAsks, &l.found}, {&l.shotBox, &l.shotShot}};
        l.shotShotCurrent = SearchShotPairs(stage, l, asks);
    }
    if (!l.shotShotCurrent) {
        l.found.clear();
        l.shotShot.clear();
        const GridLayer layers[] = {{&l.charaShotBox, &l.charaGroup, &l.charaShot}};
        l.grid.Build(layers, l.shotReach);
        const GridAsk asks[] = {{&hitAsks, &l.found}};
        l.grid.Pairs(l.shotGroup, asks);
        l.compared += l.grid.Compared();
        l.walked += l.grid.CellsWalked();
    }
    PairsByGroups(l);
}

bool FindShotShotPairs(cRunningStage& stage, HitLooks& l)
{
    if (!l.shotShotCurrent) {
        if (stage.m_ShotsCrowdedFor != 0) return false;
        l.shotShot.clear();
        const GridLayer layers[] = {{&l.shotBox, &l.shotGroup, &l.shotCollides}};
        l.grid.Build(layers, l.bothReach);
        const GridAsk asks[] = {{&l.shotBox, &l.shotShot}};
        l.shotShotCurrent = SearchShotPairs(stage, l, asks);
        if (!l.shotShotCurrent) return false;
    }
    l.pairs.clear();
    for (const GridPair& f : l.shotShot) {
        const int k = f.query;
        const int m = f.entered;
        const int gk = l.shots[static_cast<std::size_t>(k)].group;
        const int gm = l.shots[static_cast<std::size_t>(m)].group;
        // A pair of two colliding shots is found from each side: kept once.
        if (l.shotCollides[static_cast<std::size_t>(k)] && m < k) continue;
        const int p = gk < gm ? k : m;
        const int q = gk < gm ? m : k;
        l.pairs.push_back({PairKey(std::min(gk, gm), std::max(gk, gm), p, q), p, q});
    }
    SortByKey(l.pairs);
    return true;
}

// The characters that meet: all in one sweep while they stand apart, else
// the groups two by two, as a character never meets one of its own group.
void FindCharaCharaPairs(HitLooks& l)
{
    OrderByLeft(l);
    l.pairs.clear();
    if (!SweepAll(l)) {
        l.pairs.clear();
        for (std::vector<HitLooks::SweepBox>& g : l.sweepGroups)
            g.clear();
        for (const HitLooks::SweepBox& e : l.sweep)
            if (e.group >= 0) l.sweepGroups[e.group].push_back(e);
        for (int ga = 0; ga < kGroupCount; ++ga)
            for (int gb = ga + 1; gb < kGroupCount; ++gb)
                if (!l.sweepGroups[ga].empty() && !l.sweepGroups[gb].empty())
                    SweepGroups(l, ga, gb);
    }
    SortContacts(l);
}
