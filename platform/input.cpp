/*
 * Keeps the game's view of the keyboard, mouse buttons and controllers in process-wide atomic
 * tables and a locked device list. The event pump maps each SDL scancode through vkFromScancode
 * and records it with setKeyDown, which also keeps the common Shift, Ctrl and Alt codes. A frame
 * loop on any thread then calls pollKeys, and keyPolled answers from the snapshot that poll took.
 * While a dialog holds the keyboard only the real states in g_Real move, and giveKeysBack copies
 * them over the game's. Controllers are opened and closed from device events, sampled by
 * refreshJoysticks under g_JoyLock, and read by index through readJoystick.
 */
#include "platform/input.h"

#include "platform/input_pump.h"
#include "platform/test_hook.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace plat {
namespace {

// The game's key states by virtual-key code, 0 to 255; every public accessor range-checks before
// indexing.
std::array<std::atomic<bool>, 256> g_Keys{};
// The keys as they really are, also while a dialog has the keyboard and the
// game's states above stand still.
std::array<std::atomic<bool>, 256> g_Real{};
// Set by a press and cleared only when pollKeys takes it (or by releaseAllKeys and giveKeysBack),
// so a press released before the next poll still counts once.
std::array<std::atomic<bool>, 256> g_PressedSincePoll{};
// What keyPolled answers: held, or pressed since the previous poll, as of the last pollKeys.
std::array<std::atomic<bool>, 256> g_Polled{};
// Bumped on each controller added or removed, on closeJoysticks when any were open, and on each
// setJoystickSource; unsigned, so it wraps rather than overflowing.
std::atomic<std::uint32_t> g_JoyChanges{0};
// While this holds a function, readJoystick calls it instead of reading g_Devices.
detail::TestHook<bool(unsigned, JoyReading&)> g_JoySource;

// Left and right keys of the three modifiers, with their common code.
struct SidedKey {
    int left, right, common;
};
// Each row gives the left and right codes and the code held while either is; setKeyDown and
// noteReal recompute the common one from both sides after any change to one side.
constexpr SidedKey kSided[] = {
    {0xA0, 0xA1, VK_SHIFT}, {0xA2, 0xA3, VK_CONTROL}, {0xA4, 0xA5, VK_MENU}};

// Keys that are the same on every layout, by scancode.
struct ScanVk {
    int scancode, vk;
};
// Consulted after the letter, digit, function-key and keypad checks in vkFromScancode, and before
// kJisKeys; a scancode in no table maps to 0.
constexpr ScanVk kFixed[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_LSHIFT, 0xA0},
    {SDL_SCANCODE_RSHIFT, 0xA1},
    {SDL_SCANCODE_LCTRL, 0xA2},
    {SDL_SCANCODE_RCTRL, 0xA3},
    {SDL_SCANCODE_LALT, 0xA4},
    {SDL_SCANCODE_RALT, 0xA5},
    {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_INTERNATIONAL1, 0xE2},
    {SDL_SCANCODE_INTERNATIONAL3, 0xDC},
    {SDL_SCANCODE_INTERNATIONAL4, 0x1C},
    {SDL_SCANCODE_INTERNATIONAL5, 0x1D},
    {SDL_SCANCODE_INTERNATIONAL2, 0xF2},
    {SDL_SCANCODE_LANG5, 0xF3},
};

