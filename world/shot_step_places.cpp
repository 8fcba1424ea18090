// The index of the places of a group's characters that the shot step's
// searches for the nearest read, and the step's scope it lives in.

#include "world/shot_step_places.h"

#include <algorithm>
#include <memory>

#include "world/chara_obj.h"
#include "world/running_stage.h"
#include "world/sampled_check.h"
#include "world/steering.h"
#include "world/work_meter.h"

namespace {

thread_local cShotStepPlaces* t_Places = nullptr;

// A group of up to this many slots is walked: its index would cost more.
constexpr std::size_t kWalkUpTo = 32;

// The distance from a value to a span along one axis: no more than from the
// value to any in the span, in doubles too (rounding keeps the order).
double Gap(double v, double low, double high)
{
    return v < low ? low - v : v > high ? v - high : 0.0;
}

// Builds with assertions compare the index's answer with the walk's now and
// then. The walk is not the world's work: its steps are not counted.
void CrossCheck(const cGameObj& me, std::span<cCharaObj* const> slots, const cCharaObj* found)
{
    static cSampledCheck check;
    if (!check.Due(64)) return;
    const std::int64_t counted = t_ObjectSteps;
    const bool same = NearestCharaToMe(me, slots) == found;
    t_ObjectSteps = counted;
    if (!same) cSampledCheck::Fail("A character changed unseen by the shot step's index of places");
}

} // namespace

// The best candidate so far. The walk goes in the group's order and takes
// a candidate only when it is nearer than the best so far: it ends with the
// nearest, the first of the group among those as near. Here a candidate
// takes the best's place when it is nearer, or as near and earlier, so that
// the best ends the same in whatever order they come. The start stands for
// none at kSearchReach: its slot comes before every other, so that nothing
// at that distance takes its place.
struct cPlaceTree::Best {
    double distance = kSearchReach;
    std::int32_t slot = -1;

    void Offer(double d, std::int32_t s)
    {
        if (d < distance || (d == distance && s < slot)) {
            distance = d;
            slot = s;
        }
    }
    // Whether no entry of a box (each at least `gap` away, each of a slot
    // from `firstSlot` on) can take the place of the best.
    bool RulesOut(double gap, std::int32_t firstSlot) const
    {
        return gap > distance || (gap == distance && firstSlot >= slot);
    }
};

void cPlaceTree::Make(std::span<cCharaObj* const> slots, bool onScreen)
{
    Drop();
    m_Of.assign(slots.size(), -1);
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        const cCharaObj* c = slots[slot];
        if (c && c->m_Present && (c->m_OnScreen != 0) == onScreen && PassesShotFilters(*c))
            m_Entries.push_back(
                {ScreenCentreX(*c), ScreenCentreY(*c), static_cast<std::int32_t>(slot), false});
    }
    std::int64_t steps = static_cast<std::int64_t>(slots.size());
    if (!m_Entries.empty()) Split(0, static_cast<std::uint32_t>(m_Entries.size()), steps);
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
        m_Of[static_cast<std::size_t>(m_Entries[i].slot)] = static_cast<std::int32_t>(i);
    m_Made = true;
    CountObjectSteps(steps);
}

void cPlaceTree::Drop()
{
    m_Entries.clear();
    m_Nodes.clear();
    m_Of.clear();
    m_Moved.clear();
    m_Made = false;
}

std::int32_t cPlaceTree::Split(std::uint32_t begin, std::uint32_t end, std::int64_t& steps)
{
    const Entry& first = m_Entries[begin];
    Node node{first.x, first.x, first.y, first.y, first.slot, begin, end, -1, -1};
    for (std::uint32_t i = begin + 1; i < end; ++i) {
        const Entry& e = m_Entries[i];
        node.left = std::min(node.left, e.x);
        node.right = std::max(node.right, e.x);
        node.top = std::min(node.top, e.y);
        node.bottom = std::max(node.bottom, e.y);
        node.firstSlot = std::min(node.firstSlot, e.slot);
    }
    steps += end - begin;
    const auto at = static_cast<std::int32_t>(m_Nodes.size());
    m_Nodes.push_back(node);
    if (end - begin <= kLeafEntries) return at;
    const std::uint32_t middle = begin + (end - begin) / 2;
    const bool alongX = node.right - node.left >= node.bottom - node.top;
    std::nth_element(
        m_Entries.begin() + begin, m_Entries.begin() + middle, m_Entries.begin() + end,
        [alongX](const Entry& a, const Entry& b) { return alongX ? a.x < b.x : a.y < b.y; });
    const std::int32_t lower = Split(begin, middle, steps);
    const std::int32_t upper = Split(middle, end, steps);
    m_Nodes[static_cast<std::size_t>(at)].lower = lower;
    m_Nodes[static_cast<std::size_t>(at)].upper = upper;
    return at;
}

