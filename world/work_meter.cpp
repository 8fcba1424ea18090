/*
 * Reads the thread's work counters and measures what is alive in the stage, so a frame's work can
 * be held to a bound made from its sub-step samples.
 */
#include "world/work_meter.h"

#include <algorithm>

#include "world/flow_run.h"
#include "world/hit_checks.h"
#include "world/running_stage.h"

namespace {

WorldWorkCount Larger(const WorldWorkCount& a, const WorldWorkCount& b)
{
    return {std::max(a.objects, b.objects), std::max(a.flows, b.flows)};
}

std::int64_t FlowsOf(const cCharaObj& chara)
{
    return static_cast<std::int64_t>(chara.m_FlowRuns.size() + chara.m_Overlays.size());
}

} // namespace

WorldWorkCount WorldWork()
{
    return {HitCheckWorkSoFar() + t_ObjectSteps, FlowLinkWork() + t_FlowSteps};
}

WorldWorkCount AliveInStage(const cRunningStage& stage)
{
    WorldWorkCount alive;
    for (const cPlayerObj& player : stage.Player)
        alive.flows += FlowsOf(player);
    for (const cNpcObj& chara : stage.m_CharaList)
        alive.flows += FlowsOf(chara);
    alive.objects = static_cast<std::int64_t>(stage.Player.size() + stage.m_CharaList.size() +
                                              stage.m_ShotList.size() + stage.m_ItemList.size());
    return alive;
}

cAliveSamples::cAliveSamples()
{
    // Registers itself as the thread's listener so NoteSubStepStart samples into it; the
    // destructor unregisters it.
    t_AliveSamples = this;
}

cAliveSamples::~cAliveSamples()
{
    t_AliveSamples = nullptr;
}

WorldWorkCount cAliveSamples::Sum(const cRunningStage& stage) const
{
    const WorldWorkCount now = AliveInStage(stage);
    if (m_Samples.empty()) return now;
    WorldWorkCount sum;
    for (std::size_t i = 0; i < m_Samples.size(); ++i) {
        // Example: samples of 10 and 30 objects with 20 now sum to max(10, 30) + max(30, 20) = 60.
        const WorldWorkCount larger =
            Larger(m_Samples[i], i + 1 < m_Samples.size() ? m_Samples[i + 1] : now);
        sum.objects += larger.objects;
        sum.flows += larger.flows;
    }
    return sum;
}

const char* WorkPastBound(const WorldWorkCount& done, const cAliveSamples& alive,
                          const cRunningStage& stage)
{
    const WorldWorkCount of = alive.Sum(stage);
    // With 2 sub-steps and a sum of 60 objects, the floor is 128 and the bound 64 × 188 = 12032;
    // with no sub-steps the floor still counts one.
    const std::int64_t floor = kWorkFloor * std::max(1, alive.SubSteps());
    if (done.objects > kWorkPerAlive * (of.objects + floor)) return "object";
    if (done.flows > kWorkPerAlive * (of.flows + floor)) return "flow";
    return nullptr;
}
