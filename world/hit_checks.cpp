// The hit checks of a sub-step.
//
// Three passes in this order: shots against characters (on the sub-steps
// the hit-step mask selects), characters against characters, shots against
// shots. Each pass visits its pairs exactly as nested loops over the group
// lists would (group, group, first object, second object, each list in its
// order). The passes visit the pairs found from a look at the lists
// (world/hit_pairs.h), so that they cost what the contacts cost and not
// the product of the list lengths; this file holds what a pair's meeting
// does.
//
// Objects are visited by number, never held across a call that can run
// flows: a death runs the character's death flows and a gift runs the
// item's commands, and either may fire shots, summon characters or move
// them. After such a call the pass goes on after the pair it was at with
// the pairs a new look at the lists would give, so that objects appended
// meanwhile are visited later in the same pass: the objects the stage
// lists as come or changed are taken into the look and their later pairs
// queued (world/hit_follow_up.h), or, when the lists could not hold every
// change, the pass looks at every object again. Hit triggers only start
// flows and never move anything, so between such calls a look stays true
// but for the shots the passes remove, which are known by their numbers.

#include "world/hit_checks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/ed_stage.h"
#include "world/hit_follow_up.h"
#include "world/hit_looks.h"
#include "world/hit_pairs.h"
#include "world/items_blocks.h"
#include "world/running_stage.h"
#include "world/work_meter.h"
#include "world/world_services.h"

namespace {

// Tests: a whole look after every hit that ran flows.
bool g_WholeLookAfterFlows = false;

// The pairs of a pass in visiting order: the look's from a place on,
// merged with those queued after hits that ran flows, each once (a pair
// may be found both ways).
class PairCursor {
public:
    PairCursor(const std::vector<HitPair>& pairs, std::vector<HitPair>& later)
        : m_Pairs(&pairs), m_Later(&later)
    {
    }
    bool Next(HitPair& pair)
    {
        const std::vector<HitPair>& pairs = *m_Pairs;
        std::vector<HitPair>& later = *m_Later;
        do {
            // Mostly nothing is queued: the look's next pair at one test.
            if (m_At < pairs.size() && (later.empty() || !(later.front().key < pairs[m_At].key))) {
                pair = pairs[m_At++];
            } else if (!later.empty()) {
                pair = later.front();
                std::pop_heap(later.begin(), later.end(), VisitedAfter);
                later.pop_back();
            } else {
                return false;
            }
        } while (pair.key == m_Last);
        m_Last = pair.key;
        return true;
    }
    // The look's pairs from index i on, and nothing queued.
    void Seek(std::size_t i)
    {
        m_At = i;
        m_Later->clear();
        m_Last = kNone;
    }
    // The look's next pair.
    std::size_t At() const { return m_At; }
    // The same place over another queue (a copy of this one's, say).
    PairCursor Over(std::vector<HitPair>& later) const
    {
        PairCursor copy = *this;
        copy.m_Later = &later;
        return copy;
    }

private:
    // No pair has this key: its entries would be 2^29 - 1, far beyond any
    // look's.
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};

    const std::vector<HitPair>* m_Pairs;
    std::vector<HitPair>* m_Later;
    std::size_t m_At = 0;
    std::uint64_t m_Last = kNone; // the key of the pair given last
};

// The shot-against-character pass runs on the sub-steps of the hit-step
// mask (entry m_SubStepNo - 1; the sub-steps count from 1), or on every
// sub-step at hit level 0.
bool ShotPassRuns(const cRunningStage& stage)
{
    if (g_Stage.nHitLevel == 0) return true;
    const int index = stage.m_SubStepNo - 1;
    return index >= 0 && index < static_cast<int>(stage.m_HitStepMask.size()) &&
           stage.m_HitStepMask[static_cast<std::size_t>(index)] != 0;
}

bool ShotHittable(const cCharaObj& c)
{
    return Hittable(c, HitsOnScreenOnly()) && c.m_Def.nInvincible != 2;
}

bool ContactHittable(const cCharaObj& c)
{
    return Hittable(c, HitsOnScreenOnly()) && !c.m_Def.bSolid;
}

void RemoveIfAlive(cRunningStage& stage, cShotObj* shot, int number)
{
    if (shot && stage.FindShotByNumber(number) == shot) stage.RemoveShot(shot->m_ListNode);
}

