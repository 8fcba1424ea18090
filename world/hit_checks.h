#pragma once
// The hit checks of a sub-step: shots against characters (on the sub-steps
// the hit-step mask selects), characters against characters, shots against
// shots. 0 play goes on, 1 a death cleared the stage, 2 the player was
// killed, or another result of an item given to the player.

#include <cstdint>

int CheckHits();
// The pairs of boxes the last check compared: its work, which grows with
// the objects and the contacts, not with the pairs of objects that could
// meet.
std::int64_t HitCheckComparisons();
// The last check's work: the boxes it compared, the entries its looks
// read, the pairs it visited and the grid cells it walked; and that of
// every check on this thread.
std::int64_t HitCheckWork();
std::int64_t HitCheckWorkSoFar();
// Tests: after a hit that ran flows, the passes look at every object again
// (as they do when the stage's lists of changes overflow) instead of taking
// in what changed.
void LookAgainWholeAfterFlows(bool whole);
