#pragma once
// The pairs each pass of the hit checks visits, found from the last look
// into its pairs in the visiting order: a grid finds the boxes that
// overlap, a sweep the characters' contacts. While the objects stand
// apart, one grid serves the first and third passes and one sweep the
// second; where they crowd so that the pairs would far outnumber them, the
// shots meet the shots by their spots and the characters are swept group by
// group, as objects of one group never meet.

#include "world/hit_looks.h"

// The first pass's pairs of shots and characters; and those of the third
// pass along with them, while few.
void FindShotCharaPairs(cRunningStage& stage, HitLooks& l);
// The third pass's pairs of shots (p of the lower group, q of the higher),
// those of the first pass's grid or of a grid of their own; false when they
// are so many that the pass is to meet the shots by their spots.
bool FindShotShotPairs(cRunningStage& stage, HitLooks& l);
// The second pass's pairs of characters that meet.
void FindCharaCharaPairs(HitLooks& l);
