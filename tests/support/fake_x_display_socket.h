#pragma once
// The listening socket of a test's fake X server, in the place of a local X
// display's: it claims a display number, binds its socket file and runs the
// server's own routine on a serving thread. On its end it writes a stop pipe, joins the
// thread and removes the file; the routine's waits watch that pipe, so that
// none of them outlives the socket.

#include "support/x_display_claim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace test {

// The opening request of an X client (least significant byte first): its
// head (byte order, protocol 11.0, the sizes of the authorization's name
// and data), then both, each padded to 4 bytes.
inline std::string xOpeningRequest(const std::string& name, const std::string& data)
{
    std::string bytes = {'l', '\0', 11, 0, 0, 0};
    for (const std::size_t size : {name.size(), data.size()})
        bytes += {static_cast<char>(size & 0xFF), static_cast<char>(size >> 8)};
    bytes += std::string(2, '\0');
    for (std::string part : {name, data}) {
        part.resize((part.size() + 3) / 4 * 4, '\0');
        bytes += part;
    }
    return bytes;
}

class FakeXDisplaySocket {
public:
    // What a wait of the serving routine ended with.
    enum class Woken { Input, Quiet, Stopped };

    // Listens on a display number of its own and serves it with `serve`. A
    // server declares it after the members `serve` uses, so that the thread
    // starts after them and ends before them.
    explicit FakeXDisplaySocket(std::function<void()> serve)
    {
        if (claim_.number() < 0) return;
        path_ = XDisplayClaim::socketPath(claim_.number());
        std::filesystem::create_directories(path_.parent_path());
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(claim_.number());
        if (listener_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0 ||
            ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return;
        bound_ = true;
        if (::listen(listener_, 16) != 0) return;
        serving_ = std::thread(std::move(serve));
    }
    ~FakeXDisplaySocket()
    {
        if (serving_.joinable()) {
            [[maybe_unused]] const ssize_t n = ::write(stop_[1], "x", 1);
            serving_.join();
        }
        for (const int fd : {listener_, stop_[0], stop_[1]})
            if (fd >= 0) ::close(fd);
        if (bound_) std::filesystem::remove(path_);
    }
    FakeXDisplaySocket(const FakeXDisplaySocket&) = delete;
    FakeXDisplaySocket& operator=(const FakeXDisplaySocket&) = delete;

    bool listening() const { return serving_.joinable(); }
    // ":n"
    std::string display() const { return claim_.display(); }
    int listener() const { return listener_; }
    // Readable once the socket stops, and from then on: nobody reads the pipe.
    int stopPipe() const { return stop_[0]; }

    // Takes the next connection: its descriptor, or -1.
    int accept() const { return ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC); }

    // Waits up to `ms` (-1: for ever) for input on `fd`, or only for the
    // time when `fd` is negative; a wait that fails counts as Stopped.
    Woken wait(int fd, int ms) const
    {
        pollfd ready[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(ready, 2, ms) < 0 || ready[1].revents) return Woken::Stopped;
        return ready[0].revents ? Woken::Input : Woken::Quiet;
    }

    // The socket address of local display `number`.
    static sockaddr_un addressOf(int number)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s",
                      XDisplayClaim::socketPath(number).c_str());
        return address;
    }

private:
    XDisplayClaim claim_; // first: the socket file is removed before the lock
    std::filesystem::path path_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    bool bound_ = false;
    std::thread serving_;
};

} // namespace test
