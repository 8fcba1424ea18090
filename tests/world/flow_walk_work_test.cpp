// The walks over a character's flows and overlays count a step of flow work
// for each flow or overlay they pass (work_meter.h), and the flow index a
// step for each position it reads again and each word it clears or moves:
// each event here runs on lists of known lengths and counts exactly what
// its walks pass, so that a walk that stopped counting, or counted less,
// shows. The links an event makes are counted apart (flow_run.h).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "world/contact_fixture.h"
#include "world/flow_fixture.h"
#include "world/flow_run.h"
#include "world/flows.h"
#include "world/work_meter.h"

namespace {

using test::Command;
using test::Flow;

constexpr int kWait = 1;
constexpr int kTriggerFive = 5;
constexpr int kTriggerOperated = 19;
constexpr int kEnd = 1;
constexpr int kPause = 2;
constexpr int kResume = 3;
constexpr int kDelete = 4;
constexpr int kEveryOther = 1;
constexpr int kOfId = 2;
// A flow serial no flow has.
constexpr int kNoFlow = -5;

// A flow of a trigger and an ID that waits a second once started.
cEdFlow Waiting(int trigger, int id)
{
    return Flow(trigger, {Command(kWait, 10)}, 0, id);
}

class FlowWalkWork : public test::ContactStage {
protected:
    // The flow work an event counts beside the links it makes.
    template <class Event> static std::int64_t StepsOf(Event&& event)
    {
        const std::int64_t links = FlowLinkWork();
        const std::int64_t before = WorldWork().flows;
        event();
        return WorldWork().flows - before - (FlowLinkWork() - links);
    }

    // Overlays played over the character, none of them of its flows.
    static void AddOverlays(cCharaObj& chara, int count)
    {
        for (int i = 0; i < count; ++i)
            chara.m_Overlays.emplace_back().m_FlowSerial = kNoFlow;
    }

    void Start(cCharaObj& chara, std::size_t flow)
    {
        stage.m_CurChara = &chara;
        chara.m_FlowRuns[flow].Start();
        stage.m_CurChara = nullptr;
    }

    void Operate(cCharaObj& chara, int operation, int chosen, int id)
    {
        test::OperateFlows(stage, chara, operation, chosen, id, 0);
    }
};

// The walks of a sub-step, and the removal of every flow, pass each flow
// once, running or not.
TEST_F(FlowWalkWork, AWalkOverTheFlowsCountsEachFlow)
{
    const test::NoTrace quiet;
    struct Case {
        const char* what;
        bool player;
        std::function<void(cCharaObj&)> event;
        int walks;
    };
    const Case cases[] = {
        {"stepping the runs", false, [](cCharaObj& c) { StepFlowRuns(c, 0); }, 1},
        {"starting the scheduled animations", false, [](cCharaObj& c) { c.StartScheduledAnimes(); },
         1},
        {"clearing the fired marks", false, [](cCharaObj& c) { c.ResetFlowStepFlags(); }, 1},
        {"removing every flow", false, [](cCharaObj& c) { c.RemoveFlowsById(0); }, 1},
        // The scheduled animations, then the runs.
        {"a character's sub-step of flows", false, [](cCharaObj& c) { c.RunFlows(0); }, 2},
        {"the player's sub-step of flows", true, [](cCharaObj& c) { c.RunFlows(0); }, 2},
    };
    for (const int n : {3, 40}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << n << " flows");
            cCharaObj& chara = c.player ? static_cast<cCharaObj&>(Hero()) : AddChara(2, {600, 600});
            chara.InstallFlows(
                std::vector<cEdFlow>(static_cast<std::size_t>(n), Waiting(kTriggerOperated, 1)), 0,
                0, -1);
            for (std::size_t i = 0; i < chara.m_FlowRuns.size(); i += 3)
                Start(chara, i);
            EXPECT_EQ(StepsOf([&] { c.event(chara); }), c.walks * n);
        }
    }
}

TEST_F(FlowWalkWork, AWalkOverTheOverlaysCountsEachOverlay)
{
    struct Case {
        const char* what;
        std::function<void(cCharaObj&)> event;
    };
    const std::int32_t serials[] = {kNoFlow - 1, kNoFlow - 2};
    const Case cases[] = {
        {"the frame shown", [](cCharaObj& c) { c.CurrentFrame(1); }},
        {"the removal of a flow's", [](cCharaObj& c) { c.RemoveOverlays(kNoFlow - 1); }},
        {"the removal of some flows'", [&](cCharaObj& c) { c.RemoveOverlays(serials); }},
        {"the end of a flow's", [](cCharaObj& c) { c.EndOverlays(kNoFlow - 1); }},
        {"the resumption of a flow's", [](cCharaObj& c) { c.ResumeOverlays(kNoFlow - 1); }},
    };
    for (const int m : {2, 9}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << m << " overlays");
            cNpcObj& chara = AddChara(2, {600, 600});
            chara.InstallFlows({Waiting(kTriggerOperated, 1)}, 0, 0, -1);
            AddOverlays(chara, m);
            EXPECT_EQ(StepsOf([&] { c.event(chara); }), m);
        }
    }
}

