#pragma once
// The world's work in its own units, counted on each thread since it
// began: the pairs the hit checks visited, the boxes they compared and the
// entries their looks read (hit_checks.h), and the links made as flows were
// installed, moved or removed (flow_run.h). A frame's work is the
// difference over the frame. It grows with what is alive in the stage and
// with the sub-steps of a frame, not with what happens in the frame: the
// play fuzzer holds every frame to a multiple of the two.

#include <cstdint>

class cRunningStage;

std::int64_t WorldWork();
// What the work of a sub-step is measured against: the stage's characters,
// shots and items, and its characters' flows; and those made on this thread
// so far (characters, shots and items entered into a stage, flows
// installed), which a frame may make and remove again before its end.
std::int64_t AliveInStage(const cRunningStage& stage);
std::int64_t WorldMade();
void CountMade(std::int64_t things);