// --- pass 1: shots against characters

// The visiting order: shot group, character group, shot, character.
std::uint64_t ShotCharaKey(const HitLooks& l, int s, int c)
{
    return PairKey(l.shots[static_cast<std::size_t>(s)].group,
                   l.charas[static_cast<std::size_t>(c)].group, s, c);
}

// Whether a shot meets a character it has not hit yet: most pairs stop
// here, so it is checked before the call of ShotHitsChara.
bool ShotMeetsChara(const cShotObj& s, const cCharaObj& c)
{
    return ShotHittable(c) &&
           c.m_HitB.m_Rect.Intersects({s.m_HitLeft, s.m_HitTop, s.m_HitRight, s.m_HitBottom}) &&
           !s.m_HitList.Holds(c.m_ObjNo);
}

// The rest of ShotHitsChara, for a shot that does something to a
// character not protected: out of line, as most hits stop before it.
[[gnu::noinline]] int ShotDamagesChara(cRunningStage& stage, cShotObj& s, cCharaObj& c,
                                       bool& scheduled, bool& ranFlows)
{
    const cEdShot& d = s.m_Def;
    if (c.DamageFromShot(s)) {
        if (c.m_Operator == 1) WorldServices().PlaySe(9);
        ranFlows = true;
        if (const int r = stage.KillObject(c)) return r;
    } else {
        WorldServices().PlaySe(7);
        c.StartHitProtection();
    }
    // A sword swing and a piercing shot hit each character once and go on.
    if (!s.m_IsShot || d.m_Pierce == 1)
        s.m_HitList.Add(c.m_ObjNo);
    else
        scheduled = true;
    if (d.m_ItemPalette != 0 && !stage.Player.empty()) {
        if (cEdItem* def = GetItemDef(d.m_ItemPalette, d.m_ItemIndex)) {
            ranFlows = true;
            cItemObj item;
            item.SetupItem(-1, *def, 0);
            item.m_Present = 1;
            if (const int r = GiveItem(item, stage.Player.front())) return r;
        }
    }
    return 0;
}

// A shot that meets a character hits it. `scheduled` is set when the shot
// must go once it has met every character of this group; `ranFlows` when a
// death or a gift ran flows or commands.
int ShotHitsChara(cRunningStage& stage, cShotObj& s, cCharaObj& c, bool& scheduled, bool& ranFlows)
{
    c.FireFlows(kTriggerShotHit);
    const cEdShot& d = s.m_Def;
    if (d.m_Power == 0 && d.m_Impact == 0 && d.m_ItemPalette == 0) return 0;
    if (c.IsHitProtected()) return 0;
    return ShotDamagesChara(stage, s, c, scheduled, ranFlows);
}

// The fields of a pair's shot and character that the pass reads first:
// those of the pair a few places on are asked for meanwhile, as the pairs
// join objects from all over memory. Inlined: a function that only asks
// ahead has no effect the compiler can see, and a call to it is dropped.
// Four pairs on covers a pair's outcome of a few hundred cycles.
constexpr std::size_t kPairAhead = 4;

[[gnu::always_inline]] inline void AskForPair(const HitLooks& l, std::size_t i)
{
    if (i >= l.pairs.size()) return;
    AskFor<kShotPairReads>(l.shots[static_cast<std::size_t>(l.pairs[i].a)].object);
    AskFor<kCharaPairReads>(l.charas[static_cast<std::size_t>(l.pairs[i].b)].object);
}

// --- pass 2: characters against characters

// The visiting order: first group, second group, first, second.
std::uint64_t CharaCharaKey(const HitLooks& l, int a, int b)
{
    return PairKey(l.charas[static_cast<std::size_t>(a)].group,
                   l.charas[static_cast<std::size_t>(b)].group, a, b);
}

// The outcome for one side of a contact that hit it.
int ContactOutcome(cRunningStage& stage, cCharaObj& victim, int killed, const cCharaObj& other,
                   bool& ranFlows)
{
    if (!killed) {
        victim.StartHitProtectionFrom(other.m_ObjNo);
        return 0;
    }
    if (victim.m_Operator == 1) WorldServices().PlaySe(9);
    ranFlows = true;
    return stage.KillObject(victim);
}

