#include "platform/dialog_host.h"

#include "platform/font_lookup.h"
#include "platform/game_window.h"
#include "platform/input_pump.h"
#include "platform/message_loop.h"
#include "platform/text_encoding.h"
#include "platform/window_messages.h"
#include "platform/window_renderer.h"
#include "platform/x_pointer.h"
#include "platform/x_window_hints.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <algorithm>
#include <bitset>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

namespace plat::detail {
namespace {

constexpr float kFontPixels = 16.0f;
constexpr auto kFramePeriod = std::chrono::milliseconds(15);

// Input that the dialog takes for itself; everything else (controllers,
// exposure, focus) goes on to the pump.
bool isInput(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

bool isClose(const SDL_Event& e)
{
    return e.type == SDL_QUIT ||
           (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
}

// What the frame loop and the dialog's window share, one for each dialog
// (the user data of the dialog's ImGui context).
struct DialogFrameState {
    bool ownWindow = false;
    bool closeAsked = false;      // the window manager's close, for the dialog's next frame
    ImGuiWindow* drawn = nullptr; // the dialog's ImGui window in the frame just built
};

DialogFrameState* frameState()
{
    return ImGui::GetCurrentContext() ? static_cast<DialogFrameState*>(ImGui::GetIO().UserData)
                                      : nullptr;
}

// The mark of a dialog's own window among SDL's windows.
constexpr const char* kDialogWindowMark = "plat.dialog";

bool isDialogWindow(Uint32 id)
{
    SDL_Window* window = SDL_GetWindowFromID(id);
    return window && SDL_GetWindowData(window, kDialogWindowMark) != nullptr;
}

// An SDL hint set for a while, then put back as it was.
class ScopedHint {
public:
    ScopedHint(const char* name, const char* value) : name_(name)
    {
        if (const char* was = SDL_GetHint(name)) before_ = was;
        SDL_SetHint(name, value);
    }
    ~ScopedHint()
    {
        if (before_)
            SDL_SetHint(name_, before_->c_str());
        else
            SDL_ResetHint(name_);
    }
    ScopedHint(const ScopedHint&) = delete;
    ScopedHint& operator=(const ScopedHint&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

// The pointer's place on the screen as the display has it now: on X the
// server is asked, since SDL's answer there stays where it was when the
// pointer moves without a raw device event (x_pointer.h).
SDL_Point pointerOnScreen(SDL_Window* window)
{
    if (const auto onX = xPointerOnScreen(window)) return *onX;
    SDL_Point at{};
    SDL_GetGlobalMouseState(&at.x, &at.y);
    return at;
}

// Where the pointer is over the dialog's window, as the window's motion
// events told SDL; nowhere when it is off the window. ImGui's SDL back end
// takes SDL's answer for the whole screen instead, which on X misses such
// moves as well.
ImVec2 pointerOver(SDL_Window* window)
{
    if (SDL_GetMouseFocus() != window) return ImVec2(-FLT_MAX, -FLT_MAX);
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return ImVec2(static_cast<float>(x), static_cast<float>(y));
}

// A dialog's own window, hidden, as large as the screen's work area, so
// that ImGui lays the dialog out without cutting it to the window; it is
// sized to the dialog and shown once the dialog is laid out.
SDL_Window* makeOwnWindow(const std::string& titleUtf8)
{
    SDL_Rect area{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &area);
    SDL_Window* window =
        SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, area.w,
                         area.h, SDL_WINDOW_HIDDEN);
    if (window) SDL_SetWindowData(window, kDialogWindowMark, window);
    return window;
}

// Sizes a dialog's own window to the dialog as the frame just built laid it
// out, centred on the screen, and shows it once it has that size.
void fitOwnWindow(SDL_Window* window, const DialogFrameState& state, bool& shown)
{
    const ImGuiWindow* drawn = state.drawn;
    // A window that sizes itself to its content is hidden on its first frame.
    if (!drawn || drawn->Hidden) return;
    const int width = static_cast<int>(std::ceil(drawn->Size.x));
    const int height = static_cast<int>(std::ceil(drawn->Size.y));
    int nowWidth = 0, nowHeight = 0;
    SDL_GetWindowSize(window, &nowWidth, &nowHeight);
    if (width != nowWidth || height != nowHeight) {
        SDL_SetWindowSize(window, width, height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        return;
    }
    if (!shown) SDL_ShowWindow(window);
    shown = true;
}

// The glyphs to build: every character a Shift-JIS text can hold (the
// punctuation, symbols and kanji beyond ImGui's common Japanese set among
// them), and the replacement character of bytes that are not Shift-JIS.
const ImWchar* glyphRanges()
{
    // Never destroyed: a thread may use it while the process exits.
    static const auto& ranges = *new std::vector<ImWchar>([] {
        std::vector<ImWchar> r;
        std::u32string characters = sjisCharacters();
        characters += U'\uFFFD';
        for (const char32_t c : characters) {
            if (c > 0xFFFF) continue;
            const auto glyph = static_cast<ImWchar>(c);
            if (!r.empty() && r.back() + 1 == glyph)
                r.back() = glyph;
            else
                r.insert(r.end(), {glyph, glyph});
        }
        r.push_back(0);
        return r;
    }());
    return ranges.data();
}

// The Japanese face through FreeType, so that names and labels show and
// can be typed; ImGui's own font when none is installed.
void loadFont(ImFontAtlas& fonts)
{
    fonts.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    ImFont* font = nullptr;
    if (const auto file = findJapaneseFontFile("IPAGothic")) {
        // The face's own hinting flattens thin strokes at this size (the
        // underscore to nothing); FreeType's light hinting keeps them.
        ImFontConfig config;
        config.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
        font = fonts.AddFontFromFileTTF(file->c_str(), kFontPixels, &config, glyphRanges());
    }
    if (!font) font = fonts.AddFontDefault();
    // A line is as high as the face reaches above and below its baseline:
    // at its nominal size the lowest row of a face such as IPA Gothic (the
    // underscore's) lies below the line, where widgets clip it away.
    fonts.Build();
    font->FontSize = std::max(font->FontSize, std::ceil(font->Ascent - font->Descent));
}

// The fonts of every dialog, built for the first: the glyphs of every
// Shift-JIS character take the better part of a second to build. Kept for
// the whole run (never freed, so that no dialog left open at the exit finds
// them gone).
ImFontAtlas& sharedFonts()
{
    static ImFontAtlas* const fonts = [] {
        auto* built = IM_NEW(ImFontAtlas)();
        loadFont(*built);
        return built;
    }();
    return *fonts;
}

} // namespace

bool runImGuiDialog(const std::string& titleUtf8, const std::function<bool()>& frame)
{
    if (!initEvents()) return false;
    Presenter* over = gameWindowPresenter();
    SDL_Window* window = over ? over->window() : nullptr;
    SDL_Renderer* renderer = over ? over->renderer() : nullptr;
    SDL_Window* own = nullptr;
    SDL_Renderer* ownRenderer = nullptr;
    bool ownShown = false;
    // The close of the dialog's own window is its close box, not the
    // program's: SDL would follow the close of its last window with a quit.
    std::optional<ScopedHint> closeIsNoQuit;
    if (!renderer) {
        own = makeOwnWindow(titleUtf8);
        if (!own) return false;
        // Made before it is shown, since it may make the window anew.
        ownRenderer = createWindowRenderer(own, false);
        if (!ownRenderer) {
            SDL_DestroyWindow(own);
            return false;
        }
        writeTitleForX(own, titleUtf8.c_str());
        closeIsNoQuit.emplace(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        window = own;
        renderer = ownRenderer;
    }
    DialogFrameState state;
    state.ownWindow = own != nullptr;

    // A dialog may open another (a question asked from the file dialog): each
    // has its own context, and the one below is put back as it was.
    ImGuiContext* below = ImGui::GetCurrentContext();
    ImFontAtlas& fonts = sharedFonts();
    // The fonts' texture is the renderer's; the one below has its own.
    const ImTextureID textureBelow = fonts.TexID;
    ImGuiContext* context = ImGui::CreateContext(&fonts);
    ImGui::SetCurrentContext(context);
    // Opaque, so that nothing of the game beneath shows through a text or a field.
    ImGuiStyle& style = ImGui::GetStyle();
    style.Colors[ImGuiCol_WindowBg].w = 1.0f;
    style.Colors[ImGuiCol_PopupBg].w = 1.0f;
    // A dialog that fills its own window reaches the window's edges: ImGui
    // would keep it a few pixels inside them, and so shrink it each time
    // the window is sized to it.
    if (own) style.DisplaySafeAreaPadding = ImVec2(0, 0);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.UserData = &state;
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);

    // ImGui reads the keys once a frame: a key pressed and let go between
    // two frames (a quick tap, or a slow frame such as the first, which
    // builds the font) would never be seen down. Its release waits until a
    // frame has seen the press.
    std::bitset<SDL_NUM_SCANCODES> pressedSinceFrame;
    std::vector<SDL_Event> releases;
    bool closing = false;
    // A pointer that rests where the dialog opened points at nothing: the
    // part that came to lie under it is not lit until the player moves it
    // (or clicks or scrolls there).
    const SDL_Point pointerAtOpen = pointerOnScreen(window);
    bool pointerMoved = false;
    auto interceptorBelow = setEventInterceptor([&](const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
            isDialogWindow(e.window.windowID)) {
            // This dialog's own window: its close box. One below waits
            // while this one runs.
            if (own && e.window.windowID == SDL_GetWindowID(own)) state.closeAsked = true;
            return true;
        }
        if (isClose(e)) {
            closing = true;
            return true;
        }
        if (!isInput(e)) return false;
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEWHEEL) pointerMoved = true;
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            const auto key = static_cast<std::size_t>(e.key.keysym.scancode);
            if (key >= pressedSinceFrame.size()) return true;
            // Down again before the frame: the press stands, the release goes.
            if (e.type == SDL_KEYDOWN)
                std::erase_if(releases, [&](const SDL_Event& r) {
                    return static_cast<std::size_t>(r.key.keysym.scancode) == key;
                });
            if (e.type == SDL_KEYUP && pressedSinceFrame.test(key)) {
                releases.push_back(e);
                return true;
            }
            if (e.type == SDL_KEYDOWN) pressedSinceFrame.set(key);
        }
        ImGui_ImplSDL2_ProcessEvent(&e);
        return true;
    });
    SDL_StartTextInput();

    auto render = [](SDL_Renderer*) {
        if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplSDLRenderer_RenderDrawData(data);
    };
    auto overlayBelow = over ? over->setOverlay(render) : nullptr;
    // The pointer shows while a dialog is up, also over a full-screen game
    // that hides it; it is put back as it was afterwards.
    const int cursorShown = SDL_ShowCursor(SDL_QUERY);
    SDL_ShowCursor(SDL_ENABLE);

    for (;;) {
        // Runs the main thread's work (sends, the event pump) without
        // taking the posted messages, which wait for the main loop.
        Message ignored;
        peekMessage(ignored, false);
        if (closing) break;
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        io.MousePos = pointerMoved ? pointerOver(window) : ImVec2(-FLT_MAX, -FLT_MAX);
        ImGui::NewFrame();
        state.drawn = nullptr;
        const bool goOn = frame();
        ImGui::Render();
        if (over) {
            over->represent();
        } else {
            SDL_SetRenderDrawColor(renderer, 212, 208, 200, 255);
            SDL_RenderClear(renderer);
            render(renderer);
            SDL_RenderPresent(renderer);
            fitOwnWindow(own, state, ownShown);
        }
        if (!goOn) break;
        // Asked after the frame: the motion events that the server sent
        // before its answer are pumped before the next frame, which lights
        // what lies under the pointer where they put it.
        if (!pointerMoved) {
            const SDL_Point now = pointerOnScreen(window);
            pointerMoved = now.x != pointerAtOpen.x || now.y != pointerAtOpen.y;
        }
        pressedSinceFrame.reset();
        for (const SDL_Event& e : releases)
            ImGui_ImplSDL2_ProcessEvent(&e);
        releases.clear();
        std::this_thread::sleep_for(kFramePeriod);
    }

    SDL_ShowCursor(cursorShown);
    if (!below) SDL_StopTextInput();
    setEventInterceptor(std::move(interceptorBelow));
    // The keys the player let go or still holds: the game goes on from them.
    giveKeysBack();
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(below);
    fonts.SetTexID(textureBelow);
    if (over) {
        over->setOverlay(std::move(overlayBelow));
        over->represent();
    }
    if (ownRenderer) SDL_DestroyRenderer(ownRenderer);
    if (own) SDL_DestroyWindow(own);
    if (closing) {
        if (below) {
            // The dialog below ends as well, and passes the close on.
            requestWindowClose();
        } else {
            // The close waits for the main loop, once the request that
            // showed the dialog has returned.
            detail::passCloseOn();
        }
    }
    return !closing;
}

bool inOwnWindow()
{
    const DialogFrameState* state = frameState();
    return state && state->ownWindow;
}

void beginDialogWindow(const std::string& title, bool* open, ImGuiWindowFlags flags)
{
    DialogFrameState* state = frameState();
    if (!state || !state->ownWindow) {
        ImGui::Begin(title.c_str(), open, flags);
        return;
    }
    if (state->closeAsked && open) *open = false;
    state->closeAsked = false;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    // The window manager's frame is the dialog's.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin(title.c_str(), nullptr,
                 flags | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::PopStyleVar();
    state->drawn = ImGui::GetCurrentWindow();
}

std::string shownText(std::string_view sjis)
{
    std::string utf8 = sjisToUtf8(sjis);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return utf8;
}

} // namespace plat::detail
