#include "world/work_meter.h"

#include "world/flow_run.h"
#include "world/hit_checks.h"
#include "world/running_stage.h"

namespace {

thread_local std::int64_t t_Made = 0;

} // namespace

std::int64_t WorldWork()
{
    return HitCheckWorkSoFar() + FlowLinkWork();
}

std::int64_t AliveInStage(const cRunningStage& stage)
{
    std::int64_t alive = 0;
    for (const cPlayerObj& player : stage.Player)
        alive += 1 + static_cast<std::int64_t>(player.m_FlowRuns.size());
    for (const cNpcObj& chara : stage.m_CharaList)
        alive += 1 + static_cast<std::int64_t>(chara.m_FlowRuns.size());
    return alive + static_cast<std::int64_t>(stage.m_ShotList.size() + stage.m_ItemList.size());
}

std::int64_t WorldMade()
{
    return t_Made;
}

void CountMade(std::int64_t things)
{
    t_Made += things;
}
