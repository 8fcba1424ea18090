#include "world/hit_looks.h"

#include <algorithm>
#include <span>

#include "core/ask_ahead.h"
#include "core/vector_growth.h"
#include "data/ed_stage.h"
#include "world/sampled_check.h"

namespace {

bool ShotTakesPart(const cShotObj& s, bool onScreenOnly)
{
    return !onScreenOnly || s.m_OnScreen;
}

// Whether a shot that meets the character can do anything: a protected
// character with no flow that a hit could start is passed over by every
// shot. Neither changes in the pass but by flows running, after which it
// looks again.
bool ShotsReach(const cCharaObj& c)
{
    return !c.IsHitProtected() || c.MayFireFlows(kTriggerShotHit);
}

// How far ahead of the object it reads a look asks for an object's fields:
// a look is a few dozen cycles against a miss of a few hundred, so six on.
constexpr std::size_t kLookAhead = 6;

// Calls look(object, group) for each object of the groups in order, asking
// meanwhile for the fields of the one a few slots on: the objects lie
// scattered.
template <const auto& reads, class T, class Look>
void LookAheadOver(const std::vector<cGroupList<T>>& groups, Look&& look)
{
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
        const std::span<T* const> slots = groups[static_cast<std::size_t>(g)].Slots();
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            if (slot + kLookAhead < slots.size())
                if (const T* ahead = slots[slot + kLookAhead]) AskFor<reads>(ahead);
            if (T* const object = slots[slot]) look(object, g);
        }
    }
}

// The columns of a look at the shots, written through copies of the
// vectors' pointers, which the stores cannot change.
struct ShotColumns {
    explicit ShotColumns(HitLooks& l)
        : shots(l.shots.data()), hit(l.shotHit.data()), box(l.shotBox.data()),
          collides(l.shotCollides.data()), strength(l.shotStrength.data()),
          group(l.shotGroup.data()), harmless(l.shotHarmless.data())
    {
    }
    LookEntry<cShotObj>* shots;
    DRect* hit;
    DRect* box;
    std::uint8_t* collides;
    std::int8_t* strength;
    int* group;
    std::uint8_t* harmless;
};

// Enters shot s of group g as entry i, widening the reaches to its boxes;
// false when the entry differs from what it held in what the
// shots-against-shots pass reads. Inline wherever it is called: the whole
// look's loop keeps the reaches in registers then.
[[gnu::always_inline]] inline bool EnterShot(const ShotColumns& c, std::size_t i, cShotObj* s,
                                             int g, bool onScreenOnly, GridReach& reach,
                                             GridReach& both)
{
    const cEdShot& def = s->m_Def;
    DRect shotBox = s->Box();
    if (!HoldsPoints(shotBox)) shotBox = kEmptyBox;
    const std::uint8_t shotCollides = def.m_HitShots != 0 ? 1 : 0;
    const bool same = c.shots[i].object == s && c.shots[i].number == s->m_ObjNo &&
                      c.group[i] == g && c.box[i] == shotBox && c.collides[i] == shotCollides &&
                      c.strength[i] == def.m_Strength;
    s->m_LookIndex = static_cast<std::int32_t>(i);
    c.shots[i] = {s, s->m_ObjNo, g};
    c.group[i] = g;
    DRect& hit = c.hit[i];
    hit = {s->m_HitLeft, s->m_HitTop, s->m_HitRight, s->m_HitBottom};
    if (!ShotTakesPart(*s, onScreenOnly) || !HoldsPoints(hit)) hit = kEmptyBox;
    c.box[i] = shotBox;
    reach.x = std::max(reach.x, hit.x2 - hit.x1);
    reach.y = std::max(reach.y, hit.y2 - hit.y1);
    both.x = std::max(both.x, std::max(hit.x2, shotBox.x2) - std::min(hit.x1, shotBox.x1));
    both.y = std::max(both.y, std::max(hit.y2, shotBox.y2) - std::min(hit.y1, shotBox.y1));
    c.collides[i] = shotCollides;
    c.strength[i] = def.m_Strength;
    c.harmless[i] = def.m_Power == 0 && def.m_Impact == 0 && def.m_ItemPalette == 0 ? 1 : 0;
    return same;
}

