#pragma once
// The keyboard of the dialogs drawn with Dear ImGui. Not for use outside
// platform/.
//
// A dialog keeps its own ring of the parts that take the keyboard (ImGui's
// own keyboard navigation stays off, so that arrows and Tab mean what the
// dialog says): Tab and Shift+Tab walk the ring, and the part that has the
// keyboard wears a frame. Keys are read from ImGui's key state, which the
// dialog's frame loop keeps, so a tap shorter than a frame still counts.

#include <imgui.h>

namespace plat::detail {

// Which way the keyboard moves along a dialog's ring this frame.
enum class FocusStep { None, Next, Previous };

// The key pressed this frame (held keys repeat where `repeat`).
bool keyPressed(ImGuiKey key, bool repeat = true);
// Enter, on the main block or the keypad.
bool enterPressed();
bool shiftHeld();

// Tab and Shift+Tab; with `arrows` also Left and Up (back) and Right and
// Down (on).
FocusStep focusStep(bool arrows);
// The index `step` leads to in a ring of `count`, going round at its ends.
int stepRing(int index, int count, FocusStep step);

// Frames the last item drawn, or a rectangle, as the one with the keyboard.
void drawFocusFrame();
void drawFocusFrame(const ImVec2& min, const ImVec2& max);

} // namespace plat::detail
