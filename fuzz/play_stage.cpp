// Plays stages made from the input. The input decodes to a common palette,
// a stage and the player's input (fuzz_game.h), valid by the file layouts:
// each is written and read back through the records' own code, as a file
// would be, then the stage is played in the game-play scene for a few
// hundred frames in one of the graphics modes, every frame drawn as the
// play phase draws it, a retry whenever the play leaves its play phase.
// The game's pictures, database and system data are the bundled game's; the
// database names a few of its pictures for the picture command.
//
// Fails on any sanitizer report, on a position or speed that is no longer
// finite, on a frame whose work in the world's own units grew past a
// multiple of what was alive in its sub-steps (world/work_meter.h), and on a frame that takes
// longer than a generous bound.
//
// The target works in the bundled game's folder, which it makes its
// current folder; the paths on its command line are made absolute first.

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/time.h>
#include <unistd.h>

#include "core/timer.h"
#include "data/ed_data.h"
#include "data/ed_database.h"
#include "data/ed_palette.h"
#include "data/ed_save_data.h"
#include "data/ed_stage.h"
#include "data/ed_system.h"
#include "data/replay_log.h"
#include "data/test_flows.h"
#include "fuzz/fuzz_game.h"
#include "media/bitmap_table.h"
#include "media/dd_bitmap.h"
#include "media/dd_init.h"
#include "media/dd_palette.h"
#include "media/dd_surface.h"
#include "media/ds_sound.h"
#include "media/font.h"
#include "scenes/game_play.h"
#include "scenes/scene_mgr.h"
#include "tools/default_game/game_data.h"
#include "world/database_tables.h"
#include "world/input_state.h"
#include "world/play_pictures.h"
#include "world/play_screen.h"
#include "world/sub_steps.h"
#include "world/work_meter.h"
#include "world/world_services.h"

