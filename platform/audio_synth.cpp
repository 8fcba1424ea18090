/*
 * Puts FluidSynth behind MidiSynth and chooses its soundfont. findSoundFont tries the game folder,
 * then the named General MIDI defaults, then any .sf2 file in the system folders.
 * makeFluidMidiSynth builds a synthesiser that stays silent when there is no path or the file does
 * not load. The process-wide synthesiser, its soundfont name and a once-only silent-notice flag
 * live together under g_sharedMutex. Each accessor builds them lazily, and setSharedMidiSynth
 * replaces all three.
 */
#include "platform/audio_synth.h"

#include <fluidsynth.h>

#include "platform/audio_limiter.h"
#include "platform/audio_pcm.h"
#include "platform/folders.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <system_error>

namespace plat {

namespace {

bool hasSf2Extension(const std::filesystem::path& path)
{
    // Lower-cased, so .SF2 and .Sf2 match as well.
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".sf2";
}

bool isRegularFile(const std::filesystem::path& path)
{
    // An error counts as "not a regular file" instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The .sf2 files of a folder, sorted by name.
std::vector<std::filesystem::path> soundFontsIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    // A missing or unreadable folder, or an error part way through, ends the listing with what was
    // found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (hasSf2Extension(it->path()) && isRegularFile(it->path())) {
            found.push_back(it->path());
        }
    }
    // Sorted by path, so the choice does not depend on the order the directory lists its entries.
    std::sort(found.begin(), found.end());
    return found;
}

class FluidSynth final : public MidiSynth {
public:
    // Whenever a step fails, synth_ stays null and loaded stays empty; every method checks synth_,
    // so such a synthesiser plays and renders nothing.
    FluidSynth(const std::optional<std::filesystem::path>& soundFont, std::string& loaded)
    {
        loaded.clear();
        // FluidSynth's own messages would only clutter the console.
        for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, nullptr, nullptr);
        }
        if (!soundFont) {
            return;
        }
        settings_ = new_fluid_settings();
        if (!settings_) {
            return;
        }
        fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
        fluid_settings_setnum(settings_, "synth.gain", kGain);
        synth_ = new_fluid_synth(settings_);
        if (!synth_) {
            return;
        }
        // The final 1 makes FluidSynth assign the new font's presets to the channels.
        if (fluid_synth_sfload(synth_, soundFont->string().c_str(), 1) == FLUID_FAILED) {
            delete_fluid_synth(synth_);
            synth_ = nullptr;
            return;
        }
        loaded = soundFont->string();
    }

    ~FluidSynth() override
    {
        if (synth_) {
            delete_fluid_synth(synth_);
        }
        if (settings_) {
            delete_fluid_settings(settings_);
        }
    }

    void shortMessage(std::uint32_t message) override
    {
        const int status = static_cast<int>(message & 0xFF);
        // The data bytes are masked to 7 bits, so a stray high bit never reaches FluidSynth.
        const int data1 = static_cast<int>((message >> 8) & 0x7F);
        const int data2 = static_cast<int>((message >> 16) & 0x7F);
        if (!synth_ || status < 0x80 || status >= 0xF0) {
            return;
        }
        const int channel = status & 0x0F;
        switch (status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(synth_, channel, data1);
            break;
        case 0x90:
            fluid_synth_noteon(synth_, channel, data1, data2);
            break;
        case 0xA0:
            fluid_synth_key_pressure(synth_, channel, data1, data2);
            break;
        case 0xB0:
            fluid_synth_cc(synth_, channel, data1, data2);
            break;
        case 0xC0:
            fluid_synth_program_change(synth_, channel, data1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(synth_, channel, data1);
            break;
        case 0xE0:
            // Pitch bend is 14 bits with the low 7 from data1: data1 0x00 and data2 0x40 give
            // 8192, the centre.
            fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7));
            break;
        default:
            break;
        }
    }

    void systemExclusive(std::span<const std::uint8_t> message) override
    {
        // FluidSynth takes the bytes between F0 and the closing F7.
        if (!synth_ || message.size() < 2 || message[0] != 0xF0) {
            return;
        }
        // F0 7E 7F 09 01 F7 reaches FluidSynth as 7E 7F 09 01.
        auto body = message.subspan(1);
        if (!body.empty() && body.back() == 0xF7) {
            body = body.first(body.size() - 1);
        }
        if (body.empty()) {
            return;
        }
        // No response buffer is given, and the final 0 asks for the message to be applied, not
        // just checked.
        fluid_synth_sysex(synth_, reinterpret_cast<const char*>(body.data()),
                          static_cast<int>(body.size()), nullptr, nullptr, nullptr, 0);
    }

    void allSoundOff() override
    {
        if (synth_) {
            // -1 addresses every channel.
            fluid_synth_all_sounds_off(synth_, -1);
        }
    }

    // Works in blocks of up to 1024 frames so that each fits scratch_. FluidSynth writes left
    // samples to the even slots and right samples to the odd slots (offsets 0 and 1, stride 2).
    // The limiter lowers peaks in place, and the block is added into out rather than copied. The
    // limiter's gain carries over from block to block and from call to call.
    void render(float* out, std::size_t frames) override
    {
        if (!synth_) {
            return;
        }
        constexpr std::size_t kBlock = 1024;
        while (frames > 0) {
            const std::size_t n = std::min(frames, kBlock);
            fluid_synth_write_float(synth_, static_cast<int>(n), scratch_, 0, 2, scratch_, 1, 2);
            limiter_.process(scratch_, n);
            for (std::size_t i = 0; i < n * 2; ++i) {
                out[i] += scratch_[i];
            }
            out += n * 2;
            frames -= n;
        }
    }

