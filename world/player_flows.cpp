// The player's flow run of a sub-step and its jump.

#include "world/player_obj.h"

#include <cmath>
#include <utility>

#include "core/checked_access.h"
#include "data/ed_flow.h"
#include "world/command_lists.h"
#include "world/commands.h"
#include "world/flow_context.h"
#include "world/flows.h"
#include "world/input_state.h"
#include "world/running_stage.h"
#include "world/steering.h"
#include "world/sub_steps.h"
#include "world/trunc.h"
#include "world/work_meter.h"

namespace {

// The flow trigger number for death. A death-triggered flow may go on running after the hit points
// reach 0.
constexpr int kTriggerDeath = 3;
// The single-precision value of 1.02: a jump from a solid character.
constexpr double kRidingJumpFactor = 1.0199999809265137;
// What releasing the jump key early leaves of the rise.
constexpr double kReleaseCut = 0.3;

} // namespace

int cPlayerObj::RunFlows(int deathOnly)
{
    cRunningStage& stage = RunStage();
    cFlowContext context;
    const cFlowWalk walk(*this);
    stage.m_CurChara = this;
    stage.m_LifeCheck = 0;
    // Each run starts from the scroll's follow speeds. When scrolling is in the commands, the
    // horizontal speed follows the scroll only for a flying player; otherwise it follows only when
    // m_ScrollFollow is set. The vertical speed follows only while flying.
    const double q = stage.m_ScrollX.FollowSpeed();
    const double o = stage.m_ScrollY.FollowSpeed();
    if (ScrollInCommands()) {
        m_SpeedX = m_Flying ? q : 0.0;
        if (m_Flying) m_SpeedY = o;
    } else {
        m_SpeedX = m_ScrollFollow ? q : 0.0;
        if (m_Flying) m_SpeedY = m_ScrollFollow ? o : 0.0;
    }
    // The per-run flags are cleared before the flows set them again.
    m_NoGravity = 0;
    m_DecelX = m_DecelY = 1;
    m_Hidden = 0;
    m_DirLock = m_ButtonLock = 0;
    m_MovedByCommand = 0;
    m_Jumped = 0;
    if (m_CrushGrace > 0) --m_CrushGrace;
    StartScheduledAnimes();
    CountFlowSteps(static_cast<std::int64_t>(m_FlowRuns.size()));
    for (std::size_t i = 0; i < m_FlowRuns.size(); ++i) {
        if (!StepFlowRun(*this, i, deathOnly)) continue;
        // Once a flow that is not death-triggered leaves the player with no hit points, 1 is
        // returned at once and the remaining flows do not run.
        if (!deathOnly && m_FlowRuns[i].m_Flow &&
            m_FlowRuns[i].m_Flow->m_Trigger != kTriggerDeath && m_Hp <= 0)
            return 1;
    }
    stage.m_CurChara = nullptr;
    stage.m_CurFlowRun = nullptr;
    stage.m_CurCommandRun = nullptr;
    // Flow changes that arrived while the flows were walked take effect now.
    if (walk.Outermost()) {
        std::vector<cEdCommand> pending = std::move(m_PendingFlowChanges);
        m_PendingFlowChanges.clear();
        for (const cEdCommand& command : pending)
            ExecFlowChange(*this, command, 1);
    }
    FinishFlowRun(*this, walk.Outermost());
    // With no command move and no inertia, the idle animation is set: 2 when flying, 0 when
    // walking.
    if (!m_MovedByCommand && m_InertiaX == 0 && m_InertiaY == 0)
        m_Anime.Change(m_Flying ? 2 : 0, 1);
    // A sub-step without a Jump call counts as the key being released.
    if (!m_Jumped) {
        m_JumpHold = 0;
        m_JumpReady = 1;
        m_JumpLatch = 0;
    }
    return m_Hp <= 0 ? 1 : 0;
}

