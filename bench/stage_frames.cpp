// Stages played frame by frame without a window, each frame timed on its
// own: a stage whose work crowds into single frames shows in its slowest
// frames, not in its mean. Each stage is played for 1,200 frames as a free
// play through the play scene (the texture back end drawing every frame
// into memory), with held directions and buttons drawn from a fixed seed
// and held for a few frames each, and a retry whenever the attempt ends
// (as the play fuzzer plays).
// Reported per stage, in the thread's processor time (run it on one core:
// BENCH_CORE=2 scripts/bench.sh stage_frames): the slowest frame
// (worst_ms), the frames over 50 ms (over_50ms), the frames after the
// first over a sixtieth of a second (over_frame_after_first) and the median
// frame (median_ms); and the most work of a frame in the world's units, of
// each kind, for each thing alive in each of its sub-steps
// (object_work_per_alive, flow_work_per_alive, see world/work_meter.h), which
// the play fuzzer bounds.
//
// The stages are the bundled game's, those of the play fuzzer's shapes
// (fuzz/play_shapes.h: crowds dying in a pile of shots with flows run at
// every death, flows replaced and removed on a long list, and the others)
// and a pile of shots on a character with 4,000 flows and on one with one,
// made on the bundled game, unless BENCH_GAME names a game folder and
// BENCH_STAGES its stage files, separated by semicolons (the newest
// numbered file of each), for example
//   BENCH_GAME=$PWD/mygame BENCH_STAGES='data\stg4\CrowdHits.stg4'
// The sanitized build plays 60 frames of each: there the program only has
// to work.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/ed_stage.h"
#include "fuzz/play_shapes.h"
#include "scenes/game_play.h"
#include "scenes/scene_mgr.h"
#include "support/generated_game.h"
#include "support/headless_game.h"
#include "support/sanitized_build.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "world/input_state.h"
#include "world/sub_steps.h"
#include "world/work_meter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = test::kSanitizedBuild ? 60 : 1200;
constexpr double kSlowMs = 50;
// A frame's time at 60 frames a second.
constexpr double kFrameMs = 1000.0 / 60;

double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::vector<std::string> Split(const std::string& list)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= list.size()) {
        const std::size_t end = std::min(list.find(';', from), list.size());
        if (end > from) out.push_back(list.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

// The input of a frame: a direction and buttons held for 4 to 15 frames.
class HeldInput {
public:
    InputFrame Next()
    {
        if (m_Left == 0) {
            constexpr std::uint16_t dirs[] = {
                0, kDirLeft, kDirRight, kDirUp, kDirDown, kDirLeft | kDirUp, kDirRight | kDirUp};
            m_Held.m_Dir = dirs[std::uniform_int_distribution<int>(0, 6)(m_Random)];
            m_Held.m_Buttons =
                static_cast<std::uint16_t>(std::uniform_int_distribution<int>(0, 255)(m_Random));
            m_Left = std::uniform_int_distribution<int>(4, 15)(m_Random);
        }
        --m_Left;
        return m_Held;
    }

private:
    std::mt19937 m_Random{20261215};
    InputFrame m_Held;
    int m_Left = 0;
};

// A stage to play: a file of the game folder, or a shape made into one.
struct StageToPlay {
    std::string file;
    cEdStage (*make)() = nullptr;
};

void PlayFrames(benchmark::State& state, const StageToPlay& stage)
{
    const std::string& stageFile = stage.file;
    std::vector<double> frames;
    double objectsPerAlive = 0;
    double flowsPerAlive = 0;
    for (auto _ : state) {
        test::HeadlessGame game;
        // A shape is made from the game's palette, which the game has read.
        if (stage.make && stage.make().SaveFile(stageFile + "_001") != 1) {
            state.SkipWithError("the shape cannot be saved");
            return;
        }
        if (!game.Error().empty() || !game.StartStage(stageFile, PLAYKIND_FREE)) {
            state.SkipWithError(("the stage cannot be played: " + game.Error()).c_str());
            return;
        }
        HeldInput input;
        frames.clear();
        for (int frame = 0; frame < kFrames; ++frame) {
            cGamePlay* play = game.Play();
            // The play scene comes after the start's own frames; a lost
            // attempt goes on with the next at once, a cleared stage too,
            // untimed.
            if (!play) {
                game.Frame();
                continue;
            }
            if (play->m_Phase != PHASE_PLAY) {
                play->SetStage(1, 0);
                play->m_Phase = PHASE_PLAY;
            }
            const InputFrame held = input.Next();
            const WorldWorkCount work = WorldWork();
            const cAliveSamples alive;
            const double start = ThreadMs();
            game.Frame(held);
            frames.push_back(ThreadMs() - start);
            if (const cGamePlay* after = game.Play()) {
                const WorldWorkCount done = WorldWork() - work;
                const WorldWorkCount of = alive.Sum(*after);
                const auto per = [](std::int64_t did, std::int64_t of) {
                    return static_cast<double>(did) /
                           static_cast<double>(std::max<std::int64_t>(of, 1));
                };
                objectsPerAlive = std::max(objectsPerAlive, per(done.objects, of.objects));
                flowsPerAlive = std::max(flowsPerAlive, per(done.flows, of.flows));
            }
        }
    }
    if (frames.empty()) return;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["worst_ms"] = sorted.back();
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["object_work_per_alive"] = objectsPerAlive;
    state.counters["flow_work_per_alive"] = flowsPerAlive;
    state.counters["over_50ms"] = static_cast<double>(
        std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > kSlowMs; }));
    state.counters["over_frame_after_first"] = static_cast<double>(
        std::count_if(frames.begin() + 1, frames.end(), [](double ms) { return ms > kFrameMs; }));
}

