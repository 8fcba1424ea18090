#pragma once
// The lowest and the highest of repeated runs, reported beside their mean,
// median, deviation and variation (with --benchmark_repetitions): each
// figure's range, for its time and for its counters alike.
//   BENCHMARK(BM_Something)->Apply(AddRange);

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

inline double Lowest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

inline double Highest(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

inline void AddRange(benchmark::internal::Benchmark* b)
{
    b->ComputeStatistics("min", Lowest)->ComputeStatistics("max", Highest);
}