// The look again at the shots the stage listed as changed, the others
// being as they were; false when a listed shot is not where the look has
// it, and a whole look is due. The reaches only widen: any reach finds the
// same pairs.
bool LookAtChanged(std::span<const cShotChanges::Entry> changed, bool onScreenOnly, HitLooks& l)
{
    const ShotColumns c(l);
    const std::size_t n = l.shots.size();
    for (const cShotChanges::Entry& e : changed) {
        const auto i = static_cast<std::size_t>(e.object->m_LookIndex);
        if (i >= n || c.shots[i].object != e.object) return false;
    }
    bool same = true;
    l.looked += static_cast<std::int64_t>(changed.size());
    for (const cShotChanges::Entry& e : changed) {
        cShotObj* const s = e.object;
        const auto i = static_cast<std::size_t>(s->m_LookIndex);
        same = EnterShot(c, i, s, c.group[i], onScreenOnly, l.shotReach, l.bothReach) && same;
    }
    l.shotShotQuiet = l.shotShotQuiet && same;
    return true;
}

// A whole look at the shots; false when an entry differs from what it
// held in what the shots-against-shots pass reads.
bool LookAtEveryShot(cRunningStage& stage, HitLooks& l, bool onScreenOnly)
{
    std::size_t n = 0;
    for (cGroupList<cShotObj>& group : stage.m_ShotGroups) {
        group.Tidy();
        n += group.size();
    }
    bool same = l.shots.size() == n;
    ResizeEachMadePresent(n, l.shots, l.shotHit, l.shotBox, l.shotCollides, l.shotStrength,
                          l.shotGroup, l.shotHarmless);
    l.colliders = 0;
    l.harmless = 0;
    const ShotColumns c(l);
    GridReach reach, both;
    std::size_t i = 0;
    int lastGroup = -1;
    LookAheadOver<kShotLookReads>(stage.m_ShotGroups, [&](cShotObj* s, int g) {
        while (lastGroup < g)
            l.groupStart[++lastGroup] = static_cast<int>(i);
        same = EnterShot(c, i, s, g, onScreenOnly, reach, both) && same;
        l.colliders += c.collides[i];
        l.harmless += c.harmless[i];
        ++i;
    });
    while (lastGroup < kGroupCount)
        l.groupStart[++lastGroup] = static_cast<int>(i);
    l.shotReach = reach;
    l.bothReach = both;
    l.looked += static_cast<std::int64_t>(n);
    return same;
}

// Builds with assertions compare now and then a look that read only the
// shots listed as changed with a whole look: a change to a shot's box, hit
// rectangle or part that the stage did not list would show there. One
// such look in 64: a whole look reads every shot. (The whole look gives
// each shot its place in the look again: the same one, unless the check
// fails.)
void CheckChangedLook(cRunningStage& stage, HitLooks& l, bool onScreenOnly)
{
    if (!l.shotCheck.Due(64)) return;
    HitLooks& whole = LooksForACheck();
    LookAtEveryShot(stage, whole, onScreenOnly);
    bool same = whole.shots.size() == l.shots.size() && whole.colliders == l.colliders &&
                whole.harmless == l.harmless &&
                std::equal(std::begin(whole.groupStart), std::end(whole.groupStart),
                           std::begin(l.groupStart)) &&
                whole.shotReach.x <= l.shotReach.x && whole.shotReach.y <= l.shotReach.y &&
                whole.bothReach.x <= l.bothReach.x && whole.bothReach.y <= l.bothReach.y;
    for (std::size_t i = 0; same && i < whole.shots.size(); ++i)
        same = whole.shots[i].object == l.shots[i].object &&
               whole.shots[i].number == l.shots[i].number &&
               whole.shots[i].group == l.shots[i].group && whole.shotGroup[i] == l.shotGroup[i] &&
               whole.shotHit[i] == l.shotHit[i] && whole.shotBox[i] == l.shotBox[i] &&
               whole.shotCollides[i] == l.shotCollides[i] &&
               whole.shotStrength[i] == l.shotStrength[i] &&
               whole.shotHarmless[i] == l.shotHarmless[i];
    if (!same) cSampledCheck::Fail("A shot changed unseen by the hit checks' look");
}

