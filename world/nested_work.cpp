/*
 * Writes the run-report line for a run refused after its firing spent the shared work budget, only
 * when such a report is due.
 */
#include "world/nested_work.h"

#include <string>

#include "world/bound_reports.h"

void ReportSpentWork(const cCharaObj* chara, const cFlowRun* flow, const char* refused)
{
    if (!BoundReportDue(WorldBound::kNestedWork)) return;
    const std::string name = FlowName(chara, flow);
    // The count shown is the budget kMaxNestedWork, not the refused run's own work.
    ReportBound(WorldBound::kNestedWork,
                "%s %s: the runs that one firing starts went through %lld commands and flows, "
                "and the rest of that firing does nothing",
                name.c_str(), refused, static_cast<long long>(kMaxNestedWork));
}
