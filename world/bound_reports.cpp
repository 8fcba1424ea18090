#include "world/bound_reports.h"

#include <array>
#include <cstdarg>
#include <cstdint>

#include "core/format.h"
#include "core/report.h"
#include "data/ed_flow.h"
#include "world/chara_obj.h"
#include "world/running_stage.h"

namespace {

// The set-up of the running stage at which each bound last wrote its line,
// on the thread that runs the world.
struct Reported {
    bool once = false;
    std::uint64_t setUp = 0;
};
thread_local std::array<Reported, static_cast<std::size_t>(WorldBound::kCount)> t_Reported{};

Reported& ReportedOf(WorldBound bound)
{
    return t_Reported[static_cast<std::size_t>(bound)];
}

} // namespace

bool BoundReportDue(WorldBound bound)
{
    const Reported& r = ReportedOf(bound);
    return !r.once || r.setUp != RunStage().m_SetUpSerial;
}

void ReportBound(WorldBound bound, const char* format, ...)
{
    if (!BoundReportDue(bound)) return;
    ReportedOf(bound) = {true, RunStage().m_SetUpSerial};
    std::va_list args;
    va_start(args, format);
    std::string line;
    FormatStrV(line, format, args);
    va_end(args);
    Report("%s", line.c_str());
}

std::string FlowName(const cCharaObj* chara, const cFlowRun* run)
{
    std::string name;
    if (run) {
        FormatStr(name, "flow %d", run->m_Index + 1);
        const int id = run->m_Flow ? run->m_Flow->m_FlowId : 0;
        // The IDs an author gives are the letters A to Z.
        if (id >= 1 && id <= 26)
            name += std::string(" (ID ") + static_cast<char>('A' + id - 1) + ")";
        else if (id != 0)
            name += " (ID " + std::to_string(id) + ")";
        if (chara) name += " of ";
    }
    if (chara) name += "character \"" + chara->m_Def.strName + "\"";
    return name.empty() ? "a run" : name;
}
