#pragma once
// Computer characters of the running stage (all of them, or the solid
// ones) by where their boxes lie, for summon volleys. Nothing moves while
// a volley lays its blocks or places its characters, so each new object
// can be tested against the characters near it instead of against every
// one. Volleys walk the characters while that is cheaper: once their walks
// have looked at twice as many characters as there are, the characters
// are taken, in list order, and asked by place from then on; one a volley
// adds joins them, one taken out leaves them. Every question a volley asks
// passes over characters that are absent or dying, so only the others are
// filed: a crowd summoned in this sub-step (absent until the next) costs
// nothing to a volley among it.
//
// A volley alone drops what it took when it ends. While the stage walks
// its characters to step them, what was taken is kept from one volley to
// the next: every character steps (and moves) only when the walk reaches
// it, so each one the walk has reached since the last volley is filed
// again by its box at the next, and the others stand where they were
// filed. A character's presence and death change only in its own step,
// or outside the walk. Thus a walk in which every character summons costs
// a few looks for each character and each summoned object, not every
// character for every volley.
//
// Characters whose boxes are the same stand on one spot
// (world/box_spots.h), which is filed once: a crowd summoned onto one point
// costs a question that misses it one look, however many stand there. Each
// spot knows the first of its characters in list order, so a question in
// list order that the first character it meets answers (a protected block
// over a pile, taken back by the first one it covers) costs a look a spot
// too.
//
// Every walk over the characters, the spots or the grid counts its steps
// as object work (world/work_meter.h).

#include <algorithm>
#include <bit>
#include <cstdint>
#include <list>
#include <vector>

#include "world/box_spots.h"
#include "world/chain_grid.h"
#include "world/geometry.h"
#include "world/npc_obj.h"
#include "world/open_table.h"
#include "world/sampled_check.h"
#include "world/work_meter.h"

class cVolleyCharas {
public:
    // A volley begins and ends (volleys do not nest: no flow runs in one).
    void Open();
    void Close();
    // The stage's walk over its characters to step them begins and ends.
    void BeginWalk();
    void EndWalk();
    // The walk reached the character: it may move until the next volley.
    void Reached(const cNpcObj& chara);
    // Calls test(chara) for the characters in order until it answers true,
    // and answers whether one did. The characters are the stage's list or
    // its list of solid characters, the same one always. Within a volley
    // (and only there) the characters whose boxes miss the rectangle
    // (inclusive on every side) may be passed over: test must answer false
    // for them.
    template <class Charas, class Test> bool AnyOf(Charas& charas, const DRect& rect, Test&& test);
    // Whether test answers true for one of them, for a test whose answers
    // and effects do not depend on the order: the characters are asked in
    // no particular order.
    template <class Charas, class Test> bool Any(Charas& charas, const DRect& rect, Test&& test);
    // The stage added a character to the characters asked, or takes one out.
    void Added(cNpcObj& chara);
    void Removed(const cNpcObj& chara);
    // The characters looked at since the volley, or the walk, began (its work).
    std::int64_t Looked() const { return m_Looked; }

private:
    template <class Charas> bool ByPlace(Charas& charas);
    static cNpcObj& CharaOf(cNpcObj& chara) { return chara; }
    static cNpcObj& CharaOf(cNpcObj* chara) { return *chara; }
    static bool Standing(const cNpcObj& chara) { return chara.m_Present && !chara.m_Dying; }
    void Drop();
    // Files the character on the spot of its box; true when the spot is
    // new (the last one), which the grid does not hold yet.
    bool File(cNpcObj& chara, std::int64_t order);
    // Files the character, and a new spot in the grid.
    void FileInGrid(cNpcObj& chara, std::int64_t order);
    void Unfile(std::size_t filing);
    void FileReachedAgain();
    // Calls f(filing) for each character standing on the spot until it
    // answers true, unlinking those that left; true when one did.
    template <class F> bool OnSpot(int spot, F&& f);
    // Calls f(spot) for the spots that meet the rectangle until it answers
    // true (dropping the spots that are gone); true when one did.
    template <class F> bool SpotsMeeting(const DRect& rect, F&& f);
    // Calls f(filing) for the characters on the spots that meet the
    // rectangle until it answers true; true when one did.
    template <class F> bool OnSpotsMeeting(const DRect& rect, F&& f);
    // The filings whose boxes meet the rectangle, into m_Found in no order.
    void Gather(const DRect& rect);
    // The first of them in list order; -1 when there is none.
    int FirstMeeting(const DRect& rect);
    // The first filing in list order standing on a spot that has some.
    int FirstOnSpot(int spot);
    // The next of them in list order (a filing), taking it out; -1 when none
    // is left. Taken one at a time, they are never all sorted.
    int NextInOrder();
    // Orders filings for a heap whose top is the first in list order.
    auto Later() const
    {
        return [this](int a, int b) {
            return m_Order[static_cast<std::size_t>(a)] > m_Order[static_cast<std::size_t>(b)];
        };
    }
    // The characters whose filed boxes meet the rectangle, in list order.
    const std::vector<cNpcObj*>& Near(const DRect& rect);
    template <class Charas> void CheckNear(Charas& charas, const DRect& rect);