int CharaMeetsChara(cRunningStage& stage, cCharaObj& a, cCharaObj& b, bool& ranFlows)
{
    if (!ContactHittable(a) || !ContactHittable(b) || !a.m_HitA.m_Rect.Intersects(b.m_HitA.m_Rect))
        return 0;
    a.FireFlows(4);
    b.FireFlows(4);
    auto hits = [](const cCharaObj& attacker, const cCharaObj& victim) {
        return (attacker.m_Def.nBodyPower != 0 || attacker.m_Def.nBodyImpact != 0) &&
               !victim.IsHitProtectedFrom(attacker.m_ObjNo);
    };
    const bool aHit = hits(b, a);
    const int aKilled = aHit ? a.DamageFromChara(b) : 0;
    const bool bHit = hits(a, b);
    const int bKilled = bHit ? b.DamageFromChara(a) : 0;
    if (aHit || bHit) WorldServices().PlaySe(7);
    if (aHit)
        if (const int r = ContactOutcome(stage, a, aKilled, b, ranFlows)) return r;
    if (bHit)
        if (const int r = ContactOutcome(stage, b, bKilled, a, ranFlows)) return r;
    return 0;
}

// --- going on after a hit that ran flows

// Whether visiting a pair whose shot meets its character does anything:
// it starts the character's hit flows, or the shot harms or gives.
bool PairActs(const cShotObj& s, const cCharaObj& c)
{
    if (!ShotMeetsChara(s, c)) return false;
    if (c.MayFireFlows(kTriggerShotHit)) return true;
    const cEdShot& d = s.m_Def;
    return (d.m_Power != 0 || d.m_Impact != 0 || d.m_ItemPalette != 0) && !c.IsHitProtected();
}

// Whether visiting a pair of characters does anything: it starts their
// contact flows (a contact hurts only when they meet).
bool ContactActs(const cCharaObj& a, const cCharaObj& b)
{
    return ContactHittable(a) && ContactHittable(b) && a.m_HitA.m_Rect.Intersects(b.m_HitA.m_Rect);
}

// What the first two passes differ in after a hit that ran flows: the
// entries a pair joins, a whole look, a pair's place, whether a pair acts,
// and how the pass takes in what the flows changed.
struct ShotCharaPass {
    static const auto& First(const HitLooks& l) { return l.shots; }
    static const auto& Second(const HitLooks& l) { return l.charas; }
    static void LookWhole(cRunningStage& stage, HitLooks& l)
    {
        LookAgain(stage, l);
        FindShotCharaPairs(stage, l);
    }
    static std::uint64_t Key(const HitLooks& l, int a, int b) { return ShotCharaKey(l, a, b); }
    static bool Acts(const cShotObj& s, const cCharaObj& c) { return PairActs(s, c); }
    static bool Follow(cRunningStage& stage, HitLooks& l, std::uint64_t after)
    {
        return FollowShotPass(stage, l, after);
    }
    static constexpr const char* kUnseen =
        "A hit that ran flows changed objects unseen by the hit checks";
};

struct ContactPass {
    static const auto& First(const HitLooks& l) { return l.charas; }
    static const auto& Second(const HitLooks& l) { return l.charas; }
    static void LookWhole(cRunningStage& stage, HitLooks& l)
    {
        LookAtCharas(stage, l);
        FindCharaCharaPairs(l);
    }
    static std::uint64_t Key(const HitLooks& l, int a, int b) { return CharaCharaKey(l, a, b); }
    static bool Acts(const cCharaObj& a, const cCharaObj& b) { return ContactActs(a, b); }
    static bool Follow(cRunningStage& stage, HitLooks& l, std::uint64_t after)
    {
        return FollowContactPass(stage, l, after);
    }
    static constexpr const char* kUnseen =
        "A contact that ran flows changed characters unseen by the hit checks";
};

