#pragma once
// What a pass of the hit checks does after a hit whose outcome ran flows (a
// death's flows, an item's commands), which may have added, moved or
// changed objects: the objects the stage lists as come or changed since the
// pass last asked are taken into the look, and their pairs that come later
// in the visiting order than that hit are queued (HitLooks::later). The
// rest of the pass then visits what a new look at every object would give,
// at the cost of what changed rather than of the whole crowd.

#include <cstdint>

#include "world/hit_looks.h"

// The first pass: shots that came or moved, and characters that came or
// changed. False when the stage's lists could not hold every change: a
// whole look is then due. Either way the lists start anew.
bool FollowShotPass(cRunningStage& stage, HitLooks& l, std::uint64_t after);
// The second pass: the contacts of the characters that came or changed.
bool FollowContactPass(cRunningStage& stage, HitLooks& l, std::uint64_t after);
