// The frame-sequence animator: steps, control codes, and switching sequences.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "world/frame_seq.h"

namespace {

// Returned by value, so each case gets a fresh animator and the Skip test can copy one mid-run.
cFrameSeq animator(std::vector<FrameSeq> sequences)
{
    cFrameSeq seq;
    seq.Build(std::move(sequences));
    return seq;
}

// Collects what each Step call returns; a count of zero or below makes no call, so run(seq, -3)
// leaves the animator untouched.
std::vector<int> run(cFrameSeq& seq, int calls)
{
    std::vector<int> frames;
    for (int i = 0; i < calls; ++i)
        frames.push_back(seq.Step());
    return frames;
}

TEST(FrameSequences, ControlCodesLoopHoldJumpAndEnd)
{
    struct Case {
        const char* what;
        FrameSeq first;
        std::vector<int> expected;
    };
    // Sequence 1, reached by the {-3, 1, 0} step of the jump case.
    const FrameSeq jumpTarget = {{7, 2, 0}, {8, 2, 0}, {-2, 0, 0}};
    // Each step reads {frame, duration, flag}. With duration 4, Step returns 5 only three times,
    // since the forced Set shows the first frame itself. A one-shot returns its end code -4. A
    // duration-0 step is left on the first call, and the next step then lasts its full 3 calls.
    const Case cases[] = {
        {"loop", {{5, 4, 0}, {6, 4, 0}, {-2, 0, 0}}, {5, 5, 5, 6, 6, 6, 6, 5, 5, 5, 5, 6}},
        {"hold the last frame",
         {{5, 4, 0}, {6, 4, 0}, {-1, 0, 0}},
         {5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
        {"jump to sequence 1", {{5, 4, 0}, {-3, 1, 0}}, {5, 5, 5, 7, 7, 8, 8, 7, 7, 8, 8, 7}},
        {"end of a one-shot", {{5, 2, 0}, {-4, 0, 0}}, {5, -4}},
        {"duration 1 advances every call", {{1, 1, 0}, {2, 1, 0}, {-2, 0, 0}}, {2, 1, 2, 1}},
        {"duration 0 advances on the first call", {{1, 0, 0}, {2, 3, 0}, {-2, 0, 0}}, {2, 2, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cFrameSeq seq = animator({c.first, jumpTarget});
        // The second argument forces the switch, so the step flags cannot refuse it.
        seq.Set(0, 1);
        EXPECT_EQ(run(seq, static_cast<int>(c.expected.size())), c.expected);
    }
}

TEST(FrameSequences, EmptyAnimatorShowsFrameZero)
{
    cFrameSeq seq;
    EXPECT_EQ(seq.Step(), 0);
    EXPECT_EQ(seq.Current(), 0);
}

// Sequence 0 carries flag 1 on every step, so only a forced Set may leave it.
TEST(FrameSequences, FlaggedStepRefusesAnUnforcedSwitch)
{
    cFrameSeq seq = animator({{{1, 5, 1}, {-2, 0, 1}}, {{2, 5, 0}, {-2, 0, 0}}});
    seq.Step();
    seq.Step();
    EXPECT_EQ(seq.Set(1, 0), 0);
    EXPECT_EQ(seq.CurrentSequence(), 0);
    // After two Step calls on one step the counter reads 2, and the refused switch does not reset
    // it.
    EXPECT_EQ(seq.Counter(), 2);
    EXPECT_EQ(seq.Change(0, 0), 1); // already current
    EXPECT_EQ(seq.Counter(), 2);
    EXPECT_EQ(seq.Change(1, 0), 0);
    // A forced switch succeeds, resets the counter to 0 and shows the new sequence's first frame.
    EXPECT_EQ(seq.Set(1, 1), 1);
    EXPECT_EQ(seq.CurrentSequence(), 1);
    EXPECT_EQ(seq.Counter(), 0);
    EXPECT_EQ(seq.Current(), 2);
}

TEST(FrameSequences, FirstStepAfterASwitchLastsExactlyItsDuration)
{
    cFrameSeq seq = animator({{{1, 9, 0}, {-2, 0, 0}}, {{4, 3, 0}, {5, 3, 0}, {-2, 0, 0}}});
    seq.Step();
    seq.Set(1, 0);
    EXPECT_EQ(run(seq, 4), (std::vector<int>{4, 4, 5, 5}));
}

TEST(FrameSequences, BuildReadsDefinitionTables)
{
    // Flat triples; a bare pointer carries no length, so each sequence ends at its closing code
    // and the null pointer ends the table. The flag 0x101 keeps only its low byte, 1.
    static const std::int32_t walk[] = {3, 4, 0, 4, 4, 0x101, -2, 0, 0};
    static const std::int32_t lone[] = {-4, 0, 0};
    static const std::int32_t* const table[] = {walk, lone, nullptr};
    cFrameSeq seq;
    seq.Build(table);
    ASSERT_EQ(seq.Sequences().size(), 2u);
    ASSERT_EQ(seq.Sequences()[0].size(), 3u);
    EXPECT_EQ(seq.Sequences()[0][1].m_Flag, 1); // only the low byte is kept
    EXPECT_EQ(seq.Sequences()[1].size(), 1u);
    // A null table leaves the sequences already built.
    seq.Build(nullptr);
    EXPECT_EQ(seq.Sequences().size(), 2u);
}

TEST(FrameSequences, AnimatorsBuiltFromOneTableShareItAndKeepTheirPlace)
{
    const FrameSeqTable table = std::make_shared<const std::vector<FrameSeq>>(
        std::vector<FrameSeq>{{{1, 2, 0}, {-2, 0, 0}}, {{7, 1, 0}, {-1, 0, 0}}});
    cFrameSeq a;
    cFrameSeq b;
    a.Build(table);
    b.Build(table);
    // Both animators point at the one shared vector rather than at copies.
    EXPECT_EQ(&a.Sequences(), table.get());
    EXPECT_EQ(&b.Sequences(), table.get());
    a.Set(1, 1);
    EXPECT_EQ(a.Step(), 7);
    a.Build(FrameSeqTable());
    EXPECT_EQ(&a.Sequences(), table.get()) << "a null table changes nothing";
    // Rebuilding keeps sequence 1, so the current frame becomes 9, the frame of the new sequence
    // 1.
    a.Build(std::vector<FrameSeq>{{{3, 1, 0}, {-2, 0, 0}}, {{9, 1, 0}, {-2, 0, 0}}});
    EXPECT_EQ(a.CurrentSequence(), 1) << "the place is kept";
    EXPECT_EQ(a.Current(), 9);
    EXPECT_EQ(b.Step(), 1) << "the other animator keeps the shared table";
}

// Skipping frames lands where as many steps would, from any point of a step.
TEST(FrameSequences, SkipEndsWhereAsManyStepsWould)
{
    struct Case {
        const char* what;
        std::vector<FrameSeq> seqs;
        int first;
    };
    const Case cases[] = {
        {"loop of long steps", {{{5, 40, 0}, {6, 7, 0}, {-2, 0, 0}}}, 0},
        {"hold after the last", {{{5, 9, 0}, {6, 30, 0}, {-1, 0, 0}}}, 0},
        {"jump into a looping sequence",
         {{{5, 12, 0}, {-3, 1, 0}}, {{7, 5, 0}, {8, 3, 0}, {-2, 0, 0}}},
         0},
        {"end of a one-shot", {{{5, 25, 0}, {-4, 0, 0}}}, 0},
        {"durations of 1, 0 and below", {{{1, 1, 0}, {2, 0, 0}, {3, -5, 0}, {-2, 0, 0}}}, 0},
        {"the longest duration", {{{5, 2147483647, 0}, {-4, 0, 0}}}, 0},
        {"no closing code", {{{5, 3, 0}, {6, 4, 0}}}, 0},
        {"an empty sequence", {{}, {{5, 3, 0}}}, 0},
        {"a sequence outside the table", {{{5, 3, 0}, {-2, 0, 0}}}, 4},
    };
    for (const Case& c : cases) {
        for (const int before : {0, 1, 6, 30}) {
            // The counts include -3 and 0, which must leave a skipped animator exactly as stepping
            // leaves it.
            for (const int frames : {-3, 0, 1, 2, 5, 11, 39, 40, 41, 100, 1000}) {
                SCOPED_TRACE(testing::Message()
                             << c.what << ", " << before << " steps, then " << frames << " frames");
                cFrameSeq stepped = animator(c.seqs);
                stepped.Set(c.first, 1);
                run(stepped, before);
                // The copy is taken mid-step after `before` calls, so Skip starts from any point
                // of a step.
                cFrameSeq skipped = stepped;
                run(stepped, frames);
                skipped.Skip(frames);
                EXPECT_EQ(skipped.CurrentSequence(), stepped.CurrentSequence());
                EXPECT_EQ(skipped.CurrentStep(), stepped.CurrentStep());
                EXPECT_EQ(skipped.Counter(), stepped.Counter());
                // A further Step must also agree, so any state the getters do not show matches
                // too.
                EXPECT_EQ(skipped.Step(), stepped.Step());
            }
        }
    }
}

} // namespace
