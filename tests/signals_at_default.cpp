// Each test program runs with the close signals at their default action, as
// a program started from a terminal has them. A script that starts the
// tests in the background starts them with SIGINT ignored, which the
// program under test rightly leaves ignored: the tests that close it by the
// signal would wait for a close that never comes.
#include <csignal>
#include <initializer_list>

namespace {

const bool g_CloseSignalsAtDefault = [] {
    for (const int signal : {SIGINT, SIGTERM})
        std::signal(signal, SIG_DFL);
    return true;
}();

} // namespace
