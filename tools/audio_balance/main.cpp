// Measures how the bundled game's music and sound effects stand to one
// another as a player hears them. The sounds and songs are played by the
// runtime's own sound layer, MIDI player and mixer into the audio device,
// which SDL's disk audio driver writes to a file; the file is read back:
//
//     SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=<file> audio_balance play <game folder>
//     audio_balance levels <file>
//
// `play` plays, in the game folder (a soundfont there is the one the game
// takes too): every sound effect alone, at the options' default volume;
// every song alone, once through; then each song again, looping, with each
// sound of the Sound table started over it a few times. It prints each
// one's level and how much each sound raises the level of the song's 50 ms
// where it starts. `levels` prints the peak, the samples clipped and the
// loudest moment of a capture of the running game (tools/audio-balance.sh
// makes one). Levels are in dBFS; RMS is over both channels.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "data/ed_database.h"
#include "data/ed_option.h"
#include "data/ed_system.h"
#include "media/ds_sound.h"
#include "media/midi_player.h"
#include "platform/audio_device.h"
#include "platform/audio_synth.h"
#include "tools/audio_balance/levels.h"
#include "world/start_up_data.h"

namespace {

namespace fs = std::filesystem;
using namespace balance;

// The times over a song at which the sounds start are spread so that they
// meet the song's beats at different points.
constexpr int kRepeats = 4;
constexpr double kGap = 0.9;
constexpr double kGapStep = 0.137;
// How far from the capture's length when a sound was started it may lie.
constexpr std::size_t kSlackBlocks = 4;

void wait(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A sound effect as the game loads it.
struct Effect {
    std::string name;
    DSSOUNDDATA slot;
    std::size_t frames = 0; // its length in the mixer's frames
    bool record = false;    // of the Sound table, rather than a system sound
    std::size_t alone = 0;  // where the capture has it alone
};

// A song and where the capture has it.
struct Song {
    std::string name;
    std::string file;
    std::size_t from = 0, to = 0;
};

// A sound started over a song.
struct Over {
    std::size_t effect = 0, song = 0;
    std::size_t near = 0;
};

std::string shortName(const std::string& path)
{
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Programme {
public:
    explicit Programme(fs::path capture) : capture_(std::move(capture)) {}

    bool load()
    {
        if (!LoadDatabaseAtStartUp() || !LoadSystemAtStartUp()) return false;
        if (!DS_Init(0, 22050, 8, 1) || plat::audioDeviceState() != plat::AudioDeviceState::Open) {
            std::fprintf(stderr, "audio_balance: no audio device (SDL_AUDIODRIVER=disk?)\n");
            return false;
        }
        // As the game loads them: one copy each, at the options' volume.
        const int volume = SeVolumeAttenuation(cEdOption().nSeVolume);
        auto add = [&](const std::string& file, bool record) {
            if (file.empty()) return;
            Effect e;
            e.name = shortName(file);
            e.record = record;
            if (!DSCreateSound(e.slot, file.c_str(), 1, volume)) return;
            e.frames = e.slot.lpBuffers.front()->data()->frames();
            effects_.push_back(std::move(e));
        };
        for (const std::string& file : g_System.vSeName)
            add(file, false);
        for (std::size_t k = 1; k < g_Database.Sound.size(); ++k)
            add(g_Database.Sound[k].m_FileName, true);
        for (std::size_t k = 1; k < g_Database.Bgm.size(); ++k) {
            const std::string& file = g_Database.Bgm[k].m_FileName;
            if (file.size() > 4 && file.substr(file.size() - 4) == ".mid")
                songs_.push_back(Song{shortName(file), file});
        }
        return true;
    }

    void play()
    {
        wait(0.5);
        for (Effect& e : effects_) {
            e.alone = captured();
            DSPlay(e.slot, 0);
            wait(static_cast<double>(e.frames) / kRate + 0.3);
        }
        for (Song& s : songs_) {
            cMidi player(s.file.c_str());
            s.from = captured();
            player.Play(0);
            for (int i = 0; i < 900 && player.State() == 1; ++i)
                wait(0.1);
            // The last notes' release.
            wait(1.0);
            s.to = captured();
            player.Stop(0);
            wait(0.3);
        }
        for (std::size_t song = 0; song < songs_.size(); ++song) {
            cMidi player(songs_[song].file.c_str());
            player.Play(1);
            wait(2.0);
            for (int r = 0; r < kRepeats; ++r) {
                for (std::size_t e = 0; e < effects_.size(); ++e) {
                    if (!effects_[e].record) continue;
                    overs_.push_back(Over{e, song, captured()});
                    DSPlay(effects_[e].slot, 0);
                    wait(kGap + kGapStep * r);
                }
            }
            player.Stop(0);
            wait(0.3);
        }
        for (Effect& e : effects_)
            DSReleaseSound(e.slot);
        DSUninit();
    }

    bool report() const
    {
        const auto read = readCapture(capture_.string());
        if (!read || read->frames() == 0) {
            std::fprintf(stderr, "audio_balance: nothing was captured in %s\n", capture_.c_str());
            return false;
        }
        const Capture& c = *read;
        std::printf("soundfont: %s\n\n", plat::sharedMidiSoundFont().c_str());
        std::printf("%-16s %9s %9s %9s\n", "sound effect", "RMS", "50 ms", "peak");
        std::vector<std::size_t> onsets(effects_.size());
        for (std::size_t i = 0; i < effects_.size(); ++i) {
            const Effect& e = effects_[i];
            const std::size_t from =
                e.alone > kSlackBlocks * kBlock ? e.alone - kSlackBlocks * kBlock : 0;
            const auto sounding = soundingPart(c, from, e.frames + 2 * kSlackBlocks * kBlock);
            if (!sounding) {
                std::printf("%-16s (silent)\n", e.name.c_str());
                continue;
            }
            // It started at the start of a block.
            onsets[i] = sounding->first / kBlock * kBlock;
            const Level whole = levelOf(c.part(sounding->first, sounding->count));
            const Level first = levelOf(c.part(onsets[i], kWindow));
            std::printf("%-16s %9.1f %9.1f %9.1f\n", e.name.c_str(), dBFS(whole.rms),
                        dBFS(first.rms), dBFS(whole.peak));
        }
        std::printf("\n%-16s %9s %9s %9s\n", "song", "RMS", "", "peak");
        for (const Song& s : songs_) {
            const auto sounding = soundingPart(c, s.from, s.to - s.from);
            const Level level =
                sounding ? levelOf(c.part(sounding->first, sounding->count)) : Level{};
            std::printf("%-16s %9.1f %9s %9.1f\n", s.name.c_str(), dBFS(level.rms), "",
                        dBFS(level.peak));
        }
        std::printf("\nrise of the 50 ms level where a sound starts over a song, median (lowest) "
                    "of %d, dB\n%-16s",
                    kRepeats, "");
        for (const Song& s : songs_)
            std::printf(" %16s", s.name.c_str());
        std::printf("\n");
        std::map<std::pair<std::size_t, std::size_t>, std::vector<double>> rises;
        for (const Over& o : overs_) {
            const Effect& e = effects_[o.effect];
            const auto sound = c.part(onsets[o.effect], e.frames);
            const std::size_t onset = findSound(c, sound, o.near, kSlackBlocks);
            rises[{o.effect, o.song}].push_back(riseOver(c, sound, onset));
        }
        for (std::size_t i = 0; i < effects_.size(); ++i) {
            if (!effects_[i].record) continue;
            std::printf("%-16s", effects_[i].name.c_str());
            for (std::size_t song = 0; song < songs_.size(); ++song) {
                const Spread s = spreadOf(rises[{i, song}]);
                std::printf(" %8.1f (%5.1f)", s.median, s.lowest);
            }
            std::printf("\n");
        }
        const std::span<const std::int16_t> all(c.samples);
        std::printf("\nwhole capture: peak %.1f dBFS, %zu samples clipped\n",
                    dBFS(levelOf(all).peak), clippedSamples(all));
        return true;
    }

private:
    // The frames the device has written to the capture so far.
    std::size_t captured() const
    {
        std::error_code ec;
        const auto bytes = fs::file_size(capture_, ec);
        return ec ? 0 : static_cast<std::size_t>(bytes) / (2 * kChannels);
    }

    fs::path capture_;
    std::vector<Effect> effects_;
    std::vector<Song> songs_;
    std::vector<Over> overs_;
};

int playAndMeasure(const fs::path& game)
{
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (!file || !*file || !driver || std::string(driver) != "disk") {
        std::fprintf(stderr, "audio_balance: set SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE\n");
        return 2;
    }
    const fs::path capture = fs::absolute(file);
    fs::remove(capture);
    fs::current_path(game);
    Programme programme(capture);
    if (!programme.load()) return 1;
    programme.play();
    return programme.report() ? 0 : 1;
}

// The levels of a capture of the running game.
int captureLevels(const std::string& file)
{
    const auto read = readCapture(file);
    if (!read || read->frames() == 0) {
        std::fprintf(stderr, "audio_balance: nothing was captured in %s\n", file.c_str());
        return 1;
    }
    const Capture& c = *read;
    const std::span<const std::int16_t> all(c.samples);
    double loudest = 0;
    std::size_t at = 0;
    for (std::size_t f = 0; f + kWindow <= c.frames(); f += kWindow / 2) {
        const double rms = levelOf(c.part(f, kWindow)).rms;
        if (rms > loudest) {
            loudest = rms;
            at = f;
        }
    }
    std::printf("%.0f s captured: peak %.1f dBFS, %zu samples clipped, loudest 50 ms %.1f dBFS "
                "RMS at %.1f s\n",
                static_cast<double>(c.frames()) / kRate, dBFS(levelOf(all).peak),
                clippedSamples(all), dBFS(loudest), static_cast<double>(at) / kRate);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "play") return playAndMeasure(fs::absolute(argv[2]));
    if (argc == 3 && std::string(argv[1]) == "levels") return captureLevels(argv[2]);
    std::fprintf(stderr, "usage: audio_balance play <game folder>\n"
                         "       audio_balance levels <capture>\n");
    return 2;
}
