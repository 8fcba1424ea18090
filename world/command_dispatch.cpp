// The two tables of the character command kinds, the dispatcher, and the
// start handlers of the movement kinds.

#include "world/commands.h"

#include <algorithm>
#include <cmath>

#include "core/saturate.h"
#include "data/ed_flow.h"
#include "world/chara_obj.h"
#include "world/command_move.h"
#include "world/command_object.h"
#include "world/command_status.h"
#include "world/running_stage.h"
#include "world/status_ops.h"
#include "world/sub_steps.h"
#include "world/trunc.h"
#include "world/world_services.h"

namespace {

// Kinds 0 and 1: the command only waits its duration.
int ExecNothing(cCharaObj&, cCommandRun&)
{
    // Returns 0, the same value RunCharaCommand gives for a missing command or an unknown kind.
    return 0;
}

// The instant kinds 22 to 36 run their body with the command once per sub-step.
template <int (*Body)(cCharaObj&, const cEdCommand&)>
int ExecBody(cCharaObj& chara, cCommandRun& run)
{
    // One instance per body function, so every entry of the table has the same signature. A null
    // command gives 0 without calling the body.
    return run.m_Command ? Body(chara, *run.m_Command) : 0;
}

// Kind 22 wraps ExecStatusOperation with the same null check as ExecBody.
int ExecStatusOperationCommand(cCharaObj& chara, cCommandRun& run)
{
    return run.m_Command ? ExecStatusOperation(chara, *run.m_Command) : 0;
}

} // namespace

// Indexed by m_Kind: the entry at position k runs kind k. The list runs from ExecNothing for kinds
// 0 and 1 to RunCode for kind 36.
const CharaCommandProc g_CharaCommandProc[kCharaCommandKinds] = {
    ExecNothing,
    ExecNothing,
    ExecStraightMove,
    ExecGroundTurnBack,
    ExecCircleMove,
    ExecChargeMove,
    ExecHomingMove,
    ExecAvoidMove,
    ExecDisableMove,
    ExecTurn,
    ExecJump,
    ExecShot,
    ExecSword,
    ExecBlockSummon,
    ExecCharaSummon,
    ExecItemSummon,
    ExecFlowOperation,
    ExecStageClear,
    ExecGameWait,
    ExecMessage,
    ExecWarp,
    ExecSetTarget,
    ExecStatusOperationCommand,
    ExecBody<StatusOperation2>,
    ExecBody<GetItem>,
    ExecBody<ChangeGraphic>,
    ExecBody<ChangeAnimeSet>,
    ExecBody<RunAnime>,
    ExecBody<ShowEffect>,
    ExecBody<RunCharaEffect>,
    ExecBody<RunScrEffect>,
    ExecBody<ShowPicture>,
    ExecBody<ChangeScreenColour>,
    ExecBody<ChangeBackground>,
    ExecBody<PlaySoundCommand>,
    ExecBody<PlayBgmCommand>,
    ExecBody<RunCode>,
};

// Parallel to g_CharaCommandProc. Only kinds 2 to 7 and 10 have a start handler; kinds 3 and 7
// share StartDistanceMove, and kind 5 uses StartOffsetMove. A null entry has to be checked before
// it is called.
const CharaCommandStartProc g_CharaCommandStartProc[kCharaCommandKinds] = {
    nullptr,         nullptr,         StartStraightMove, StartDistanceMove, StartCircleMove,
    StartOffsetMove, StartHomingMove, StartDistanceMove, nullptr,           nullptr,
    StartJump,       nullptr,         nullptr,           nullptr,           nullptr,
    nullptr,         nullptr,         nullptr,           nullptr,           nullptr,
    nullptr,         nullptr,         nullptr,           nullptr,           nullptr,
    nullptr,         nullptr,         nullptr,           nullptr,           nullptr,
    nullptr,         nullptr,         nullptr,           nullptr,           nullptr,
    nullptr,         nullptr,
};