// The columns of a look at the characters, written through copies of the
// vectors' pointers, which the stores cannot change.
struct CharaColumns {
    explicit CharaColumns(HitLooks& l)
        : charas(l.charas.data()), group(l.charaGroup.data()), contact(l.charaContact.data()),
          shotBox(l.charaShotBox.data()), meets(l.charaMeets.data()), shot(l.charaShot.data())
    {
    }
    LookEntry<cCharaObj>* charas;
    int* group;
    DRect* contact;
    DRect* shotBox;
    std::uint8_t* meets;
    std::uint8_t* shot;
};

// Enters character c of group g as entry i.
inline void EnterChara(const CharaColumns& col, std::size_t i, cCharaObj* c, int g,
                       bool onScreenOnly)
{
    c->m_LookIndex = static_cast<std::int32_t>(i);
    col.charas[i] = {c, c->m_ObjNo, g};
    col.group[i] = g;
    col.contact[i] = c->m_HitA.m_Rect;
    col.shotBox[i] = c->m_HitB.m_Rect;
    const bool hittable = Hittable(*c, onScreenOnly);
    col.meets[i] = hittable && !c->m_Def.bSolid ? 1 : 0;
    col.shot[i] = hittable && c->m_Def.nInvincible != 2 && ShotsReach(*c) ? 1 : 0;
}

// Whether the character's hit flows may start now, as the first pass asks
// while harmless shots are in the look.
std::uint8_t MayStartHitFlows(const HitLooks& l, std::size_t i)
{
    return l.charaShot[i] && l.charas[i].object->MayFireFlows(kTriggerShotHit) ? 1 : 0;
}

} // namespace

HitLooks& TheHitLooks()
{
    // Never destroyed: a thread may use it while the process exits.
    static HitLooks& looks = *new HitLooks;
    return looks;
}

HitLooks& LooksForACheck()
{
    static HitLooks& looks = *new HitLooks;
    looks.shotsStamp = {};
    looks.shotShotQuiet = false;
    looks.shotsCurrent = looks.charasCurrent = false;
    looks.later.clear();
    return looks;
}

bool HitsOnScreenOnly()
{
    return g_Stage.bHitOnScreenOnly != 0;
}

// Present, not dying, and on the screen when hits count only there.
bool Hittable(const cCharaObj& c, bool onScreenOnly)
{
    return (!onScreenOnly || c.m_OnScreen) && c.m_Present && !c.m_Dying;
}

void LookAtShots(cRunningStage& stage, HitLooks& l)
{
    const bool onScreenOnly = HitsOnScreenOnly();
    cShotChanges& changes = stage.m_ShotChanges;
    HitLooks::ShotsStamp now{stage.m_SetUpSerial, stage.m_ShotsRemoved, stage.m_ShotsEntered,
                             changes.Mark(), onScreenOnly};
    l.shotsCurrent = true;
    l.shotShotCurrent = false;
    l.followUp.shots.Forget();
    const bool onlyChanged = now == l.shotsStamp && changes.Complete() &&
                             LookAtChanged(changes.Listed(), onScreenOnly, l);
    changes.Restart();
    now.changes = changes.Mark();
    l.shotsStamp = now;
    if (onlyChanged) {
        CheckChangedLook(stage, l, onScreenOnly);
        return;
    }
    const bool same = LookAtEveryShot(stage, l, onScreenOnly);
    l.shotShotQuiet = l.shotShotQuiet && same;
}

// Flows ran: what the lists hold may have changed.
void LookAgain(cRunningStage& stage, HitLooks& l)
{
    LookAtShots(stage, l);
    LookAtCharas(stage, l);
}

bool Alive(const LookEntry<cShotObj>& e)
{
    return RunStage().FindShotByNumber(e.number) == e.object;
}

bool Alive(const LookEntry<cCharaObj>& e)
{
    return RunStage().FindCharaByNumber(e.number) == e.object;
}

void SortByKey(std::vector<HitPair>& pairs)
{
    std::sort(pairs.begin(), pairs.end(),
              [](const HitPair& x, const HitPair& y) { return x.key < y.key; });
}