// The punctuation keys, where they sit on a JIS keyboard.
constexpr ScanVk kJisKeys[] = {
    {SDL_SCANCODE_GRAVE, 0xF3},          {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_EQUALS, 0xDE},         {SDL_SCANCODE_LEFTBRACKET, 0xC0},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDB},   {SDL_SCANCODE_BACKSLASH, 0xDD},
    {SDL_SCANCODE_NONUSHASH, 0xDD},      {SDL_SCANCODE_SEMICOLON, 0xBB},
    {SDL_SCANCODE_APOSTROPHE, 0xBA},     {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_PERIOD, 0xBE},         {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

// The keypad from 1 to 9, then 0 and the point: digits with NumLock on,
// the navigation keys with it off.
constexpr int kKeypadScan[] = {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2,     SDL_SCANCODE_KP_3,
                               SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5,     SDL_SCANCODE_KP_6,
                               SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8,     SDL_SCANCODE_KP_9,
                               SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_PERIOD};
// Indexed in step with kKeypadScan: KP_2 is entry 1, so it gives 0x62 with NumLock on and VK_DOWN
// with it off.
constexpr int kKeypadOn[] = {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x60, 0x6E};
constexpr int kKeypadOff[] = {0x23, VK_DOWN, 0x22, VK_LEFT, 0x0C,     VK_RIGHT,
                              0x24, VK_UP,   0x21, 0x2D,    VK_DELETE};

// A key's real state, with the common code of Shift, Ctrl and Alt.
void noteReal(int vk, bool down)
{
    g_Real[static_cast<std::size_t>(vk)] = down;
    // Example: left Shift down, right Shift down, then left up leaves the common code true,
    // because the right side still holds it.
    for (const SidedKey& s : kSided)
        if (vk == s.left || vk == s.right)
            g_Real[static_cast<std::size_t>(s.common)] = g_Real[static_cast<std::size_t>(s.left)] ||
                                                         g_Real[static_cast<std::size_t>(s.right)];
}

// Linear scan that returns the first row's code for the scancode, or 0 when no row has it;
// vkFromScancode treats 0 as no match and moves on.
int lookUp(const ScanVk* table, std::size_t n, int scancode)
{
    for (std::size_t i = 0; i < n; ++i)
        if (table[i].scancode == scancode) return table[i].vk;
    return 0;
}

// One open controller: a game controller when SDL knows its layout, else a
// plain joystick read by its first two axes, its hat and its buttons.
struct Device {
    // Stays -1 until openDevice has a joystick; removeDevice matches SDL's removal events against
    // this id.
    SDL_JoystickID instance = -1;
    SDL_GameController* controller = nullptr;
    // For a game controller this is the controller's own joystick, not opened separately, so
    // closeDevice closes only the controller.
    SDL_Joystick* joystick = nullptr;
    JoyReading reading;
};

std::mutex g_JoyLock;          // guards g_Devices' readings and their order
std::vector<Device> g_Devices; // in the order they were plugged in

std::uint32_t axisValue(Sint16 raw)
{
    // Shifts SDL's signed axis into 0 to 65535 with the centre at 32768: -32768 gives 0, 0 gives
    // 32768, 32767 gives 65535.
    return static_cast<std::uint32_t>(static_cast<int>(raw) + 32768);
}

// Game-controller buttons in the order of the joystick's button bits.
constexpr SDL_GameControllerButton kButtonOrder[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,
};

JoyReading readController(SDL_GameController* c)
{
    JoyReading r;
    r.x = axisValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
    r.y = axisValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    // The d-pad overrides the stick, and when opposite directions are both pressed the later test
    // wins: left and right together give 65535.
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) r.x = 0;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) r.x = 65535;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) r.y = 0;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) r.y = 65535;
    // Button k of kButtonOrder lands in bit k, so A is bit 0 and GUIDE, the eleventh, is bit 10;
    // after the loop bit is 1 << 11.
    std::uint32_t bit = 1;
    for (SDL_GameControllerButton b : kButtonOrder) {
        if (SDL_GameControllerGetButton(c, b)) r.buttons |= bit;
        bit <<= 1;
    }
    // The triggers count as two more buttons once pressed half way.
    if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 16384) r.buttons |= bit;
    // SDL's trigger axes run from 0 to 32767, so more than 16384 is past half way; the left
    // trigger takes bit 11, the right bit 12.
    if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 16384)
        r.buttons |= bit << 1;
    return r;
}

JoyReading readPlainJoystick(SDL_Joystick* j)
{
    JoyReading r;
    // A device with fewer than two axes keeps 32768 on both; the hat then overrides the axes, as
    // the d-pad does for controllers.
    if (SDL_JoystickNumAxes(j) >= 2) {
        r.x = axisValue(SDL_JoystickGetAxis(j, 0));
        r.y = axisValue(SDL_JoystickGetAxis(j, 1));
    }
    if (SDL_JoystickNumHats(j) >= 1) {
        const Uint8 hat = SDL_JoystickGetHat(j, 0);
        if (hat & SDL_HAT_LEFT) r.x = 0;
        if (hat & SDL_HAT_RIGHT) r.x = 65535;
        if (hat & SDL_HAT_UP) r.y = 0;
        if (hat & SDL_HAT_DOWN) r.y = 65535;
    }
    // Capped at 32 so 1u << b stays within the 32-bit button mask; buttons past the 32nd are not
    // read.
    const int buttons = std::min(SDL_JoystickNumButtons(j), 32);
    for (int b = 0; b < buttons; ++b)
        if (SDL_JoystickGetButton(j, b)) r.buttons |= 1u << b;
    return r;
}

