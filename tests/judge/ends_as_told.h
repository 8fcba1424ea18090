#pragma once
// How the stand-ins of the test-run judges' tests end: as RT_JUDGE_END
// tells them. `_exit0`, `exit0`, `exit3` and `abort` end the program in
// the middle of its work, `exit0-at-start` ends it as it starts, before
// its work begins; anything else lets it run to its end.

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace judge {

inline std::string toldEnd()
{
    const char* end = std::getenv("RT_JUDGE_END");
    return end ? end : "";
}

// Ends the program here when told to end in the middle of its work.
inline void endHereIfTold()
{
    const std::string end = toldEnd();
    if (end == "_exit0") ::_exit(0);
    if (end == "exit0") std::exit(0);
    if (end == "exit3") std::exit(3);
    if (end == "abort") std::abort();
}

// Ends the program as it starts when told to (a static initializer's).
inline const bool g_EndedAtStart = [] {
    if (toldEnd() == "exit0-at-start") std::exit(0);
    return false;
}();

} // namespace judge
