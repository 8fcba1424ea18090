#pragma once
// Numbers unique within a run of the program, from any thread: a cache
// keyed by one never mistakes a new object, set-up or state that took the
// place of an old one for it.

#include <atomic>
#include <cstdint>

// The next serial of the run; never 0.
inline std::uint64_t NewProcessSerial()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
