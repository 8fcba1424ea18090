// The play phase: each frame reads or replays the player's input, counts
// the play time and the time limit, then advances the world in sub-steps,
// each in a fixed order: activity, life timers, contacts, saved positions
// and the view; the solid characters, the player, the other characters,
// the shots, the removal areas, block items, hits and item pick-up. A
// death or a clear ends the frame at once, without drawing.

#include "scenes/game_play.h"

#include <algorithm>

#include "core/checked_access.h"
#include "core/err_log.h"
#include "core/saturate.h"
#include "core/timer.h"
#include "data/ed_save_data.h"
#include "data/ed_stage.h"
#include "data/ed_system.h"
#include "data/replay_log.h"
#include "world/activity.h"
#include "world/block_collision.h"
#include "world/hit_checks.h"
#include "world/input_state.h"
#include "world/items_blocks.h"
#include "world/play_screen.h"
#include "world/solid_charas.h"
#include "world/trace.h"
#include "world/work_meter.h"
#include "world/world_services.h"

namespace {

// Upper bound of m_PlayTime; once it is reached TickPlayTime also stops counting m_PlayFrames.
constexpr std::int32_t kMaxPlayTime = 599999;

// True when the character touches both sides of one axis, left and right or up and down; the
// player and non-solid characters are killed as crushed on it.
bool BothContactsOfAnAxis(const cCharaObj& chara)
{
    return (chara.m_ContactL && chara.m_ContactR) || (chara.m_ContactU && chara.m_ContactD);
}

} // namespace

// Draws only after a frame that ran all its sub-steps; stop, pause, a replay key, an empty player
// list, a replay restart, a time-out, a death or a clear leave the frame undrawn.
void cGamePlay::PhasePlay()
{
    if (StepPlayFrame()) DrawPlayScreen(1, 0, 1, 1);
}

// The checks run in a fixed order before input is read; true only when every sub-step ran. The
// replay is checked or recorded after the world step even when that step ended in a death or a
// clear, but not when input was refused.
bool cGamePlay::StepPlayFrame()
{
    if (m_StopFlag) {
        WorldServices().RequestClose();
        return false;
    }
    if (CheckPauseKey()) {
        // The pause phase starts from its first sub-state.
        m_SubState = 0;
        m_Phase = PHASE_PAUSE;
        return false;
    }
    if (WorldServices().CheckReplayKeys()) return false;
    // Every later step works on Player.front(), which needs at least one player.
    if (Player.empty()) return false;
    if (!ReadFrameInput()) return false;
    const bool whole = StepWorld();
    if (m_PlayMode == kPlayModeReplay)
        m_ReplayCheck.Played(g_ReplayLog, *this, g_Stage.strFileName);
    else if (g_System.bRecordReplay)
        cReplayCheck::Recorded(g_ReplayLog, *this);
    return whole;
}

bool cGamePlay::StepWorld()
{
    TickPlayTime();
    // TickTimeLimit(-1) takes one off the limit on its counted calls; a time-out kills only a
    // player not already dying, and no sub-step runs that frame.
    if (TickTimeLimit(-1) == 1 && !Player.front().m_Dying) {
        PlayerDeath(nullptr, "time up");
        return false;
    }
    // The computer characters' flags are cleared by the first sub-step's
    // activity update.
    Player.front().ResetFlowStepFlags();
    return RunSubSteps();
}

