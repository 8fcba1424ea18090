// The test program the shard judge's tests run: its first test ends the
// program as told (ends_as_told.h), fails when told `fail`, or starts a
// process that it leaves running when told `leave-a-process`, or that runs
// beside it while it waits for ever (for a signal) when told
// `wait-beside-a-process`; its second says that the run went on.
#include "judge/ends_as_told.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

namespace {

TEST(EndsAsTold, First)
{
    judge::endHereIfTold();
    if (judge::toldEnd() == "fail") ADD_FAILURE() << "failed as told";
    const bool waits = judge::toldEnd() == "wait-beside-a-process";
    if (judge::toldEnd() == "leave-a-process" || waits) {
        const pid_t left = ::fork();
        ASSERT_GE(left, 0);
        if (left == 0) {
            for (;;)
                ::pause();
        }
        std::printf("left process %d running\n", static_cast<int>(left));
    }
    if (waits) {
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
}

TEST(EndsAsTold, Second)
{
    std::printf("the second test ran\n");
}

} // namespace