// The numbers of the two objects of each pair left to visit that acts now,
// in visiting order.
using PairNumbers = std::vector<std::pair<int, int>>;
template <class Pass> PairNumbers ActingPairs(const HitLooks& l, PairCursor cursor)
{
    PairNumbers acting;
    HitPair pair;
    while (cursor.Next(pair)) {
        const auto a = Pass::First(l)[static_cast<std::size_t>(pair.a)];
        const auto b = Pass::Second(l)[static_cast<std::size_t>(pair.b)];
        if (Alive(a) && Alive(b) && Pass::Acts(*a.object, *b.object))
            acting.emplace_back(a.number, b.number);
    }
    return acting;
}

// A whole look, and the cursor on its pairs after the pair of objects a
// and b; false when either is not in it.
template <class Pass, class A, class B>
bool LookWholeAfter(cRunningStage& stage, HitLooks& l, PairCursor& cursor, const A* a, const B* b)
{
    Pass::LookWhole(stage, l);
    const int ai = FindEntry(Pass::First(l), a);
    const int bi = FindEntry(Pass::Second(l), b);
    l.looked += static_cast<std::int64_t>(Pass::First(l).size() + Pass::Second(l).size());
    if (ai < 0 || bi < 0) return false;
    cursor.Seek(PairAfter(l, Pass::Key(l, ai, bi)));
    return true;
}

// The look's entries give their objects their places again (a look taken
// for a check gave them its own).
void PlaceEntriesAgain(const HitLooks& l)
{
    for (std::size_t i = 0; i < l.shots.size(); ++i)
        if (Alive(l.shots[i])) l.shots[i].object->m_LookIndex = static_cast<std::int32_t>(i);
    for (std::size_t i = 0; i < l.charas.size(); ++i)
        if (Alive(l.charas[i])) l.charas[i].object->m_LookIndex = static_cast<std::int32_t>(i);
}

// Builds with assertions compare now and then the pairs a hit that ran
// flows left a pass to visit with those a whole look gives: the same pairs
// that act, in the same order. One follow-up in 64, or in as many as the
// look holds entries and pairs when more: a check looks at all of them, and
// spread over that many follow-ups it costs each about one. Its sorts are
// not the world's work.
template <class Pass, class A, class B>
void CheckFollowUp(cRunningStage& stage, HitLooks& l, const PairCursor& cursor, const A* a,
                   const B* b)
{
    static cSampledCheck check;
    if (!check.Due(std::max<std::int64_t>(64, std::ssize(l.shots) + std::ssize(l.charas) +
                                                  std::ssize(l.pairs))))
        return;
    const cUncountedWork uncounted;
    std::vector<HitPair> later = l.later;
    const PairNumbers kept = ActingPairs<Pass>(l, cursor.Over(later));
    HitLooks& whole = LooksForACheck();
    PairCursor from(whole.pairs, whole.later);
    if (!LookWholeAfter<Pass>(stage, whole, from, a, b)) from.Seek(whole.pairs.size());
    PlaceEntriesAgain(l);
    if (ActingPairs<Pass>(whole, from) != kept) cSampledCheck::Fail(Pass::kUnseen);
}

// After a hit that ran flows, the pass goes on after its pair with what a
// new look would give; false when it ends there: an object of the pair
// left the lists (or a set-up began anew).
template <class Pass, class A, class B>
bool GoOnAfterFlows(cRunningStage& stage, HitLooks& l, PairCursor& cursor, const LookEntry<A>& a,
                    const LookEntry<B>& b, std::uint64_t key)
{
    if (!Alive(a) || !Alive(b)) return false;
    if (!g_WholeLookAfterFlows && Pass::Follow(stage, l, key)) {
        CheckFollowUp<Pass>(stage, l, cursor, a.object, b.object);
        return true;
    }
    return LookWholeAfter<Pass>(stage, l, cursor, a.object, b.object);
}

// --- the walks of the first two passes

