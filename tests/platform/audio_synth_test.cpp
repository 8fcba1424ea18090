// Finding the soundfont, and FluidSynth playing through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/audio_pcm.h"
#include "platform/audio_synth.h"
#include "support/temp_dir.h"

namespace {

using plat::findSoundFont;
namespace fs = std::filesystem;

// One search setup under a temporary folder: every listed file is written with the content "RIFF",
// game files under "game/" and system files under folder "0" or "1"; expected is relative to the
// temporary folder, and empty means nothing should be found.
struct SoundFontCase {
    const char* name;
    std::vector<std::string> gameFiles;   // in the game folder
    std::vector<std::string> systemFiles; // "<folder index>/<name>"
    std::string expected;                 // "game/<name>", "<folder index>/<name>" or ""
};

// GoogleTest calls this to print a parameter in failure output, so a failing case shows its name
// rather than the struct's raw bytes.
void PrintTo(const SoundFontCase& c, std::ostream* os)
{
    *os << c.name;
}

class SoundFontSearch : public ::testing::TestWithParam<SoundFontCase> {};

TEST_P(SoundFontSearch, TakesTheGameFolderFirstThenTheSystemDefaults)
{
    const auto& c = GetParam();
    test::TempDir dir;
    for (const auto& f : c.gameFiles) {
        dir.write("game/" + f, "RIFF");
    }
    // Made even when a case puts no file there, so the game folder always exists, if empty.
    fs::create_directories(dir / "game");
    // Both folders are handed to the search as system folders, "0" before "1", whether or not a
    // case writes into them.
    std::vector<fs::path> folders{dir / "0", dir / "1"};
    for (const auto& f : c.systemFiles) {
        dir.write(f, "RIFF");
    }
    auto found = findSoundFont(dir / "game", folders);
    if (c.expected.empty()) {
        EXPECT_FALSE(found.has_value());
    } else {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, dir / c.expected);
    }
}