namespace {

// The most processor time one frame may take, in seconds: far beyond any
// frame of a stage, sanitizers and all.
constexpr int kFrameBoundSeconds = 2;

void Fail(const char* what, int frame)
{
    std::fprintf(stderr, "play_stage: %s (frame %d)\n", what, frame);
    std::abort();
}

// Holds a frame's work, counted from `work` on, to what was alive in each
// of its sub-steps.
void HoldWork(const cGamePlay& scene, const WorldWorkCount& work, const cAliveSamples& alive,
              int frame)
{
    const WorldWorkCount done = WorldWork() - work;
    if (const char* kind = WorkPastBound(done, alive, scene)) {
        const WorldWorkCount of = alive.Sum(scene);
        std::fprintf(stderr,
                     "play_stage: %lld units of object work for %lld objects and %lld of flow "
                     "work for %lld flows, alive summed over %d sub-steps: the %s work is past "
                     "the bound\n",
                     static_cast<long long>(done.objects), static_cast<long long>(of.objects),
                     static_cast<long long>(done.flows), static_cast<long long>(of.flows),
                     alive.SubSteps(), kind);
        Fail("a frame's work grew past what is alive", frame);
    }
}

// The frame being played, for the report of a slow one.
volatile std::sig_atomic_t g_Frame = 0;

// A frame past the bound ends the run where it is, with the stack of the
// work that holds it: a frame that would take minutes fails in seconds.
void OnSlowFrame(int)
{
    char text[64] = "play_stage: a frame took too long (frame ";
    std::size_t n = std::strlen(text);
    char digits[12];
    int count = 0;
    for (unsigned v = static_cast<unsigned>(g_Frame); count == 0 || v != 0; v /= 10)
        digits[count++] = static_cast<char>('0' + v % 10);
    while (count > 0)
        text[n++] = digits[--count];
    text[n++] = ')';
    text[n++] = '\n';
    [[maybe_unused]] const auto written = write(STDERR_FILENO, text, n);
    std::abort();
}

// Holds the frame it lives through to the bound, in the program's processor
// time (a loaded machine does not make a frame look slow); past it,
// OnSlowFrame.
class FrameTimer {
public:
    explicit FrameTimer(int frame)
    {
        g_Frame = frame;
        Set(kFrameBoundSeconds);
    }
    ~FrameTimer() { Set(0); }
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

private:
    static void Set(int seconds)
    {
        itimerval timer{};
        timer.it_value.tv_sec = seconds;
        setitimer(ITIMER_PROF, &timer, nullptr);
    }
};

// The game's pictures as DDReadBmp gives them, decoded once: a play loads
// the same few files again at every change of graphics mode, for every
// stage's backgrounds and for every picture it shows. A name read from the
// input may name no file (nothing is kept) or the same file in other cases:
// past kMostPictures the pictures are decoded anew.
bool ReadBmpOnce(const std::string& name, DDBitmapImage& out)
{
    constexpr std::size_t kMostPictures = 64;
    static std::map<std::string, DDBitmapImage> decoded;
    if (const auto kept = decoded.find(name); kept != decoded.end()) {
        out = kept->second;
        return true;
    }
    if (!DDDecodeBmpFile(name, out)) return false;
    if (decoded.size() >= kMostPictures) decoded.clear();
    decoded.emplace(name, out);
    return true;
}

// The graphics mode in use and the play scene made in it, which keeps the
// game's pictures from one input to the next.
int g_Mode = -1;
std::unique_ptr<cGamePlay> g_Scene;

// The pictures of the eight background bitmaps as the live stage's layers
// name them (LoadPlayPictures), and those loaded: a play never draws into
// them (the game keeps them from one retry to the next), so an input that
// names the same ones as the input before plays on them.
std::vector<std::string> BackgroundPictures()
{
    const std::vector<cEdLayer>& layers = g_Stage.Layers;
    std::vector<std::string> names(std::size(kBackgroundBitmaps));
    for (std::size_t i = 0; i < names.size() && i < layers.size(); ++i)
        if (layers[i].bFill == 0) names[i] = layers[i].strPicture;
    return names;
}
std::vector<std::string> g_Backgrounds;

void TearDownDisplay()
{
    if (g_Mode < 0) return;
    g_GamePlay = nullptr;
    g_Scene.reset();
    ReleaseGameFonts();
    for (DDSURFACEDATA& sd : g_BitmapSD)
        DDReleaseSurface(&sd);
    DDUninit();
    g_Mode = -1;
    g_Backgrounds.clear();
}

// The display of a mode with the game's palette, key colour and fonts, as
// the start-up sets them up, and a play scene with the game's pictures;
// false when it cannot be made.
bool SetUpDisplay(int mode)
{
    if (mode == g_Mode) return true;
    TearDownDisplay();
    const int d3d = mode == fuzzgame::kTexture32 ? 1 : 0;
    const int bpp = mode == fuzzgame::kSurface8 ? 8 : 32;
    if (!DDInit(d3d, 0, 640, 480, bpp, 0, bpp == 8 ? 0 : 1, 1, 60, 0, g_BitmapSD.data(),
                g_BitmapTable.data(), BITMAP_COUNT, 0))
        return false;
    g_Mode = mode;
    LinkSharedTextures();
    if (!DDLoadPaletteFromFile(g_Palette.data(), g_BitmapTable[0].name.c_str())) return false;
    g_ScreenPalette = g_Palette;
    if (!DDSetTransmitFromFile(g_BitmapTable[0].name.c_str())) return false;
    if (!CreateFonts(g_Fonts.data(), g_FontDef.data(), 4)) return false;
    CreateDigitStrips(g_DigitSD.data(), g_DigitBmp.data(), 4, g_Fonts.data(), g_FontDef.data());
    g_Scene = std::make_unique<cGamePlay>();
    g_GamePlay = g_Scene.get();
    g_Scene->m_PlayMode = g_SceneMgr.g_PlayMode;
    g_Scene->m_PlayKind = g_SceneMgr.m_PlayKind;
    g_Scene->Init();
    return true;
}

// Writes a record through its save code and reads the bytes back into
// another, as its file would be read.
template <class T> bool ThroughFile(T& record, T& into)
{
    return LoadFileBytes(into, SaveToBytes(record)) == 1;
}

bool LoadStage(cEdStage& stage)
{
    const std::vector<std::uint8_t> bytes = SaveToBytes(stage);
    auto stream = OpenReadBytes(bytes);
    return LoadStageRecord(g_Stage, stream->in) == 1;
}

// A stage without a hero is refused by the game: the first placed
// character becomes one, or one is placed.
void EnsureHero(cEdStage& stage)
{
    if (stage.FindHero() >= 0) return;
    if (stage.PlacedCharas.empty()) stage.PlacedCharas.push_back(NoneChara());
    cEdChara& hero = stage.PlacedCharas.front();
    hero.nOperator = 0;
    if (hero.nGraphicNo == 0) hero.nGraphicNo = 1;
    // A flag would take the operator or the graphic from the palette again.
    hero.InheritFlags.assign(kCharaInheritGroups, 0);
    hero.nPaletteKind = 0;
}

bool Finite(const cGameObj& obj)
{
    return std::isfinite(obj.m_X) && std::isfinite(obj.m_Y) && std::isfinite(obj.m_SpeedX) &&
           std::isfinite(obj.m_SpeedY) && std::isfinite(obj.m_InertiaX) &&
           std::isfinite(obj.m_InertiaY);
}

bool AllFinite(const cGamePlay& scene)
{
    for (const cPlayerObj& player : scene.Player)
        if (!Finite(player)) return false;
    for (const cNpcObj& chara : scene.m_CharaList)
        if (!Finite(chara)) return false;
    for (const cItemObj& item : scene.m_ItemList)
        if (!Finite(item)) return false;
    for (const cShotObj& shot : scene.m_ShotList)
        if (!Finite(shot)) return false;
    return true;
}

void ResetGlobals()
{
    g_DataVersion = kDataVersion;
    g_StripCR = 1;
    g_Stage = cEdStage();
    g_StageAtStart = cEdStage();
    g_CommonPalette = cEdPalette();
    g_Progress = cSaveData();
    g_Progress.nInitialLives = kUnlimitedLives;
    g_ProgressAtStart = cSaveData();
    g_ProgressAtStart2 = cSaveData();
    g_ReplayLog.Clear();
    g_ReplayLog2.Clear();
    g_InputState.assign(1, InputState());
    g_StartedByTool = 0;
    CountEvery(0, 0);
    g_SceneMgr = cSceneMgr();
    g_SceneMgr.m_PlayKind = PLAYKIND_FREE;
    g_SceneMgr.g_PlayMode = PLAYMODE_FREE;
    g_SceneMgr.g_PrevScene = SCENE_TITLE;
}

// The recording services, and a wait of the game (a message, a game wait,
// an effect or picture that waits) draws a few frames of the frozen field,
// as the pause thread does while it waits.
class PlayServices : public cRecordingServices {
public:
    void RunPauseWait() override
    {
        cRecordingServices::RunPauseWait();
        for (int i = 0; i < kWaitFrames; ++i)
            DrawPlayScreen(0, 1, 0, 1);
    }

private:
    static constexpr int kWaitFrames = 3;
};

void Play(fuzzgame::FuzzGame& game)
{
    PlayServices services;
    services.m_Clock = game.play.clock;
    cScopedServices scoped(services);
    ResetGlobals();

    cEdPalette palette;
    if (!ThroughFile(game.palette, palette)) Fail("the palette does not load", -1);
    g_CommonPalette = std::move(palette);
    EnsureHero(game.stage);
    if (!LoadStage(game.stage)) Fail("the stage does not load", -1);
    if (g_Stage.FindHero() < 0) return; // the game refuses it
    g_StageAtStart.CopySettingsFrom(g_Stage);
    if (!SetUpDisplay(game.play.mode % fuzzgame::kDrawModes)) Fail("no display", -1);

    // A new play of the stage, as the scene's set-up makes it.
    cGamePlay* scene = g_Scene.get();
    scene->m_PlayMode = g_SceneMgr.g_PlayMode;
    scene->m_PlayKind = g_SceneMgr.m_PlayKind;
    if (const std::vector<std::string> backgrounds = BackgroundPictures();
        backgrounds != g_Backgrounds)
        g_Backgrounds = LoadPlayPictures(0) ? backgrounds : std::vector<std::string>();
    scene->ResetSessionTotals();
    scene->UseLife();
    scene->SetStage(0, 1);
    scene->m_Phase = PHASE_PLAY;
    for (int frame = 0; frame < game.play.frames && services.m_CloseRequests == 0; ++frame) {
        game.input.Apply(frame, g_InputState[0]);
        const FrameTimer timer(frame);
        if (scene->m_Phase != PHASE_PLAY) {
            scene->SetStage(1, 0);
            scene->m_Phase = PHASE_PLAY;
        }
        const WorldWorkCount work = WorldWork();
        const cAliveSamples alive;
        if (scene->StepPlayFrame()) DrawPlayScreen(1, 0, 1, 1);
        HoldWork(*scene, work, alive, frame);
        if (!AllFinite(*scene)) Fail("a position or speed is not finite", frame);
    }
}

// The argument made absolute: a path, or the value of a flag that names one.
std::string AbsoluteArgument(const std::string& arg)
{
    namespace fs = std::filesystem;
    if (arg.empty()) return arg;
    if (arg[0] != '-') return fs::absolute(arg).string();
    for (std::string_view flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                  "-merge_control_file=", "-features_dir=", "-stop_file="}) {
        if (arg.starts_with(flag) && arg.size() > flag.size())
            return std::string(flag) + fs::absolute(arg.substr(flag.size())).string();
    }
    return arg;
}

