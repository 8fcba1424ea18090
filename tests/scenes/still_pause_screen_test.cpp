// The pause menu over a play screen that stands still is not drawn again:
// the window keeps the picture it has, and the play takes only the steps
// that drawing would have taken. Checked against the real thing: each stage
// is played twice with the same input, paused now and then for a while,
// once with a window that takes every frame as new (so the play screen is
// drawn in full under the menu every frame) and once with one that finds an
// unchanged frame unchanged, as a real window does (so the shortcut is
// taken). Frame by frame both show the same pixels and leave the play in
// the same state: the world's state hash, and beside it what drawing steps
// (the layers' offsets, the highlight pulse, the tint, the characters'
// screen boxes, effects, overlays, gauges and hints).
//
// The stages: the bundled ones in the texture back end and, in every back
// end, stages made from the first one with characters that stand still in
// ways of their own or keep the screen from standing still. Some pauses
// hide the objects (as the bundled system data has it), the others show
// them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "bundled_play.h"
#include "data/ed_anime.h"
#include "data/ed_data.h"
#include "data/ed_database.h"
#include "data/ed_effect.h"
#include "data/ed_stage.h"
#include "media/dd_output.h"
#include "media/dd_palette.h"
#include "media/dd_state.h"
#include "platform/frame_source.h"
#include "world/database_tables.h"
#include "world/play_screen.h"
#include "world/state_hash.h"

namespace {

constexpr int kVkSpace = 0x20;
constexpr std::uint16_t kCancel = 2;
constexpr int kFrames = 340;

// The pauses: the frame of the pause key, how many frames they last (the
// last one the cancel press that ends them; some last as long as a gauge
// counts down), and whether the pause menu hides the objects (the
// author's choice in the system data, as the bundled game has it) or
// shows them.
struct Pause {
    int first, frames, hidesObjects;
};
constexpr Pause kPauses[] = {{95, 12, 0},  {120, 40, 1}, {175, 12, 0},
                             {200, 60, 0}, {275, 25, 1}, {315, 20, 0}};

enum class InPause { None, Key, Held, Cancel };

// Frame n's place in the pauses, and the pause.
InPause PauseAt(int n, const Pause*& at)
{
    for (const Pause& pause : kPauses) {
        at = &pause;
        if (n == pause.first) return InPause::Key;
        if (n == pause.first + pause.frames - 1) return InPause::Cancel;
        if (n > pause.first && n < pause.first + pause.frames) return InPause::Held;
    }
    return InPause::None;
}

// Walking mostly right, jumping and shooting now and then, from a fixed
// sequence of pseudo-random choices.
cInputScript Wander()
{
    cInputScript script;
    std::uint32_t r = 20240611;
    for (int n = 0; n < kFrames;) {
        r = r * 1103515245u + 12345u;
        const int length = 6 + static_cast<int>((r >> 16) % 30);
        const std::uint16_t dirs[] = {kDirRight, kDirRight, kDirRight, kDirLeft, 0};
        const auto buttons = static_cast<std::uint16_t>((r >> 4) % 4);
        script.Hold(dirs[(r >> 8) % 5], buttons, length);
        n += length;
    }
    return script;
}

// FNV-1a over the bytes of values.
class Hasher {
public:
    template <class T> void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            m_Hash ^= b;
            m_Hash *= 1099511628211ull;
        }
    }
    std::uint64_t Value() const { return m_Hash; }

private:
    std::uint64_t m_Hash = 1469598103934665603ull;
};

// FNV-1a over a frame's colours, a colour at a time: read where the frame
// holds them as whole 32-bit pixels (their top byte aside), else converted
// into the scratch rows.
std::uint64_t FrameHash(const plat::FrameSource& frame, std::vector<std::uint32_t>& scratch)
{
    const int width = frame.width();
    const int height = frame.height();
    plat::HeldRows rows = frame.heldRows();
    if (!rows.pixels) {
        scratch.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        frame.writeRows(0, height, plat::ChannelOrder::Xrgb, scratch.data());
        rows = {scratch.data(), width};
    }
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* colour = rows.pixels + y * rows.pitch;
        for (const std::uint32_t* end = colour + width; colour != end; ++colour)
            h = (h ^ (*colour & 0xFFFFFFu)) * 1099511628211ull;
    }
    return h;
}

