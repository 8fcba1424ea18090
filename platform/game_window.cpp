#include "platform/game_window.h"

#include "platform/close_signals.h"
#include "platform/display_loss.h"
#include "platform/display_start.h"
#include "platform/input.h"
#include "platform/input_pump.h"
#include "platform/main_sleep.h"
#include "platform/text_encoding.h"
#include "platform/window_messages.h"
#include "platform/x_connection.h"
#include "platform/x_window_hints.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>

namespace plat {
namespace {

// While the main thread sleeps on the display's connection, the pump still
// runs: this often while controllers are attached (their state is read, not
// announced); this long after the connection's last input, since SDL hands
// some window events (the focus) on a while after the X events behind them;
// and at least this often, to find a controller plugged in.
constexpr std::uint32_t kControllerPollMs = 10;
constexpr std::uint32_t kDeferredEventsMs = 250;
constexpr std::uint32_t kPlugInPollMs = 1000;

struct WindowState {
    WindowId id = 0;
    int width = 640, height = 480;
    std::string titleUtf8;
    std::unique_ptr<Presenter> presenter; // while shown
};

// The window's state; the presenter pointer is read by presenting threads.
std::mutex g_WindowLock;
WindowState g_Window;
std::atomic<bool> g_Started{false};
// Held shared by other threads while they push an event, and alone while
// the events stop: SDL's event queue goes with them.
std::shared_mutex g_PushLock;
std::atomic<bool> g_Active{false};
std::atomic<bool> g_CloseAsked{false};

std::mutex g_InterceptLock;
std::shared_ptr<const std::function<bool(const SDL_Event&)>> g_Interceptor;

// Any thread: pushes the event onto SDL's queue; false when the events do
// not run (or the queue is full).
bool pushEvent(SDL_Event& event)
{
    std::shared_lock lock(g_PushLock);
    return g_Started && SDL_PushEvent(&event) == 1;
}

WindowId windowId()
{
    std::lock_guard lock(g_WindowLock);
    return g_Window.id;
}

void activate(bool active)
{
    if (g_Active.exchange(active) == active) return;
    if (!active) releaseAllKeys();
    postMessage(windowId(), WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

// Windows' key data: repeat count 1, the scancode in bits 16 to 23, bit 30
// for a key that was down already, bit 31 for a release.
std::intptr_t keyData(const SDL_KeyboardEvent& key)
{
    std::uint32_t data = 1 | (static_cast<std::uint32_t>(key.keysym.scancode) & 0xFF) << 16;
    if (key.repeat || key.state == SDL_RELEASED) data |= 1u << 30;
    if (key.state == SDL_RELEASED) data |= 1u << 31;
    return static_cast<std::intptr_t>(data);
}

// Messages name Shift, Ctrl and Alt by their common code.
int messageVk(int vk)
{
    if (vk == 0xA0 || vk == 0xA1) return VK_SHIFT;
    if (vk == 0xA2 || vk == 0xA3) return VK_CONTROL;
    if (vk == 0xA4 || vk == 0xA5) return VK_MENU;
    return vk;
}

int keyVk(const SDL_KeyboardEvent& key)
{
    const bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
    return vkFromScancode(key.keysym.scancode, numLock);
}

int buttonVk(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return VK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return VK_MBUTTON;
    default:
        return 0;
    }
}

void handleKey(const SDL_KeyboardEvent& key)
{
    const int vk = keyVk(key);
    if (vk == 0) return;
    const bool down = key.state == SDL_PRESSED;
    setKeyDown(vk, down);
    postMessage(windowId(), down ? WM_KEYDOWN : WM_KEYUP,
                static_cast<std::uintptr_t>(messageVk(vk)), keyData(key));
}

void handleMouseButton(const SDL_MouseButtonEvent& button)
{
    const bool down = button.state == SDL_PRESSED;
    const int vk = buttonVk(button.button);
    if (vk == 0) return;
    std::uint32_t msg = 0;
    if (vk == VK_LBUTTON) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    if (vk == VK_RBUTTON) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    setKeyDown(vk, down);
    if (msg) {
        const auto pos =
            static_cast<std::intptr_t>((button.y & 0xFFFF) << 16 | (button.x & 0xFFFF));
        postMessage(windowId(), msg, 0, pos);
    }
}

void dispatch(const SDL_Event& event)
{
    std::shared_ptr<const std::function<bool(const SDL_Event&)>> interceptor;
    {
        std::lock_guard lock(g_InterceptLock);
        interceptor = g_Interceptor;
    }
    if (interceptor && (*interceptor)(event)) {
        // Taken by a dialog: the game's keys follow when it gives them back.
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            detail::noteKeyTaken(keyVk(event.key), event.key.state == SDL_PRESSED);
        if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
            detail::noteKeyTaken(buttonVk(event.button.button), event.button.state == SDL_PRESSED);
        return;
    }
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKey(event.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        handleMouseButton(event.button);
        break;
    default:
        detail::handleWindowEvent(event);
        break;
    }
}

std::optional<std::uint32_t> pumpDueMs()
{
    if (SDL_NumJoysticks() > 0) return kControllerPollMs;
    const std::optional<std::uint32_t> since = detail::msSinceSourceInput();
    if (since && *since < kDeferredEventsMs) return kDeferredEventsMs - *since;
    return kPlugInPollMs;
}

// When SDL last looked for events (main thread).
std::chrono::steady_clock::time_point g_LastSdlPump;

// Whether SDL may have events to hand on. While the main thread sleeps on
// the display's connection, the pump runs far more often than events come
// (each frame shown, each request), and SDL's look costs a round of calls
// into Xlib and the kernel: it is skipped while the connection holds no
// input, nothing waits in SDL's queue, no controller is attached, no window
// event of SDL's can be pending and a plugged-in controller has been
// looked for lately.
bool eventsMayWait()
{
    if (!detail::hasSleepSource()) return true;
    // Also noted for pumpDueMs: input read here was not seen by a sleep.
    if (detail::sourceHasInput()) return true;
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || SDL_NumJoysticks() > 0) return true;
    const std::optional<std::uint32_t> since = detail::msSinceSourceInput();
    if (since && *since < kDeferredEventsMs) return true;
    return std::chrono::steady_clock::now() - g_LastSdlPump >=
           std::chrono::milliseconds(kPlugInPollMs);
}

void pump()
{
    if (!g_Started) return;
    // A close signal, and an error the display reported, is a close like
    // the close box's, for whoever takes the events now (the game window,
    // or a dialog).
    const bool signalled = takeCloseSignal();
    if (detail::takeDisplayError() || signalled) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    } else if (!eventsMayWait()) {
        return;
    }
    g_LastSdlPump = std::chrono::steady_clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        dispatch(event);
    detail::refreshJoysticks();
}

} // namespace

