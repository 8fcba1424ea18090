#pragma once
// Stages of the shapes that cost a frame or the program's memory the most
// within the authoring tool's ranges: crowds summoned by fire patterns,
// volleys of lasting shots that collide with shots, pictures kept until a
// key, long chains of items that take the next, items whose flows add more
// such flows, a sight set anew on every sub-step, crowds dying in a pile of
// shots with flows run at every death, flows replaced and removed on a long
// list at every sub-step, a long list of flows in a pile of shots. Each is
// small: a floor, the hero and the few characters or items that build the
// shape. The play fuzzer's seeds start from them so that its mutations stay
// near the worst cases.
//
// They are made from the common palette and the database of the play
// fuzzer (fuzz_game.h), which must be in place.

#include <vector>

#include "data/ed_stage.h"

namespace fuzzgame {

struct PlayShape {
    const char* name;
    cEdStage (*make)();
    // The shape reaches a fault that is still open: its seed goes to the
    // long runs' corpus only, so the brief run of the tests stays green.
    bool open;
};

const std::vector<PlayShape>& PlayShapes();

// A computer character holding `flows` flows that only a flow operation
// starts, in a pile of harmful shots that grows by 255 every tenth of a
// second, guarded for a frame after each hit: a hit pass on it costs what
// it costs with one flow. More flows than an input of the fuzzer may hold:
// a benchmark's stage, not a seed.
cEdStage PileOnFlows(int flows);

} // namespace fuzzgame