std::int32_t cPlaceTree::Nearest(std::span<cCharaObj* const> slots, double x, double y) const
{
    Best best;
    std::int64_t steps = 1;
    if (!m_Nodes.empty()) {
        const Node& root = m_Nodes.front();
        if (!best.RulesOut(GapTo(root, x, y), root.firstSlot)) Visit(0, x, y, best, steps);
    }
    for (const std::int32_t slot : m_Moved) {
        const cCharaObj& c = *slots[static_cast<std::size_t>(slot)];
        best.Offer(SearchDistance(x, y, ScreenCentreX(c), ScreenCentreY(c)), slot);
    }
    steps += static_cast<std::int64_t>(m_Moved.size());
    CountObjectSteps(steps);
    return best.slot;
}

void cPlaceTree::Visit(std::int32_t at, double x, double y, Best& best, std::int64_t& steps) const
{
    const Node& node = m_Nodes[static_cast<std::size_t>(at)];
    if (node.lower < 0) {
        steps += node.end - node.begin;
        for (std::uint32_t i = node.begin; i < node.end; ++i) {
            const Entry& e = m_Entries[i];
            if (!e.moved) best.Offer(SearchDistance(x, y, e.x, e.y), e.slot);
        }
        return;
    }
    std::int32_t order[2] = {node.lower, node.upper};
    const Node* kids[2] = {&m_Nodes[static_cast<std::size_t>(node.lower)],
                           &m_Nodes[static_cast<std::size_t>(node.upper)]};
    double gaps[2] = {GapTo(*kids[0], x, y), GapTo(*kids[1], x, y)};
    steps += 2;
    // The nearer box first, the earlier on a tie: the best it gives rules
    // out the most of the other.
    if (gaps[1] < gaps[0] || (gaps[1] == gaps[0] && kids[1]->firstSlot < kids[0]->firstSlot)) {
        std::swap(order[0], order[1]);
        std::swap(kids[0], kids[1]);
        std::swap(gaps[0], gaps[1]);
    }
    for (int k = 0; k < 2; ++k)
        if (!best.RulesOut(gaps[k], kids[k]->firstSlot)) Visit(order[k], x, y, best, steps);
}

double cPlaceTree::GapTo(const Node& node, double x, double y)
{
    return Gap(x, node.left, node.right) + Gap(y, node.top, node.bottom);
}

void cPlaceTree::Refreshed(const cCharaObj& chara)
{
    const auto slot = static_cast<std::size_t>(chara.m_GroupSlot);
    if (!m_Made || chara.m_GroupSlot < 0 || slot >= m_Of.size() || m_Of[slot] < 0) return;
    Entry& e = m_Entries[static_cast<std::size_t>(m_Of[slot])];
    if (e.moved || (e.x == ScreenCentreX(chara) && e.y == ScreenCentreY(chara))) return;
    e.moved = true;
    m_Moved.push_back(e.slot);
    if (m_Moved.size() > kMovedUpTo) Drop();
}

cShotStepPlaces::cShotStepPlaces() : m_Outer(t_Places)
{
    static_assert(kGroups == static_cast<std::size_t>(kGroupCount));
    t_Places = this;
}

cShotStepPlaces::~cShotStepPlaces()
{
    t_Places = m_Outer;
}

cCharaObj* cShotStepPlaces::Nearest(int group, double x, double y)
{
    const std::span<cCharaObj* const> slots =
        RunStage().m_CharaGroups[static_cast<std::size_t>(group)].Slots();
    if (!m_Trees) m_Trees = std::make_unique<Trees>();
    auto search = [&](bool onScreen) -> cCharaObj* {
        cPlaceTree& tree = (*m_Trees)[static_cast<std::size_t>(group)][onScreen ? 1 : 0];
        if (!tree.Made()) tree.Make(slots, onScreen);
        const std::int32_t slot = tree.Nearest(slots, x, y);
        return slot < 0 ? nullptr : slots[static_cast<std::size_t>(slot)];
    };
    // Those on screen; in mode 0, when none is found there, those off it.
    cCharaObj* found = search(true);
    if (!found && ShotSearchMode() == 0) found = search(false);
    return found;
}

void cShotStepPlaces::Refreshed(const cCharaObj& chara)
{
    if (!m_Trees || chara.m_GroupList < 0 || chara.m_GroupList >= kGroupCount) return;
    for (cPlaceTree& tree : (*m_Trees)[static_cast<std::size_t>(chara.m_GroupList)])
        tree.Refreshed(chara);
}

cCharaObj* NearestInGroup(const cGameObj& me, int group)
{
    const std::span<cCharaObj* const> slots =
        RunStage().m_CharaGroups[static_cast<std::size_t>(group)].Slots();
    if (!t_Places || slots.size() <= kWalkUpTo) return NearestCharaToMe(me, slots);
    cCharaObj* found = t_Places->Nearest(group, ScreenCentreX(me), ScreenCentreY(me));
    CrossCheck(me, slots, found);
    return found;
}

void NoteScreenBoxRefreshed(const cCharaObj& chara)
{
    if (t_Places) t_Places->Refreshed(chara);
}
