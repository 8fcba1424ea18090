#pragma once
// The world's work in its own units, counted on each thread since it
// began, in two kinds, each held to what it is made of:
// - object work: the pairs the hit checks visited, the boxes they
//   compared, the entries their looks read and the grid cells they walked
//   (hit_checks.h), and every step of a walk over a list of objects made
//   for one event (CountObjectSteps); it grows with the objects alive;
// - flow work: the links made as flows were installed, moved or removed
//   (flow_run.h), and every step of a walk over a character's flows or
//   overlays (CountFlowSteps); it grows with the flows alive.
// A frame's work is the difference over the frame. Each sub-step's work
// grows with what is alive in it, not with what happens in it: the play
// fuzzer holds every frame to a multiple of what was alive in each of its
// sub-steps (cAliveSamples).

#include <cstdint>
#include <vector>

class cRunningStage;

struct WorldWorkCount {
    std::int64_t objects = 0;
    std::int64_t flows = 0;

    WorldWorkCount operator-(const WorldWorkCount& o) const
    {
        return {objects - o.objects, flows - o.flows};
    }
};

WorldWorkCount WorldWork();

// What the work is held to, in the same kinds: the stage's characters,
// shots and items; its characters' flows and the overlays they play.
WorldWorkCount AliveInStage(const cRunningStage& stage);

// Count the steps of a walk over a character's flows or overlays, and of
// one over a list of objects. Inline: the walks count as they go.
inline thread_local std::int64_t t_FlowSteps = 0;
inline thread_local std::int64_t t_ObjectSteps = 0;
inline void CountFlowSteps(std::int64_t steps)
{
    t_FlowSteps += steps;
}
inline void CountObjectSteps(std::int64_t steps)
{
    t_ObjectSteps += steps;
}

// While one lives, the walks on its thread are not the world's work (a
// cross-check's): what they count is taken back when it goes.
class cUncountedWork {
public:
    cUncountedWork() = default;
    ~cUncountedWork()
    {
        t_FlowSteps = m_Flows;
        t_ObjectSteps = m_Objects;
    }
    cUncountedWork(const cUncountedWork&) = delete;
    cUncountedWork& operator=(const cUncountedWork&) = delete;

private:
    std::int64_t m_Flows = t_FlowSteps;
    std::int64_t m_Objects = t_ObjectSteps;
};

// While one lives on a thread, what was alive at the start of each
// sub-step played there, and at the end: a thing made and gone within one
// sub-step (a summon erased at once, a flow installed and removed) is in
// none. One at a time.
class cAliveSamples {
public:
    cAliveSamples();
    ~cAliveSamples();
    cAliveSamples(const cAliveSamples&) = delete;
    cAliveSamples& operator=(const cAliveSamples&) = delete;

    // The sum over the sub-steps of the larger of what was alive at a
    // sub-step's start and at the next one's (the last: now); what is
    // alive now when no sub-step was played.
    WorldWorkCount Sum(const cRunningStage& stage) const;
    // The sub-steps sampled.
    int SubSteps() const { return static_cast<int>(m_Samples.size()); }

    void Take(const cRunningStage& stage) { m_Samples.push_back(AliveInStage(stage)); }

private:
    std::vector<WorldWorkCount> m_Samples;
};

// The bound the play fuzzer holds every frame to: kWorkPerAlive units of
// each kind for each thing alive in each sub-step, and for kWorkFloor
// more. The bundled game's stages do under 1, the stress stages of the
// tests and benchmarks (300 characters firing a thousand shots, a pile of
// 60,000 lasting shots) about 3, a crowd dying in a pile of shots with
// flows run at every death 18; a frame that paid for the whole crowd, or
// the whole flow list, at every event of the frame did thousands.
inline constexpr std::int64_t kWorkPerAlive = 64;
inline constexpr std::int64_t kWorkFloor = 64;
// The kind of work ("object", "flow") a frame's work `done` took past the
// bound of what `alive` sampled in its sub-steps, or null.
const char* WorkPastBound(const WorldWorkCount& done, const cAliveSamples& alive,
                          const cRunningStage& stage);

// The play step calls it at the start of each sub-step: a sample when a
// cAliveSamples listens on the thread, else nothing.
inline thread_local cAliveSamples* t_AliveSamples = nullptr;
inline void NoteSubStepStart(const cRunningStage& stage)
{
    if (t_AliveSamples) t_AliveSamples->Take(stage);
}
