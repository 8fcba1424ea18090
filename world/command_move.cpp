// The movement commands: the speeds they give by direction, angle or point,
// and their executors.

#include "world/command_move.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/ed_command.h"
#include "data/ed_key_cond.h"
#include "world/chara_obj.h"
#include "world/commands.h"
#include "world/running_stage.h"
#include "world/steering.h"
#include "world/sub_steps.h"
#include "world/trunc.h"

namespace {

// Scales each axis of a diagonal so its unit vector has length 1, since 0.7071² + 0.7071² ≈ 1.
constexpr double kInvSqrt2 = 0.7071067811865476;
constexpr double kDegToRad = 0.017453292519943295;

// Codes 0, 1, 4, 5 and 12 are relative, and ResolveDirection turns them into absolute codes 2 to
// 11. Only the absolute codes have entries in kDirs.
enum DirCode : int {
    DIR_FRONT = 0,
    DIR_BACK = 1,
    DIR_LEFT = 2,
    DIR_RIGHT = 3,
    DIR_FRONT_Y = 4,
    DIR_BACK_Y = 5,
    DIR_UP = 6,
    DIR_DOWN = 7,
    DIR_UP_LEFT = 8,
    DIR_DOWN_LEFT = 9,
    DIR_UP_RIGHT = 10,
    DIR_DOWN_RIGHT = 11,
    DIR_INPUT = 12,
};

// Per absolute direction code 2 to 11: the unit speeds of a direction
// (y only for flyers), the base angle of an angled move and the facing asked for.
struct DirInfo {
    int code;
    double ux;
    double uy;
    // Added to a command's angle in SpeedByAngle. With vx = -cos and vy = -sin, 0 gives left, 180
    // right, 90 up and 270 down.
    int baseAngle;
    // 1 asks to face left and 2 to face right; 0 leaves the facing. ApplyMoveFacing maps 1 to
    // m_Facing 0 and 2 to m_Facing 1.
    int request;
};
// FindDir searches this table linearly, and the first entry with a matching code wins.
constexpr DirInfo kDirs[] = {
    {DIR_LEFT, -1, 0, 0, 1},
    {DIR_RIGHT, 1, 0, 180, 2},
    {DIR_UP, 0, -1, 90, 0},
    {DIR_DOWN, 0, 1, 270, 0},
    {DIR_UP_LEFT, -kInvSqrt2, -kInvSqrt2, 45, 1},
    {DIR_DOWN_LEFT, -kInvSqrt2, kInvSqrt2, 315, 1},
    {DIR_UP_RIGHT, kInvSqrt2, -kInvSqrt2, 135, 2},
    {DIR_DOWN_RIGHT, kInvSqrt2, kInvSqrt2, 225, 2},
};

// Returns null for the relative codes 0, 1, 4, 5 and 12 and for unknown values. SpeedByDirection
// then gives zero speeds, and SpeedByAngle uses a base angle of 0.
const DirInfo* FindDir(int code)
{
    for (const DirInfo& info : kDirs)
        if (info.code == code) return &info;
    return nullptr;
}

// Used by ExecAvoidMove, where a diagonal counts for both of its axes: DIR_UP_LEFT passes both
// HasLeft and HasUp.
bool HasLeft(int code)
{
    return code == DIR_LEFT || code == DIR_UP_LEFT || code == DIR_DOWN_LEFT;
}
bool HasRight(int code)
{
    return code == DIR_RIGHT || code == DIR_UP_RIGHT || code == DIR_DOWN_RIGHT;
}
bool HasUp(int code)
{
    return code == DIR_UP || code == DIR_UP_LEFT || code == DIR_UP_RIGHT;
}
bool HasDown(int code)
{
    return code == DIR_DOWN || code == DIR_DOWN_LEFT || code == DIR_DOWN_RIGHT;
}

// The centre of a character's screen box.
double ScreenCentreX(const cCharaObj& c)
{
    // The shift halves the width in whole pixels, so an odd width of 33 adds 16.
    return c.m_ScrLeft + (c.m_PicWidth >> 1);
}
double ScreenCentreY(const cCharaObj& c)
{
    return c.m_ScrTop + (c.m_PicHeight >> 1);
}

cCharaObj* TargetOf(const cCharaObj& chara)
{
    // Null when no character on the stage has this number. The charge, homing and turn commands
    // stop on null.
    return RunStage().FindCharaByNumber(chara.m_TargetNo);
}

// The chase toward a point by the part's axis switches: y alone, both
// axes, or x alone (which wins when both are switched off).
void ChaseTarget(cCharaObj& chara, cCommandRun& run, const cEdMove& move, cCharaObj* target,
                 double x, double y)
{
    if (move.m_NoSpeedX && !move.m_NoSpeedY)
        chara.SteerTowardY(run, target, y, chara.m_ScrollFollow, move.m_Flag61);
    else if (!move.m_NoSpeedX && !move.m_NoSpeedY)
        chara.SteerToward(run, target, x, y, chara.m_ScrollFollow, move.m_Flag61);
    else
        chara.SteerTowardX(run, target, x, chara.m_ScrollFollow, move.m_Flag61);
}

// A move with inertia accelerates the character's inertia by the speeds,
// within the command's limit. Out of line: the common moves stay small.
[[gnu::noinline]] void Accelerate(cCharaObj& chara, double vx, double vy, const cCommandRun& run,
                                  const cEdMove& move)
{
    // Taken as a magnitude, so a negative m_MaxSpeed still bounds both directions.
    const double limit = std::fabs(run.m_MaxSpeed);
    const double turn = FiniteOr(move.m_TurnFactor, 1.0);
    auto accelerate = [limit, turn](double& speed, std::int32_t& decelerate, double v) {
        double amount = cGameObj::FrameToSubStep(v);
        // A push against the current inertia is scaled by the turn factor. A push with the
        // inertia, or any push from rest, resets the deceleration counter instead.
        if ((speed < 0 && v > 0) || (speed > 0 && v < 0))
            amount *= turn;
        else
            decelerate = 0;
        // Inertia is kept within ±limit, so a limit of 0 pins it at 0.
        speed = std::clamp(speed + amount, -limit, limit);
    };
    accelerate(chara.m_InertiaX, chara.m_DecelX, vx);
    accelerate(chara.m_InertiaY, chara.m_DecelY, vy);
}

// The speeds of a straight move, set on its first sub-step: toward its
// target point, at its angle, or in its direction.
[[gnu::noinline]] void StartStraightSpeeds(cCharaObj& chara, cCommandRun& run, const cEdMove& move)
{
    // Target mode 1 takes priority over an angle. An angle of 0 counts as no angle and falls
    // through to SpeedByDirection.
    if (move.m_TargetMode == 1)
        SpeedTowardPoint(chara, run.m_SpeedX, run.m_SpeedY, run.m_FacingRequest, run.m_Speed,
                         run.m_OffsetX, run.m_OffsetY, move, run.m_Remaining);
    else if (run.m_Angle != 0)
        SpeedByAngle(chara, run.m_SpeedX, run.m_SpeedY, run.m_FacingRequest, run.m_Speed, run.m_Dir,
                     run.m_Angle);
    else
        SpeedByDirection(chara, run.m_SpeedX, run.m_SpeedY, run.m_FacingRequest, run.m_Speed,
                         run.m_Dir);
}

// A counter of sub-steps that never runs past the int range.
void CountOn(std::int32_t& counter)
{
    if (counter < INT_MAX) ++counter;
}

} // namespace

