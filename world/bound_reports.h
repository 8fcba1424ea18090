#pragma once
// The run report's lines on the bounds of world_bounds.h that play reaches.
// A stage that meets a bound plays on without what the bound held back;
// one line tells its author what that was and where. Each bound writes its
// line the first time it is reached after a set-up of the running stage
// (a start, a retry, a replay's restart), so that a bound met every frame
// costs one line, not one a frame.

#include <string>

class cCharaObj;
class cFlowRun;

enum class WorldBound {
    kNestedWork, // kMaxNestedWork: a firing's work is spent
    kCharaFlows, // kMaxCharaFlows: a character holds its most flows
    kCount
};

// Whether the bound's line is still to be written since the set-up.
bool BoundReportDue(WorldBound bound);
// Writes the bound's line when it is due.
void ReportBound(WorldBound bound, const char* format, ...) __attribute__((format(printf, 2, 3)));

// How the lines name a character's flow: its number in the character's
// list, its ID when it has one, and the character's name; the parts that
// are known (a run outside a flow names the character alone).
std::string FlowName(const cCharaObj* chara, const cFlowRun* run);
