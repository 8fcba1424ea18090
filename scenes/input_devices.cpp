/*
 * Turns one frame's joystick and keyboard state into an InputState's direction code, direction
 * bits and eight button bits, through the built-in mapping (PollJoyKey) or the configured one
 * (PollKeyConfig). Both read joysticks through ReadJoy, which keeps for each joystick whether its
 * last read worked and a countdown of frames to skip after a failure. A change in the platform's
 * joystick-change counter clears every countdown. The direction code starts at 5 and moves 1 per
 * left or right and 3 per up or down, so left with up gives 5 - 1 - 3 = 1.
 */
#include "scenes/input_devices.h"

#include "scenes/key_config.h"
#include "world/input_state.h"

#include <algorithm>
#include <array>

namespace {

// The read state of one joystick: whether the last read succeeded and the
// frames to wait before the next try after a failure.
struct JoyRetry {
    // 1 after a successful read, 0 after a failed one; the countdown only holds back reads while
    // this is 0.
    std::int32_t ok = 0;
    std::int32_t countdown = 0;
};

// One record per joystick index below kMaxJoysticks, shared by both mappings.
std::array<JoyRetry, kMaxJoysticks> g_JoyRetry{};
// The counter value from the last check; a different value means a controller was plugged in or
// pulled out.
std::uint32_t g_JoyChangesSeen = 0;

// Reads joystick j unless it is waiting after a failure; false when it
// gave no reading this frame.
bool ReadJoy(int j, int retry, plat::JoyReading& out)
{
    // An index outside the table gives no reading and changes no record.
    if (j < 0 || j >= kMaxJoysticks) return false;
    const std::uint32_t changes = plat::joystickChanges();
    // Only the countdowns are cleared; each ok flag stays as it was until the next read.
    if (changes != g_JoyChangesSeen) {
        g_JoyChangesSeen = changes;
        for (JoyRetry& r : g_JoyRetry)
            r.countdown = 0;
    }
    JoyRetry& r = g_JoyRetry[static_cast<std::size_t>(j)];
    // With retry 3 a failure sets the countdown to 6, so the next six calls return false and the
    // seventh reads again.
    if (r.ok == 0 && r.countdown > 0) {
        --r.countdown;
        return false;
    }
    if (plat::readJoystick(static_cast<unsigned>(j), out)) {
        r.ok = 1;
        return true;
    }
    r.ok = 0;
    // A retry of 0 or less leaves no countdown, so the joystick is tried again on the next frame.
    r.countdown = 2 * retry;
    return false;
}

// The state's own pair mirrors joystick 0.
void MirrorJoy0(InputState& state)
{
    state.m_JoyOk = g_JoyRetry[0].ok;
    state.m_JoyRetry = g_JoyRetry[0].countdown;
}

bool Held(int vk)
{
    return plat::keyPolled(vk);
}

} // namespace

int JoyAxisPressed(const plat::JoyReading& reading, std::uint16_t code)
{
    switch (code) {
    case kJoyAxisLeft:
        return reading.x <= 10000 ? 1 : 0;
    case kJoyAxisRight:
        return reading.x >= 55535 ? 1 : 0;
    case kJoyAxisUp:
        return reading.y <= 10000 ? 1 : 0;
    case kJoyAxisDown:
        return reading.y >= 55535 ? 1 : 0;
    default:
        return 0;
    }
}