// The cases pin the order: a game-folder soundfont beats any system one; among several, the first
// by name wins; a file named just "sf2" has no extension and does not count; a known default name
// in folder "1" beats an arbitrary name in folder "0"; without a default, the first by name wins
// ("piano" before "zzz"). The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundFontSearch,
    ::testing::Values(
        SoundFontCase{"GameFolderWins", {"mine.sf2"}, {"0/default-GM.sf2"}, "game/mine.sf2"},
        SoundFontCase{"AnyCaseOfTheExtension", {"Music.SF2", "readme.txt"}, {}, "game/Music.SF2"},
        SoundFontCase{"FirstByName", {"b.sf2", "a.sf2"}, {}, "game/a.sf2"},
        SoundFontCase{
            "OnlySoundFontsCount", {"song.mid", "sf2"}, {"1/TimGM6mb.sf2"}, "1/TimGM6mb.sf2"},
        SoundFontCase{
            "DefaultsBeforeOthers", {}, {"0/aaa.sf2", "1/FluidR3_GM.sf2"}, "1/FluidR3_GM.sf2"},
        SoundFontCase{"AnyWhenNoDefault", {}, {"1/zzz.sf2", "1/piano.sf2"}, "1/piano.sf2"},
        SoundFontCase{"NoneAnywhere", {"readme.txt"}, {"0/notes.txt"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundFontSearchFolders, MissingFoldersAreNoError)
{
    std::vector<fs::path> folders{"/nonexistent/one", "/nonexistent/two"};
    EXPECT_FALSE(findSoundFont("/nonexistent/game", folders).has_value());
}

// Largest absolute sample; 0 for an empty vector, so the silent test can compare with exactly
// zero.
float peak(const std::vector<float>& samples)
{
    float p = 0;
    for (float v : samples) {
        p = std::max(p, std::fabs(v));
    }
    return p;
}

TEST(FluidSynth, WithoutASoundFontIsSilent)
{
    test::TempDir dir;
    dir.write("broken.sf2", "not a soundfont");
    // Both no path at all and a file that is not a soundfont must clear loaded, which starts as
    // "x" so that the clearing shows.
    for (const auto& font :
         {std::optional<fs::path>{}, std::optional<fs::path>{dir / "broken.sf2"}}) {
        std::string loaded = "x";
        auto synth = plat::makeFluidMidiSynth(font, loaded);
        EXPECT_TRUE(loaded.empty());
        // A message packs its status byte in the low byte, then the first and second data bytes at
        // 8 and 16 bits up.
        synth->shortMessage(0x7F3C90);
        // render takes a frame count and writes interleaved stereo, so 2048 frames need 4096
        // floats.
        std::vector<float> out(2048 * 2, 0.0f);
        synth->render(out.data(), 2048);
        EXPECT_EQ(peak(out), 0.0f);
    }
}

TEST(FluidSynth, PlaysNotesThroughTheSystemSoundFont)
{
    // A game folder that does not exist leaves only the system folders to search.
    auto font = findSoundFont("/nonexistent", plat::systemSoundFontFolders());
    if (!font) {
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    std::string loaded;
    auto synth = plat::makeFluidMidiSynth(font, loaded);
    ASSERT_EQ(loaded, font->string());
    std::vector<float> out(4096 * 2, 0.0f);
    synth->render(out.data(), 4096);
    EXPECT_LT(peak(out), 1e-4f) << "silent before the first note";

    synth->shortMessage(0x00C0);   // piano
    synth->shortMessage(0x7F3C90); // middle C, full velocity
    std::fill(out.begin(), out.end(), 0.0f);
    synth->render(out.data(), 4096);
    EXPECT_GT(peak(out), 0.01f);

    // Rendering adds to what is there.
    std::vector<float> twice(out.size(), 1.0f);
    // The buffer starts at 1.0, and after all sound is off, sample 100 must still be near 1.0:
    // render adds its output to the buffer instead of overwriting it, which is why the buffer is
    // refilled with zeros before the note is rendered.
    synth->allSoundOff();
    synth->render(twice.data(), 4096);
    EXPECT_NEAR(twice[100], 1.0f, 0.05f);
}

// Every soundfont of the system folders, each once.
std::vector<fs::path> systemSoundFonts()
{
    // A set of canonical paths counts a soundfont reachable from two folders, or through a link,
    // only once.
    std::set<fs::path> found;
    for (const auto& folder : plat::systemSoundFontFolders()) {
        std::error_code ec;
        // The error_code forms end a missing or unreadable folder's listing quietly instead of
        // throwing.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string ext = it->path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            // When canonical fails, it gives an empty path, which is erased after the loop.
            if (ext == ".sf2") found.insert(fs::canonical(it->path(), ec));
        }
    }
    found.erase(fs::path());
    return {found.begin(), found.end()};
}

// The loudest a General MIDI song gets: every melodic channel at full volume
// and expression, strings, brass, winds and choir in chords of three notes
// spread over three octaves at the top velocities, over crash cymbals, kick
// and snare; two chords, two seconds each. Returns the rendered sound.
std::vector<float> loudTutti(plat::MidiSynth& synth)
{
    const std::uint32_t programs[] = {48, 49, 56, 57, 60, 61, 58, 68, 71, 73, 70, 52, 47, 19, 40};
    const std::uint32_t chords[2][3] = {{48, 52, 55}, {53, 57, 60}};
    constexpr std::size_t kChordFrames = 2 * plat::kMixRate;
    std::vector<std::uint32_t> channels;
    for (std::uint32_t program : programs) {
        // The 15 programs take channels 0 to 8 and then 10 to 15, skipping channel 9, which
        // General MIDI keeps for percussion.
        const auto ch =
            static_cast<std::uint32_t>(channels.size() < 9 ? channels.size() : channels.size() + 1);
        synth.shortMessage(0xC0 | ch | program << 8);
        synth.shortMessage(0xB0 | ch | 7 << 8 | 127 << 16);
        synth.shortMessage(0xB0 | ch | 11 << 8 | 127 << 16);
        channels.push_back(ch);
    }
    // Two chords of kChordFrames stereo frames each; chord c is rendered at offset c * 2 *
    // kChordFrames.
    std::vector<float> out(2 * 2 * kChordFrames, 0.0f);
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t i = 0; i < channels.size(); ++i) {
            const std::uint32_t ch = channels[i];
            synth.shortMessage(0xB0 | ch | 123 << 8); // the previous chord's notes off
            for (std::uint32_t key : chords[c]) {
                // Channels cycle through three octave shifts (0, 12 and 24 semitones, after the 12
                // taken off the key), and velocities run from 120 to 127; for example, channel
                // index 14 plays key 48 as 60 at velocity 126.
                const auto octave = static_cast<std::uint32_t>(12 * (i % 3));
                synth.shortMessage(0x90 | ch | (key - 12 + octave) << 8 | (120 + i % 8) << 16);
            }
        }
        // Status 0x99 is a note-on on channel 9, the percussion channel, each at velocity 127.
        for (std::uint32_t drum : {49u, 57u, 36u, 38u})
            synth.shortMessage(0x99 | drum << 8 | 127 << 16);
        synth.render(out.data() + c * 2 * kChordFrames, kChordFrames);
    }
    return out;
}

TEST(FluidSynth, ALoudTuttiPeaksJustBelowFullScaleWithEverySystemSoundFont)
{
    const auto fonts = systemSoundFonts();
    if (fonts.empty()) {
        GTEST_SKIP() << "no soundfont installed";
    }
    for (const auto& font : fonts) {
        // Labels any failure with the soundfont being tested.
        SCOPED_TRACE(font.string());
        std::string loaded;
        auto synth = plat::makeFluidMidiSynth(font, loaded);
        ASSERT_EQ(loaded, font.string());
        const float level = peak(loudTutti(*synth));
        EXPECT_LE(level, 0.892f) << "clipped or on the edge of it";
        EXPECT_GE(level, 0.5f) << "well below full scale";
    }
}

} // namespace