// A trigger passes its idle flows, an operation on every other flow the
// whole list and one by ID the flows of the ID; each operation but a
// deletion walks the overlays for each flow it operates on. The flows at
// even places are of trigger 5 and ID 1, the others operated, of ID 2; the
// operations are run by flow 0.
TEST_F(FlowWalkWork, TriggersAndOperationsCountTheFlowsTheyReach)
{
    struct Sizes {
        std::int64_t n; // flows
        std::int64_t m; // overlays
    };
    struct Case {
        const char* what;
        std::function<void(cNpcObj&)> event;
        std::function<std::int64_t(const Sizes&)> steps;
    };
    const auto others = [](const Sizes& s) { return s.n + (s.n - 1) * s.m; };
    const auto odd = [](const Sizes& s) { return s.n / 2; };
    const auto even = [](const Sizes& s) { return (s.n + 1) / 2; };
    const Case cases[] = {
        {"a trigger", [](cNpcObj& c) { c.FireFlows(kTriggerFive); }, even},
        {"pausing every other", [&](cNpcObj& c) { Operate(c, kPause, kEveryOther, 0); }, others},
        {"resuming every other", [&](cNpcObj& c) { Operate(c, kResume, kEveryOther, 0); }, others},
        {"ending every other", [&](cNpcObj& c) { Operate(c, kEnd, kEveryOther, 0); }, others},
        {"pausing those of an ID", [&](cNpcObj& c) { Operate(c, kPause, kOfId, 2); },
         [&](const Sizes& s) { return odd(s) * (1 + s.m); }},
        {"deleting those of an ID", [&](cNpcObj& c) { Operate(c, kDelete, kOfId, 1); }, even},
    };
    for (const Sizes s : {Sizes{4, 1}, Sizes{25, 6}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.what << ", " << s.n << " flows, " << s.m << " overlays");
            cNpcObj& chara = AddChara(2, {600, 600});
            std::vector<cEdFlow> flows;
            for (std::int64_t i = 0; i < s.n; ++i)
                flows.push_back(i % 2 == 0 ? Waiting(kTriggerFive, 1)
                                           : Waiting(kTriggerOperated, 2));
            chara.InstallFlows(flows, 0, 0, -1);
            AddOverlays(chara, static_cast<int>(s.m));
            EXPECT_EQ(StepsOf([&] { c.event(chara); }), c.steps(s));
        }
    }
}