// The first pair after a place in the visiting order.
std::size_t PairAfter(const HitLooks& l, std::uint64_t key)
{
    const auto it = std::upper_bound(l.pairs.begin(), l.pairs.end(), key,
                                     [](std::uint64_t k, const HitPair& p) { return k < p.key; });
    return static_cast<std::size_t>(it - l.pairs.begin());
}

void LookAtCharas(cRunningStage& stage, HitLooks& l)
{
    std::size_t n = 0;
    for (cGroupList<cCharaObj>& group : stage.m_CharaGroups) {
        group.Tidy();
        n += group.size();
    }
    bool same = l.charas.size() == n;
    ResizeEachMadePresent(n, l.charas, l.charaContact, l.charaShotBox, l.charaGroup, l.charaMeets,
                          l.charaShot);
    const CharaColumns col(l);
    const bool onScreenOnly = HitsOnScreenOnly();
    std::size_t i = 0;
    LookAheadOver<kCharaLookReads>(stage.m_CharaGroups, [&](cCharaObj* c, int g) {
        same = same && col.charas[i].object == c && col.charas[i].number == c->m_ObjNo;
        EnterChara(col, i, c, g, onScreenOnly);
        ++i;
    });
    l.looked += static_cast<std::int64_t>(n);
    l.charasCurrent = true;
    l.charasSame = same;
    l.followUp.charaShots.Forget();
    l.followUp.contacts.Forget();
    stage.m_CharaChanges.Restart();
}

int AppendShot(HitLooks& l, cShotObj& s)
{
    const std::size_t i = l.shots.size();
    ResizeEachMadePresent(i + 1, l.shots, l.shotHit, l.shotBox, l.shotCollides, l.shotStrength,
                          l.shotGroup, l.shotHarmless);
    const ShotColumns c(l);
    EnterShot(c, i, &s, s.m_GroupList, HitsOnScreenOnly(), l.shotReach, l.bothReach);
    l.colliders += c.collides[i];
    l.harmless += c.harmless[i];
    ++l.looked;
    return static_cast<int>(i);
}

bool ReadShotAgain(HitLooks& l, std::size_t i)
{
    const DRect hit = l.shotHit[i];
    const ShotColumns c(l);
    l.colliders -= c.collides[i];
    l.harmless -= c.harmless[i];
    const bool same = EnterShot(c, i, c.shots[i].object, c.group[i], HitsOnScreenOnly(),
                                l.shotReach, l.bothReach);
    // The pairs of shots found with the look's no longer hold.
    l.shotShotQuiet = l.shotShotQuiet && same;
    l.shotShotCurrent = l.shotShotCurrent && same;
    l.colliders += c.collides[i];
    l.harmless += c.harmless[i];
    ++l.looked;
    return !(hit == l.shotHit[i]);
}

int AppendChara(HitLooks& l, cCharaObj& c)
{
    const std::size_t i = l.charas.size();
    ResizeEachMadePresent(i + 1, l.charas, l.charaContact, l.charaShotBox, l.charaGroup,
                          l.charaMeets, l.charaShot);
    EnterChara(CharaColumns(l), i, &c, c.m_GroupList, HitsOnScreenOnly());
    if (l.charaHitFlows.size() == i) l.charaHitFlows.push_back(MayStartHitFlows(l, i));
    ++l.looked;
    return static_cast<int>(i);
}

CharaChange ReadCharaAgain(HitLooks& l, std::size_t i)
{
    const DRect contact = l.charaContact[i];
    const DRect shotBox = l.charaShotBox[i];
    const std::uint8_t meets = l.charaMeets[i];
    const std::uint8_t shot = l.charaShot[i];
    const CharaColumns col(l);
    EnterChara(col, i, col.charas[i].object, col.group[i], HitsOnScreenOnly());
    ++l.looked;
    CharaChange change;
    change.contacts = col.meets[i] && (!meets || !(contact == col.contact[i]));
    change.shots = col.shot[i] && (!shot || !(shotBox == col.shotBox[i]));
    // A character whose hit flows may start now meets the harmless shots
    // that passed it over.
    if (i < l.charaHitFlows.size()) {
        const std::uint8_t may = MayStartHitFlows(l, i);
        change.shots = change.shots || (may && !l.charaHitFlows[i]);
        l.charaHitFlows[i] = may;
    }
    return change;
}