int ResolveDirection(cCharaObj& chara, int code)
{
    // Only m_Facing 1 counts as right, so front and back swap between codes 2 and 3 with the
    // facing.
    const bool right = chara.m_Facing == 1;
    switch (code) {
    case DIR_FRONT:
        return right ? DIR_RIGHT : DIR_LEFT;
    case DIR_BACK:
        return right ? DIR_LEFT : DIR_RIGHT;
    // The vertical relative codes tie down to facing right and up to facing left.
    case DIR_FRONT_Y:
        return right ? DIR_DOWN : DIR_UP;
    case DIR_BACK_Y:
        return right ? DIR_UP : DIR_DOWN;
    case DIR_INPUT: {
        // The fire direction comes from the flow being run now. With no current flow, 0 is passed
        // to DirectionCode.
        const cFlowRun* flow = RunStage().m_CurFlowRun;
        int resolved = DirectionCode(flow ? flow->m_FireDir : 0, chara.m_Facing);
        // A walker does not take the vertical half of a diagonal.
        if (!chara.m_Flying) {
            if (resolved == DIR_UP_LEFT || resolved == DIR_DOWN_LEFT) resolved = DIR_LEFT;
            if (resolved == DIR_UP_RIGHT || resolved == DIR_DOWN_RIGHT) resolved = DIR_RIGHT;
        }
        return resolved;
    }
    // Absolute codes and unknown values pass through unchanged; an unknown value then finds no
    // kDirs entry.
    default:
        return code;
    }
}