int RunCharaCommand(cCharaObj& chara, cCommandRun& run)
{
    // A missing command, or a kind outside the table, gives 0 instead of indexing past the table.
    if (!run.m_Command) return 0;
    const int kind = run.m_Command->m_Kind;
    if (kind < 0 || kind >= kCharaCommandKinds) return 0;
    return g_CharaCommandProc[kind](chara, run);
}

void PlayCommandSound(const cCharaObj& chara, const cEdCommand& command)
{
    // The sound plays unless it is marked as on-screen only and the character is off screen.
    if (!command.m_SoundOnScreen || chara.m_OnScreen) WorldDataSe(command.m_Sound);
}

int CommandParam(const cEdCommand& command, int i)
{
    // An index outside the parameters reads 0. For example, StartJump's parameter 2 on a command
    // with two parameters gives height 0.
    return i >= 0 && static_cast<std::size_t>(i) < command.m_Params.size()
               ? command.m_Params[static_cast<std::size_t>(i)]
               : 0;
}

void CountTenth(cCommandRun& run)
{
    // m_Repeat wraps to 0 after reaching 6 × sub-steps, so with 4 sub-steps it counts 0 to 23.
    if (++run.m_Repeat >= 6 * StageSubSteps()) run.m_Repeat = 0;
}

namespace {

// base + step x copy number, in 64 bits.
std::int64_t PerCopy(int base, int step, int copyNo)
{
    // Computed in 64 bits so that a large step times copy number cannot overflow before the
    // callers saturate or clamp it.
    return std::int64_t{base} + std::int64_t{step} * copyNo;
}

// The target offsets of a movement part, negated on the axes it mirrors
// for a character facing right.
void SetTargetOffsets(cCommandRun& run, const cEdMove& move, int facing)
{
    // The target cell is counted in units of 32 plus the fine offset. For example, m_TargetX 3
    // with m_OffsetX 5 gives 101, or -101 when mirrored for facing 1.
    std::int64_t x = std::int64_t{move.m_TargetX} * 32 + move.m_OffsetX;
    std::int64_t y = std::int64_t{move.m_TargetY} * 32 + move.m_OffsetY;
    if (facing == 1 && move.m_MirrorX) x = -x;
    if (facing == 1 && move.m_MirrorY) y = -y;
    run.m_OffsetX = SaturateToInt32(x);
    run.m_OffsetY = SaturateToInt32(y);
}

void ApplyTiming(cCharaObj& chara, cCommandRun& run, const cEdCommand& command)
{
    // SetMoveTiming runs only for a non-zero calculation mode; mode 0 leaves the run's timing
    // untouched here.
    if (command.m_Move && command.m_Move->m_CalcMode != 0)
        run.SetMoveTiming(command, chara.m_CopyNo);
}

} // namespace

void StartStraightMove(cCharaObj& chara, cCommandRun& run, int facing)
{
    if (!run.m_Command || !run.m_Command->m_Move) return;
    const cEdMove& move = *run.m_Command->m_Move;
    // Example: base 30, step 10 and copy 2 give 50, or 310 when mirrored. An angle of 0 mirrors to
    // 360, which the modulo then brings back to 0. A negative angle is kept as it is.
    std::int64_t angle = PerCopy(move.m_Angle, move.m_AngleStep, chara.m_CopyNo);
    if (move.m_AngleMirror && facing == 1) angle = 360 - angle;
    if (angle >= 360) angle %= 360;
    run.m_Angle = SaturateToInt32(angle);
    if (move.m_TargetMode == 1) SetTargetOffsets(run, move, facing);
    ApplyTiming(chara, run, *run.m_Command);
}

void StartDistanceMove(cCharaObj& chara, cCommandRun& run, int)
{
    if (run.m_Command) ApplyTiming(chara, run, *run.m_Command);
}

