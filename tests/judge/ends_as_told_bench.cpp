// The benchmark program the benchmark run's judge is tried on: its first
// benchmark ends the program as told (ends_as_told.h).
#include "judge/ends_as_told.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EndsAsTold(benchmark::State& state)
{
    judge::endHereIfTold();
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_EndsAsTold);

void BM_After(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_After);

} // namespace