// deviceIndex is SDL's device index from the added event, not an instance id; a failed open
// returns without adding anything or counting a change.
void openDevice(int deviceIndex)
{
    Device d;
    if (SDL_IsGameController(deviceIndex)) {
        d.controller = SDL_GameControllerOpen(deviceIndex);
        if (d.controller) d.joystick = SDL_GameControllerGetJoystick(d.controller);
    } else {
        d.joystick = SDL_JoystickOpen(deviceIndex);
    }
    if (!d.joystick) return;
    d.instance = SDL_JoystickInstanceID(d.joystick);
    // Taken after SDL's open calls, and covering the duplicate check and the push together, so
    // refreshJoysticks never sees a half-added device.
    std::lock_guard lock(g_JoyLock);
    for (const Device& open : g_Devices)
        if (open.instance == d.instance) {
            // Already open (announced twice, as joystick and as controller).
            if (d.controller)
                SDL_GameControllerClose(d.controller);
            else
                SDL_JoystickClose(d.joystick);
            return;
        }
    g_Devices.push_back(d);
    // Counted only when a device really joins the list.
    ++g_JoyChanges;
}

void closeDevice(const Device& d)
{
    if (d.controller)
        SDL_GameControllerClose(d.controller);
    else if (d.joystick)
        SDL_JoystickClose(d.joystick);
}

// instance is the id from SDL's removal event; an unknown id changes nothing and is not counted.
void removeDevice(SDL_JoystickID instance)
{
    std::lock_guard lock(g_JoyLock);
    for (auto it = g_Devices.begin(); it != g_Devices.end(); ++it) {
        if (it->instance != instance) continue;
        closeDevice(*it);
        // Erasing shifts every later controller down one index, which the change counter lets
        // readers notice.
        g_Devices.erase(it);
        ++g_JoyChanges;
        return;
    }
}

} // namespace

// Letters, digits and function keys come by offset from the first of their range: C is 0x41 + 2 =
// 0x43, F14 is 0x7C + 1 = 0x7D. The keypad is checked before kFixed so that NumLock picks its
// code; the rest come from kFixed, then kJisKeys.
int vkFromScancode(int scancode, bool numLock)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 0x41 + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return 0x31 + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return 0x30;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return VK_F1 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return 0x7C + (scancode - SDL_SCANCODE_F13);
    for (std::size_t i = 0; i < std::size(kKeypadScan); ++i)
        if (kKeypadScan[i] == scancode) return numLock ? kKeypadOn[i] : kKeypadOff[i];
    if (int vk = lookUp(kFixed, std::size(kFixed), scancode)) return vk;
    return lookUp(kJisKeys, std::size(kJisKeys), scancode);
}

bool keyDown(int vk)
{
    // Relaxed load: a reader gets a recent state of this one key, with no ordering against other
    // keys.
    if (vk < 0 || vk > 255) return false;
    return g_Keys[static_cast<std::size_t>(vk)].load(std::memory_order_relaxed);
}

void setKeyDown(int vk, bool down)
{
    if (vk < 0 || vk > 255) return;
    noteReal(vk, down);
    // The press before the state, which a poll reads in the other order:
    // one press is then taken by one poll, and counts at a later one only
    // while the key is still held.
    if (down) g_PressedSincePoll[static_cast<std::size_t>(vk)] = true;
    g_Keys[static_cast<std::size_t>(vk)] = down;
    // Left and right sides also mark the common code pressed and recompute it from both sides'
    // game states.
    for (const SidedKey& s : kSided) {
        if (vk == s.left || vk == s.right) {
            if (down) g_PressedSincePoll[static_cast<std::size_t>(s.common)] = true;
            g_Keys[static_cast<std::size_t>(s.common)] = g_Keys[static_cast<std::size_t>(s.left)] ||
                                                         g_Keys[static_cast<std::size_t>(s.right)];
        }
    }
}