int PollJoyKey(InputState& state, int joystick, int flags, int retry)
{
    // Returns 0 without touching the state when the key configuration is in force.
    if (g_KeyConfig.bUse != 0) return 0;
    bool joyDirection = false;
    bool joyButtons = false;
    plat::JoyReading reading;
    // The joystick is read even without kPollJoystick, so its retry count keeps running.
    const bool read = ReadJoy(joystick, retry, reading);
    if (joystick == 0) MirrorJoy0(state);
    if (read && (flags & kPollJoystick)) {
        state.m_DirCode = 5;
        state.m_DirBits = 0;
        if (reading.x <= 10000) {
            state.m_DirBits |= kDirLeft;
            state.m_DirCode = 4;
        } else if (reading.x >= 55535) {
            state.m_DirBits |= kDirRight;
            state.m_DirCode = 6;
        }
        if (reading.y <= 10000) {
            state.m_DirBits |= kDirUp;
            state.m_DirCode -= 3;
        } else if (reading.y >= 55535) {
            state.m_DirBits |= kDirDown;
            state.m_DirCode += 3;
        }
        joyDirection = state.m_DirCode != 5;
        state.m_ButtonBits = 0;
        for (int k = 0; k < 8; ++k)
            if (reading.buttons & state.m_JoyButtonMask[k]) state.m_ButtonBits |= 1u << k;
        joyButtons = state.m_ButtonBits != 0;
    }
    // Without kPollKeyboard and with no joystick reading, the state keeps the previous frame's
    // values.
    if (!(flags & kPollKeyboard)) return 1;
    plat::pollKeys();
    // Left with right held gives code 5 with both bits set; the joystick's x can only be at one
    // end, so it never does this.
    if (!joyDirection) {
        state.m_DirCode = 5;
        state.m_DirBits = 0;
        struct Arrow {
            int vk;
            std::uint16_t bit;
            int step;
        };
        constexpr Arrow kArrows[] = {{plat::VK_LEFT, kDirLeft, -1},
                                     {plat::VK_RIGHT, kDirRight, 1},
                                     {plat::VK_UP, kDirUp, -3},
                                     {plat::VK_DOWN, kDirDown, 3}};
        for (const Arrow& a : kArrows) {
            if (!Held(a.vk)) continue;
            state.m_DirBits |= a.bit;
            state.m_DirCode += a.step;
        }
    }
    if (!joyButtons) {
        // Button bit k comes from the k-th key of this list.
        constexpr int kButtonKeys[8] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
        state.m_ButtonBits = 0;
        for (int k = 0; k < 8; ++k)
            if (Held(kButtonKeys[k])) state.m_ButtonBits |= 1u << k;
    }
    return 1;
}

int PollKeyConfig(InputState& state, int sets, int retry)
{
    if (g_KeyConfig.bUse == 0) return 0;
    // The record comes from a file: its counts are taken as the nearest
    // values that the record and the joystick table can hold.
    const int joysticks = std::clamp(g_KeyConfig.nJoysticks, 0, kMaxJoysticks);
    const int entries = std::clamp(g_KeyConfig.nEntries, 0, kKeyConfigEntries);
    std::array<bool, kMaxJoysticks> read{};
    std::array<plat::JoyReading, kMaxJoysticks> readings{};
    for (int j = 0; j < joysticks; ++j)
        read[static_cast<std::size_t>(j)] =
            ReadJoy(j, retry, readings[static_cast<std::size_t>(j)]);
    MirrorJoy0(state);
    plat::pollKeys();

    // A keyboard entry's code is a key code; a joystick entry counts only when that joystick was
    // read this frame, and its code is tried as an axis code (directions only) and then as a
    // button mask.
    auto down = [&](int index, bool direction) {
        const KEYCONFIGENTRY& e = g_KeyConfig.entries[index];
        if (e.device == kKeyboardDevice) return Held(e.code);
        if (e.device < 0 || e.device >= joysticks) return false;
        const auto j = static_cast<std::size_t>(e.device);
        if (!read[j]) return false;
        if (direction && JoyAxisPressed(readings[j], e.code)) return true;
        return (readings[j].buttons & e.code) != 0;
    };

    // At most one record is filled: sets of 0 or less leave the state unchanged but still read the
    // joysticks and keys.
    for (int set = 0; set < std::min(sets, 1); ++set) {
        state.m_DirCode = 5;
        state.m_DirBits = 0;
        state.m_ButtonBits = 0;
        if (down(0, true)) {
            state.m_DirBits |= kDirLeft;
            state.m_DirCode -= 1;
        } else if (down(1, true)) {
            state.m_DirBits |= kDirRight;
            state.m_DirCode += 1;
        }
        if (down(2, true)) {
            state.m_DirBits |= kDirUp;
            state.m_DirCode -= 3;
        } else if (down(3, true)) {
            state.m_DirBits |= kDirDown;
            state.m_DirCode += 3;
        }
        // Entry 4 + k sets button bit k, so 12 entries give buttons 0 to 7.
        for (int k = 0; 4 + k < entries; ++k)
            if (down(4 + k, false)) state.m_ButtonBits |= 1u << k;
    }
    return 1;
}

void ResetJoystickRetries()
{
    // Clears both ok flags and countdowns, and takes the current change counter as seen so the
    // next read does not clear them again.
    g_JoyRetry = {};
    g_JoyChangesSeen = plat::joystickChanges();
}