void SpeedByDirection(cCharaObj& chara, double& vx, double& vy, std::uint8_t& facingRequest,
                      double speed, int code)
{
    // Cleared first so that an unresolved code leaves the character still.
    vx = vy = 0;
    const DirInfo* info = FindDir(ResolveDirection(chara, code));
    if (!info) return;
    vx = info->ux * speed;
    // Only flyers take the y part. A walker given DIR_UP_LEFT directly still moves left at 0.707
    // of the speed, unlike DIR_INPUT, which ResolveDirection turns into pure left.
    if (chara.m_Flying) vy = info->uy * speed;
    // For a fixed-facing character, the caller's earlier request is left untouched.
    if (!chara.m_Def.bFixedFacing) facingRequest = info->request;
}

void SpeedByAngle(cCharaObj& chara, double& vx, double& vy, std::uint8_t& facingRequest,
                  double speed, int code, int angle)
{
    const DirInfo* info = FindDir(ResolveDirection(chara, code));
    // An unresolved code uses base 0 and leaves the facing request as it was.
    const int base = info ? info->baseAngle : 0;
    if (info && !chara.m_Def.bFixedFacing) facingRequest = info->request;
    // Example: DIR_RIGHT (base 180) with angle 30 gives 210 degrees. Then vx = -cos210·speed ≈
    // 0.866·speed, and a flyer gets vy = -sin210·speed = 0.5·speed, which is downward.
    const double a = (static_cast<double>(angle) + base) * kDegToRad;
    vx = -std::cos(a) * speed;
    vy = chara.m_Flying ? -std::sin(a) * speed : 0.0;
}

void SpeedTowardPoint(cCharaObj& chara, double& vx, double& vy, std::uint8_t& facingRequest,
                      double speed, int x, int y, const cEdMove& move, int& remaining)
{
    const cRunningStage& stage = RunStage();
    // The centre is in screen space plus the scroll position, so dx and dy share the space of each
    // mode's target point.
    const double cx = ScreenCentreX(chara) + stage.m_ScrollX.m_Pos;
    const double cy = ScreenCentreY(chara) + stage.m_ScrollY.m_Pos;
    double dx;
    double dy;
    // Mode 0 is relative to the character's start point, and mode 1 takes x and y as the offset
    // itself. Mode 2 measures from each axis's first area in steps of 32, plus 16. Any other mode
    // measures from the current scroll position, plus 16.
    switch (move.m_CoordMode) {
    case 0:
        dx = chara.m_StartX + x - cx;
        dy = chara.m_StartY + y - cy;
        break;
    case 1:
        dx = x;
        dy = y;
        break;
    case 2:
        dx = stage.m_ScrollX.m_AreaFirst * 32.0 + x + 16 - cx;
        dy = stage.m_ScrollY.m_AreaFirst * 32.0 + y + 16 - cy;
        break;
    default:
        dx = stage.m_ScrollX.m_Pos + x + 16 - cx;
        dy = stage.m_ScrollY.m_Pos + y + 16 - cy;
        break;
    }
    // A switched-off axis is zeroed before the length is taken, so the other axis gets the full
    // speed. For example, dx 30 and dy 40 with m_UseY off give r 30 and vx = speed.
    if (!move.m_UseX) dx = 0;
    if (!move.m_UseY) dy = 0;
    vx = vy = 0;
    const double r = std::sqrt(dx * dx + dy * dy);
    // An r of 0 (already at the point, or both axes off) leaves both speeds 0 and avoids a
    // division by zero.
    if (r > 0) {
        // Unlike m_UseX, m_NoSpeedX drops an axis after normalising. With dx 30, dy 40, r 50,
        // speed 5 and m_NoSpeedY set, vx is 3 and vy is 0.
        if (!move.m_NoSpeedX) vx = dx / r * speed;
        if (!move.m_NoSpeedY) vy = dy / r * speed;
    }
    // The 1e-8 tolerance keeps near-zero x speeds from asking for a turn; request 0 leaves the
    // facing.
    if (!chara.m_Def.bFixedFacing) facingRequest = vx < -1e-8 ? 1 : vx > 1e-8 ? 2 : 0;
    // Counts the sub-steps needed to arrive: r 50 at speed 5 gives 10. A speed of 0 leaves
    // remaining unchanged.
    if (move.m_StopOnArrival && speed != 0) remaining = TruncToInt(std::fabs(r) / std::fabs(speed));
}