// Clears the real states too, so a dialog giving the keyboard back afterwards finds nothing held
// to copy.
void releaseAllKeys()
{
    for (auto& real : g_Real)
        real = false;
    for (auto& key : g_Keys)
        key = false;
    for (auto& pressed : g_PressedSincePoll)
        pressed = false;
    for (auto& polled : g_Polled)
        polled = false;
}

void pollKeys()
{
    for (std::size_t vk = 0; vk < g_Keys.size(); ++vk) {
        // Held is read before the press is taken (see setKeyDown).
        const bool held = g_Keys[vk].load();
        // exchange clears the press in the same step that reads it, so each press set between two
        // polls is taken by exactly one poll.
        const bool pressed = g_PressedSincePoll[vk].exchange(false);
        g_Polled[vk].store(held || pressed, std::memory_order_relaxed);
    }
}

bool keyPolled(int vk)
{
    if (vk < 0 || vk > 255) return false;
    return g_Polled[static_cast<std::size_t>(vk)].load(std::memory_order_relaxed);
}

bool readJoystick(unsigned index, JoyReading& out)
{
    // A test source answers without taking g_JoyLock.
    if (const auto source = g_JoySource.get()) return (*source)(index, out);
    std::lock_guard lock(g_JoyLock);
    if (index >= g_Devices.size()) return false;
    // A copy of the snapshot from the last refreshJoysticks, not a fresh read of the device.
    out = g_Devices[index].reading;
    return true;
}

std::uint32_t joystickChanges()
{
    return g_JoyChanges;
}

void setJoystickSource(std::function<bool(unsigned, JoyReading&)> source)
{
    g_JoySource.set(std::move(source));
    ++g_JoyChanges;
}

namespace detail {

void noteKeyTaken(int vk, bool down)
{
    // Only the real state moves; 0, vkFromScancode's answer for an unmapped key, is excluded along
    // with out-of-range codes.
    if (vk > 0 && vk <= 255) noteReal(vk, down);
}

void giveKeysBack()
{
    // g_Real also holds the common modifier codes (noteReal keeps them), so they are copied like
    // any other key.
    for (std::size_t vk = 0; vk < g_Real.size(); ++vk) {
        const bool down = g_Real[vk].load();
        if (down == g_Keys[vk].load()) continue;
        // The state alone, without a press: a key let go meanwhile does not
        // count at the game's next look.
        if (!down) g_PressedSincePoll[vk] = false;
        // A key pressed meanwhile and still held gets no press flag; it counts at the next poll
        // through its held state alone.
        g_Keys[vk] = down;
    }
}

void handleDeviceEvent(const SDL_Event& event)
{
    // Only SDL's joystick device events act: the added event carries a device index and the
    // removed one an instance id, matching what openDevice and removeDevice take. Other event
    // types are ignored.
    switch (event.type) {
    case SDL_JOYDEVICEADDED:
        openDevice(event.jdevice.which);
        break;
    case SDL_JOYDEVICEREMOVED:
        removeDevice(event.jdevice.which);
        break;
    default:
        break;
    }
}

void refreshJoysticks()
{
    std::lock_guard lock(g_JoyLock);
    // With no open device SDL's update calls are skipped.
    if (g_Devices.empty()) return;
    // SDL's update calls refresh the device states before they are read; the lock is held
    // throughout, so readJoystick sees either the old or the new snapshot of each device.
    SDL_GameControllerUpdate();
    SDL_JoystickUpdate();
    for (Device& d : g_Devices)
        d.reading = d.controller ? readController(d.controller) : readPlainJoystick(d.joystick);
}

void closeJoysticks()
{
    std::lock_guard lock(g_JoyLock);
    for (const Device& d : g_Devices)
        closeDevice(d);
    // Counted only when something was open, so a shutdown with no controllers leaves the counter
    // alone.
    if (!g_Devices.empty()) ++g_JoyChanges;
    g_Devices.clear();
}

} // namespace detail
} // namespace plat
