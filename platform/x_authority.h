#pragma once
// The authorization an X client sends a display as it connects: the
// MIT-MAGIC-COOKIE-1 cookie that the authority file (XAUTHORITY, or
// .Xauthority in the home folder) holds for the display, found as the X
// libraries find it (libXau), so that a display answers the program's own
// connection as it answers SDL's. Not for use outside platform/.

#include <string>

namespace plat::detail {

struct XAuthorization {
    std::string name; // the protocol's name; empty when there is none
    std::string data;
};

// Main thread: what a client sends display `number` over `connection`, a
// socket connected to the display's server. The file names a server on
// this machine (a local socket, or the loopback address) by the machine's
// name, any other by its address. None when the file holds no cookie for
// the display.
XAuthorization xAuthorizationFor(int connection, int number);

} // namespace plat::detail