// The game folder the stages are played in, current while the program runs.
class GameFolder {
public:
    GameFolder()
    {
        if (const char* game = std::getenv("BENCH_GAME")) {
            fs::current_path(game);
            const char* stages = std::getenv("BENCH_STAGES");
            for (const std::string& file : Split(stages ? stages : ""))
                m_Stages.push_back({file});
            return;
        }
        m_Dir.emplace();
        const test::ScopedEnv binary("RT_BINARY_DIR", RT_BINARY_DIR);
        test::copyGeneratedGame(m_Dir->path());
        fs::copy(m_Dir->path() / "default", m_Dir->path() / "data", fs::copy_options::recursive);
        fs::current_path(m_Dir->path());
        for (const fs::directory_entry& file : fs::directory_iterator("data/stg4")) {
            std::string name = file.path().filename().string();
            const std::size_t numbered = name.rfind(".stg4_");
            if (numbered == std::string::npos) continue;
            name.resize(numbered + 5);
            m_Stages.push_back({"data\\stg4\\" + name});
        }
        std::sort(m_Stages.begin(), m_Stages.end(),
                  [](const StageToPlay& a, const StageToPlay& b) { return a.file < b.file; });
        m_Stages.erase(std::unique(m_Stages.begin(), m_Stages.end(),
                                   [](const StageToPlay& a, const StageToPlay& b) {
                                       return a.file == b.file;
                                   }),
                       m_Stages.end());
        for (const fuzzgame::PlayShape& shape : fuzzgame::PlayShapes())
            m_Stages.push_back(
                {std::string("data\\stg4\\shape-") + shape.name + ".stg4", shape.make});
        // A pile of shots on a character with thousands of flows that no hit
        // starts, and its twin with one: their frames should cost alike.
        m_Stages.push_back(
            {"data\\stg4\\pile-on-4000-flows.stg4", [] { return fuzzgame::PileOnFlows(4000); }});
        m_Stages.push_back(
            {"data\\stg4\\pile-on-1-flow.stg4", [] { return fuzzgame::PileOnFlows(1); }});
    }
    const std::vector<StageToPlay>& Stages() const { return m_Stages; }

private:
    std::optional<test::TempDir> m_Dir;
    std::vector<StageToPlay> m_Stages;
};

const bool g_Registered = [] {
    static GameFolder folder;
    for (const StageToPlay& stage : folder.Stages())
        benchmark::RegisterBenchmark(
            ("BM_StageFrames/" + stage.file.substr(stage.file.rfind('\\') + 1)).c_str(),
            [stage](benchmark::State& state) { PlayFrames(state, stage); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return true;
}();

} // namespace