void AddDrawnChara(Hasher& h, const cCharaObj& c)
{
    h.Add(c.m_ScrLeft);
    h.Add(c.m_ScrTop);
    h.Add(c.m_PicWidth);
    h.Add(c.m_PicHeight);
    const CharaEffectState& effect = c.m_CharaEffect;
    h.Add(effect.m_Index);
    h.Add(effect.m_Reversed);
    h.Add(effect.m_Counter);
    h.Add(effect.m_Value);
    h.Add(effect.m_Work1);
    h.Add(effect.m_Work2);
    h.Add(c.m_Overlays.size());
    for (const OverlayAnim& overlay : c.m_Overlays) {
        h.Add(overlay.m_Seq.CurrentSequence());
        h.Add(overlay.m_Seq.CurrentStep());
        h.Add(overlay.m_Seq.Counter());
        h.Add(overlay.m_Countdown);
    }
    for (const Gauge* gauge : {&c.m_HpGauge, &c.m_SpGauge}) {
        h.Add(gauge->m_Frames);
        h.Add(gauge->m_Change);
        h.Add(gauge->m_Fill);
    }
}

// The world's state hash and what drawing steps beside it.
std::uint64_t PlayState(const cGamePlay& play)
{
    Hasher h;
    h.Add(HashStageState(play));
    for (const cEdLayer& layer : g_Stage.Layers) {
        h.Add(layer.dOffsetX);
        h.Add(layer.dOffsetY);
    }
    for (const CycleColour& colour : g_CycleColors) {
        h.Add(colour.m_Colour);
        h.Add(colour.m_Mode);
    }
    h.Add(play.m_Tint.m_Running);
    h.Add(play.m_Tint.m_Counter);
    h.Add(play.m_Tint.m_Alpha);
    h.Add(play.m_ScrEffect.m_Index);
    h.Add(play.m_ScrEffect.m_Counter);
    h.Add(play.m_PictureList.size());
    h.Add(play.m_EffectList.size());
    h.Add(play.m_MessageList.size());
    for (const cPlayerObj& player : play.Player) {
        AddDrawnChara(h, player);
        for (const BoxDisplay& box : player.m_BoxDisplay)
            h.Add(box.m_Blink);
    }
    for (const cNpcObj& chara : play.m_CharaList) {
        AddDrawnChara(h, chara);
        h.Add(chara.m_HintCounter);
    }
    for (const cItemObj& item : play.m_ItemList) {
        h.Add(item.m_ScrLeft);
        h.Add(item.m_ScrTop);
    }
    return h.Value();
}

// What a frame showed and left.
struct Seen {
    std::uint64_t pixels = 0;
    std::uint64_t state = 0;
    int phase = 0;
};

struct Played {
    std::vector<Seen> frames;
    int shortcuts = 0; // pause frames that left the back buffer as it was
};

// --- the made stages, from the first bundled one

// A burst over the character's picture, started with the character and
// looping for ever: the record the fixture adds to the database.
constexpr int kLoopingBurst = 1;

bool Computer(const cEdChara& chara)
{
    return chara.nOperator != 0;
}

// The computer characters on the first screen, a few blocks apart.
void OnTheFirstScreen(cEdStage& stage)
{
    std::int16_t x = 7;
    for (cEdChara& chara : stage.PlacedCharas) {
        if (!Computer(chara)) continue;
        chara.nX = x;
        chara.nY = 11;
        x = static_cast<std::int16_t>(x + 5);
    }
}

// Every computer character acts in the whole stage, out of sight too (its
// animation goes on); the first, on the first screen, is transparent with
// a looping effect (both go on undrawn). Behind the shown layer a hidden
// one scrolls by itself.
void ActingOutOfSight(cEdStage& stage)
{
    bool first = true;
    for (cEdChara& chara : stage.PlacedCharas) {
        if (!Computer(chara)) continue;
        chara.nCharaOption8 = 3;
        if (!first) continue;
        first = false;
        chara.nX = 18;
        chara.nY = 11;
        chara.bTransparent = 1;
        chara.nCharaEffect = kLoopingBurst;
        chara.nCharaEffectParam2 = 1;
    }
    cEdLayer drifting;
    drifting.SetDefaults();
    drifting.bShow = 0;
    drifting.bAutoX = 1;
    drifting.bAutoY = 1;
    drifting.dFactorX = 1.5;
    drifting.dFactorY = 0.25;
    drifting.strPicture = stage.Layers.front().strPicture;
    stage.Layers.push_back(drifting);
}

// Invincible computer characters with a highlight colour of the pulse (it
// tints them under the texture back end), on drawing layers 0, 3 and 6.
void TintedOnLayers(cEdStage& stage)
{
    OnTheFirstScreen(stage);
    std::uint8_t z = 0;
    for (cEdChara& chara : stage.PlacedCharas) {
        if (!Computer(chara)) continue;
        chara.nInvincible = 1;
        chara.nCharaOption2 = 3;
        chara.nZ = z;
        z = static_cast<std::uint8_t>((z + 3) % 8);
    }
}