// Returns false only in playback when the log reports its end, after sending play back to the
// stage start. In live play the direction and button locks and the button hold filter the keys
// before the history, the edges and the recording, so the log holds what the game acts on.
bool cGamePlay::ReadFrameInput()
{
    InputState& input = VecAt(g_InputState, 0);
    const cPlayerObj& player = Player.front();
    if (m_PlayMode != kPlayModeReplay) {
        if (player.m_DirLock) ClearDirection(input);
        if (player.m_ButtonLock) ClearButtons(input);
        // Releasing every button ends the hold; while it is on, pressed buttons are cleared.
        if (input.m_ButtonBits == 0)
            m_HoldButtons = 0;
        else if (m_HoldButtons)
            ClearButtons(input);
        PushKeyHistory(input);
        UpdateKeyEdges(input);
        if (g_System.bRecordReplay) g_ReplayLog.Record(input.m_DirBits, input.m_ButtonBits);
        return true;
    }
    // In playback the live keys are wiped first, so only the logged bits reach the game.
    ClearDirection(input);
    ClearButtons(input);
    std::uint16_t direction = 0;
    std::uint16_t buttons = 0;
    // When Next returns true no input is given: the progress goes back to the stage start and the
    // start phase runs again.
    if (g_ReplayLog.Next(direction, buttons)) {
        g_Progress.RestoreStageStart(1, m_PlayKind, m_DirectStart);
        SetStage(1, 1);
        m_Phase = PHASE_START;
        return false;
    }
    input.m_DirBits = direction;
    input.m_ButtonBits = buttons;
    // The log carries only the bits, so the direction code is derived from them here.
    input.m_DirCode = DirCode(direction);
    PushKeyHistory(input);
    UpdateKeyEdges(input);
    return true;
}

// Play time is frames times 100 over 60, worked in 64 bits so the product cannot overflow: after
// 90 frames it is 150, and it stops at kMaxPlayTime.
void cGamePlay::TickPlayTime()
{
    if (m_PlayTime >= kMaxPlayTime) return;
    ++m_PlayFrames;
    m_PlayTime = std::min<std::int32_t>(
        static_cast<std::int32_t>(std::int64_t{m_PlayFrames} * 100 / 60), kMaxPlayTime);
}

// Returns 1 only on a time-out. With no limit, or on a call CountEvery(1, 60) does not pass,
// nothing changes and 0 comes back. The sum saturates to the int32 range, then is held to 0..999:
// 1 with change -1 becomes 0 and gives 1; 999 with +5 stays 999.
int cGamePlay::TickTimeLimit(int change)
{
    if (m_NoTimeLimit) return 0;
    if (!CountEvery(1, 60)) return 0;
    // The limit comes from the stage file: any limit at or below 0 is a time-out.
    m_TimeLeft = SaturateToInt32(std::int64_t{m_TimeLeft} + change);
    if (m_TimeLeft > 999) {
        m_TimeLeft = 999;
        return 0;
    }
    if (m_TimeLeft <= 0) {
        m_TimeLeft = 0;
        return 1;
    }
    return 0;
}

// Callers return false right after, so no later step of the frame runs on the cleared stage.
void cGamePlay::StageCleared()
{
    ScenePrepareResults();
    ScenePhase(PHASE_CLEAR, 0);
}

// logLine, when given, goes to the error log and what names the cause for the trace; when
// KillChara returns 1 the death becomes a clear.
void cGamePlay::PlayerDeath(const char* logLine, const char* what)
{
    cPlayerObj& player = Player.front();
    if (logLine) ErrLogF("%s", logLine);
    TraceDeath(player, what);
    WorldServices().PlaySe(8);
    if (player.KillChara() == 1) StageCleared();
}

// Returns 1 when the frame must end: the player has no hit points left, or the fatal hit of a
// character out of life gives a nonzero result.
int cGamePlay::CheckPlayerLife()
{
    cPlayerObj& player = Player.front();
    if (player.m_Hp <= 0) {
        WorldServices().PlaySe(8);
        if (player.KillChara() == 1) StageCleared();
        return 1;
    }
    // The characters in life would be passed over: the walk visits only
    // those out of life.
    auto walk = WalkCharas();
    for (SkipToOutOfLife(walk); !walk.Done(); walk.Next(), SkipToOutOfLife(walk)) {
        cNpcObj& chara = *walk;
        // A vanished character is erased without its fatal hit being handled.
        if (chara.m_Vanish) {
            EraseChara(walk.Node());
            continue;
        }
        const int r = HandleFatalHit(chara);
        // With bKeepDefeated the character stays and sounds unless the fatal hit gives 1, which
        // erases it; without it the character is always erased.
        if (g_System.bKeepDefeated) {
            if (r == 1) {
                EraseChara(walk.Node());
                return 1;
            }
            WorldServices().PlaySe(9);
            if (r) return 1;
        } else {
            EraseChara(walk.Node());
            if (r) return 1;
        }
    }
    return 0;
}

