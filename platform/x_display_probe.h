#pragma once
// What an X display answers a connection, asked the way an X client begins
// one: the display's socket (the local one, or the host's TCP port), then
// the protocol's opening request, without authorization. It tells a display
// that is not there from one that is there but dropped a connection (an X
// server resets when its last client leaves, and drops whoever comes
// meanwhile), and says what the connection answered. Not for use outside
// platform/.

#include <string>

namespace plat::detail {

class XDisplayProbe {
public:
    // Main thread: asks the display of that name (as DISPLAY names it),
    // waiting at most a second for its answer.
    explicit XDisplayProbe(const std::string& display);
    ~XDisplayProbe();
    XDisplayProbe(const XDisplayProbe&) = delete;
    XDisplayProbe& operator=(const XDisplayProbe&) = delete;

    // Whether a server is there: it took the connection (whatever it
    // answered then), or its queue of connections was full.
    bool reached() const { return reached_; }
    // What the connection answered: the system's words for a failure
    // ("Connection refused", "Connection reset by peer"), or the server's
    // ("accepted", "refused: " and its reason, ...).
    const std::string& answer() const { return answer_; }
    // Whether the server accepted the connection (it holds it then).
    bool accepted() const { return held_ >= 0; }

private:
    bool reached_ = false;
    std::string answer_;
    // A connection the server accepted, held open while the object lives:
    // the server does not reset while it has a client.
    int held_ = -1;
};

} // namespace plat::detail
