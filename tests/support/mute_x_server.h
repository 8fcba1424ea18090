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

class MuteXServer {
public:
    enum class Kind { Silent, ClosesAtOnce };
    static constexpr auto kGiveUp = std::chrono::seconds(10);

    // On display `number`, which no server may have.
    MuteXServer(int number, Kind kind)
        : path_("/tmp/.X11-unix/X" + std::to_string(number)), kind_(kind)
    {
        std::filesystem::create_directories(path_.parent_path());
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        if (listener_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0 ||
            ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return;
        bound_ = true;
        if (::listen(listener_, 16) != 0) return;
        serving_ = std::thread([this] { serve(); });
    }
    ~MuteXServer()
    {
        if (serving_.joinable()) {
            [[maybe_unused]] const ssize_t n = ::write(stop_[1], "x", 1);
            serving_.join();
        }
        for (const Held& held : held_)
            ::close(held.fd);
        for (const int fd : {listener_, stop_[0], stop_[1]})
            if (fd >= 0) ::close(fd);
        if (bound_) std::filesystem::remove(path_);
    }
    MuteXServer(const MuteXServer&) = delete;
    MuteXServer& operator=(const MuteXServer&) = delete;

    bool listening() const { return serving_.joinable(); }
    // The connections it was given so far.
    int connections() const { return connections_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Held {
        int fd;
        Clock::time_point taken;
    };

    void serve()
    {
        for (;;) {
            pollfd ready[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(ready, 2, 50) < 0 || ready[1].revents) return;
            if (ready[0].revents) {
                const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    ++connections_;
                    if (kind_ == Kind::ClosesAtOnce) ::shutdown(client, SHUT_RDWR);
                    held_.push_back({client, Clock::now()});
                }
            }
            if (kind_ != Kind::Silent) continue;
            for (auto it = held_.begin(); it != held_.end();) {
                if (Clock::now() - it->taken < kGiveUp) {
                    ++it;
                    continue;
                }
                ::close(it->fd);
                it = held_.erase(it);
            }
        }
    }

    std::filesystem::path path_;
    Kind kind_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    bool bound_ = false;
    std::atomic<int> connections_{0};
    std::vector<Held> held_; // the serving thread's, until it ends
    std::thread serving_;
};

} // namespace test
