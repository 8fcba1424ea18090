// The running stage: its containers, objects by number, the one removal
// routine of each kind, the block map's cells, and the fatal-hit outcome.

#include "world/running_stage.h"

#include <algorithm>
#include <utility>

#include "core/checked_access.h"
#include "core/process_serial.h"
#include "world/conditions.h"
#include "world/work_meter.h"
#include "world/world_services.h"

// The destructor of the stage it points to clears it.
cRunningStage* g_RunStage = nullptr;

cRunningStage& EmptyRunStage()
{
    // Never destroyed: a thread may use it while the process exits.
    static cRunningStage& empty = *new cRunningStage;
    return empty;
}

// The groups, stage variables and area switches are sized up front, and the variables and switches
// are zeroed.
cRunningStage::cRunningStage()
    : m_CharaGroups(kGroupCount), m_ShotGroups(kGroupCount), m_StageVars(kStageVarCount, 0),
      m_FlowFlags(kAreaSwitchCount, 0), m_SetUpSerial(NewProcessSerial())
{
}

cRunningStage::~cRunningStage()
{
    if (g_RunStage == this) g_RunStage = nullptr;
}

void cRunningStage::ScenePhase(int phase, int)
{
    // Only the asked phase is recorded; the second parameter is not used.
    m_AskedPhase = phase;
}

// These scene hooks do nothing here, yet HandleFatalHit still calls ScenePrepareResults before
// each ScenePhase.
void cRunningStage::ScenePrepareResults()
{
}
void cRunningStage::SceneResetCounters()
{
}
void cRunningStage::SceneLoadRankings()
{
}
void cRunningStage::SceneResetMenuCursor()
{
}

void cRunningStage::SceneFrameRate(int rate)
{
    m_FrameRate = rate;
}

int cRunningStage::SceneInPauseMenu() const
{
    // This always returns 0 here.
    return 0;
}

int cRunningStage::SceneStopping() const
{
    return 0;
}

cCharaObj* cRunningStage::FindCharaByNumber(int number)
{
    return m_CharaByNo.Find(number);
}

cShotObj* cRunningStage::FindShotByNumber(int number)
{
    return m_ShotByNo.Find(number);
}

void cRunningStage::LinkChara(cCharaObj& chara)
{
    m_CharaByNo.Enter(chara.m_ObjNo, &chara);
    VecAt(m_CharaGroups, chara.m_Group).Add(chara);
    // A group out of range is recorded as list 0. m_GroupList names the list UnlinkChara removes
    // from, and -1 means none.
    chara.m_GroupList = chara.m_Group >= 0 && chara.m_Group < kGroupCount ? chara.m_Group : 0;
    // A copy may carry the mark of the list its original is in.
    chara.m_ChangeMark = 0;
    NoteHitChange(chara);
}

void cRunningStage::UnlinkChara(cCharaObj& chara)
{
    m_CharaByNo.Leave(chara.m_ObjNo, &chara);
    // After the first call the list is -1, so unlinking again leaves the groups alone.
    if (chara.m_GroupList >= 0) {
        m_CharaGroups[static_cast<std::size_t>(chara.m_GroupList)].Remove(chara);
        chara.m_GroupList = -1;
    }
}

cNpcObj& cRunningStage::AddChara(const cNpcObj& chara)
{
    // The copy and the move both go through Enter, which takes the node at the list's end.
    return Enter(m_CharaList.emplace_back(chara));
}

cNpcObj& cRunningStage::AddChara(cNpcObj&& chara)
{
    return Enter(m_CharaList.emplace_back(std::move(chara)));
}

cNpcObj& cRunningStage::Enter(cNpcObj& stored)
{
    // The character was just put at the end of the list.
    stored.m_Place.stage = this;
    stored.m_Place.node = std::prev(m_CharaList.end());
    // Ranks only grow, so they follow list order, and the life watch, keyed by rank, is walked in
    // list order.
    stored.m_Place.rank = m_NextRank++;
    // The character is watched before linking, so one added already vanished or with no hit points
    // is in the watch from the start.
    WatchLife(stored);
    LinkChara(stored);
    m_Volley.Added(stored);
    if (stored.m_Def.bSolid) {
        m_Solids.Add(stored);
        m_VolleySolids.Added(stored);
    }
    // Only numbers from m_FirstMadeChara up count as made, and EraseChara takes them off with the
    // same test.
    if (stored.m_ObjNo >= m_FirstMadeChara) ++m_MadeCharas;
    return stored;
}

