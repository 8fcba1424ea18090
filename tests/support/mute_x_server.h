#pragma once
// A listening socket in the place of a local X display's that takes every
// connection and never says a word on it, or on every other one:
// - Silent holds each one open, as a stopped server does (the system takes
//   the connection for it) or a forwarded connection whose far end is gone.
//   It lets go of one after kGiveUp, so that a client that would wait for
//   ever fails its test instead of hanging it;
// - AnswersEveryOther accepts the first connection, and every other one
//   after it, once the client has asked (its answer is only the head of an
//   acceptance and nothing in it), and holds the others as Silent does: a
//   server that answers one client's question and not the next one's;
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
    enum class Kind { Silent, AnswersEveryOther, ClosesAtOnce };
    static constexpr auto kGiveUp = std::chrono::seconds(10);

    // On a display number of its own.
    explicit MuteXServer(Kind kind) : kind_(kind), display_([this] { serve(); }) {}

    bool listening() const { return display_.listening(); }
    // ":n"
    std::string display() const { return display_.display(); }
    // The connections it was given so far.
    int connections() const { return connections_; }
    // The connections it held silent and let go of after kGiveUp so far.
    int givenUp() const { return givenUp_; }

private:
    using Clock = std::chrono::steady_clock;
    using Woken = FakeXDisplaySocket::Woken;
    struct Held {
        int fd;
        Clock::time_point taken;
        bool answers;
    };

    void serve()
    {
        std::vector<Held> held;
        // Wakes at least every 50 ms to answer and to let go of the
        // connections held too long.
        for (;;) {
            const Woken woken = display_.wait(display_.listener(), 50);
            if (woken == Woken::Stopped) break;
            if (woken == Woken::Input) {
                const int client = display_.accept();
                if (client >= 0) {
                    const int count = ++connections_;
                    if (kind_ == Kind::ClosesAtOnce) ::shutdown(client, SHUT_RDWR);
                    const bool answers = kind_ == Kind::AnswersEveryOther && count % 2 == 1;
                    held.push_back({client, Clock::now(), answers});
                }
            }
            if (kind_ == Kind::ClosesAtOnce) continue;
            for (auto it = held.begin(); it != held.end();) {
                if (it->answers ? answered(*it) : Clock::now() - it->taken >= kGiveUp) {
                    if (!it->answers) ++givenUp_;
                    ::close(it->fd);
                    it = held.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const Held& h : held)
            ::close(h.fd);
    }

    // Answers the connection once its client has asked, and then lets go
    // of it: whether it has.
    bool answered(const Held& h) const
    {
        if (display_.wait(h.fd, 0) != Woken::Input) return false;
        char question[256];
        if (::recv(h.fd, question, sizeof question, 0) <= 0) return true;
        // Accepted, protocol 11.0, no more words.
        constexpr char kAccepted[8] = {1, 0, 11, 0, 0, 0, 0, 0};
        [[maybe_unused]] const ssize_t sent =
            ::send(h.fd, kAccepted, sizeof kAccepted, MSG_NOSIGNAL);
        return true;
    }

    Kind kind_;
    std::atomic<int> connections_{0};
    std::atomic<int> givenUp_{0};
    FakeXDisplaySocket display_; // last: its thread serves with the members above
};

} // namespace test