// libFuzzer's flags that the target sets unless the command line does.
struct DefaultFlag {
    const char* name;
    const char* value;
};
constexpr DefaultFlag kDefaultFlags[] = {
    // The game keeps its pictures and tables from one input to the next,
    // which libFuzzer's count of allocations would take for a leak of every
    // input: leaks are left to the report at the end.
    {"-detect_leaks=", "0"},
    // Inputs grow past the seeds at once: a stage plays for seconds, too
    // few runs for libFuzzer's slow growth of the length to take effect.
    // The bound is twice the largest seed (the item chain), four times the
    // largest bundled stage, and keeps a stage quick to make.
    {"-max_len=", "131072"},
    {"-len_control=", "0"},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    for (int i = 0; i < *argc; ++i)
        args.push_back(i == 0 ? std::string((*argv)[i]) : AbsoluteArgument((*argv)[i]));
    for (const DefaultFlag& flag : kDefaultFlags) {
        if (std::none_of(args.begin(), args.end(),
                         [&](const std::string& a) { return a.starts_with(flag.name); }))
            args.push_back(std::string(flag.name) + flag.value);
    }
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    *argv = pointers.data();
    std::filesystem::current_path(RT_GAME_FOLDER);

    g_DataVersion = kDataVersion;
    g_Database = fuzzgame::PlayDatabase();
    g_Database.Check();
    BuildDatabaseTables();
    g_System = defgame::gameSystem();
    DDSetBmpReader(ReadBmpOnce);
    InitBitmapTable();
    InitDigitBmp();
    InitFontDef();
    g_Sounds.assign(16 + g_Database.Sound.size(), DSSOUNDDATA{});
    std::atexit(TearDownDisplay);
    std::signal(SIGPROF, OnSlowFrame);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzgame::FuzzGame game;
    fuzzgame::DecodeGame({data, size}, game);
    Play(game);
    return 0;
}
