#pragma once
// SIGINT and SIGTERM ask the program to close, as the window's close box
// does: the handler only notes the request, and the main thread's event pump
// turns it into the close (see game_window.h). SDL is kept from putting
// handlers of its own in their place. A signal that the program was started
// with ignored (a game started in the background by a script) stays ignored,
// as whoever started it asked.

#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

namespace plat {

// Installs the handlers for as long as the object lives, then puts the
// previous ones back. The program makes one before anything else: a signal
// that arrives earlier ends the process by the default action.
class CloseSignals {
public:
    CloseSignals();
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    // What a close that ends the process at once (see CloseWatch) leaves:
    // `line`, appended to `file` (a native path; none when empty) and
    // written to the standard error, and the status the process ends
    // with. Copied now. Without it, such an end writes nothing and has
    // status 0.
    void setQuickEnd(std::string_view file, std::string_view line, int status);
};

// While one lives, the thread that made it may wait, without a limit, in a
// call that a signal must not cut short (a connection to the display being
// made: Xlib waits for the display's answer for ever, and a call cut short
// would leave the connection broken, as if there were no display). The
// close signals wait on that thread, and a thread of the object's own takes
// them, so that a close is noted as ever (closeSignalled). If the thread
// that made the object has not ended its life kQuickEndAfter after a close,
// the object's thread ends the process at once, without its shutdown,
// leaving what setQuickEnd says. Only for a step that has nothing to lose
// then: no file of the player's is being written. When its thread cannot
// start, the object watches nothing: the close signals come to the program
// as they would without one, and a close is noted as ever.
class CloseWatch {
public:
    static constexpr auto kQuickEndAfter = std::chrono::milliseconds(500);

    CloseWatch();
    ~CloseWatch();
    CloseWatch(const CloseWatch&) = delete;
    CloseWatch& operator=(const CloseWatch&) = delete;

private:
    void watch();

    sigset_t before_;
    std::atomic<bool> ended_{false};
    std::mutex lock_;
    std::condition_variable endedChanged_;
    std::thread watching_; // last: it starts once the members above are made
};

// Whether a close signal has arrived and not been taken yet.
bool closeSignalled();
// Takes the noted close signal: true when there was one.
bool takeCloseSignal();

} // namespace plat
