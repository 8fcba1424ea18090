#pragma once
// What an X display answers a connection, asked the way an X client begins
// one: the display's socket (the local one, or the host's TCP port), then
// the protocol's opening request, without authorization. It tells a display
// that is not there from one that is there but dropped a connection (an X
// server resets when its last client leaves, and drops whoever comes
// meanwhile), and from one that takes the connection and never answers (a
// stopped server, a forwarded connection whose far end is gone), which an X
// client would wait for without end; and it says what the connection
// answered. Not for use outside platform/.

#include <string>

namespace plat::detail {

// How long a probe waits still (defined with the probe).
class ProbeDeadline;

class XDisplayProbe {
public:
    // Main thread: asks the display of that name (as DISPLAY names it),
    // waiting at most a second for its whole answer; once a close signal
    // has come (close_signals.h), a quarter of a second more at most.
    explicit XDisplayProbe(const std::string& display);
    // The same over a connection made already, which it takes (tests: one
    // end of a socket pair).
    explicit XDisplayProbe(int connection);
    ~XDisplayProbe();
    XDisplayProbe(const XDisplayProbe&) = delete;
    XDisplayProbe& operator=(const XDisplayProbe&) = delete;

    // Whether a server is there: it took the connection (whatever it
    // answered then), or its queue of connections was full.
    bool reached() const { return reached_; }
    // Whether the display did not answer in the time: it took the
    // connection and its whole answer did not come, or its host did not
    // take the connection.
    bool silent() const { return silent_; }
    // Whether the server refused the connection or asked it for more
    // authorization: as the connection carries none, that may be the
    // probe's lot alone.
    bool refused() const { return refused_; }
    // What the connection answered: the system's words for a failure
    // ("Connection refused", "Connection reset by peer"), or the server's
    // ("accepted", "refused: " and its reason, ...).
    const std::string& answer() const { return answer_; }
    // Whether the server accepted the connection (it holds it then).
    bool accepted() const { return held_ >= 0; }

private:
    // Asks over the connection, which it takes.
    void ask(int connection, ProbeDeadline& deadline);

    bool reached_ = false;
    bool silent_ = false;
    bool refused_ = false;
    std::string answer_;
    // A connection the server accepted, held open while the object lives:
    // the server does not reset while it has a client.
    int held_ = -1;
};

} // namespace plat::detail
