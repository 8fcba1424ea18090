// Steering toward points and characters, circle terms, knock-back speeds,
// the span test and the searches for a character.

#include "world/steering.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "data/ed_command.h"
#include "data/ed_stage.h"
#include "data/ed_system.h"
#include "world/chara_obj.h"
#include "world/running_stage.h"
#include "world/sub_steps.h"
#include "world/trunc.h"
#include "world/work_meter.h"

namespace {

// 1/√2 splits a speed equally over both axes so the diagonal keeps its length: a speed of 10 gives
// about 7.07 on each axis.
constexpr double kInvSqrt2 = 0.7071067811865476;
constexpr double kDegToRad = 0.017453292519943295;

// The scroll speed of an axis as movements follow it: 0 at its limit.
double ScrollSpeedX()
{
    return RunStage().m_ScrollX.FollowSpeed();
}
double ScrollSpeedY()
{
    return RunStage().m_ScrollY.FollowSpeed();
}

// Only an exact 0 gives code 0: -0.5 gives 1 and 0.5 gives 2.
int DirectionOf(double vx)
{
    return vx < 0 ? 1 : vx > 0 ? 2 : 0;
}

enum class Course {
    MET,     // the velocity meets the target
    GAVE_UP, // a degenerate case: the speeds stay as far as they were computed
    NONE,    // the scroll outruns the speed: the straight course stays
};

// The intercept solved along one axis first: a (the axis of the longer
// distance) and b are the target's distances, sa and sb the scroll's speeds,
// r the scroll's cross term. The other axis follows from the time to meet.
Course InterceptAlong(double& va, double& vb, double a, double b, double sa, double sb, double r,
                      double v)
{
    // The meeting time t satisfies a + sa·t = va·t and b + sb·t = vb·t. Putting vb from this into
    // va² + vb² = v² gives w·va² − y·va + (r/aa − v²) = 0, whose larger root is taken.
    const double aa = a * a;
    const double bb = b * b;
    // a is the longer axis, so aa is 0 only when both distances are 0, with the target at the
    // mover's point.
    if (aa == 0) return Course::GAVE_UP;
    const double w = bb / aa + 1;
    const double y = (2 * sa * bb - 2 * a * b * sb) / aa;
    const double disc = y * y - 4 * w * (r / aa - v * v);
    // A negative discriminant means no velocity of length v closes on the drifting target.
    if (disc < 0) return Course::NONE;
    va = (y + std::sqrt(disc)) / (2 * w);
    // The root is negated for a negative a, so va carries the sign of the target's side.
    if (a < 0) va = -va;
    // When va equals the scroll speed, the mover never closes the gap on this axis. va has already
    // been overwritten at this point.
    if (sa - va == 0) return Course::GAVE_UP;
    // From a + sa·t = va·t.
    const double t = -a / (sa - va);
    if (t == 0) return Course::GAVE_UP;
    // From b + sb·t = vb·t.
    vb = (b + t * sb) / t;
    return Course::MET;
}

// The velocity of length v whose motion relative to the scroll (q, o)
// points at the target (dx, dy away).
Course Intercept(double& vx, double& vy, double dx, double dy, double q, double o, double v)
{
    // r equals (dx·o − dy·q)², which is the same with the axes swapped, so one r serves both calls
    // below.
    const double r = dx * dx * o * o + dy * dy * q * q - 2 * dx * dy * o * q;
    // The longer distance becomes a so the divisions by aa use the largest value; a tie solves
    // along y.
    if (std::fabs(dy) >= std::fabs(dx)) return InterceptAlong(vy, vx, dy, dx, o, q, r, v);
    return InterceptAlong(vx, vy, dx, dy, q, o, r, v);
}

bool SnapsOnArrival(const cCommandRun& run)
{
    // False when the run has no command or the command has no move; otherwise m_Flag61 decides.
    return run.m_Command && run.m_Command->m_Move && run.m_Command->m_Move->m_Flag61;
}

// Whether a candidate of a target search passes its filters.
bool PassesFilters(const cCharaObj& c, int byId, int id, int excludeNumber, int excludeInvincible1,
                   int excludeInvincible2, int excludeNoContact, int number)
{
    // Each exclusion applies only when its switch is nonzero; a dying character is rejected in
    // every case; the id must match exactly.
    if (byId && c.m_Def.nCharaId != id) return false;
    if (c.m_Dying) return false;
    if (excludeNumber && c.m_ObjNo == number) return false;
    if (excludeInvincible1 && c.m_Def.nInvincible == 1) return false;
    if (excludeInvincible2 && c.m_Def.nInvincible == 2) return false;
    if (excludeNoContact && c.m_Def.bSolid) return false;
    return true;
}

} // namespace

