#pragma once
// A listening socket in the place of a local X display's that takes every
// connection and never says a word on it:
// - Silent holds each one open, as a stopped server does (the system takes
//   the connection for it) or a forwarded connection whose far end is gone.
//   It lets go of one after kGiveUp, so that a client that would wait for
//   ever fails its test instead of hanging it;
// - ClosesAtOnce ends each one as soon as it takes it, before it reads a
//   byte. It shuts the connection down rather than closing it, so that the
//   client reads the end whether its question came before or after: a
//   close with the question unread would be a reset.

#include "support/fake_x_display_socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace test {

class MuteXServer {
public:
    enum class Kind { Silent, ClosesAtOnce };
    static constexpr auto kGiveUp = std::chrono::seconds(10);

    // On a display number of its own.
    explicit MuteXServer(Kind kind) : kind_(kind), display_([this] { serve(); }) {}

    bool listening() const { return display_.listening(); }
    // ":n"
    std::string display() const { return display_.display(); }
    // The connections it was given so far.
    int connections() const { return connections_; }

private:
    using Clock = std::chrono::steady_clock;
    using Woken = FakeXDisplaySocket::Woken;
    struct Held {
        int fd;
        Clock::time_point taken;
    };

    void serve()
    {
        std::vector<Held> held;
        // Wakes at least every 50 ms to let go of the connections held too long.
        for (;;) {
            const Woken woken = display_.wait(display_.listener(), 50);
            if (woken == Woken::Stopped) break;
            if (woken == Woken::Input) {
                const int client = display_.accept();
                if (client >= 0) {
                    ++connections_;
                    if (kind_ == Kind::ClosesAtOnce) ::shutdown(client, SHUT_RDWR);
                    held.push_back({client, Clock::now()});
                }
            }
            if (kind_ != Kind::Silent) continue;
            for (auto it = held.begin(); it != held.end();) {
                if (Clock::now() - it->taken < kGiveUp) {
                    ++it;
                    continue;
                }
                ::close(it->fd);
                it = held.erase(it);
            }
        }
        for (const Held& h : held)
            ::close(h.fd);
    }

    Kind kind_;
    std::atomic<int> connections_{0};
    FakeXDisplaySocket display_; // last: its thread serves with the members above
};

} // namespace test
