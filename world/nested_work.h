#pragma once
// The work budget of one firing: a flow that runs its commands before the
// stage starts, a flow operation or an item's command list, with every run
// nested in it, shares kMaxNestedWork (world_bounds.h). The outermost run
// opens the firing; a run nested in it is granted while the budget lasts,
// so that data whose runs start several others (breadth the nesting guards
// do not bound) ends in time, and the runs under way finish. A refused run
// says so in the run report, once per stage's play (bound_reports.h).

#include <cstddef>
#include <cstdint>

#include "world/world_bounds.h"

class cCharaObj;
class cFlowRun;

class cNestedWork {
public:
    // A run that goes through `work` commands or flows.
    explicit cNestedWork(std::size_t work)
    {
        if (s_Depth++ == 0) s_Spent = 0;
        m_Granted = s_Spent < kMaxNestedWork;
        if (m_Granted) s_Spent += static_cast<std::int64_t>(work);
    }
    ~cNestedWork() { --s_Depth; }
    cNestedWork(const cNestedWork&) = delete;
    cNestedWork& operator=(const cNestedWork&) = delete;

    // False when the firing's budget was spent before the run: it does nothing.
    bool Granted() const { return m_Granted; }

private:
    static thread_local inline int s_Depth = 0;
    static thread_local inline std::int64_t s_Spent = 0;
    bool m_Granted = false;
};

// The run report's line for a refused run, when it is due: the flow (or
// only the character, when the run is not a flow's) and what it did not do.
void ReportSpentWork(const cCharaObj* chara, const cFlowRun* flow, const char* refused);