// Each computer character carries one of the first items (coins), whose
// hint blinks over it.
void CarryingCoins(cEdStage& stage)
{
    OnTheFirstScreen(stage);
    int item = 0;
    for (cEdChara& chara : stage.PlacedCharas) {
        if (!Computer(chara) || item + 1 >= static_cast<int>(stage.PlacedItems.size())) continue;
        chara.nCarriedItem = item++;
    }
}

// A bundled stage by its place among the game's stages, or a stage made
// from the first one.
struct StageCase {
    std::string name;
    int bundled;                         // -1 for a made stage
    std::function<void(cEdStage&)> make; // how it is made
    int colourCycle;                     // the 8-bit palette's colour cycling
    bool stillSometimes;                 // the shortcut is taken, in every back end
};

// The stages of the bundled game: story stages 1 to 3, challenges 1 (two
// stages) and 2.
constexpr int kBundledStages = 6;

// --- the fixture

class StillPauseScreen : public test::BundledPlay,
                         public testing::WithParamInterface<std::tuple<StageCase, test::BackEnd>> {
protected:
    void SetUp() override
    {
        BundledPlay::SetUp();
        // The burst of the made stages: 6 pixels over a tenth of a second.
        cEdCharaEffect burst;
        burst.m_Kind = 1;
        burst.m_Param[0] = 1;
        burst.m_Param[2] = 6;
        g_Database.CharaEffect.resize(kLoopingBurst);
        g_Database.CharaEffect.push_back(burst);
        BuildDatabaseTables();
        // The bundled pictures have no cells of their own for invincible
        // characters: they show their usual ones.
        for (cEdAnimeSet& set : g_Database.AnimeSet)
            set.m_OffsetA = 0;
        g_System.bColourCycle = Case().colourCycle;
        g_System.bTintUnderD3D = 1;
    }
    const StageCase& Case() const { return std::get<0>(GetParam()); }
    const test::BackEnd& BackEnd() const { return std::get<1>(GetParam()); }

    // The stage file of the case: a made one is saved beside the bundled
    // ones.
    std::string Stage()
    {
        if (Case().bundled >= 0) {
            const std::vector<std::string> names = StageNames();
            EXPECT_EQ(names.size(), static_cast<std::size_t>(kBundledStages))
                << "every bundled stage has its cases";
            return Case().bundled < static_cast<int>(names.size())
                       ? names[static_cast<std::size_t>(Case().bundled)]
                       : std::string();
        }
        cEdStage stage;
        auto in = OpenRead("data\\stg4\\Stage1.stg4_001");
        EXPECT_TRUE(in && LoadStageRecord(stage, in->in) == 1);
        Case().make(stage);
        // The characters keep their own settings, not their palette entries'.
        for (cEdChara& chara : stage.PlacedCharas)
            std::fill(chara.InheritFlags.begin(), chara.InheritFlags.end(), 0);
        const std::string file = "data\\stg4\\" + Case().name + ".stg4";
        EXPECT_EQ(stage.SaveFile(file + "_001"), 1);
        return file;
    }

    // The highlight pulse and the 8-bit colour cycle go on for the whole
    // run: each play starts them from the same point. The pulse (its value
    // shows in entry 1, its hue in entry 9) at its turn at the low end in
    // its first hue, the colour cycle just after a step.
    static void StartColoursAtATurn()
    {
        if (g_D3DState) {
            std::uint32_t previous = 0;
            for (int i = 0; i < 1000; ++i) {
                CycleColors();
                const std::uint32_t v = g_CycleColors[1].m_Colour & 0xFF;
                const bool firstHue = (g_CycleColors[9].m_Colour & 0xFFFFFF) == v << 16;
                if (v == 16 && previous == 32 && firstHue) return;
                previous = v;
            }
            ADD_FAILURE() << "the pulse never turned";
            return;
        }
        const auto before = g_ScreenPalette;
        const auto same = [&] {
            return std::memcmp(before.data(), g_ScreenPalette.data(), sizeof before) == 0;
        };
        for (int i = 0; i < 6 && same(); ++i)
            CycleColors();
        ResetScreenPalette();
    }

    // One play of a stage, the window finding unchanged frames or not.
    Played Play(const std::string& file, bool windowKeepsFrames)
    {
        Played played;
        SetUpDisplay(BackEnd().mode);
        StartColoursAtATurn();
        StartPlay(PLAYKIND_FREE, PLAYMODE_FREE, file);
        if (HasFatalFailure()) return played;
        // A real window compares the pixels, and takes a frame of the same
        // back buffer as unchanged without reading it; here the pixels'
        // hash stands for them.
        std::uint64_t shown = 0;
        plat::FrameToken shownToken;
        std::vector<std::uint32_t> scratch;
        DDSetFrameSink([&](const plat::FrameSource& frame) {
            const plat::FrameToken token = frame.token();
            bool same = token.known() && token == shownToken;
            if (!same) {
                const std::uint64_t pixels = FrameHash(frame, scratch);
                same = pixels == shown;
                shown = pixels;
            }
            shownToken = token;
            return windowKeepsFrames && same;
        });
        const cInputScript script = Wander();
        for (int n = 0; n < kFrames; ++n) {
            const Pause* at = nullptr;
            const InPause pause = PauseAt(n, at);
            services.m_KeysDown.clear();
            if (pause == InPause::Key) {
                services.m_KeysDown.push_back(kVkSpace);
                g_System.bPauseHidesObjects = at->hidesObjects;
            }
            if (pause == InPause::None)
                script.Apply(n, g_InputState[0]);
            else
                cInputScript()
                    .Hold(0, pause == InPause::Cancel ? kCancel : 0, 1)
                    .Apply(0, g_InputState[0]);
            const bool paused = scene->m_Phase == PHASE_PAUSE;
            const DDPixels::Version before = BackBuffer.pixels()->version();
            scene->Run();
            if (paused && scene->m_Phase == PHASE_PAUSE && BackBuffer.pixels()->version() == before)
                ++played.shortcuts;
            DDSendFrame(*BackBuffer.pixels(), g_ScreenPalette.data());
            played.frames.push_back({shown, PlayState(*scene), scene->m_Phase});
        }
        DDSetFrameSink(nullptr);
        EndPlay();
        return played;
    }
};

