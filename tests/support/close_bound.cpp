#include "support/close_bound.h"

#include "support/sanitized_build.h"

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace test {
namespace {

// The processor time a close may cost on a quiet machine.
constexpr long kCloseBoundMs = kSanitizedBuild ? 4000 : 1000;
// How many times the fixed piece of work a close may cost: the work takes
// about a fortieth of kCloseBoundMs on a quiet machine, in either build.
constexpr double kReferencesPerClose = 40;

double ThreadCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The processor time, in milliseconds, that the fixed piece of work takes
// on the calling thread now.
double ReferenceWorkCpuMs()
{
    // What a program's end does most: memory taken in blocks of many sizes,
    // written, read through and given back.
    constexpr int kRounds = kSanitizedBuild ? 40 : 120;
    constexpr int kBlocks = 64;
    const double start = ThreadCpuMs();
    volatile unsigned long sink = 0;
    std::uint32_t state = 2463534242u;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<unsigned char[]>> blocks;
        unsigned long sum = 0;
        for (int i = 0; i < kBlocks; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const std::size_t size = std::size_t{64} << (state % 10);
            blocks.emplace_back(new unsigned char[size]);
            std::memset(blocks.back().get(), i, size);
            for (std::size_t at = 0; at < size; at += 64)
                sum += blocks.back()[at];
        }
        sink = sink + sum;
    }
    return ThreadCpuMs() - start;
}

} // namespace

long closeBoundMs()
{
    return std::max(kCloseBoundMs, static_cast<long>(kReferencesPerClose * ReferenceWorkCpuMs()));
}

} // namespace test
