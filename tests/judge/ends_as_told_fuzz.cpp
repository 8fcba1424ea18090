// The fuzz target the fuzz run's judge is tried on: its first input ends
// the program as told (ends_as_told.h).
#include "judge/ends_as_told.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t)
{
    judge::endHereIfTold();
    return 0;
}