    // The characters standing on a spot: the first filing of its chain, how
    // many (none: the spot is gone and the grid drops it), and its first
    // filing in list order (-1: to be found).
    struct SpotCharas {
        int head = -1;
        int count = 0;
        int first = -1;
    };
    // The filings by character.
    struct Filing {
        const cNpcObj* chara = nullptr; // null: a free slot
        int filing = 0;
    };
    struct FilingLayout {
        using Slot = Filing;
        using Key = const cNpcObj*;
        static bool Free(const Filing& slot) { return !slot.chara; }
        static bool Holds(const Filing& slot, Key chara) { return slot.chara == chara; }
        static std::size_t Home(Key chara, unsigned bits)
        {
            return static_cast<std::size_t>(
                (std::bit_cast<std::uintptr_t>(chara) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        }
        static std::size_t HomeOf(const Filing& slot, unsigned bits)
        {
            return Home(slot.chara, bits);
        }
    };

    bool m_Open = false;
    bool m_Walking = false;
    bool m_Taken = false;
    std::size_t m_Walked = 0;
    std::int64_t m_Looked = 0;
    // Per filing: the character (null: left or filed again), its place in
    // the list, its spot and the next filing on that spot (none: -1).
    std::vector<cNpcObj*> m_Charas;
    std::vector<std::int64_t> m_Order;
    std::vector<int> m_SpotOf;
    std::vector<int> m_NextOnSpot;
    std::int64_t m_NextOrder = 0;
    cOpenTable<FilingLayout> m_Filing;
    cBoxSpots<SpotCharas> m_Spots;
    std::vector<DRect> m_Boxes; // scratch: the spots' boxes, to shape the grid
    std::vector<const cNpcObj*> m_Reached;
    const cNpcObj* m_Stepping = nullptr; // the one reached last: it may still move
    cChainGrid m_Grid;
    std::vector<int> m_Found;
    std::vector<cNpcObj*> m_Near;
    cSampledCheck m_Check;
};

// Opens a volley for its lifetime.
class cVolleyScope {
public:
    explicit cVolleyScope(cVolleyCharas& volley) : m_Volley(volley) { m_Volley.Open(); }
    ~cVolleyScope() { m_Volley.Close(); }
    cVolleyScope(const cVolleyScope&) = delete;
    cVolleyScope& operator=(const cVolleyScope&) = delete;

private:
    cVolleyCharas& m_Volley;
};

// Keeps the places of the volleys for the lifetime of a walk over the
// characters that steps them.
class cVolleyWalk {
public:
    cVolleyWalk(cVolleyCharas& all, cVolleyCharas& solids) : m_All(all), m_Solids(solids)
    {
        m_All.BeginWalk();
        m_Solids.BeginWalk();
    }
    ~cVolleyWalk()
    {
        m_All.EndWalk();
        m_Solids.EndWalk();
    }
    cVolleyWalk(const cVolleyWalk&) = delete;
    cVolleyWalk& operator=(const cVolleyWalk&) = delete;

private:
    cVolleyCharas& m_All;
    cVolleyCharas& m_Solids;
};

template <class Charas> bool cVolleyCharas::ByPlace(Charas& charas)
{
    // Outside a volley the characters reached since the last one stand
    // where they were not filed: a question then walks them all.
    if (!m_Open) return false;
    if (m_Taken || m_Walked <= 2 * charas.size()) return m_Taken;
    // Nothing is filed while nothing is taken (see Drop).
    m_Taken = true;
    if (m_Stepping) m_Reached.push_back(m_Stepping);
    m_NextOrder = 0;
    for (auto&& each : charas) {
        cNpcObj& chara = CharaOf(each);
        if (Standing(chara)) File(chara, m_NextOrder);
        ++m_NextOrder;
    }
    m_Boxes.clear();
    for (const auto& spot : m_Spots)
        m_Boxes.push_back(spot.box);
    m_Grid.Shape(m_Boxes);
    for (int spot = 0; spot < m_Spots.size(); ++spot)
        m_Grid.File(spot, m_Spots[spot].box);
    CountObjectSteps(static_cast<std::int64_t>(charas.size()) + m_Spots.size());
    return true;
}

template <class Charas, class Test>
bool cVolleyCharas::AnyOf(Charas& charas, const DRect& rect, Test&& test)
{
    if (ByPlace(charas)) {
        CheckNear(charas, rect);
        const int first = FirstMeeting(rect);
        if (first < 0) return false;
        if (test(*m_Charas[static_cast<std::size_t>(first)])) return true;
        Gather(rect);
        for (int filing = NextInOrder(); filing >= 0; filing = NextInOrder())
            if (filing != first && test(*m_Charas[static_cast<std::size_t>(filing)])) return true;
        return false;
    }
    std::size_t looked = 0;
    bool found = false;
    for (auto&& each : charas) {
        ++looked;
        if (test(CharaOf(each))) {
            found = true;
            break;
        }
    }
    CountObjectSteps(static_cast<std::int64_t>(looked));
    if (m_Open) {
        m_Walked += looked;
        m_Looked += static_cast<std::int64_t>(looked);
    }
    return found;
}

template <class Charas, class Test>
bool cVolleyCharas::Any(Charas& charas, const DRect& rect, Test&& test)
{
    if (!ByPlace(charas)) return AnyOf(charas, rect, test);
    CheckNear(charas, rect);
    return OnSpotsMeeting(rect, [&](std::size_t filing) { return test(*m_Charas[filing]); });
}

template <class F> bool cVolleyCharas::SpotsMeeting(const DRect& rect, F&& f)
{
    return m_Grid.Walk(rect, [&](int spot) {
        const auto& s = m_Spots[spot];
        if (s.info.count == 0) return cChainGrid::Step::Drop;
        if (!s.box.Intersects(rect)) {
            ++m_Looked;
            return cChainGrid::Step::Next;
        }
        return f(spot) ? cChainGrid::Step::Stop : cChainGrid::Step::Next;
    });
}

template <class F> bool cVolleyCharas::OnSpotsMeeting(const DRect& rect, F&& f)
{
    return SpotsMeeting(rect, [&](int spot) { return OnSpot(spot, f); });
}

template <class F> bool cVolleyCharas::OnSpot(int spot, F&& f)
{
    int* link = &m_Spots[spot].info.head;
    std::int64_t steps = 0;
    bool found = false;
    while (*link >= 0) {
        ++steps;
        const auto filing = static_cast<std::size_t>(*link);
        if (!m_Charas[filing]) {
            *link = m_NextOnSpot[filing];
            continue;
        }
        ++m_Looked;
        if (f(filing)) {
            found = true;
            break;
        }
        link = &m_NextOnSpot[filing];
    }
    CountObjectSteps(steps);
    return found;
}

// Builds with assertions compare now and then what the places give with
// every character's box as it stands: a way a character moves that the
// walk does not see would show there.
template <class Charas> void cVolleyCharas::CheckNear(Charas& charas, const DRect& rect)
{
    // One question in 64, or in as many as there are characters when there
    // are more: a check walks all of them, and spread over that many
    // questions it costs each about a look at one, however large the crowd.
    if (!m_Check.Due(std::max<std::int64_t>(64, std::ssize(charas)))) return;
    auto meets = [&](const cNpcObj& chara) {
        return Standing(chara) && chara.Box().Intersects(rect);
    };
    std::vector<const cNpcObj*> standing;
    for (auto&& each : charas)
        if (meets(CharaOf(each))) standing.push_back(&CharaOf(each));
    // A check is not the world's work, nor the volley's looks.
    std::vector<const cNpcObj*> filed;
    {
        const cUncountedWork uncounted;
        const std::int64_t looked = m_Looked;
        for (const cNpcObj* chara : Near(rect))
            if (meets(*chara)) filed.push_back(chara);
        m_Looked = looked;
    }
    if (standing != filed)
        cSampledCheck::Fail("A character moved unseen by the summon volleys' places");
}