// Runs g_Stage.nSubSteps sub-steps, numbered from 1 in m_SubStepNo and counted across frames in
// m_SubStepTotal; with 0 or fewer none runs and true comes back. False means a step ended the
// frame.
bool cGamePlay::RunSubSteps()
{
    cPlayerObj& player = Player.front();
    for (int i = 1; i <= g_Stage.nSubSteps; ++i) {
        m_SubStepNo = i;
        ++m_SubStepTotal;
        NoteSubStepStart(*this);
        player.UpdateHitProtection();
        // The computer characters' own start of the sub-step rides on the
        // activity update's walk over them (each walk over them all costs
        // the cache misses of a few hundred large objects): on the first,
        // the frame's clearing of their flows' flags; the life timers while
        // the player lives, then for those that stay the protection
        // count-down, the contacts and the saved position.
        const bool livesRun = !player.m_Dying;
        UpdateActivity(ShotActivity::kInShotStep,
                       livesRun ? CharaStart::kLifeAndHousekeeping : CharaStart::kHousekeeping,
                       i == 1 ? FlowFlags::kReset : FlowFlags::kKeep);
        // Its lifetime is one pass of the loop, so its destructor runs at the end of each
        // sub-step, early returns included.
        const cShotActivitySettler settleShots(*this);
        // Item lives count down only while the player lives, and kNoLife items never expire; an
        // item with life 2 is removed on the third such sub-step, when it drops below 0.
        if (livesRun)
            for (auto walk = WalkItems(); !walk.Done(); walk.Next())
                if (walk->m_Life != kNoLife && --walk->m_Life < 0) RemoveItem(walk.Node());
        // Contacts, position, facing and last block are noted before anything moves, so the moves
        // start from clean contacts and RestorePosition can go back.
        player.ClearContacts();
        player.SavePosition();
        player.RememberFacing();
        player.RememberLastBlock();
        m_ScrollX.Step();
        m_ScrollY.Step();
        // A dying player stops the solid characters, the player and the other characters, while
        // shots still move. Solid characters go first, so the player and the others meet them
        // where they stand this sub-step.
        if (!player.m_Dying && !StepSolidCharas()) return false;
        if (!player.m_Dying && !StepPlayer()) return false;
        if (!player.m_Dying && !StepOtherCharas()) return false;
        StepShots();
        // Removal areas apply once per frame, on the first sub-step.
        if (i == 1 && !player.m_Dying) ApplyRemovalAreas();
        // Block items, hits and item pick-up, each ending the frame on an outcome.
        int (*const checks[])(cPlayerObj&) = {TakeBlockItem,
                                              [](cPlayerObj&) { return CheckHits(); }, PickUpItems};
        // Outcome 1 clears the stage and 2 kills the player; a dying player skips the remaining
        // checks.
        for (auto check : checks) {
            if (player.m_Dying) break;
            const int r = check(player);
            if (r == 1) {
                StageCleared();
                return false;
            }
            if (r == 2) {
                PlayerDeath(nullptr, "hit or item");
                return false;
            }
        }
        TraceSubStep(*this);
    }
    return true;
}

// Handles a character whose flows ended; false means the frame must end. With bKeepDefeated a
// result of 1 erases it and ends the frame, and any other leaves it to play its death; without it
// the character is always erased. The frame goes on only when the fatal hit gives 0.
bool cGamePlay::FlowsEndedChara(cListWalk<CharaList>& walk)
{
    const int r = HandleFatalHit(*walk);
    if (g_System.bKeepDefeated) {
        if (r == 1) {
            EraseChara(walk.Node());
            return false;
        }
        // The character stays and plays its death.
        WorldServices().PlaySe(9);
        return r == 0;
    }
    EraseChara(walk.Node());
    return r == 0;
}

