// What a walk asks for ahead: the element a given number of nodes on (or
// none when the list ends first), and a read set's runs of bytes, worked
// out from its fields whatever order they are named in, and the cache
// lines they may span.
#include "core/ask_ahead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <list>

namespace {

TEST(AskAhead, InListIsTheElementSoManyNodesOnOrNone)
{
    for (int length = 0; length <= 5; ++length) {
        std::list<int> list;
        for (int i = 0; i < length; ++i)
            list.push_back(i);
        for (int distance = 1; distance <= 3; ++distance) {
            for (int at = 0; at <= length; ++at) {
                const int* ahead = AskAheadInList(list, std::next(list.cbegin(), at), distance);
                if (at + distance < length) {
                    ASSERT_NE(ahead, nullptr) << length << " " << distance << " " << at;
                    EXPECT_EQ(ahead, &*std::next(list.cbegin(), at + distance));
                } else {
                    EXPECT_EQ(ahead, nullptr) << length << " " << distance << " " << at;
                }
            }
        }
    }
}

// Fields at known places: b 40 bytes past a, c 200 bytes past b, d right
// after c, a record 64 bytes past d (one of whose members is named too),
// and f 100 bytes past the record.
struct Probe {
    std::int32_t a;
    char gap1[40];
    std::int32_t b;
    char gap2[200];
    std::int64_t c;
    std::int32_t d;
    char gap3[64];
    struct {
        std::int32_t x;
        std::int32_t e;
    } rec;
    char gap4[100];
    std::int32_t f;
};

READ_SET(kProbeReads, 6, READ_FIELD(Probe, d), READ_FIELD(Probe, a), READ_FIELD(Probe, c),
         READ_FIELD(Probe, rec.e), READ_FIELD(Probe, b), READ_FIELD(Probe, rec));

TEST(AskAhead, ReadSetJoinsFieldsLessThanALineApart)
{
    // a and b join (40 bytes apart); c and d join; rec lies 64 bytes past
    // d, so it starts a run of its own, which rec.e lies inside.
    ASSERT_EQ(kProbeReads.count, 3u);
    EXPECT_EQ(kProbeReads.runs[0].offset, offsetof(Probe, a));
    EXPECT_EQ(kProbeReads.runs[0].size, offsetof(Probe, b) + 4);
    EXPECT_EQ(kProbeReads.runs[1].offset, offsetof(Probe, c));
    EXPECT_EQ(kProbeReads.runs[1].size, 12u);
    EXPECT_EQ(kProbeReads.runs[2].offset, offsetof(Probe, rec));
    EXPECT_EQ(kProbeReads.runs[2].size, 8u);
}

TEST(AskAhead, ReadSetLinesAreTheMostItsRunsCanTouch)
{
    // 48 bytes may straddle two lines; so may 12 and 8.
    static_assert(kProbeReads.Lines() == 6);
    // One byte lies in one line; 65 bytes lie in two at most, 66 in three.
    static_assert(ReadSet<1>({FieldBytes{3, 1}}).Lines() == 1);
    static_assert(ReadSet<1>({FieldBytes{0, 65}}).Lines() == 2);
    static_assert(ReadSet<1>({FieldBytes{0, 66}}).Lines() == 3);
    // f, 100 bytes past rec, adds a run of its own.
    static_assert(ReadSet<2>({READ_FIELD(Probe, rec), READ_FIELD(Probe, f)}).count == 2);
}

} // namespace