cItemObj& cRunningStage::AddItem(const cItemObj& item)
{
    cItemObj& stored = m_ItemList.emplace_back(item);
    if (stored.m_ObjNo >= m_FirstMadeItem) ++m_MadeItems;
    return stored;
}

cShotObj& cRunningStage::AddShot(cShotObj shot)
{
    return EnterShot(m_ShotList.emplace_back(std::move(shot)));
}

cShotObj& cRunningStage::EnterShot(cShotObj& stored)
{
    stored.m_ListNode = std::prev(m_ShotList.end());
    stored.m_BornSubStep = m_SubStepTotal;
    ++m_ShotsEntered;
    m_ShotByNo.Enter(stored.m_ObjNo, &stored);
    VecAt(m_ShotGroups, stored.m_Group).Add(stored);
    m_ShotOrder.Add(stored);
    stored.m_GroupList = stored.m_Group >= 0 && stored.m_Group < kGroupCount ? stored.m_Group : 0;
    stored.m_ChangeMark = 0;
    m_ShotChanges.Note(stored);
    return stored;
}

void cRunningStage::SetTarget(cCharaObj& chara, int targetNo)
{
    // The old target drops this character. An unknown new number leaves the target at -1.
    if (cCharaObj* old = FindCharaByNumber(chara.m_TargetNo))
        old->m_TargetedBy.Remove(chara.m_ObjNo);
    chara.m_TargetNo = -1;
    if (cCharaObj* target = FindCharaByNumber(targetNo)) {
        chara.m_TargetNo = targetNo;
        target->m_TargetedBy.Add(chara.m_ObjNo);
    }
}

CharaList::iterator cRunningStage::EraseChara(CharaList::iterator it)
{
    cNpcObj& chara = *it;
    // Every reference to the character by number is cleared before it goes: characters and shots
    // aiming at it, and its own target's list.
    for (std::int32_t number : chara.m_TargetedBy)
        if (cCharaObj* other = FindCharaByNumber(number))
            if (other->m_TargetNo == chara.m_ObjNo) other->m_TargetNo = -1;
    for (std::int32_t number : chara.m_AimedShots)
        if (cShotObj* shot = FindShotByNumber(number))
            if (shot->m_TargetNo == chara.m_ObjNo) shot->m_TargetNo = -1;
    if (cCharaObj* target = FindCharaByNumber(chara.m_TargetNo))
        target->m_TargetedBy.Remove(chara.m_ObjNo);
    UnlinkChara(chara);
    if (chara.m_Place.lifeWatched) m_LifeWatch.erase(chara.m_Place.rank);
    m_Volley.Removed(chara);
    // By its slot: a character is in the list of solids as it entered.
    if (chara.m_SolidSlot >= 0) m_Solids.Remove(chara);
    if (chara.m_Def.bSolid) m_VolleySolids.Removed(chara);
    if (chara.m_ObjNo >= m_FirstMadeChara) --m_MadeCharas;
    if (m_CurChara == &chara) m_CurChara = nullptr;
    // Open walks are told before the erase, so none keeps the erased node. The next node is
    // returned.
    for (cListWalk<CharaList>* walk : m_CharaWalks)
        walk->Removing(it);
    return m_CharaList.erase(it);
}

ShotList::iterator cRunningStage::RemoveShot(ShotList::iterator it)
{
    cShotObj& shot = *it;
    if (shot.m_GroupList >= 0) {
        m_ShotGroups[static_cast<std::size_t>(shot.m_GroupList)].Remove(shot);
        shot.m_GroupList = -1;
    }
    m_ShotOrder.Remove(shot);
    ++m_ShotsRemoved;
    if (cCharaObj* target = FindCharaByNumber(shot.m_TargetNo))
        target->m_AimedShots.Remove(shot.m_ObjNo);
    m_ShotByNo.Leave(shot.m_ObjNo, &shot);
    return m_ShotList.erase(it);
}

std::list<cItemObj>::iterator cRunningStage::RemoveItem(std::list<cItemObj>::iterator it)
{
    if (it->m_ObjNo >= m_FirstMadeItem) --m_MadeItems;
    for (cListWalk<std::list<cItemObj>>* walk : m_ItemWalks)
        walk->Removing(it);
    return m_ItemList.erase(it);
}

const cRunningStage::SolidList& cRunningStage::Solids()
{
    m_Solids.Tidy();
    return m_Solids;
}