TEST_P(StillPauseScreen, ShowsAndLeavesWhatTheFullDrawingDoes)
{
    const std::string file = Stage();
    ASSERT_FALSE(file.empty());
    const Played drawn = Play(file, false);
    const Played kept = Play(file, true);
    ASSERT_EQ(drawn.frames.size(), static_cast<std::size_t>(kFrames));
    ASSERT_EQ(kept.frames.size(), drawn.frames.size());
    EXPECT_EQ(drawn.shortcuts, 0);
    int paused = 0;
    for (std::size_t n = 0; n < drawn.frames.size(); ++n) {
        const Seen& a = drawn.frames[n];
        const Seen& b = kept.frames[n];
        if (a.phase == PHASE_PAUSE) ++paused;
        ASSERT_EQ(a.phase, b.phase) << "frame " << n;
        EXPECT_EQ(a.pixels, b.pixels) << "frame " << n << ": the pictures differ";
        ASSERT_EQ(a.state, b.state) << "frame " << n << ": the play's states differ";
    }
    EXPECT_GT(paused, 0) << "the play was paused";
    if (Case().stillSometimes) {
        EXPECT_GT(kept.shortcuts, 0) << "the shortcut was taken";
    }
}

const test::BackEnd kTexture{"texture", {"Texture32", 1, 32, 1}};
const test::BackEnd kSurface{"surface", {"Surface32", 0, 32, 1}};
const test::BackEnd kSurface8{"surface8", {"Surface8", 0, 8, 0}};

std::string CaseName(const testing::TestParamInfo<StillPauseScreen::ParamType>& info)
{
    return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
}

// The bundled stages in the texture back end.
std::vector<StillPauseScreen::ParamType> BundledCases()
{
    std::vector<StillPauseScreen::ParamType> cases;
    for (int stage = 0; stage < kBundledStages; ++stage)
        cases.emplace_back(
            StageCase{"Bundled" + std::to_string(stage + 1), stage, nullptr, 0, true}, kTexture);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Bundled, StillPauseScreen, testing::ValuesIn(BundledCases()), CaseName);

// The made stages in every back end. The tinted characters keep the
// screen from standing still under the texture back end, the colour cycle
// at 8 bits; the blinking hints everywhere.
INSTANTIATE_TEST_SUITE_P(
    Made, StillPauseScreen,
    testing::Combine(testing::Values(StageCase{"ActingOutOfSight", -1, ActingOutOfSight, 0, true},
                                     StageCase{"TintedOnLayers", -1, TintedOnLayers, 1, false},
                                     StageCase{"CarryingCoins", -1, CarryingCoins, 0, false}),
                     testing::Values(kTexture, kSurface, kSurface8)),
    CaseName);

} // namespace