// The sound plays for every kill. The character is erased only when the fatal hit gives 1, which
// also ends the frame; otherwise it stays, and the frame goes on only on 0.
bool cGamePlay::KilledChara(cListWalk<CharaList>& walk)
{
    WorldServices().PlaySe(9);
    const int r = HandleFatalHit(*walk);
    if (r == 1) {
        EraseChara(walk.Node());
        return false;
    }
    return r == 0;
}

bool cGamePlay::StepSolidCharas()
{
    // The activity update just found whether any would be stepped: the walk
    // over every character is spared when none would.
    if (!m_SolidMayAct) return true;
    const cVolleyWalk volleys(m_Volley, m_VolleySolids);
    for (auto walk = WalkCharas(); !walk.Done(); walk.Next()) {
        cNpcObj& chara = *walk;
        // Only solid characters that are alive, present and acting are stepped.
        if (!chara.m_Def.bSolid || chara.m_Dying || !chara.m_Present || !chara.m_Acting) continue;
        ReachedChara(chara);
        chara.FireFlows(0);
        if (chara.RunFlows(0)) {
            if (!FlowsEndedChara(walk)) return false;
            continue;
        }
        if (m_LifeCheck && CheckPlayerLife()) return false;
        // The life check may have removed this character.
        if (walk.Done() || &*walk != &chara) continue;
        // MoveX 4 or MoveY 8 removes the character; a block collision of 2 on either axis or MoveY
        // 7 kills it, and a kill wins over a removal. The Y collision is called before kill is
        // tested, so it runs even on a character already marked.
        bool kill = false;
        bool remove = chara.MoveX() == 4;
        kill = CollideBlocksX(chara) == 2;
        chara.ApplyCharaGravity();
        const int y = chara.MoveY();
        kill = kill || y == 7;
        remove = remove || y == 8;
        kill = CollideBlocksY(chara) == 2 || kill;
        if (kill) {
            if (!KilledChara(walk)) return false;
        } else if (remove) {
            EraseChara(walk.Node());
        } else {
            // Knockback decays only for a character that stays.
            chara.DecayKnockbackX();
            chara.DecayKnockbackY();
        }
    }
    return true;
}

// Returns false once the player dies or the stage ends. Flows run first, then the clear request (1
// clear, 2 death), the life check and the block effect, then the carry of a rider, the X move,
// gravity and the Y move, with screen clamps before and after each block collision.
bool cGamePlay::StepPlayer()
{
    cPlayerObj& player = Player.front();
    player.FireFlows(0);
    if (player.RunFlows(0)) {
        PlayerDeath(nullptr, "flows");
        return false;
    }
    if (m_ClearRequest == 1) {
        StageCleared();
        return false;
    }
    if (m_ClearRequest == 2) {
        PlayerDeath(nullptr, "request");
        return false;
    }
    if (m_LifeCheck && CheckPlayerLife()) return false;
    const int effect = ApplyBlockEffect(player);
    if (effect == 1) {
        StageCleared();
        return false;
    }
    if (effect == 2) {
        PlayerDeath(nullptr, "block effect");
        return false;
    }
    if (player.m_Riding) CarryRider(player, m_CharaList);
    // The reason goes both to the error log and to the trace.
    auto die = [this](const char* reason) {
        PlayerDeath(reason, reason);
        return false;
    };
    player.MoveX();
    ClampToScreenX(player);
    if (CollideBlocksX(player) == 2) return die("Dead 1");
    ClampToScreenX(player);
    player.ApplyCharaGravity();
    if (player.MoveY() == 7) return die("Dead 2");
    if (ClampToScreenY(player) == 2) return die("Dead 3");
    if (CollideBlocksY(player) == 2) return die("Dead 4");
    if (ClampToScreenY(player) == 2) return die("Dead 5");
    // Logs the four contacts and puts the player back at the saved position before the crush
    // death.
    auto crushed = [&player](const char* reason) {
        ErrLogF("Player[P1].LRUD = %d,%d,%d,%d", player.m_ContactL, player.m_ContactR,
                player.m_ContactU, player.m_ContactD);
        player.RestorePosition();
        return reason;
    };
    if (BothContactsOfAnAxis(player) && player.m_CrushGrace == 0) return die(crushed("Dead SP"));
    // The grace is read once here for the solid-character and block-crush checks; the last crush
    // test reads it again. CollideSolidCharas runs before the dying test, so it is always called.
    const bool graceless = player.m_CrushGrace == 0;
    if (CollideSolidCharas(player, m_CharaList) == 2 && !player.m_Dying && graceless)
        return die("Dead 6");
    // The X crush check runs only with a side contact, and the Y one only with a top or bottom
    // contact.
    if ((player.m_ContactL || player.m_ContactR) && CheckBlockCrushX(player) == 2 &&
        !player.m_Dying && graceless)
        return die("Dead 7");
    if ((player.m_ContactU || player.m_ContactD) && CheckBlockCrushY(player) == 2 &&
        !player.m_Dying && graceless)
        return die("Dead 8");
    if (BothContactsOfAnAxis(player) && player.m_CrushGrace == 0) return die(crushed("Dead 9"));
    player.DecayKnockbackX();
    player.DecayKnockbackY();
    return true;
}

