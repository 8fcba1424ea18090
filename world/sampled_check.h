#pragma once
// The cross-checks of builds with assertions: now and then a cache is
// compared with the truth it stands for, and a difference ends the program
// with a line that says what went unseen. A check, and its count, are
// compiled in every build, so that they keep up with the code they check
// and every build lays the class out alike; builds without assertions
// never make a check.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

class cSampledCheck {
public:
    // Whether checks are made: in builds with assertions.
#ifdef NDEBUG
    static constexpr bool kMade = false;
#else
    static constexpr bool kMade = true;
#endif

    // Whether this question is one to check: the first, then one in every
    // `every` (at least 1); never in builds without assertions.
    bool Due(std::int64_t every)
    {
        return kMade && m_Asked++ % every == 0;
    }
    // The cache differs from the truth: says so and ends the program.
    [[noreturn]] static void Fail(const char* line)
    {
        std::fprintf(stderr, "%s\n", line);
        std::abort();
    }

private:
    std::int64_t m_Asked = 0;
};