// Events that change the list: of n flows, k of ID 1 from place f, the
// others of ID 2, all idle flows of one trigger, and m overlays. Each flow
// stopped counts, as does the walk over the overlays of those stopped; a
// removal closes the list up from the first it removes; the index reads
// the positions again from the first that changed, clears the words from
// there to the old end in each of its three sets (the trigger's idle
// flows, IDs 1 and 2), and moves every word of the three when the list
// needs more words.
TEST_F(FlowWalkWork, ChangesOfTheListCountWhatTheyStopMoveAndReadAgain)
{
    struct Sizes {
        std::int64_t n;
        std::int64_t f;
        std::int64_t k;
        std::int64_t m;
    };
    // The words of positions [a, b) of a set, and those of a set for a length.
    const auto words = [](std::int64_t a, std::int64_t b) {
        return a < b ? (b - 1) / 64 - a / 64 + 1 : 0;
    };
    const auto wordsFor = [](std::int64_t length) { return (length + 63) / 64; };
    // A set of up to 64 words has one summary word before them.
    const auto grown = [&](std::int64_t from, std::int64_t to) {
        return wordsFor(to) > wordsFor(from) ? 3 * (1 + wordsFor(to)) : 0;
    };
    struct Case {
        const char* what;
        std::function<void(cNpcObj&, const Sizes&)> event;
        std::function<std::int64_t(const Sizes&)> steps;
    };
    const Case cases[] = {
        // k stopped, the m overlays once, n - f closed up, n - k - f read
        // again, the words of [f, n) cleared.
        {"removing the flows of ID 1", [](cNpcObj& c, const Sizes&) { c.RemoveFlowsById(1); },
         [&](const Sizes& s) {
             return s.k + s.m + (s.n - s.f) + (s.n - s.k - s.f) + 3 * words(s.f, s.n);
         }},
        {"removing the flow at f",
         [](cNpcObj& c, const Sizes& s) { c.RemoveFlow(static_cast<int>(s.f)); },
         [&](const Sizes& s) {
             return 1 + s.m + (s.n - s.f) + (s.n - 1 - s.f) + 3 * words(s.f, s.n);
         }},
        // The search for those asked to be deleted passes the n flows as
        // they are stopped, and the n - f - 1 after the first as the list
        // closes up; then as the removal by ID.
        {"removing the flows asked to be deleted",
         [](cNpcObj& c, const Sizes&) { FinishFlowRun(c, true); },
         [&](const Sizes& s) {
             return s.n + (s.n - s.f - 1) + s.k + s.m + (s.n - s.f) + (s.n - s.k - s.f) +
                    3 * words(s.f, s.n);
         }},
        // k found together, k stopped, the m overlays once, k read again,
        // the words of [f, f + k) cleared.
        {"changing the flows of ID 1 in place",
         [](cNpcObj& c, const Sizes& s) {
             c.ReplaceFlowsById(
                 1,
                 std::vector<cEdFlow>(static_cast<std::size_t>(s.k), Waiting(kTriggerOperated, 1)),
                 0);
         },
         [&](const Sizes& s) { return s.k + s.k + s.m + s.k + 3 * words(s.f, s.f + s.k); }},
        {"entering k flows at the end",
         [](cNpcObj& c, const Sizes& s) {
             c.InstallFlows(
                 std::vector<cEdFlow>(static_cast<std::size_t>(s.k), Waiting(kTriggerOperated, 2)),
                 0, 1, -1);
         },
         // k read, and the sets moved if they grow.
         [&](const Sizes& s) { return s.k + grown(s.n, s.n + s.k); }},
        {"entering k flows at f",
         [](cNpcObj& c, const Sizes& s) {
             c.InstallFlows(
                 std::vector<cEdFlow>(static_cast<std::size_t>(s.k), Waiting(kTriggerOperated, 2)),
                 0, 1, static_cast<int>(s.f));
         },
         // n + k - f read again, the words of [f, n) cleared, the sets moved
         // if they grow.
         [&](const Sizes& s) {
             return (s.n + s.k - s.f) + 3 * words(s.f, s.n) + grown(s.n, s.n + s.k);
         }},
    };
    for (const Sizes s : {Sizes{12, 3, 4, 2}, Sizes{190, 70, 10, 5}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", n " << s.n << ", f " << s.f << ", k "
                                            << s.k << ", m " << s.m);
            cNpcObj& chara = AddChara(2, {600, 600});
            std::vector<cEdFlow> flows(static_cast<std::size_t>(s.n), Waiting(kTriggerOperated, 2));
            for (std::int64_t i = s.f; i < s.f + s.k; ++i)
                flows[static_cast<std::size_t>(i)].m_FlowId = 1;
            chara.InstallFlows(flows, 0, 0, -1);
            AddOverlays(chara, static_cast<int>(s.m));
            Operate(chara, kDelete, kOfId, 1);
            // Asked to be deleted, the flows stay until their character's flow run ends.
            ASSERT_EQ(chara.m_FlowRuns.size(), static_cast<std::size_t>(s.n));
            EXPECT_EQ(StepsOf([&] { c.event(chara, s); }), c.steps(s));
            EXPECT_TRUE(chara.m_FlowIndex.Matches(chara.m_FlowRuns));
        }
    }
}

// Tests may have the searches by ID walk the list instead of asking the
// index: such a walk counts each flow up to the one it finds.
TEST_F(FlowWalkWork, ASearchByIdWalkingTheListCountsTheFlowsItPasses)
{
    struct Case {
        int id;
        std::size_t from;
        std::int64_t steps;
    };
    for (const std::size_t n : {std::size_t{10}, std::size_t{300}}) {
        cNpcObj& chara = AddChara(2, {600, 600});
        std::vector<cEdFlow> flows(n, Waiting(kTriggerOperated, 2));
        flows[n / 2].m_FlowId = 1;
        chara.InstallFlows(flows, 0, 0, -1);
        const auto half = static_cast<std::int64_t>(n / 2);
        const auto all = static_cast<std::int64_t>(n);
        for (const Case c : {Case{1, 0, half + 1}, Case{1, 3, half - 2}, Case{3, 0, all},
                             Case{3, n / 2, all - half}}) {
            SCOPED_TRACE(testing::Message() << n << " flows, ID " << c.id << " from " << c.from);
            WalkWholeFlowLists(true);
            const std::int64_t steps = StepsOf([&] { chara.NextFlowWithId(c.id, c.from); });
            WalkWholeFlowLists(false);
            EXPECT_EQ(steps, c.steps);
        }
    }
}

} // namespace