// Steps the non-solid characters after the solid ones have moved. A vanished character whose flows
// ended is erased without its fatal hit. Besides the kills of the solid step, a collision with a
// solid character kills it, as does touching both sides of an axis after CheckBlockCrushes.
bool cGamePlay::StepOtherCharas()
{
    const cVolleyWalk volleys(m_Volley, m_VolleySolids);
    for (auto walk = WalkCharas(); !walk.Done(); walk.Next()) {
        cNpcObj& chara = *walk;
        if (chara.m_Def.bSolid || chara.m_Dying || !chara.m_Present || !chara.m_Acting) continue;
        ReachedChara(chara);
        chara.FireFlows(0);
        if (chara.RunFlows(0)) {
            if (chara.m_Vanish) {
                EraseChara(walk.Node());
                continue;
            }
            if (!FlowsEndedChara(walk)) return false;
            continue;
        }
        if (m_LifeCheck && CheckPlayerLife()) return false;
        if (walk.Done() || &*walk != &chara) continue;
        if (chara.m_Riding) CarryRider(chara, m_CharaList);
        bool remove = chara.MoveX() == 4;
        bool kill = CollideBlocksX(chara) == 2;
        chara.ApplyCharaGravity();
        const int y = chara.MoveY();
        kill = kill || y == 7;
        remove = remove || y == 8;
        kill = CollideBlocksY(chara) == 2 || kill;
        kill = CollideSolidCharas(chara, m_CharaList) == 2 || kill;
        CheckBlockCrushes(chara);
        if (BothContactsOfAnAxis(chara) || kill) {
            if (!KilledChara(walk)) return false;
        } else if (remove) {
            EraseChara(walk.Node());
        } else {
            chara.DecayKnockbackX();
            chara.DecayKnockbackY();
        }
    }
    return true;
}

void cGamePlay::StepShots()
{
    // Shots are told whether this is the frame's first sub-step.
    StepShotList(*this, m_SubStepNo == 1);
}

// Area 0 removes non-solid characters and area 1 solid ones, each only when alive and present;
// area 2 removes items with no such test. Each kind acts only while its m_RemoveAreaOn flag is
// set.
void cGamePlay::ApplyRemovalAreas()
{
    for (int kind = 0; kind < 2; ++kind) {
        if (!m_RemoveAreaOn[kind]) continue;
        const bool solid = kind == 1;
        const cAreaBounds area(g_Stage.Areas[kind]);
        for (auto walk = WalkCharas(); !walk.Done(); walk.Next())
            if ((walk->m_Def.bSolid != 0) == solid && !walk->m_Dying && walk->m_Present &&
                walk->IsOutsideArea(area))
                EraseChara(walk.Node());
    }
    if (m_RemoveAreaOn[2]) {
        const cAreaBounds area(g_Stage.Areas[2]);
        for (auto walk = WalkItems(); !walk.Done(); walk.Next())
            if (walk->IsOutsideArea(area)) RemoveItem(walk.Node());
    }
}
