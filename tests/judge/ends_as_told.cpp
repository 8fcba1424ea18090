// The test program the shard judge's tests run: its first test ends the
// program as told (ends_as_told.h), or fails when told `fail`; its second
// says that the run went on.
#include "judge/ends_as_told.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(EndsAsTold, First)
{
    judge::endHereIfTold();
    if (judge::toldEnd() == "fail") ADD_FAILURE() << "failed as told";
}

TEST(EndsAsTold, Second)
{
    std::printf("the second test ran\n");
}

} // namespace