namespace detail {

void passCloseOn()
{
    g_CloseAsked = true;
    postMessage(windowId(), WM_CLOSE, 0, 0);
}

std::function<bool(const SDL_Event&)>
setEventInterceptor(std::function<bool(const SDL_Event&)> interceptor)
{
    std::lock_guard lock(g_InterceptLock);
    std::function<bool(const SDL_Event&)> previous;
    if (g_Interceptor) previous = *g_Interceptor;
    g_Interceptor =
        interceptor
            ? std::make_shared<const std::function<bool(const SDL_Event&)>>(std::move(interceptor))
            : nullptr;
    return previous;
}

void handleWindowEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        g_CloseAsked = true;
        postMessage(windowId(), WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            g_CloseAsked = true;
            postMessage(windowId(), WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            activate(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            activate(false);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (Presenter* p = gameWindowPresenter()) p->represent();
            postMessage(windowId(), WM_PAINT, 0, 0);
            break;
        case SDL_WINDOWEVENT_MOVED:
            postMessage(windowId(), WM_MOVE, 0,
                        static_cast<std::intptr_t>((event.window.data2 & 0xFFFF) << 16 |
                                                   (event.window.data1 & 0xFFFF)));
            break;
        default:
            break;
        }
        break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
        handleDeviceEvent(event);
        break;
    default:
        break;
    }
}

} // namespace detail

bool initEvents()
{
    if (g_Started) return true;
    if (!detail::startOnDisplay()) return false;
    // Key releases and focus changes arrive in the window; a key held while
    // the window is not focused does not count.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    g_Started = true;
    static std::once_flag registered;
    std::call_once(registered, [] { addMainThreadService(pump); });
    return true;
}

void shutdownEvents()
{
    if (!g_Started) return;
    closeGameWindow();
    detail::closeJoysticks();
    {
        std::unique_lock lock(g_PushLock);
        g_Started = false;
    }
    SDL_QuitSubSystem(detail::kEventSubsystems);
}

