#pragma once
// A listening socket in the place of a local X display's that drops the
// first connections it is given, as an X server does that resets when its
// last client leaves: it closes each one unread once the client has spoken,
// so that the client reads a reset, or first answers it with given bytes.
// The connections after those are handed on, byte for byte, to another
// local display, each after a given delay (a display that answers late);
// with none given, every connection is dropped.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace test {

class DroppingXServer {
public:
    // On display `number`, which no server may have.
    DroppingXServer(int number, int drops, std::string handOnTo = {}, std::string answer = {},
                    std::chrono::milliseconds handOnAfter = {})
        : path_(socketPath(number)), drops_(drops), handOnTo_(std::move(handOnTo)),
          answer_(std::move(answer)), handOnAfter_(handOnAfter)
    {
        std::filesystem::create_directories(path_.parent_path());
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(path_);
        if (listener_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0 ||
            ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return;
        bound_ = true;
        if (::listen(listener_, 16) != 0) return;
        serving_ = std::thread([this] { serve(); });
    }
    ~DroppingXServer()
    {
        if (serving_.joinable()) {
            [[maybe_unused]] const ssize_t n = ::write(stop_[1], "x", 1);
            serving_.join();
        }
        for (std::thread& relay : relays_)
            relay.join();
        for (const int fd : {listener_, stop_[0], stop_[1]})
            if (fd >= 0) ::close(fd);
        if (bound_) std::filesystem::remove(path_);
    }
    DroppingXServer(const DroppingXServer&) = delete;
    DroppingXServer& operator=(const DroppingXServer&) = delete;

    bool listening() const { return serving_.joinable(); }
    // The connections it was given so far.
    int connections() const { return connections_; }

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
    static std::filesystem::path socketPath(int number)
    {
        return "/tmp/.X11-unix/X" + std::to_string(number);
    }
    static sockaddr_un addressOf(const std::filesystem::path& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        return address;
    }

    // Waits until `fd` has input or the server stops: true for the input.
    bool waitInput(int fd, int ms) const
    {
        pollfd ready[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        return ::poll(ready, 2, ms) > 0 && ready[1].revents == 0 && ready[0].revents != 0;
    }

    void serve()
    {
        while (waitInput(listener_, -1)) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            const int count = ++connections_;
            if (count <= drops_ || handOnTo_.empty()) {
                drop(client);
            } else {
                relays_.emplace_back([this, client] { relay(client); });
            }
        }
    }

    void drop(int client) const
    {
        if (waitInput(client, 10000) && !answer_.empty()) {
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
        pollfd stop{stop_[0], POLLIN, 0};
        if (::poll(&stop, 1, static_cast<int>(handOnAfter_.count())) != 0) {
            ::close(client);
            return;
        }
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(socketPath(std::stoi(handOnTo_.substr(1))));
        if (server >= 0 &&
            ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            char bytes[65536];
            for (bool open = true; open;) {
                pollfd ready[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stop_[0], POLLIN, 0}};
                if (::poll(ready, 3, -1) <= 0 || ready[2].revents) break;
                for (int from = 0; from < 2 && open; ++from) {
                    if (!ready[from].revents) continue;
                    const ssize_t n = ::recv(ready[from].fd, bytes, sizeof bytes, 0);
                    open = n > 0 && ::send(ready[1 - from].fd, bytes, static_cast<std::size_t>(n),
                                           MSG_NOSIGNAL) == n;
                }
            }
        }
        if (server >= 0) ::close(server);
        ::close(client);
    }

    std::filesystem::path path_;
    int drops_;
    std::string handOnTo_; // ":n"
    std::string answer_;
    std::chrono::milliseconds handOnAfter_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    bool bound_ = false;
    std::atomic<int> connections_{0};
    std::thread serving_;
    std::vector<std::thread> relays_; // the serving thread's, until it ends
};

} // namespace test
