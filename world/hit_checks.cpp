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
// them. After such a call the pass takes a new look at the lists and goes
// on after the pair it was at, so that objects appended meanwhile are
// visited later in the same pass. Hit triggers only start flows and never
// move anything, so between such calls a look stays true but for the shots
// the passes remove, which are known by their numbers.

#include "world/hit_checks.h"

#include <cstdint>

#include "data/ed_stage.h"
#include "world/hit_looks.h"
#include "world/hit_pairs.h"
#include "world/items_blocks.h"
#include "world/running_stage.h"
#include "world/world_services.h"

namespace {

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

int ShotsAgainstCharas(cRunningStage& stage, HitLooks& l)
{
    LookAgain(stage, l);
    FindShotCharaPairs(stage, l);
    // The shot of the current (character group, shot) run, due for removal.
    cShotObj* due = nullptr;
    int dueNumber = -1;
    int runGroup = -1, runShot = -1;
    std::size_t i = 0;
    while (i < l.pairs.size()) {
        AskForPair(l, i + kPairAhead);
        const LookEntry<cShotObj> s = l.shots[static_cast<std::size_t>(l.pairs[i].a)];
        const LookEntry<cCharaObj> c = l.charas[static_cast<std::size_t>(l.pairs[i].b)];
        if (c.group != runGroup || s.number != runShot) {
            RemoveIfAlive(stage, due, dueNumber);
            due = nullptr;
            runGroup = c.group;
            runShot = s.number;
        }
        if (!Alive(s) || !Alive(c)) {
            ++i;
            continue;
        }
        if (!ShotMeetsChara(*s.object, *c.object)) {
            ++i;
            continue;
        }
        bool scheduled = false;
        bool ranFlows = false;
        if (const int r = ShotHitsChara(stage, *s.object, *c.object, scheduled, ranFlows)) return r;
        if (scheduled) {
            due = s.object;
            dueNumber = s.number;
        }
        if (!ranFlows) {
            ++i;
            continue;
        }
        // A new look at the lists; on after the pair just visited.
        LookAgain(stage, l);
        FindShotCharaPairs(stage, l);
        const int si = FindEntry(l.shots, s.object);
        const int ci = FindEntry(l.charas, c.object);
        if (si < 0 || ci < 0) break;
        i = PairAfter(l, ShotCharaKey(l, si, ci));
    }
    RemoveIfAlive(stage, due, dueNumber);
    return 0;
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

int CharasAgainstCharas(cRunningStage& stage, HitLooks& l)
{
    if (!l.charasCurrent) LookAtCharas(stage, l);
    FindCharaCharaPairs(l);
    std::size_t i = 0;
    while (i < l.pairs.size()) {
        const LookEntry<cCharaObj> a = l.charas[static_cast<std::size_t>(l.pairs[i].a)];
        const LookEntry<cCharaObj> b = l.charas[static_cast<std::size_t>(l.pairs[i].b)];
        bool ranFlows = false;
        if (Alive(a) && Alive(b))
            if (const int r = CharaMeetsChara(stage, *a.object, *b.object, ranFlows)) return r;
        if (!ranFlows) {
            ++i;
            continue;
        }
        l.shotsCurrent = false;
        LookAtCharas(stage, l);
        FindCharaCharaPairs(l);
        const int ai = FindEntry(l.charas, a.object);
        const int bi = FindEntry(l.charas, b.object);
        if (ai < 0 || bi < 0) break;
        i = PairAfter(l, CharaCharaKey(l, ai, bi));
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

} // namespace

int CheckHits()
{
    cRunningStage& stage = RunStage();
    HitLooks& l = TheHitLooks();
    l.shotsCurrent = l.charasCurrent = false;
    l.compared = 0;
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