void StartCircleMove(cCharaObj& chara, cCommandRun& run, int facing)
{
    if (!run.m_Command || !run.m_Command->m_Move) return;
    const cEdMove& move = *run.m_Command->m_Move;
    // Every angle and radius below is scaled by the stage's sub-step count b.
    const int b = StageSubSteps();
    const int copy = chara.m_CopyNo;
    int c = 0;
    if (facing == 1) {
        // Senses 0 and 1 turn the other way round for a mirrored circle.
        if (move.m_MirrorX) {
            // XOR with 1 swaps senses 0 and 1 and leaves higher senses alone. Mirroring on both
            // axes swaps twice, so the sense ends unchanged while c is still 180.
            if (run.m_Dir <= 1) run.m_Dir ^= 1;
            c = 180;
        }
        if (move.m_MirrorY && run.m_Dir <= 1) run.m_Dir ^= 1;
    }
    // The radius is clamped to 0 to kMaxCircleRadiusHbl before it is scaled by 16 × b.
    const std::int64_t radius = std::clamp<std::int64_t>(
        PerCopy(move.m_Radius, move.m_RadiusStep, copy), 0, kMaxCircleRadiusHbl);
    run.m_Radius = SaturateToInt32(radius * 16 * b);
    // Example: angle 0, distance 90, b 2 and c 180 give a start of 360 and an end of 540.
    const std::int64_t start = (c + PerCopy(move.m_Angle, move.m_AngleStep, copy)) * b;
    const std::int64_t end = (c + PerCopy(move.m_Distance, move.m_DistanceStep, copy)) * b;
    run.m_Start = SaturateToInt32(start);
    run.m_End = SaturateToInt32(end);
    // The sign is chosen by comparing the base fields m_Distance and m_Angle, not the per-copy
    // values; in the example the span is 180.
    const double span =
        static_cast<double>(move.m_Distance > move.m_Angle ? end - start : start - end);
    // A division by a zero duration or speed leaves the value as it was.
    if (move.m_CalcMode == 0) {
        // Mode 0 derives the speed from the duration: a span of 180, a duration of 30 and b 2 give
        // 3.0. Mode 1 derives the duration from the speed, as an absolute value truncated to an
        // integer.
        if (run.m_Duration != 0) run.m_Speed = span / run.m_Duration / b;
    } else if (move.m_CalcMode == 1) {
        if (run.m_Speed != 0) run.m_Duration = TruncToInt(std::fabs(span / run.m_Speed / b));
    }
}

void StartOffsetMove(cCharaObj& chara, cCommandRun& run, int facing)
{
    if (!run.m_Command || !run.m_Command->m_Move) return;
    SetTargetOffsets(run, *run.m_Command->m_Move, facing);
    ApplyTiming(chara, run, *run.m_Command);
}

void StartHomingMove(cCharaObj& chara, cCommandRun& run, int facing)
{
    // StartOffsetMove sets the offsets and timing first. The homing interval is then taken from
    // the per-copy radius fields times the sub-step count.
    StartOffsetMove(chara, run, facing);
    if (!run.m_Command || !run.m_Command->m_Move) return;
    const cEdMove& move = *run.m_Command->m_Move;
    run.m_Interval = SaturateToInt32(PerCopy(move.m_Radius, move.m_RadiusStep, chara.m_CopyNo) *
                                     StageSubSteps());
}

void StartJump(cCharaObj& chara, cCommandRun& run, int)
{
    if (!run.m_Command) return;
    const int height = CommandParam(*run.m_Command, 2);
    // The jump height comes from the command's parameter 2.
    run.m_Speed = chara.JumpSpeedHbl(height);
    // The jump lasts its rise: the time written in the command is replaced
    // for this run (the flows stay as read, shared by the characters of a kind).
    const int time = std::clamp(chara.JumpTime(height), -32768, 32767);
    run.m_Time = static_cast<std::int16_t>(time);
    run.m_Duration = SaturateToInt32(std::int64_t{time} * StageSubSteps() * 6);
}
