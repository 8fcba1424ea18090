#pragma once
// The cross-checks of builds with assertions: now and then a cache is
// compared with the truth it stands for, and a difference ends the program
// with a line that says what went unseen. A check is compiled in every
// build, so that it keeps up with the code it checks; builds without
// assertions never make it, and keep no count for it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

class cSampledCheck {
public:
    // Whether this question is one to check: the first, then one in every
    // `every` (at least 1); never in builds without assertions.
    bool Due(std::int64_t every)
    {
#ifndef NDEBUG
        return m_Asked++ % every == 0;
#else
        (void)every;
        return false;
#endif
    }
    // The cache differs from the truth: says so and ends the program.
    [[noreturn]] static void Fail(const char* line)
    {
        std::fprintf(stderr, "%s\n", line);
        std::abort();
    }

private:
#ifndef NDEBUG
    std::int64_t m_Asked = 0;
#endif
};