int ScrollInCommands()
{
    return g_System.bNoScrollCarry ? 1 : 0;
}

// Aims a velocity of length |speed| at the target, then applies the scroll terms. Example: speed
// 4, dx 3, dy −2 with the arrival test returns 1. The flee and gave-up paths return 0 however
// close the target is.
int SteerSolve(double& vx, double& vy, std::uint8_t& direction, cCharaObj* target, double x,
               double y, double targetX, double targetY, double speed, int ownFollow, int noFlee,
               int arrivalTest)
{
    const double q = ScrollSpeedX();
    const double o = ScrollSpeedY();
    const bool inCommands = ScrollInCommands() != 0;
    const double dx = targetX - x;
    const double dy = targetY - y;
    // Zeroed first so every path starts from a still velocity.
    vx = vy = 0;
    // Fleeing needs a negative speed with noFlee at 0. At an equal coordinate it flees toward +x
    // or +y, since x >= targetX picks u.
    if (!noFlee && speed < 0) {
        // A negative speed flees diagonally; it never arrives.
        const double u = -speed * kInvSqrt2;
        vx = x >= targetX ? u : -u;
        vy = y >= targetY ? u : -u;
        direction = DirectionOf(vx);
        // In the flee path the scroll is subtracted only when exactly one of the mover and the
        // target follows the view.
        if (inCommands) {
            vx += q;
            vy += o;
        } else if (target) {
            const bool m = ownFollow != 0;
            const bool f = target->m_ScrollFollow != 0;
            if (m != f) {
                vx -= q;
                vy -= o;
            }
        }
        return 0;
    }
    double dist = std::sqrt(dx * dx + dy * dy);
    // A zero distance becomes 1 to avoid dividing by zero; dx and dy are 0 then, so the velocity
    // stays 0.
    if (dist == 0) dist = 1;
    vx = speed * dx / dist;
    vy = speed * dy / dist;
    // v is |speed|, except 0 when the target sits on the mover.
    const double v = std::sqrt(vx * vx + vy * vy);
    // With the system switch the scroll is added whether or not there is a target; without the
    // switch and without a target nothing is added.
    if (inCommands) {
        vx += q;
        vy += o;
    } else if (target) {
        const bool m = ownFollow != 0;
        const bool f = target->m_ScrollFollow != 0;
        if (!m && f) {
            // The target drifts with the view and the mover does not: aim
            // where they meet. Without a meeting the straight course stays.
            if (q != 0 || o != 0) {
                const Course course = Intercept(vx, vy, dx, dy, q, o, v);
                // This returns before direction is written, so the caller's facing value stays as
                // it was.
                if (course == Course::GAVE_UP) return 0;
                if (course == Course::NONE) {
                    direction = DirectionOf(vx);
                    return 0;
                }
            }
        } else if (!f) {
            vx -= q;
            vy -= o;
        }
    }
    // The direction comes from the final vx, with the scroll terms included.
    direction = DirectionOf(vx);
    // The test uses the raw distances against |speed|, strictly, not the adjusted velocity.
    if (arrivalTest && std::fabs(dx) < std::fabs(speed) && std::fabs(dy) < std::fabs(speed))
        return 1;
    return 0;
}

int SteerSolveX(double& vx, double& vy, std::uint8_t& direction, cCharaObj* target, double x,
                double targetX, double speed, int ownFollow, int arrivalTest)
{
    // At an equal x it moves left. Unlike SteerSolve, arrival here is |speed| > |distance|, so
    // standing on the target with a nonzero speed arrives.
    if (x >= targetX) {
        direction = 1;
        vx = -speed;
    } else {
        direction = 2;
        vx = speed;
    }
    // The scroll is added only with the system switch on, a following target and a mover that does
    // not follow itself.
    if (!ownFollow && target && target->m_ScrollFollow && ScrollInCommands()) vx += ScrollSpeedX();
    vy = 0;
    return arrivalTest && std::fabs(speed) > std::fabs(x - targetX) ? 1 : 0;
}

int SteerSolveY(double& vx, double& vy, std::uint8_t& direction, cCharaObj* target, double y,
                double targetY, double speed, int ownFollow, int arrivalTest)
{
    // Vertical motion always clears the direction code.
    direction = 0;
    vy = y >= targetY ? -speed : speed;
    if (!ownFollow && target && target->m_ScrollFollow && ScrollInCommands()) vy += ScrollSpeedY();
    vx = 0;
    return arrivalTest && std::fabs(speed) > std::fabs(y - targetY) ? 1 : 0;
}

