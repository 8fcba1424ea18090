#pragma once
// What an X window manager reads of a window that SDL leaves wrong:
// - the title's WM_NAME, which SDL writes in the encoding of the C
//   library's locale (a Japanese title then reads as Latin-1 mojibake), is
//   written in UTF-8 as SDL writes _NET_WM_NAME;
// - a window of a fixed size is offered without maximising and resizing
//   (Motif hints), so that no window manager shows a maximise button that
//   can do nothing.
// On other video drivers these do nothing. Not for use outside platform/.

struct SDL_Window;

namespace plat::detail {

// Main thread, after each change of the window's title.
void writeTitleForX(SDL_Window* window, const char* titleUtf8);

// Main thread, before the window is shown.
void offerFixedSizeForX(SDL_Window* window);

} // namespace plat::detail
