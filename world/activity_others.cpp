// The activity of the computer characters, the items and the shots.

#include "world/activity.h"

#include <list>
#include <utility>
#include <vector>

#include "core/ask_ahead.h"
#include "world/conditions.h"
#include "world/running_stage.h"

namespace {

// Each pass is a function of its own: its loop has the registers to itself
// (the shots' loop keeps the view's bounds in them instead of reloading
// them per shot).

// What the walk reads of a character beyond its first fields: its flows'
// runs, in storage of their own, and its exclusion flags, which it clears
// on a frame's first sub-step. Asked for one character on, the walk's one
// look-ahead: the request for the runs reads where they lie from the
// character itself, so a character further on would wait for it here.
// Asking for characters' own fields further on as well made no difference
// that bench_world_step could measure.
[[gnu::always_inline]] inline void AskForFlowFlags(const cNpcObj& c)
{
    __builtin_prefetch(c.m_FlowRuns.data());
    __builtin_prefetch(c.m_FlowExclStarted.data());
}

// One walk: each character's presence, then at once its activity, which
// reads nothing of the others but the area switches, while no presence test
// reads what an activity test writes (the activity flags, the range skips,
// the screen box). A character whose activity reads an area switch waits
// until the walk ends, so that every switch raised by a character in range
// counts for it in the same sub-step.
//
// With a start, each character's own start of the sub-step follows in the
// same walk; those whose life ran out are listed in `expired`. The walk
// also notes whether a solid character acts (m_SolidMayAct).
[[gnu::noinline]] void FindActiveCharas(cRunningStage& stage, const cScreenView view,
                                        CharaStart start, FlowFlags flows,
                                        std::vector<CharaList::iterator>& expired)
{
    // Never destroyed: a thread may use it while the process exits.
    static auto& waiting = *new std::vector<cNpcObj*>;
    waiting.clear();
    bool solidActs = false;
    auto activate = [&stage, &solidActs](cNpcObj& chara) {
        chara.m_Acting = chara.m_Present && chara.TestActivation(stage.m_FlowFlags) ? 1 : 0;
        solidActs = solidActs || (chara.m_Acting && chara.m_Def.bSolid && !chara.m_Dying);
    };
    for (auto it = stage.m_CharaList.begin(); it != stage.m_CharaList.end(); ++it) {
        if (const cNpcObj* next = AskAheadInList(std::as_const(stage.m_CharaList), it, 1))
            AskForFlowFlags(*next);
        cNpcObj& chara = *it;
        if (TestCharaConds(chara)) {
            chara.m_Present = 1;
            chara.m_OnScreen = view.Shows(chara);
            chara.TestInRange(stage.m_FlowFlags);
        } else {
            chara.m_Present = 0;
            chara.m_OnScreen = 0;
        }
        if (chara.m_Def.bAreaSwitch)
            waiting.push_back(&chara);
        else
            activate(chara);
        if (flows == FlowFlags::kReset && !chara.m_Dying) chara.ResetFlowStepFlags();
        if (start == CharaStart::kNone) continue;
        if (start == CharaStart::kLifeAndHousekeeping && chara.m_Life != kNoLife &&
            !chara.m_Dying && --chara.m_Life < 0) {
            expired.push_back(it);
            continue;
        }
        chara.UpdateHitProtection();
        chara.ClearContacts();
        chara.SavePosition();
    }
    for (cNpcObj* chara : waiting)
        activate(*chara);
    stage.m_SolidMayAct = solidActs;
}

// A shot coming onto or leaving the screen is a change the hit checks see.
void MarkShotActive(cRunningStage& stage, cShotObj& shot, const cScreenView& view)
{
    shot.m_Present = 1;
    const int onScreen = view.Shows(shot);
    if (shot.m_OnScreen != onScreen) stage.m_ShotChanges.Note(shot);
    shot.m_OnScreen = onScreen;
}

[[gnu::noinline]] void FindPresentShots(cRunningStage& stage, const cScreenView view)
{
    for (cShotObj& shot : stage.m_ShotList)
        MarkShotActive(stage, shot, view);
}

} // namespace

void UpdateOtherActivity(ShotActivity shots, CharaStart start, FlowFlags flows)
{
    cRunningStage& stage = RunStage();
    // Nothing here moves the view.
    const cScreenView view(stage.m_ScrollX.m_Pos, stage.m_ScrollY.m_Pos);
    // Never destroyed: a thread may use it while the process exits.
    static auto& expired = *new std::vector<CharaList::iterator>;
    expired.clear();
    FindActiveCharas(stage, view, start, flows, expired);
    for (cItemObj& item : stage.m_ItemList) {
        item.m_Present = TestItemConds(item);
        item.m_OnScreen = item.m_Present ? view.Shows(item) : 0;
    }
    stage.m_ShotActivityDue = shots == ShotActivity::kInShotStep;
    if (stage.m_ShotActivityDue)
        stage.m_ActivityView = view;
    else
        FindPresentShots(stage, view);
    for (const auto& it : expired)
        stage.EraseChara(it);
}

void TakeDueShotActivity(cRunningStage& stage, cShotObj& shot)
{
    if (shot.m_BornSubStep < stage.m_SubStepTotal)
        MarkShotActive(stage, shot, stage.m_ActivityView);
}

cShotActivitySettler::~cShotActivitySettler()
{
    if (!m_Stage.m_ShotActivityDue) return;
    m_Stage.m_ShotActivityDue = false;
    for (cShotObj& shot : m_Stage.m_ShotList)
        TakeDueShotActivity(m_Stage, shot);
}