int cPlayerObj::Jump(cCommandRun& run)
{
    // Flying, a second call in the same sub-step, or a missing command gives 0 and changes
    // nothing.
    if (m_Flying || m_Jumped || !run.m_Command) return 0;
    cRunningStage& stage = RunStage();
    const cEdCommand& command = *run.m_Command;
    const int mode = CommandParam(command, 0);
    const cEdFlow* flow = stage.m_CurFlowRun ? stage.m_CurFlowRun->m_Flow : nullptr;
    const bool hasKeys = flow && !flow->m_KeyConds.empty();
    bool held = false;
    bool pressed = true;
    // Mode 0 jumps without a key test. Other modes need the flow's last key condition to hold
    // right now.
    if (mode != 0) {
        const InputState& input = m_Input ? *m_Input : VecAt(g_InputState, m_Def.nInputNo);
        pressed = held = hasKeys && TestKeyCondNow(input, flow->m_KeyConds.back());
    }
    if (mode == 2) {
        // The height from the speed: fast and slow thresholds, in between
        // in proportion to the fast one.
        const double v = std::fabs(m_InertiaX);
        const double b = StageSubStepsF();
        // The thresholds are per sub-step. With parameters 40, 100, 10 and 20 and 4 sub-steps,
        // fast is 1.0 and slow is 0.25, so an inertia of 0.5 gives trunc(80 × 0.5 / 1.0) + 20 =
        // 60. The share uses v / fast, not the distance past slow.
        const double fast = CommandParam(command, 1) / (10.0 * b);
        const double slow = CommandParam(command, 3) / (10.0 * b);
        const int high = CommandParam(command, 2);
        const int low = CommandParam(command, 4);
        int height;
        if (v >= fast)
            height = high;
        else if (v <= slow)
            height = low;
        else
            // The share is cut before the low end is added, and both in
            // doubles: the share alone may be beyond the int range.
            height = TruncToInt(std::trunc((static_cast<double>(high) - low) * v / fast) + low);
        run.m_Speed = JumpSpeedHbl(height);
    }
    int jumped = 0;
    const bool canRise = (m_JumpEnded == 0 || m_Riding) && m_JumpReady && m_JumpLatch == 0;
    if ((held || mode == 0) && !m_JumpForbid) {
        // The count saturates instead of overflowing.
        if (m_JumpHold < 2147483647) ++m_JumpHold;
        if (m_JumpHold >= run.m_Duration && canRise && (m_SpeedY < 0 || m_Riding)) {
            // Held to the end: the rise ends without a cut.
            m_JumpEnded = 1;
            m_JumpReady = 0;
        } else if (!m_Airborne && m_JumpHold <= StageSubSteps() && canRise && !m_Knockback &&
                   !run.m_Started) {
            m_Jumping = 1;
            if (!m_Riding) {
                m_SpeedY = run.m_Speed;
                jumped = 1;
            } else if (stage.m_SubStepNo == StageSubSteps()) {
                // From a solid character only in the frame's last sub-step.
                m_SpeedY = run.m_Speed * kRidingJumpFactor;
                m_Riding = 0;
                jumped = 1;
            }
            if (jumped) {
                run.m_Started = 1;
                PlayCommandSound(*this, command);
            }
        }
    } else {
        if (m_JumpHold > 0 && m_JumpHold < run.m_Duration && m_JumpEnded == 0 && m_JumpLatch == 0 &&
            m_JumpForbid == 0 && !m_Knockback) {
            m_Riding = 0;
            // Releasing early keeps 30% of the rise: a speed of -10 becomes -3.
            if (m_SpeedY < 0) m_SpeedY *= kReleaseCut;
            m_JumpEnded = 1;
        }
        m_JumpHold = 0;
        m_JumpReady = 1;
        m_JumpLatch = 0;
    }
    if (IsOnGround()) {
        // With keys, the state resets only once the key is up and the rise is over. Without keys
        // it resets on any landing and clears m_Started, so the command can start a new jump.
        if (hasKeys) {
            if (m_SpeedY >= 0 && !pressed) {
                m_JumpHold = 0;
                m_JumpReady = 1;
                m_JumpLatch = 0;
                m_Knockback = 0;
                run.m_Remaining = 0;
            }
        } else if (m_SpeedY >= 0) {
            m_JumpHold = 0;
            m_JumpReady = 1;
            m_JumpLatch = 0;
            m_Knockback = 0;
            run.m_Started = 0;
            m_Jumped = 1;
            return jumped;
        }
    }
    // This tells RunFlows that Jump ran in this sub-step.
    m_Jumped = 1;
    return jumped;
}
