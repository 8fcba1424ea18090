#pragma once
// The authority that SDL's X connections read. Xlib reads the file that
// XAUTHORITY names at every connection it makes (the window's, a message
// box's), with no bound of its own: a file that never ends (/dev/zero) or
// whose open waits (a FIFO with no writer) would hold the connection for
// ever. Once the events start on an X display, XAUTHORITY names a private
// copy of the program's own instead, a file in memory (reached through
// /proc/self/fd) that holds the one entry that the program's own question
// to the display carried, or none: nothing of it is on disk. Not for use
// outside platform/.

#include "platform/x_authority.h"

#include <optional>
#include <string>

namespace plat::detail {

// Main thread, while no other thread reads the environment: the authority
// file that an X client would read (the file XAUTHORITY named before the
// copy took its place, else .Xauthority in HOME; none when neither names
// one), and XAUTHORITY names the copy from now on.
std::optional<std::string> takeXAuthority();
// Main thread: the copy holds `entry`, or nothing.
void fillXAuthorityCopy(const std::optional<XAuthEntry>& entry);

} // namespace plat::detail