int ShotsAgainstCharas(cRunningStage& stage, HitLooks& l)
{
    LookAgain(stage, l);
    FindShotCharaPairs(stage, l);
    PairCursor cursor(l.pairs, l.later);
    cursor.Seek(0);
    // The shot of the current (character group, shot) run, due for removal.
    cShotObj* due = nullptr;
    int dueNumber = -1;
    int runGroup = -1, runShot = -1;
    HitPair pair;
    while (cursor.Next(pair)) {
        AskForPair(l, cursor.At() + kPairAhead);
        ++l.visited;
        const LookEntry<cShotObj> s = l.shots[static_cast<std::size_t>(pair.a)];
        const LookEntry<cCharaObj> c = l.charas[static_cast<std::size_t>(pair.b)];
        if (c.group != runGroup || s.number != runShot) {
            RemoveIfAlive(stage, due, dueNumber);
            due = nullptr;
            runGroup = c.group;
            runShot = s.number;
        }
        if (!Alive(s) || !Alive(c) || !ShotMeetsChara(*s.object, *c.object)) continue;
        bool scheduled = false;
        bool ranFlows = false;
        if (const int r = ShotHitsChara(stage, *s.object, *c.object, scheduled, ranFlows)) return r;
        if (scheduled) {
            due = s.object;
            dueNumber = s.number;
        }
        if (ranFlows && !GoOnAfterFlows<ShotCharaPass>(stage, l, cursor, s, c, pair.key)) break;
    }
    RemoveIfAlive(stage, due, dueNumber);
    return 0;
}

int CharasAgainstCharas(cRunningStage& stage, HitLooks& l)
{
    if (!l.charasCurrent) LookAtCharas(stage, l);
    FindCharaCharaPairs(l);
    PairCursor cursor(l.pairs, l.later);
    cursor.Seek(0);
    HitPair pair;
    while (cursor.Next(pair)) {
        ++l.visited;
        const LookEntry<cCharaObj> a = l.charas[static_cast<std::size_t>(pair.a)];
        const LookEntry<cCharaObj> b = l.charas[static_cast<std::size_t>(pair.b)];
        bool ranFlows = false;
        if (Alive(a) && Alive(b))
            if (const int r = CharaMeetsChara(stage, *a.object, *b.object, ranFlows)) return r;
        if (!ranFlows) continue;
        l.shotsCurrent = false;
        if (!GoOnAfterFlows<ContactPass>(stage, l, cursor, a, b, pair.key)) break;
    }
    return 0;
}

// --- pass 3: shots against shots

// The pairs of shots that meet, visited in order: p of the lower group
// meets q; the one of them that is cancelled goes, q at once and p once it
// has met every shot of q's group.
void MeetPairs(cRunningStage& stage, HitLooks& l)
{
    cShotObj* due = nullptr;
    int dueNumber = -1;
    int runGroup = -1, runShot = -1;
    for (const HitPair& pair : l.pairs) {
        const LookEntry<cShotObj> p = l.shots[static_cast<std::size_t>(pair.a)];
        const LookEntry<cShotObj> q = l.shots[static_cast<std::size_t>(pair.b)];
        if (q.group != runGroup || p.number != runShot) {
            RemoveIfAlive(stage, due, dueNumber);
            due = nullptr;
            runGroup = q.group;
            runShot = p.number;
        }
        if (!Alive(p) || !Alive(q)) continue;
        const cEdShot& dp = p.object->m_Def;
        const cEdShot& dq = q.object->m_Def;
        bool removeQ = false;
        bool scheduleP = false;
        if (dp.m_HitShots && dq.m_HitShots) {
            removeQ = dq.m_Strength <= dp.m_Strength;
            scheduleP = dq.m_Strength >= dp.m_Strength;
        } else if (dp.m_HitShots) {
            scheduleP = true;
        } else {
            removeQ = true;
        }
        if (removeQ) stage.RemoveShot(q.object->m_ListNode);
        if (scheduleP) {
            due = p.object;
            dueNumber = p.number;
        }
    }
    RemoveIfAlive(stage, due, dueNumber);
}

