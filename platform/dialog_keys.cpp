#include "platform/dialog_keys.h"

#include <SDL.h>

namespace plat::detail {
namespace {

// The frame stands clear of the item it surrounds.
constexpr float kFrameGap = 2.0f;
constexpr float kFrameThickness = 2.0f;

} // namespace

bool keyPressed(ImGuiKey key, bool repeat)
{
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), repeat);
}

bool enterPressed()
{
    return keyPressed(ImGuiKey_Enter, false) || keyPressed(ImGuiKey_KeyPadEnter, false);
}

bool shiftHeld()
{
    // The key state as well as ImGui's modifier: a key event that did not
    // come through SDL's keyboard leaves SDL's modifiers unchanged.
    const ImGuiIO& io = ImGui::GetIO();
    return io.KeyShift || io.KeysDown[SDL_SCANCODE_LSHIFT] || io.KeysDown[SDL_SCANCODE_RSHIFT];
}

FocusStep focusStep(bool arrows)
{
    if (keyPressed(ImGuiKey_Tab)) return shiftHeld() ? FocusStep::Previous : FocusStep::Next;
    if (!arrows) return FocusStep::None;
    if (keyPressed(ImGuiKey_LeftArrow) || keyPressed(ImGuiKey_UpArrow)) return FocusStep::Previous;
    if (keyPressed(ImGuiKey_RightArrow) || keyPressed(ImGuiKey_DownArrow)) return FocusStep::Next;
    return FocusStep::None;
}

int stepRing(int index, int count, FocusStep step)
{
    if (count <= 0) return -1;
    // From nowhere, the first step leads to one end.
    const bool nowhere = index < 0 || index >= count;
    switch (step) {
    case FocusStep::Next:
        return nowhere ? 0 : (index + 1) % count;
    case FocusStep::Previous:
        return nowhere ? count - 1 : (index + count - 1) % count;
    case FocusStep::None:
        break;
    }
    return index;
}

void drawFocusFrame()
{
    drawFocusFrame(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
}

void drawFocusFrame(const ImVec2& min, const ImVec2& max)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::GetWindowDrawList()->AddRect(
        ImVec2(min.x - kFrameGap, min.y - kFrameGap), ImVec2(max.x + kFrameGap, max.y + kFrameGap),
        ImGui::GetColorU32(ImGuiCol_NavHighlight), style.FrameRounding, 0, kFrameThickness);
}

} // namespace plat::detail