private:
    static constexpr double kRate = kMixRate;
    // The synthesiser's output level (FluidSynth's own default is 0.2): with
    // the usual system soundfonts a General MIDI song of a few parts peaks
    // 3 to 6 dB below full scale, about as loud as the sound effects, and a
    // loud orchestral tutti of every channel at full volume just below it.
    static constexpr double kGain = 0.25;
    // What rises above 1 dB below full scale (a dense passage, a loud
    // soundfont) is turned down rather than clipped.
    static constexpr float kCeiling = 0.891f;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    // One block of interleaved stereo; its size must stay in step with kBlock in render.
    float scratch_[2 * 1024] = {};
    PeakLimiter limiter_{kCeiling};
};

// Every accessor locks this mutex before it reads or changes the shared synthesiser, its soundfont
// name or the notice flag.
std::mutex g_sharedMutex;
std::shared_ptr<MidiSynth> g_shared;
std::string g_sharedSoundFont;
bool g_silentNoticeTaken = false;

// Caller holds g_sharedMutex. makeFluidMidiSynth never returns null, so a silent synthesiser is
// kept too and the search does not run again. When the current folder is unknown, "." is searched
// instead.
void makeSharedLocked()
{
    if (g_shared) {
        return;
    }
    const auto folders = systemSoundFontFolders();
    g_shared = makeFluidMidiSynth(
        findSoundFont(currentFolder().value_or(std::filesystem::path(".")), folders),
        g_sharedSoundFont);
    // Reset with each new synthesiser, so each silent one is reported once.
    g_silentNoticeTaken = false;
}

} // namespace

std::vector<std::filesystem::path> systemSoundFontFolders()
{
    return {"/usr/share/sounds/sf2", "/usr/share/soundfonts", "/usr/local/share/soundfonts",
            "/usr/share/sounds/sf3"};
}

std::optional<std::filesystem::path>
findSoundFont(const std::filesystem::path& gameFolder,
              std::span<const std::filesystem::path> systemFolders)
{
    // A soundfont in the game folder wins over any system default.
    if (auto own = soundFontsIn(gameFolder); !own.empty()) {
        return own.front();
    }
    // The General MIDI defaults that distributions install, best first.
    static const char* const kDefaults[] = {"default-GM.sf2", "default.sf2", "FluidR3_GM.sf2",
                                            "TimGM6mb.sf2"};
    // Every folder is tried for the named defaults, in order, before any folder is scanned for
    // other .sf2 files.
    for (const auto& folder : systemFolders) {
        for (const char* name : kDefaults) {
            if (isRegularFile(folder / name)) {
                return folder / name;
            }
        }
    }
    for (const auto& folder : systemFolders) {
        if (auto any = soundFontsIn(folder); !any.empty()) {
            return any.front();
        }
    }
    return std::nullopt;
}

std::shared_ptr<MidiSynth> makeFluidMidiSynth(const std::optional<std::filesystem::path>& soundFont,
                                              std::string& loadedSoundFont)
{
    return std::make_shared<FluidSynth>(soundFont, loadedSoundFont);
}

std::shared_ptr<MidiSynth> sharedMidiSynth()
{
    std::lock_guard lock(g_sharedMutex);
    makeSharedLocked();
    return g_shared;
}

std::string sharedMidiSoundFont()
{
    std::lock_guard lock(g_sharedMutex);
    makeSharedLocked();
    return g_sharedSoundFont;
}

bool takeSilentMidiSynthNotice()
{
    std::lock_guard lock(g_sharedMutex);
    makeSharedLocked();
    // False when a soundfont loaded or the notice was already taken; otherwise this first call
    // sets the flag and returns true.
    if (!g_sharedSoundFont.empty() || g_silentNoticeTaken) {
        return false;
    }
    g_silentNoticeTaken = true;
    return true;
}

void setSharedMidiSynth(std::shared_ptr<MidiSynth> synth, std::string soundFont)
{
    std::lock_guard lock(g_sharedMutex);
    g_shared = std::move(synth);
    // A null synthesiser clears the name, so the next accessor builds a new one through
    // makeSharedLocked. A non-null one given an empty name counts as silent.
    g_sharedSoundFont = g_shared ? std::move(soundFont) : std::string();
    g_silentNoticeTaken = false;
}

} // namespace plat