namespace {

// The facing a move asks for, unless the character or the move keeps it.
void ApplyMoveFacing(cCharaObj& chara, int facingRequest, const cEdMove& move, int force)
{
    // force lets a fixed-facing character turn (ExecGroundTurnBack passes 1), but m_KeepFacing
    // still blocks the turn. Request 0 changes nothing.
    if ((!chara.m_Def.bFixedFacing || force) && !move.m_KeepFacing) {
        if (facingRequest == 1) chara.m_Facing = 0;
        if (facingRequest == 2) chara.m_Facing = 1;
    }
}

// The end of a move's sub-step: its animation, unless the move keeps the
// one playing.
int MoveAnime(cCharaObj& chara, const cEdMove& move)
{
    // Returns the keep value itself, so a non-zero m_KeepAnime becomes the step's result and
    // m_MovedByCommand stays unset.
    if (move.m_KeepAnime) return move.m_KeepAnime;
    chara.m_MovedByCommand = 1;
    // Flyers change to animation 3 and walkers to 1, and the change's result becomes the command's
    // result.
    return chara.m_Anime.Change(chara.m_Flying ? 3 : 1, 1);
}

// A straight move's speeds after its first sub-step: a walker's y speed is
// 0, and a character that turns only by command reverses with its facing.
void ContinueStraightSpeeds(const cCharaObj& chara, cCommandRun& run, const cEdMove& move)
{
    if (!chara.m_Flying) run.m_SpeedY = 0;
    // m_PrevFacing holds the facing from the end of the last sub-step, so the reversal happens
    // once per turn. For example, a speed of 4 becomes -4 and stays so until the facing changes
    // again.
    if (move.m_TurnReverse && chara.m_Def.bFixedFacing && chara.m_Facing != run.m_PrevFacing) {
        run.m_SpeedX = -run.m_SpeedX;
        run.m_SpeedY = -run.m_SpeedY;
    }
}

// The straight move's first sub-step, and every sub-step of one with
// inertia. Out of line: the plain sub-steps make no call before their end.
[[gnu::noinline]] int StraightMoveStep(cCharaObj& chara, cCommandRun& run, const cEdMove& move)
{
    if (!run.m_Started) {
        run.m_Started = 1;
        StartStraightSpeeds(chara, run, move);
    } else {
        ContinueStraightSpeeds(chara, run, move);
    }
    const int r =
        ApplyMoveSpeeds(chara, run.m_SpeedX, run.m_SpeedY, run.m_FacingRequest, run, move, 0);
    // Recorded after the speeds are applied, so the next sub-step's ContinueStraightSpeeds
    // compares against the facing this step ended with.
    run.m_PrevFacing = chara.m_Facing;
    return r;
}

} // namespace

int ApplyMoveSpeeds(cCharaObj& chara, double vx, double vy, int facingRequest, cCommandRun& run,
                    const cEdMove& move, int force)
{
    ApplyMoveFacing(chara, facingRequest, move, force);
    // Inertia moves accumulate into m_InertiaX/Y within the limit. Other moves add to m_SpeedX/Y,
    // so several moves run in one sub-step add up.
    if (move.m_Inertia) {
        Accelerate(chara, vx, vy, run, move);
    } else {
        chara.m_SpeedX += vx;
        chara.m_SpeedY += vy;
    }
    return MoveAnime(chara, move);
}

