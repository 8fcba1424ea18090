// One pass of the shot step over shots that home on the nearest character
// of a crowd: the characters on a square grid 40 pixels apart, the shots
// scattered among them, each searching the crowd's group at every
// sub-step. Reported for a few crowds and volleys, with the object work
// the pass counted (work_meter.h) for each shot.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/range.h"
#include "data/ed_database.h"
#include "data/ed_palette.h"
#include "data/ed_save_data.h"
#include "data/ed_shot.h"
#include "data/ed_stage.h"
#include "data/ed_system.h"
#include "world/running_stage.h"
#include "world/shot_obj.h"
#include "world/work_meter.h"
#include "world/world_services.h"

namespace {

// A stage of 200 x 200 blocks with the hero alone, at speed level 1.
void MakeStage(cRunningStage& stage)
{
    g_Database.SetDefaults();
    g_System = cEdSystem();
    g_System.bRecordReplay = 0;
    g_Progress = cSaveData();
    g_CommonPalette = cEdPalette();
    g_Stage = cEdStage();
    g_Stage.nWidth = g_Stage.nHeight = 200;
    g_Stage.nOuterX = g_Stage.nOuterY = 200 * 32;
    g_Stage.nSpeedLevel = 1;
    g_CommonPalette.PaletteBlocks.resize(1);
    g_CommonPalette.PaletteCharas.resize(1);
    g_CommonPalette.PaletteItems.resize(1);
    g_Stage.PaletteBlocks.resize(1);
    g_Stage.PaletteCharas.resize(1);
    g_Stage.PaletteItems.resize(1);
    cEdChara hero;
    hero.Clear();
    hero.nOperator = 0;
    hero.nGraphicNo = 1;
    hero.nX = hero.nY = 1;
    g_Stage.PlacedCharas = {hero};
    stage.SetStage(0, 0);
}

void AddCrowd(cRunningStage& stage, int count)
{
    const int columns = 50;
    for (int i = 0; i < count; ++i) {
        cNpcObj c;
        c.m_Def.Clear();
        c.m_Def.nOperator = 1;
        c.m_Def.nGroup = 3;
        c.m_ObjNo = stage.m_CharaSerial++;
        c.m_Operator = 1;
        c.m_Group = 3;
        c.m_PicWidth = c.m_PicHeight = 32;
        c.m_ScrLeft = i % columns * 40;
        c.m_ScrTop = i / columns * 40;
        c.m_Present = c.m_OnScreen = 1;
        stage.AddChara(c);
    }
}

// Slow shots (a tenth of a pixel a sub-step) that home on group 3 for as
// long as a benchmark runs.
void AddHomingShots(cRunningStage& stage, int count, int crowd)
{
    cEdShot def;
    def.Clear();
    def.m_UserGroup = 1;
    def.m_Size = 1;
    def.m_Count = 1;
    def.m_Speed = 1;
    def.m_MoveKind = 5;
    def.m_MoveParams[1] = 32767;
    def.m_MoveParams[2] = 3;
    const int rows = crowd / 50 + 1;
    for (int i = 0; i < count; ++i) {
        cNpcObj shooter;
        shooter.m_Group = 1;
        shooter.m_Operator = 1;
        shooter.m_ObjNo = -1;
        ShotFireRequest request;
        request.m_X = i * 37 % 2000;
        request.m_Y = i * 53 % (rows * 40);
        request.m_Speed = request.m_VX = 0.1;
        cShotObj shot;
        shot.SetupShot(shooter, 11, def, request);
        shot.m_Present = shot.m_OnScreen = 1;
        stage.AddShot(shot);
    }
}

void BM_HomingPass(benchmark::State& state)
{
    const int crowd = static_cast<int>(state.range(0));
    const int shots = static_cast<int>(state.range(1));
    cRecordingServices services;
    cScopedServices scoped(services);
    cRunningStage stage;
    cCurrentStage current(stage);
    MakeStage(stage);
    AddCrowd(stage, crowd);
    AddHomingShots(stage, shots, crowd);
    std::int64_t passes = 0;
    const std::int64_t before = WorldWork().objects;
    for (auto _ : state) {
        stage.m_SubStepNo = 1;
        StepShotList(stage, false);
        ++passes;
    }
    const double work = static_cast<double>(WorldWork().objects - before);
    state.counters["shots"] = static_cast<double>(stage.m_ShotList.size());
    state.counters["work_per_shot"] =
        work / static_cast<double>(passes > 0 ? passes : 1) / (shots > 0 ? shots : 1);
}
BENCHMARK(BM_HomingPass)
    ->ArgNames({"charas", "shots"})
    ->Args({50, 1000})
    ->Args({2000, 2000})
    ->Args({2000, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Apply(AddRange);

} // namespace
