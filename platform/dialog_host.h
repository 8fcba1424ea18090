#pragma once
// The frame loop of the dialogs drawn with Dear ImGui. Not for use outside
// platform/.
//
// A dialog is drawn over the game window when it is on the screen (its last
// frame stays beneath), titled and with a close box of its own; else in a
// window of its own, which a window manager names by the title in UTF-8 and
// closes, and which is sized to the dialog. While it runs, the player's
// input goes to it; controllers and the rest of the main thread's work go
// on. Closing the game window (or asking the program to quit) ends the
// dialog, and the close is passed on to the game window afterwards. A
// dialog may open another from its frame; the one below waits, and a close
// of the program ends both.

#include <imgui.h>

#include <functional>
#include <string>
#include <string_view>

namespace plat::detail {

// Main thread: runs frames until `frame` returns false. `frame` builds one
// frame with ImGui calls, its window begun by beginDialogWindow. False when
// the dialog ended because the program is closing (or could not be shown at
// all).
bool runImGuiDialog(const std::string& titleUtf8, const std::function<bool()>& frame);

// Whether the dialog being drawn has a window of its own.
bool inOwnWindow();

// Begins the dialog's ImGui window in place of ImGui::Begin (ImGui::End
// ends it). Over the game window it has ImGui's title bar and close box,
// and goes where the frame placed it. In a window of its own it has
// neither, since the window manager's are the real ones: it lies at the
// window's corner, sized to its content unless the frame gave it a size,
// and the window manager's close turns `open` false as the close box does.
void beginDialogWindow(const std::string& title, bool* open, ImGuiWindowFlags flags);

// A text of the program, given in Shift-JIS, as the player reads it: UTF-8,
// and its backslashes, which separate the folders of paths, shown as the
// player's system writes them, as slashes (the Japanese face would draw a
// yen sign).
std::string shownText(std::string_view sjis);

} // namespace plat::detail