int ExecStraightMove(cCharaObj& chara, cCommandRun& run)
{
    // A command without a move part does nothing and gives 0.
    if (!run.m_Command || !run.m_Command->m_Move) return 0;
    const cEdMove& move = *run.m_Command->m_Move;
    // The first sub-step and every inertia sub-step go through StraightMoveStep. The later
    // non-inertia sub-steps take the inline path below, which must stay equivalent to it.
    if (!run.m_Started || move.m_Inertia) return StraightMoveStep(chara, run, move);
    // ApplyMoveSpeeds without inertia; the animation, which changes neither
    // facing nor speeds, comes last.
    ContinueStraightSpeeds(chara, run, move);
    ApplyMoveFacing(chara, run.m_FacingRequest, move, 0);
    chara.m_SpeedX += run.m_SpeedX;
    chara.m_SpeedY += run.m_SpeedY;
    run.m_PrevFacing = chara.m_Facing;
    return MoveAnime(chara, move);
}

int ExecGroundTurnBack(cCharaObj& chara, cCommandRun& run)
{
    // Only walkers turn back; for a flyer this does nothing and gives 0.
    if (chara.m_Flying || !run.m_Command || !run.m_Command->m_Move) return 0;
    const cEdMove& move = *run.m_Command->m_Move;
    cRunningStage& stage = RunStage();
    double vx = chara.FacingSign() * run.m_Speed;
    int request = 0;
    // A knocked-back character neither turns nor gets pushed: request stays 0 and vx stays
    // forward.
    if (chara.m_KnockX == 0 && chara.m_KnockY == 0) {
        if (chara.m_Rider) {
            // Pushed by a solid character: turn back, and move as it moved.
            request = chara.m_Facing == 1 ? 1 : 2;
            vx = -vx;
            if (const cCharaObj* carrier = stage.FindCharaByNumber(chara.m_CarrierNo);
                carrier && !carrier->m_IsPlayer) {
                // A shift d against the original facing is doubled. For example, facing 1 with d
                // -3 adds -6 to vx, while d 3 adds 3.
                const double d = carrier->m_X - chara.m_CarrierBox.x1;
                const bool against =
                    (chara.m_Facing == 1 && d < 0) || (chara.m_Facing == 0 && d > 0);
                vx += against ? 2 * d : d;
            }
            // Cleared so the push is handled only once.
            chara.m_Rider = 0;
        } else {
            // The cells under the left and right foot: a ledge on one side
            // turns the walker toward the other.
            const int lastRow = stage.m_ScrollY.m_MapSize - 1;
            // The row just below the feet, clamped to the map's last row. For example, a bottom of
            // 63 gives 64.1/32, which truncates to 2.
            const int row = std::min(TruncToInt((chara.m_Bottom + 1.1) / 32), lastRow);
            const bool left =
                stage.HitMode(stage.CellAt(chara.m_CellLeft, row), chara.m_Group) != 0;
            const bool right =
                stage.HitMode(stage.CellAt(chara.m_CellRight, row), chara.m_Group) != 0;
            // Ground under only the left foot gives request 1 (face left), and ground under only
            // the right gives 2. Ground under both feet or neither leaves the facing.
            if (left && !right) request = 1;
            if (!left && right) request = 2;
        }
    }
    // force 1 lets the turn apply even to a fixed-facing character.
    return ApplyMoveSpeeds(chara, vx, 0, request, run, move, 1);
}

int ExecCircleMove(cCharaObj& chara, cCommandRun& run)
{
    // A radius of 0 gives no circle, so the command returns 0 without starting.
    if (run.m_Radius == 0 || !run.m_Command || !run.m_Command->m_Move) return 0;
    const cEdMove& move = *run.m_Command->m_Move;
    if (!run.m_Started) {
        run.m_Started = 1;
        // Both phases start from m_Start, and only on the first sub-step.
        run.m_Phase1 = run.m_Phase2 = run.m_Start;
    }
    // Senses 2 and 3 follow the facing: 2 becomes 1 when facing right, and 3 does the opposite.
    int sense = run.m_Dir;
    if (sense == 2) sense = chara.m_Facing == 1 ? 1 : 0;
    if (sense == 3) sense = chara.m_Facing == 1 ? 0 : 1;
    const double s = run.m_Speed;
    const double w = StageSubStepsF() * s;
    double vx = 0;
    double vy = 0;
    if (!move.m_NoSpeedX) vx = -s * CircleSpeedX(run.m_Radius, 1, run.m_Phase1, w, 0);
    if (chara.m_Flying && !move.m_NoSpeedY)
        vy = -s * CircleSpeedX(run.m_Radius, 1, run.m_Phase2, w, sense == 0 ? 270 : 90);
    return ApplyMoveSpeeds(chara, vx, vy, 0, run, move, 0);
}

