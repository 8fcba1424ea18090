#pragma once
// A listening socket in the place of a local X display's that drops the
// first connections it is given, as an X server does that resets when its
// last client leaves, or others that it picks: it closes each one unread
// once the client has spoken, so that the client reads a reset, or first
// answers it with given bytes. The other connections are handed on, byte
// for byte, to another local display, each a given delay after its client
// has spoken (a display that answers late), and their opening requests are
// kept; with no display given, every connection is dropped.

#include "support/fake_x_display_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

class DroppingXServer {
public:
    // On a display number of its own, dropping the first `drops` connections.
    DroppingXServer(int drops, std::string handOnTo = {}, std::string answer = {},
                    std::chrono::milliseconds handOnAfter = {})
        : DroppingXServer([drops](int count) { return count <= drops; }, std::move(handOnTo),
                          std::move(answer), handOnAfter)
    {
    }
    // The same, dropping the connections that `drops` picks by their count
    // (from 1).
    DroppingXServer(std::function<bool(int)> drops, std::string handOnTo, std::string answer = {},
                    std::chrono::milliseconds handOnAfter = {})
        : drops_(std::move(drops)), handOnTo_(std::move(handOnTo)), answer_(std::move(answer)),
          handOnAfter_(handOnAfter), display_([this] { serve(); })
    {
    }

    bool listening() const { return display_.listening(); }
    // ":n"
    std::string display() const { return display_.display(); }
    // The connections it was given so far.
    int connections() const { return connections_; }
    // The opening requests of the connections handed on so far, whole.
    std::vector<std::string> openings() const
    {
        std::lock_guard lock(openingsLock_);
        return openings_;
    }

    // The answer of an X server that refuses a client, with its reason.
    static std::string refusal(const std::string& reason)
    {
        std::string answer(8, '\0');
        const std::size_t words = (reason.size() + 3) / 4;
        answer[1] = static_cast<char>(reason.size());
        answer[2] = 11;
        answer[6] = static_cast<char>(words);
        answer += reason;
        answer.resize(8 + 4 * words, '\0');
        return answer;
    }

private:
    using Woken = FakeXDisplaySocket::Woken;

    void serve()
    {
        std::vector<std::thread> relays;
        while (display_.wait(display_.listener(), -1) == Woken::Input) {
            const int client = display_.accept();
            if (client < 0) continue;
            const int count = ++connections_;
            if (drops_(count) || handOnTo_.empty()) {
                drop(client);
            } else {
                relays.emplace_back([this, client] { relay(client); });
            }
        }
        // They end once the socket stops, if they have not ended before.
        for (std::thread& relay : relays)
            relay.join();
    }

    void drop(int client) const
    {
        if (display_.wait(client, 10000) == Woken::Input && !answer_.empty()) {
            char request[256];
            [[maybe_unused]] const ssize_t read = ::recv(client, request, sizeof request, 0);
            [[maybe_unused]] const ssize_t sent =
                ::send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }

    void relay(int client) const
    {
        // The client's bytes wait in the connection meanwhile.
        if (display_.wait(client, 10000) != Woken::Input ||
            display_.wait(-1, static_cast<int>(handOnAfter_.count())) != Woken::Quiet) {
            ::close(client);
            return;
        }
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = FakeXDisplaySocket::addressOf(std::stoi(handOnTo_.substr(1)));
        if (server >= 0 &&
            ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            char bytes[65536];
            std::string opening;
            bool kept = false;
            for (bool open = true; open;) {
                pollfd ready[3] = {
                    {client, POLLIN, 0}, {server, POLLIN, 0}, {display_.stopPipe(), POLLIN, 0}};
                if (::poll(ready, 3, -1) <= 0 || ready[2].revents) break;
                for (int from = 0; from < 2 && open; ++from) {
                    if (!ready[from].revents) continue;
                    const ssize_t n = ::recv(ready[from].fd, bytes, sizeof bytes, 0);
                    open = n > 0 && ::send(ready[1 - from].fd, bytes, static_cast<std::size_t>(n),
                                           MSG_NOSIGNAL) == n;
                    if (n > 0 && from == 0 && !kept) {
                        opening.append(bytes, static_cast<std::size_t>(n));
                        kept = keepIfWhole(opening);
                    }
                }
            }
        }
        if (server >= 0) ::close(server);
        ::close(client);
    }

    // Keeps the opening request that `bytes` begins with once it is whole:
    // its head says how long its authorization's name and data are.
    bool keepIfWhole(const std::string& bytes) const
    {
        if (bytes.size() < 12) return false;
        const auto size = [&](std::size_t at) {
            const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
            const std::size_t n =
                bytes[0] == 'B' ? byte(at) << 8 | byte(at + 1) : byte(at) | byte(at + 1) << 8;
            return (n + 3) / 4 * 4;
        };
        const std::size_t whole = 12 + size(6) + size(8);
        if (bytes.size() < whole) return false;
        std::lock_guard lock(openingsLock_);
        openings_.push_back(bytes.substr(0, whole));
        return true;
    }

    std::function<bool(int)> drops_;
    std::string handOnTo_; // ":n"
    std::string answer_;
    std::chrono::milliseconds handOnAfter_;
    std::atomic<int> connections_{0};
    mutable std::mutex openingsLock_;
    mutable std::vector<std::string> openings_; // kept by the relays
    FakeXDisplaySocket display_;                // last: its thread serves with the members above
};

} // namespace test