// The same through the spots, for shots crowded so that their pairs are
// many: each shot p of a group meets the shots of every higher group k in
// turn, those it cancels go at once, and p itself once it has met group k.
// The spots answer a meeting from the shots near p, whatever the crowd it
// stands in.
void MeetSpots(cRunningStage& stage, HitLooks& l)
{
    const std::size_t n = l.shots.size();
    // The shots the first pass removed since the look take no part.
    l.shotGone.assign(n, 0);
    if (stage.m_ShotsRemoved != l.shotsStamp.removed)
        for (std::size_t i = 0; i < n; ++i)
            l.shotGone[i] = Alive(l.shots[i]) ? 0 : 1;
    l.spots.Build({&l.shotBox, &l.shotGroup, &l.shotCollides, &l.shotStrength, &l.shotGone});
    auto remove = [&](int i) {
        l.shotGone[static_cast<std::size_t>(i)] = 1;
        stage.RemoveShot(l.shots[static_cast<std::size_t>(i)].object->m_ListNode);
    };
    for (int gi = 0; gi < kGroupCount; ++gi)
        for (int gk = gi + 1; gk < kGroupCount; ++gk) {
            if (!l.spots.Holds(gk)) continue;
            for (int p = l.groupStart[gi]; p < l.groupStart[gi + 1]; ++p) {
                if (l.shotGone[static_cast<std::size_t>(p)]) continue;
                l.cancelled.clear();
                const bool due = l.spots.Meet(p, gk, l.cancelled);
                for (const int q : l.cancelled)
                    remove(q);
                if (due) remove(p);
            }
        }
    l.compared += l.spots.Compared();
}

// How many groups hold shots in the look.
int GroupsHoldingShots(const HitLooks& l)
{
    int groups = 0;
    for (int g = 0; g < kGroupCount; ++g)
        groups += l.groupStart[g + 1] > l.groupStart[g] ? 1 : 0;
    return groups;
}

// Each shot of a group meets the shots of every higher group, as nested
// loops over the group lists would have it; only pairs of which one shot
// collides with shots count. Only this pass removes shots here, and no
// flow runs. What it cancels follows from the shots it looks at alone: a
// pile of lasting shots that cancelled none cancels none again until a
// shot comes, goes, moves or changes, and is not searched again till then.
void ShotsAgainstShots(cRunningStage& stage, HitLooks& l)
{
    if (!l.shotsCurrent) LookAtShots(stage, l);
    if (l.colliders == 0) return;
    const bool noneGone = stage.m_ShotsRemoved == l.shotsStamp.removed;
    if (l.shotShotQuiet && noneGone) return;
    // Shots of one group never meet: a crowd of one group, however it
    // moves, costs nothing here.
    if (GroupsHoldingShots(l) < 2) {
        l.shotShotQuiet = noneGone;
        return;
    }
    if (FindShotShotPairs(stage, l))
        MeetPairs(stage, l);
    else
        MeetSpots(stage, l);
    l.shotShotQuiet = noneGone && stage.m_ShotsRemoved == l.shotsStamp.removed;
}

thread_local std::int64_t t_HitWork = 0;

// A check from its start to its end: the stage lists the characters that
// change meanwhile, and its work is counted at its end.
class CheckRun {
public:
    explicit CheckRun(cRunningStage& stage) : m_Changes(stage.m_CharaChanges)
    {
        m_Changes.Listen(true);
    }
    ~CheckRun()
    {
        m_Changes.Listen(false);
        t_HitWork += HitCheckWork();
    }
    CheckRun(const CheckRun&) = delete;
    CheckRun& operator=(const CheckRun&) = delete;

private:
    cCharaChanges& m_Changes;
};

} // namespace

int CheckHits()
{
    cRunningStage& stage = RunStage();
    HitLooks& l = TheHitLooks();
    const CheckRun run(stage);
    l.shotsCurrent = l.charasCurrent = false;
    l.compared = l.looked = l.visited = l.walked = 0;
    if (stage.m_ShotsCrowdedFor > 0) --stage.m_ShotsCrowdedFor;
    const std::int32_t setUps = stage.m_SetStageCount;
    if (ShotPassRuns(stage) && !stage.m_ShotList.empty())
        if (const int r = ShotsAgainstCharas(stage, l)) return r;
    if (stage.m_SetStageCount != setUps) return 0;
    if (const int r = CharasAgainstCharas(stage, l)) return r;
    if (stage.m_SetStageCount != setUps) return 0;
    ShotsAgainstShots(stage, l);
    return 0;
}

std::int64_t HitCheckComparisons()
{
    return TheHitLooks().compared;
}

std::int64_t HitCheckWork()
{
    const HitLooks& l = TheHitLooks();
    return l.compared + l.looked + l.visited + l.walked;
}

std::int64_t HitCheckWorkSoFar()
{
    return t_HitWork;
}

void LookAgainWholeAfterFlows(bool whole)
{
    g_WholeLookAfterFlows = whole;
}