int ExecChargeMove(cCharaObj& chara, cCommandRun& run)
{
    if (!run.m_Command || !run.m_Command->m_Move) return 0;
    const cEdMove& move = *run.m_Command->m_Move;
    if (!run.m_Started) {
        // Aiming happens once, on the first sub-step; later sub-steps reuse the stored speeds.
        cCharaObj* target = TargetOf(chara);
        if (!target) {
            // With no target the speeds are zeroed and m_Started stays 0, so the start is tried
            // again on each sub-step.
            run.m_SpeedX = run.m_SpeedY = 0;
            return 0;
        }
        // A dying target also delays the start, but the old speeds are kept.
        if (target->m_Dying) return 0;
        run.m_Started = 1;
        if (chara.m_Flying) {
            double x = 0;
            double y = 0;
            target->TargetPoint(x, y, run);
            ChaseTarget(chara, run, move, target, x, y);
        } else if (move.m_NoSpeedX) {
            run.m_SpeedX = 0;
        } else {
            // Walkers aim only at the target's screen-centre x plus the run's offset.
            chara.SteerTowardX(run, target, ScreenCentreX(*target) + run.m_OffsetX,
                               chara.m_ScrollFollow, move.m_Flag61);
        }
    } else if (!chara.m_Flying) {
        // After the start, a walker's y speed is dropped on every sub-step.
        run.m_SpeedY = 0;
    }
    return ApplyMoveSpeeds(chara, run.m_SpeedX, run.m_SpeedY, run.m_FacingRequest, run, move, 0);
}

int ExecHomingMove(cCharaObj& chara, cCommandRun& run)
{
    if (!run.m_Command || !run.m_Command->m_Move) return 0;
    const cEdMove& move = *run.m_Command->m_Move;
    cCharaObj* target = TargetOf(chara);
    if (!target || target->m_Dying) return 0;
    if (!chara.m_Flying && move.m_NoSpeedX) return 0;
    const int n = run.m_Interval;
    // The point aimed at now: the target's point, or on the ground its x.
    DPoint now;
    if (chara.m_Flying)
        target->TargetPoint(now.x, now.y, run);
    else
        now.x = ScreenCentreX(*target) + run.m_OffsetX;
    auto chase = [&](const DPoint& p) {
        if (chara.m_Flying)
            ChaseTarget(chara, run, move, target, p.x, p.y);
        else
            chara.SteerTowardX(run, target, p.x, chara.m_ScrollFollow, move.m_Flag61);
    };
    // An interval of 0 or less re-aims at the current point on every sub-step.
    if (n <= 0) {
        chase(now);
    } else if (!run.m_Started) {
        // Follows the target's path one interval late.
        run.m_Started = 1;
        run.m_Point = now;
        run.m_HasPoint = 1;
        chase(now);
    } else if (run.m_Repeat % n == 0) {
        chase(run.m_HasPoint ? run.m_Point : now);
        run.m_Point = now;
        run.m_HasPoint = 1;
    }
    if (!chara.m_Flying) run.m_SpeedY = 0;
    const int r =
        ApplyMoveSpeeds(chara, run.m_SpeedX, run.m_SpeedY, run.m_FacingRequest, run, move, 0);
    // The wrap keeps m_Repeat in 0 to n-1, so the aim repeats every n sub-steps.
    if (n > 0)
        run.m_Repeat = (run.m_Repeat + 1) % n;
    else
        CountOn(run.m_Repeat);
    return r;
}

