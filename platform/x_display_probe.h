#pragma once
// What an X display answers a connection, asked the way an X client begins
// one: the display's socket (the local one, or the host's TCP port), then
// the protocol's opening request, with the authorization that an X client
// sends (x_authority.h, from an authority file read before the asking), so
// that its answer is the one SDL's connection meets. It tells a display
// that is not there from one that is there but dropped a connection (an X
// server resets when its last client leaves, and drops whoever comes
// meanwhile), and from one that takes the connection and never answers (a
// stopped server, a forwarded connection whose far end is gone), which an
// X client would wait for without end; and it says what the connection
// answered. Not for use outside platform/.

#include "platform/x_authority.h"

#include <chrono>
#include <optional>
#include <string>

namespace plat::detail {

// How long a probe waits still (defined with the probe).
class ProbeDeadline;

class XDisplayProbe {
public:
    // How long the display has for the whole exchange: a server that is
    // resetting answers once it is done. An answer that came within it is
    // taken, however late the asking thread looks.
    static constexpr auto kAnswerWait = std::chrono::seconds(1);

    // Main thread: asks the display of that name (as DISPLAY names it),
    // waiting at most kAnswerWait for its whole exchange (the question sent
    // whole, however many sends it takes, and the whole answer), with the
    // cookie that `authority` holds for it. A close signal
    // (close_signals.h) ends the wait at once, and a probe made after one
    // asks nothing: the program is closing, and the display's answer no
    // longer matters. The name of a TCP display is looked up without a
    // limit of the probe's own.
    XDisplayProbe(const std::string& display, const XAuthority& authority);
    // The same over a connection made already, which it takes (and sets
    // not to block), with the cookie of `cookie` (tests: one end of a
    // socket pair).
    explicit XDisplayProbe(int connection, const std::optional<XAuthEntry>& cookie = {});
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
    // Whether a close signal ended the probe before the display answered
    // or kept silent: neither is known then.
    bool closed() const { return closed_; }
    // Whether the server refused the connection or asked it for more
    // authorization.
    bool refused() const { return refused_; }
    // What the connection answered: the system's words for a failure
    // ("Connection refused", "Connection reset by peer"), or the server's
    // ("accepted", "refused: " and its reason, ...). A server that ends
    // the connection before any of its answer "closed without an answer",
    // whether the end comes as an end or as a reset.
    const std::string& answer() const { return answer_; }
    // Whether the server accepted the connection (it holds it then).
    bool accepted() const { return held_ >= 0; }
    // The entry whose cookie the question carried; none when the
    // authority holds none for the display, or the display was not asked.
    const std::optional<XAuthEntry>& cookie() const { return cookie_; }

private:
    // Asks over the connection, which it takes, sending the opening
    // request with cookie_.
    void ask(int connection, const ProbeDeadline& deadline);

    bool reached_ = false;
    bool silent_ = false;
    bool closed_ = false;
    bool refused_ = false;
    std::string answer_;
    std::optional<XAuthEntry> cookie_;
    // A connection the server accepted, held open while the object lives:
    // the server does not reset while it has a client.
    int held_ = -1;
};

} // namespace plat::detail
