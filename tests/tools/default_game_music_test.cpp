// The generated default game's music as a player hears it: each tune played
// by the MIDI player through FluidSynth with the system's TimGM6mb soundfont
// (which the build's dependencies install) into the mixer is about as loud
// as the game's sound effects, with room above it for them.

#include "tools/default_game_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "data/ed_database.h"
#include "media/midi_player.h"
#include "platform/audio_device.h"
#include "platform/audio_mixer.h"
#include "platform/audio_synth.h"

namespace {

namespace fs = std::filesystem;
using test::DefaultGame;

constexpr std::size_t kBlock = 1024;

std::optional<fs::path> timGmSoundFont()
{
    for (const fs::path& folder : plat::systemSoundFontFolders()) {
        std::error_code ec;
        if (fs::is_regular_file(folder / "TimGM6mb.sf2", ec)) return folder / "TimGM6mb.sf2";
    }
    return std::nullopt;
}

struct Level {
    float peak = 0;
    double rms = 0;
};

class DefaultGameMusic : public DefaultGame {
protected:
    void SetUp() override
    {
        DefaultGame::SetUp();
        plat::setManualAudioRendering(true);
        LoadAuthorsData();
    }
    void TearDown() override
    {
        plat::setSharedMidiSynth(nullptr);
        plat::setManualAudioRendering(false);
        DefaultGame::TearDown();
    }

    // Plays the tune once to its end through the mixer, block by block as
    // the device asks for them.
    static Level Play(const std::string& file)
    {
        cMidi player(file.c_str());
        player.Play(0);
        std::vector<float> out(kBlock * 2);
        Level level;
        double sum = 0;
        std::size_t samples = 0;
        for (int block = 0; block < 60 * 44100 / static_cast<int>(kBlock) && player.State() == 1;
             ++block) {
            plat::audioMixer().render(out.data(), kBlock);
            player.WaitCallbacks();
            for (float v : out) {
                level.peak = std::max(level.peak, std::fabs(v));
                sum += double{v} * v;
            }
            samples += out.size();
        }
        level.rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(samples, 1)));
        return level;
    }
};

double Decibels(double level)
{
    return 20 * std::log10(std::max(level, 1e-9));
}

TEST_F(DefaultGameMusic, EveryTunePlaysAtTheEffectsLevelWithRoomAboveIt)
{
    const auto font = timGmSoundFont();
    if (!font) GTEST_SKIP() << "TimGM6mb is not installed";
    ASSERT_GE(g_Database.Bgm.size(), 2u);
    for (std::size_t k = 1; k < g_Database.Bgm.size(); ++k) {
        const std::string& file = g_Database.Bgm[k].m_FileName;
        SCOPED_TRACE(file);
        std::string loaded;
        plat::setSharedMidiSynth(plat::makeFluidMidiSynth(font, loaded), loaded);
        ASSERT_EQ(loaded, font->string());
        const Level level = Play(file);
        // The sound effects sound at an RMS of -18.5 dBFS while they last
        // (at the options' default volume): a tune is within 3 dB of them,
        // and peaks low enough that they sound over it without clipping.
        EXPECT_GE(Decibels(level.rms), -21.5) << "RMS";
        EXPECT_LE(Decibels(level.rms), -15.5) << "RMS";
        EXPECT_GE(Decibels(level.peak), -11.0) << "peak";
        EXPECT_LE(Decibels(level.peak), -5.0) << "peak";
    }
}

} // namespace