int ExecAvoidMove(cCharaObj& chara, cCommandRun& run)
{
    if (!run.m_Command || !run.m_Command->m_Move) return 0;
    const cEdMove& move = *run.m_Command->m_Move;
    const cRunningStage& stage = RunStage();
    const cScrollAxis& ax = stage.m_ScrollX;
    const cScrollAxis& ay = stage.m_ScrollY;
    const int code = ResolveDirection(chara, run.m_Dir);
    const double s = run.m_Speed;
    double vx = 0;
    double vy = 0;
    // Without scrolling, or at the scroll limit, the character moves only while its screen edge is
    // past the fixed thresholds.
    if (ax.m_Speed == 0 || ax.m_AtLimit) {
        if (HasLeft(code) && chara.m_ScrLeft > 608) vx = -s;
        if (HasRight(code) && chara.m_ScrRight < 32) vx = s;
        if (HasUp(code) && chara.m_ScrTop > 448) vy = -s;
        if (HasDown(code) && chara.m_ScrBottom < 32) vy = s;
    } else {
        // While the view scrolls the character keeps pace with it.
        const double c = ax.m_Speed;
        const double p = ax.m_Pos;
        const double e = ax.m_Full;
        const double c2 = ay.m_Speed;
        const double p2 = ay.m_Pos;
        const double e2 = ay.m_Full;
        // While scrolling, the thresholds widen by |speed + 1|, and the view position must still
        // allow scrolling. The speed adds the scroll speed c to ±s: with c 2 and s 3, vx is -1 for
        // left and 5 for right.
        if (HasLeft(code) && chara.m_ScrLeft > 608 - std::fabs(c + 1) && p > 0 && c + p <= e - 640)
            vx = c - s;
        if (HasRight(code) && chara.m_ScrRight < 32 + std::fabs(c + 1) && c + p > 0 && p < e - 640)
            vx = c + s;
        if (HasUp(code) && chara.m_ScrTop > 448 - std::fabs(c2 + 1) && p2 > 0 &&
            c2 + p2 <= e2 - 480)
            vy = c2 - s;
        if (HasDown(code) && chara.m_ScrBottom < 32 + std::fabs(c2 + 1) && c2 + p2 > 0 &&
            p2 < e2 - 480)
            vy = c2 + s;
    }
    // A walker's vy is dropped only after all the tests.
    if (!chara.m_Flying) vy = 0;
    const int r = ApplyMoveSpeeds(chara, vx, vy, 0, run, move, 0);
    CountOn(run.m_Repeat);
    return r;
}

int ExecDisableMove(cCharaObj& chara, cCommandRun&)
{
    // Clears knockback, the per-step speed and inertia, and turns gravity off; nothing here turns
    // gravity back on.
    chara.m_KnockX = chara.m_KnockY = 0;
    chara.m_SpeedX = chara.m_SpeedY = 0;
    chara.m_InertiaX = chara.m_InertiaY = 0;
    chara.m_NoGravity = 1;
    return 0;
}

int ExecTurn(cCharaObj& chara, cCommandRun& run)
{
    // Only fixed-facing characters are turned by this command. For others it gives 0 and does not
    // count m_Repeat.
    if (!chara.m_Def.bFixedFacing || !run.m_Command) return 0;
    if (run.m_Repeat == 0) {
        const cEdCommand& command = *run.m_Command;
        PlayCommandSound(chara, command);
        const int mode = CommandParam(command, 0);
        const cCharaObj* target = TargetOf(chara);
        switch (mode) {
        case 0:
            chara.m_Facing = 0;
            break;
        case 1:
            chara.m_Facing = 1;
            break;
        case 2:
        case 3: {
            // A missing target for modes 2 and 3 returns before CountTenth, so m_Repeat stays 0
            // and the turn is tried again on the next sub-step.
            if (!target) return 0;
            // Compares the midpoints of m_X and m_Right. Mode 2 faces the target's side and mode 3
            // the opposite side.
            const bool toward =
                (target->m_X + target->m_Right) / 2 > (chara.m_X + chara.m_Right) / 2;
            chara.m_Facing = toward == (mode == 2) ? 1 : 0;
            break;
        }
        case 4:
            // Mode 4 copies m_WallSide into the facing and mode 5 its opposite. Both do nothing
            // when m_WallSide is neither 0 nor 1.
            if (chara.m_WallSide == 0 || chara.m_WallSide == 1) chara.m_Facing = chara.m_WallSide;
            break;
        case 5:
            if (chara.m_WallSide == 0 || chara.m_WallSide == 1)
                chara.m_Facing = 1 - chara.m_WallSide;
            break;
        default:
            break;
        }
    }
    CountTenth(run);
    return 0;
}

int ExecJump(cCharaObj& chara, cCommandRun& run)
{
    // The jump's result is returned after the sub-step counter is advanced.
    const int r = chara.Jump(run);
    CountOn(run.m_Repeat);
    return r;
}