WindowId createGameWindow(WndProc proc, int clientWidth, int clientHeight)
{
    {
        std::lock_guard lock(g_WindowLock);
        if (g_Window.id && isWindow(g_Window.id)) return 0;
        g_Window = WindowState{};
        g_CloseAsked = false;
        g_Window.width = clientWidth;
        g_Window.height = clientHeight;
    }
    // WM_CREATE reaches the procedure before the id is known here; the
    // window answers its own messages by the id they carry.
    const WindowId id = createWindow(std::move(proc));
    std::lock_guard lock(g_WindowLock);
    g_Window.id = id;
    return id;
}

WindowId gameWindow()
{
    const WindowId id = windowId();
    return isWindow(id) ? id : 0;
}

bool showGameWindow(bool fullscreen, bool vsync, bool minimized)
{
    PresenterOptions options;
    {
        std::lock_guard lock(g_WindowLock);
        if (!g_Window.id) return false;
        options.titleUtf8 = g_Window.titleUtf8;
        options.width = g_Window.width;
        options.height = g_Window.height;
    }
    options.fullscreen = fullscreen;
    options.vsync = vsync;
    auto presenter = std::make_unique<Presenter>();
    if (!presenter->open(options)) return false;
    if (minimized) SDL_MinimizeWindow(presenter->window());
    if (auto source = detail::xSleepSource(presenter->window())) {
        source->serviceDueMs = pumpDueMs;
        detail::setSleepSource(std::move(source));
    }
    {
        std::lock_guard lock(g_WindowLock);
        g_Window.presenter = std::move(presenter);
    }
    // A window just put on the screen has the keyboard, as on Windows;
    // focus events say otherwise later.
    activate(!minimized);
    return true;
}

void setGameWindowTitle(std::string_view sjis)
{
    std::lock_guard lock(g_WindowLock);
    g_Window.titleUtf8 = sjisToUtf8(sjis);
    if (g_Window.presenter && g_Window.presenter->window()) {
        SDL_SetWindowTitle(g_Window.presenter->window(), g_Window.titleUtf8.c_str());
        detail::writeTitleForX(g_Window.presenter->window(), g_Window.titleUtf8.c_str());
    }
}

void minimizeGameWindow()
{
    runOnMainThread([] {
        std::lock_guard lock(g_WindowLock);
        if (g_Window.presenter && g_Window.presenter->window())
            SDL_MinimizeWindow(g_Window.presenter->window());
    });
}

void closeGameWindow()
{
    std::unique_ptr<Presenter> presenter;
    {
        std::lock_guard lock(g_WindowLock);
        presenter = std::move(g_Window.presenter);
        g_Window.id = 0;
    }
    detail::setSleepSource(std::nullopt);
    g_Active = false;
    if (presenter) presenter->close();
}

bool presentToGameWindow(const FrameSource& frame, bool* unchanged)
{
    if (unchanged) *unchanged = false;
    Presenter* presenter;
    {
        std::lock_guard lock(g_WindowLock);
        presenter = g_Window.presenter.get();
    }
    // The presenter lives until closeGameWindow on the main thread, which
    // runs only after the frame loop's threads have ended.
    return presenter && presenter->present(frame, unchanged);
}

Presenter* gameWindowPresenter()
{
    std::lock_guard lock(g_WindowLock);
    return g_Window.presenter.get();
}

int desktopBpp()
{
    SDL_DisplayMode mode{};
    if (!g_Started || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
    const int bytes = SDL_BYTESPERPIXEL(mode.format);
    if (bytes >= 3) return 32;
    return SDL_BITSPERPIXEL(mode.format) <= 8 ? 8 : 16;
}

void setAppActive(bool active)
{
    activate(active);
}

bool windowCloseAsked()
{
    if (isMainThread()) pump();
    return g_CloseAsked || closeSignalled();
}

void requestWindowClose()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    if (pushEvent(event)) {
        wakeMainThread();
        return;
    }
    postMessage(windowId(), WM_CLOSE, 0, 0);
}

void pushKeyEvent(int scancode, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    pushEvent(event);
    wakeMainThread();
}

void showCursor(bool show)
{
    runOnMainThread([show] {
        if (g_Started) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    });
}

} // namespace plat