int cCharaObj::SteerToward(cCommandRun& run, cCharaObj* target, double tx, double ty, int ownFollow,
                           int arrivalTest)
{
    // It measures from the mover's screen-box centre with noFlee 0, so a negative m_Speed flees
    // and never arrives.
    const int r =
        SteerSolve(run.m_SpeedX, run.m_SpeedY, run.m_FacingRequest, target, ScreenCentreX(*this),
                   ScreenCentreY(*this), tx, ty, run.m_Speed, ownFollow, 0, arrivalTest);
    // On arrival a snapping move places the centre on the target, converted by TruncToInt.
    if (r == 1 && SnapsOnArrival(run)) SetCenterStop(TruncToInt(tx), TruncToInt(ty), run);
    return r;
}

int cCharaObj::SteerTowardX(cCommandRun& run, cCharaObj* target, double tx, int ownFollow,
                            int arrivalTest)
{
    const int r = SteerSolveX(run.m_SpeedX, run.m_SpeedY, run.m_FacingRequest, target,
                              ScreenCentreX(*this), tx, run.m_Speed, ownFollow, arrivalTest);
    if (r == 1 && SnapsOnArrival(run)) SetCenterXStop(TruncToInt(tx), run);
    return r;
}

int cCharaObj::SteerTowardY(cCommandRun& run, cCharaObj* target, double ty, int ownFollow,
                            int arrivalTest)
{
    const int r = SteerSolveY(run.m_SpeedX, run.m_SpeedY, run.m_FacingRequest, target,
                              ScreenCentreY(*this), ty, run.m_Speed, ownFollow, arrivalTest);
    if (r == 1 && SnapsOnArrival(run)) SetCenterYStop(TruncToInt(ty), run);
    return r;
}

void cCharaObj::TargetPoint(double& x, double& y, const cCommandRun& run) const
{
    const cEdMove* move = run.m_Command ? run.m_Command->m_Move.get() : nullptr;
    // m_NoSpeedY leaves the x axis alone ("x only"), m_NoSpeedX the y axis.
    const bool xOnly = move && move->m_NoSpeedY;
    const bool yOnly = move && move->m_NoSpeedX;
    // When both flags are set, xOnly wins: x is written and y is left alone. Any coordinate not
    // written keeps the caller's value.
    if (!yOnly || xOnly) x = ScreenCentreX(*this) + run.m_OffsetX;
    if (!xOnly) y = ScreenCentreY(*this) + run.m_OffsetY;
}

double CircleSpeedX(double radius, double angularSpeed, double& phase, double phaseStep,
                    double start)
{
    const double b = StageSubStepsF();
    const double k = angularSpeed * kDegToRad;
    // Phase counts sub-steps, so phase/b + start is in degrees before the scaling by angularSpeed.
    const double angle = k * (phase / b + start);
    // This is the derivative of radius·sin(angle) per sub-step; the value is taken before the
    // phase advances.
    const double v = radius * k * std::cos(angle) / b;
    phase += phaseStep;
    // The wrap subtracts 360·b once.
    if (phase >= 360 * b) phase -= 360 * b;
    return v;
}

double CircleAccelY(double radius, double angularSpeed, double& phase, double phaseStep,
                    double start)
{
    const double b = StageSubStepsF();
    const double k = angularSpeed * kDegToRad;
    const double angle = k * (phase / b + start);
    // This is the second derivative: −radius·k²·sin(angle), divided by b² for sub-steps.
    const double a = -radius * k * k * std::sin(angle) / (b * b);
    phase += phaseStep;
    if (phase >= 360 * b) phase -= 360 * b;
    return a;
}

void KnockbackSpeed(double& vx, double& vy, int strength, double dx, double dy)
{
    if (strength == 0) return;
    // f is the sum of |dx| and |dy|. Each axis receives strength·d/f, so the two shares add to
    // |strength|.
    const double f = std::fabs(dx) + std::fabs(dy);
    // The negated test also catches NaN.
    if (!(f > 0.0)) {
        vx = vy = 0.0;
        return;
    }
    const double h = g_Stage.dSubSteps >= 1.0 ? g_Stage.dSubSteps : 1.0;
    // The start speed that a decay of 1/h per sub-step brings to 0 after
    // 16 x |p| pixels.
    auto speed = [h](double p) {
        // This solves h·s² + s = 32·p. Example: h 1 and p 1 give (√129 − 1)/2 ≈ 5.18.
        if (p > 0.0) return (std::sqrt(128.0 * h * p + 1.0) - 1.0) / (2.0 * h);
        // A negative share mirrors the positive one.
        if (p < 0.0) return -(std::sqrt(1.0 - 128.0 * h * p) - 1.0) / (2.0 * h);
        return 0.0;
    };
    vx = speed(dx * strength / f);
    vy = speed(dy * strength / f);
}