void cRunningStage::ReachedChara(const cNpcObj& chara)
{
    m_Volley.Reached(chara);
    if (chara.m_Def.bSolid) m_VolleySolids.Reached(chara);
}

// From the back: the character asked for is mostly one just added.
CharaList::iterator cRunningStage::CharaNode(const cCharaObj& chara)
{
    // Returns the list's end when the character is not in it.
    for (auto it = m_CharaList.end(); it != m_CharaList.begin();)
        if (&*--it == &chara) return it;
    return m_CharaList.end();
}

namespace {

bool OutOfLife(const cCharaObj& chara)
{
    return chara.m_Vanish || chara.m_Hp <= 0;
}

} // namespace

void cRunningStage::WatchLife(cCharaObj& chara)
{
    // The player is never watched, and neither is a character not placed in a stage.
    if (chara.m_IsPlayer || !OutOfLife(chara)) return;
    // Rare: only a change that takes a character out of life asks.
    auto* npc = dynamic_cast<cNpcObj*>(&chara);
    if (npc && npc->m_Place.stage) npc->m_Place.stage->Watch(*npc);
}

void cRunningStage::Watch(cNpcObj& chara)
{
    // Each character enters the watch only once. SkipToOutOfLife clears the flag when it drops the
    // entry.
    if (chara.m_Place.lifeWatched) return;
    chara.m_Place.lifeWatched = true;
    m_LifeWatch.emplace(chara.m_Place.rank, chara.m_Place.node);
}

void cRunningStage::SkipToOutOfLife(cListWalk<CharaList>& walk)
{
    if (walk.Done()) return;
    // When the sampled check is due, with at least 64 or the list size given, every character out
    // of life must already be in the watch.
    if (m_LifeWatchCheck.Due(std::max<std::int64_t>(64, std::ssize(m_CharaList))))
        for (const cNpcObj& chara : m_CharaList)
            if (OutOfLife(chara) && !chara.m_Place.lifeWatched)
                cSampledCheck::Fail("A character left life unseen by the life check's watch");
    std::int64_t steps = 0;
    auto it = m_LifeWatch.lower_bound(walk->m_Place.rank);
    // From the walk's rank on, entries that are back in life are dropped and unflagged, and the
    // first one still out of life stays. Say the watch holds ranks 3, 7 and 9 and the walk is at
    // 5: 7 has recovered and 9 has 0 hit points, so 7 is dropped and the walk skips to 9. Entries
    // before the walk's rank are left as they are.
    for (; it != m_LifeWatch.end(); it = m_LifeWatch.erase(it)) {
        ++steps;
        cNpcObj& chara = *it->second;
        if (OutOfLife(chara)) break;
        chara.m_Place.lifeWatched = false;
    }
    CountObjectSteps(steps);
    walk.SkipTo(it == m_LifeWatch.end() ? m_CharaList.end() : it->second);
}

int cRunningStage::KillObject(cCharaObj& chara)
{
    // Operator 0 gives 2 without killing, and a character already dying gives 0.
    if (chara.m_Operator == 0) return 2;
    if (chara.m_Dying) return 0;
    return chara.KillChara();
}

int cRunningStage::HandleFatalHit(cCharaObj& chara)
{
    const int result = KillObject(chara);
    // A result of 1 ends the stage as cleared. On 2, the first player takes the kill with sound 8,
    // and if that kill returns 1 the stage is also cleared.
    if (result == 1) {
        ScenePrepareResults();
        ScenePhase(PHASE_CLEAR, 0);
    } else if (result == 2 && !Player.empty()) {
        WorldServices().PlaySe(8);
        if (Player.front().KillChara() == 1) {
            ScenePrepareResults();
            ScenePhase(PHASE_CLEAR, 0);
        }
    }
    return result;
}

BlockCell& cRunningStage::OutsideCell()
{
    // There is one shared cell, reset on each call, so a reference kept from an earlier call sees
    // the reset too.
    m_OutsideCell.Reset();
    return m_OutsideCell;
}

int cRunningStage::CellIndex(const BlockCell* cell) const
{
    // Returns -1 for null, for an empty map, or for a cell outside the map; otherwise the cell's
    // index in m_BlockMap.
    if (!cell || m_BlockMap.empty()) return -1;
    const BlockCell* first = m_BlockMap.data();
    if (cell < first || cell >= first + m_BlockMap.size()) return -1;
    return static_cast<int>(cell - first);
}

bool cRunningStage::BlockCondsHold(BlockCell& cell)
{
    return TestBlockConds(cell) != 0;
}
