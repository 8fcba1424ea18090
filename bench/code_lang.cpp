// ExecCode per call: texts as authors typically write them, and long texts
// of repeated statements and groups, or of many short words, of 1k, 4k,
// 16k, 64k and 256k characters. A long text's time ("Time") is the
// thread's processor time per call, which the load of other programs does
// not enter; "growth" is its ratio to the time of the text a quarter as
// long, run in turn with it: 4 where the time grows as the length does.
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>

#include "bench/range.h"
#include "data/ed_save_data.h"
#include "world/code_lang.h"
#include "world/random.h"
#include "world/running_stage.h"
#include "world/world_services.h"

namespace {

class QuietServices : public cWorldServices {
public:
    void ErrorBox(const char*) override {}
    void RequestClose() override {}
};

// A stage with the player and a computer character that targets it.
struct BenchWorld {
    QuietServices services;
    cRunningStage stage;
    cNpcObj* runner = nullptr;

    BenchWorld()
    {
        SetWorldServices(&services);
        g_RunStage = &stage;
        cPlayerObj player;
        player.m_Def.nMaxHP = 100;
        player.m_Hp = 100;
        stage.Player.push_back(player);
        cNpcObj npc;
        npc.m_ObjNo = 1;
        npc.m_Operator = 1;
        npc.m_Def.nMaxHP = 500;
        npc.m_Hp = 500;
        npc.m_TargetNo = 2;
        runner = &stage.AddChara(npc);
        npc.m_ObjNo = 2;
        npc.m_TargetNo = -1;
        stage.AddChara(npc);
        g_Progress.vCommonVar.assign(kCommonVars, 0);
        SeedRandom(1);
    }
    ~BenchWorld()
    {
        g_RunStage = nullptr;
        SetWorldServices(nullptr);
    }
};

// Statements repeated up to the length.
std::string LongText(std::size_t length)
{
    const std::string statement = "v1 = v1 + ( v2 * 3 ) - rand(1, 6) S4 = ( C2 + ( tg.hp / 7 ) ) ";
    std::string text;
    while (text.size() + statement.size() <= length)
        text += statement;
    text.append(length - text.size(), ' ');
    return text;
}

// Many one-character words and one prefix at the end.
std::string WordsText(std::size_t length)
{
    std::string text;
    while (text.size() + 2 < length)
        text += "1 ";
    return text + "pl.hp";
}

void ExecCodeTypical(benchmark::State& state, const char* text)
{
    const std::string code = text;
    BenchWorld world;
    for (auto _ : state)
        benchmark::DoNotOptimize(ExecCode(code, *world.runner));
}

double ThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

void Growth(benchmark::State& state, std::string (*make)(std::size_t))
{
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::string text = make(length);
    const std::string quarter = make(length / 4);
    BenchWorld world;
    double longNs = 0;
    double quarterNs = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpuNs();
        benchmark::DoNotOptimize(ExecCode(text, *world.runner));
        const double t1 = ThreadCpuNs();
        for (int k = 0; k < 4; ++k)
            benchmark::DoNotOptimize(ExecCode(quarter, *world.runner));
        const double t2 = ThreadCpuNs();
        longNs += t1 - t0;
        quarterNs += t2 - t1;
        state.SetIterationTime((t1 - t0) / 1e9);
    }
    // The four texts a quarter as long take what one would take four times.
    state.counters["growth"] = quarterNs > 0 ? 4 * longNs / quarterNs : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}

void ExecCodeLong(benchmark::State& state)
{
    Growth(state, LongText);
}

void ExecCodeWords(benchmark::State& state)
{
    Growth(state, WordsText);
}

BENCHMARK_CAPTURE(ExecCodeTypical, increment, "v1 = v1 + 1")->Apply(AddRange);
BENCHMARK_CAPTURE(ExecCodeTypical, heal, "hp = hp + 10")->Apply(AddRange);
BENCHMARK_CAPTURE(ExecCodeTypical, dice, "S3 = rand(1, 6)")->Apply(AddRange);
BENCHMARK_CAPTURE(ExecCodeTypical, damage_target, "tg.hp = tg.hp - ( power - tg.def )")
    ->Apply(AddRange);
BENCHMARK_CAPTURE(ExecCodeTypical, two_statements, "C10 = C10 + S2 * 2 pl.v2 = my.v2 = 3")
    ->Apply(AddRange);
BENCHMARK(ExecCodeLong)
    ->RangeMultiplier(4)
    ->Range(1024, 262144)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Apply(AddRange);
BENCHMARK(ExecCodeWords)
    ->RangeMultiplier(4)
    ->Range(1024, 262144)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Apply(AddRange);

} // namespace
