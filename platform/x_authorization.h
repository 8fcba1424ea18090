#pragma once
// The authorization that the program's X connections carry. Xlib would
// read the authority file at every connection it makes (the window's, a
// message box's), with no bound of its own: a file that never ends
// (/dev/zero) or whose open waits (a FIFO with no writer) would hold the
// connection for ever. So the file is read once per start by the program
// itself (x_authority.h), and Xlib is handed the one entry that the
// program's own question to the display carried, in memory
// (XSetAuthorization): its connections read no file. Nothing of it is on
// disk, and nothing needs /proc or a file in memory.
//
// While Xlib carries an entry, XAUTHORITY names what it named before the
// start, so that a program started from the game (a library's helper)
// finds its file. When the file gave no entry, XAUTHORITY names /dev/null,
// an empty authority, until a start finds one: a connection then carries
// none, as the program's own question did, and reads nothing. Where Xlib
// cannot be handed the entry (it is not loaded yet, or the entry's cookie
// is empty), its connection reads the file that was read, once more. Not
// for use outside platform/.

#include "platform/x_authority.h"

#include <optional>
#include <string>

namespace plat::detail {

// Main thread: the authority file that an X client would read (the file
// XAUTHORITY named before any start changed it, else .Xauthority in HOME;
// none when neither names one).
std::optional<std::string> xAuthorityFile();
// Main thread, after xAuthorityFile in the same start, while no other
// thread reads the environment: the program's X connections from now on
// carry `entry`, or none.
void authorizeXConnections(const std::optional<XAuthEntry>& entry);

} // namespace plat::detail