int SpanOverlap(int start, int size, int c, int e, int margin, int back, int front, int whole)
{
    // In 64 bits: a distance from a file may reach past the int range (a
    // huge distance reaches the whole world).
    const std::int64_t h = size >> 1;
    const std::int64_t mid = start + h;
    std::int64_t lo = mid;
    std::int64_t hi = mid;
    if (whole && back == 0 && front == 0) {
        lo = mid - h;
        hi = mid + h;
    } else {
        // Example: start 10, size 20, back 5, front 0 gives mid 20, lo 5 and hi 20. A negative
        // reach moves that end toward and past the middle.
        if (back > 0) lo = mid - h;
        if (front > 0) hi = mid + h;
        lo -= back;
        hi += front;
    }
    // With margin 2 the span [c, e] meets when lo <= e − 2 and c + 2 <= hi.
    return lo <= std::int64_t{e} - margin && std::int64_t{c} + margin <= hi ? 1 : 0;
}

double ScreenCentreX(const cGameObj& o)
{
    // An odd width rounds down: width 5 adds 2.
    return o.m_ScrLeft + (o.m_PicWidth >> 1);
}

double ScreenCentreY(const cGameObj& o)
{
    return o.m_ScrTop + (o.m_PicHeight >> 1);
}

cCharaObj* FindNearestChara(double x, double y, std::span<cCharaObj* const> list, int mode,
                            int byId, int id, int excludeNumber, int excludeInvincible1,
                            int excludeInvincible2, int excludeNoContact, int number)
{
    // The nearest by screen-box centre among the candidates of one kind;
    // the first in list order on a tie.
    auto nearest = [&](auto accepts) -> cCharaObj* {
        // Each pass counts the whole list, so mode 0 counts it twice when nothing on screen
        // qualifies.
        CountObjectSteps(static_cast<std::int64_t>(list.size()));
        double best = kSearchReach;
        cCharaObj* found = nullptr;
        for (cCharaObj* c : list) {
            if (!c || !accepts(*c) ||
                !PassesFilters(*c, byId, id, excludeNumber, excludeInvincible1, excludeInvincible2,
                               excludeNoContact, number))
                continue;
            const double d = SearchDistance(x, y, ScreenCentreX(*c), ScreenCentreY(*c));
            // A strict comparison keeps the earlier candidate on a tie.
            if (d < best) {
                best = d;
                found = c;
            }
        }
        return found;
    };
    auto presentOnScreen = [](const cCharaObj& c) { return c.m_Present && c.m_OnScreen; };
    auto presentOffScreen = [](const cCharaObj& c) { return c.m_Present && !c.m_OnScreen; };
    auto present = [](const cCharaObj& c) { return c.m_Present != 0; };
    switch (mode) {
    case 0:
        if (cCharaObj* c = nearest(presentOnScreen)) return c;
        // The off-screen pass runs only when no on-screen candidate passed.
        return nearest(presentOffScreen);
    case 1:
        return nearest(present);
    case 2:
        return nearest(presentOnScreen);
    default:
        // Unknown modes return null without counting any steps.
        return nullptr;
    }
}

cCharaObj* NearestChara(double x, double y, std::span<cCharaObj* const> list)
{
    // Only excludeInvincible2 is set: dying characters and those with nInvincible 2 are skipped.
    return FindNearestChara(x, y, list, ShotSearchMode(), 0, 0, 0, 0, 1, 0, 0);
}

cCharaObj* NearestCharaToMe(const cGameObj& me, std::span<cCharaObj* const> list)
{
    return NearestChara(ScreenCentreX(me), ScreenCentreY(me), list);
}

int ShotSearchMode()
{
    // With the stage's on-screen-only switch the search uses mode 2, else mode 0 with its
    // off-screen fallback.
    return g_Stage.bHitOnScreenOnly ? 2 : 0;
}

bool PassesShotFilters(const cCharaObj& c)
{
    // The same filter set as NearestChara.
    return PassesFilters(c, 0, 0, 0, 0, 1, 0, 0);
}

cCharaObj* FirstChara(std::span<cCharaObj* const> list, int byId, int id, int excludeNumber,
                      int excludeInvincible1, int excludeInvincible2, int excludeNoContact,
                      int number)
{
    // Steps count entries up to and including the one found, nulls included, or the whole list
    // when none passes.
    std::int64_t steps = 0;
    cCharaObj* found = nullptr;
    for (cCharaObj* c : list) {
        ++steps;
        if (c && PassesFilters(*c, byId, id, excludeNumber, excludeInvincible1, excludeInvincible2,
                               excludeNoContact, number)) {
            found = c;
            break;
        }
    }
    CountObjectSteps(steps);
    return found;
}
