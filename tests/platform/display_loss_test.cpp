// A connection to the display that the X server dropped ends the program
// through Xlib's handler, with its report line, whichever way the program
// meets it: writing to it must not end the process by SIGPIPE first. A
// library that crashes on the broken connection ends the program from its
// crash handler, which leaves the line prepared for it without a call that
// could wait for a lock the crash left held. Either end lets a save under
// way finish, for a bounded while, refuses a save asked for after it began,
// and says so when it loses a save either way. An error the display reports
// wakes the main thread's sleep, so that the pump takes it at once.
#include "platform/atomic_file.h"
#include "platform/display_loss.h"
#include "platform/main_sleep.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Xlib's types, as SDL has them; after the rest, as Xlib's names are macros.
#include <SDL_syswm.h>

namespace {

using namespace std::chrono_literals;

namespace fs = std::filesystem;

// A file or folder of a test's process, which the process it starts for an
// end names too, as its parent's.
fs::path PathOf(pid_t testProcess, const std::string& what)
{
    return fs::temp_directory_path() / ("display-loss-" + what + "-" + std::to_string(testProcess));
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The line after the end's when the end loses a save.
const char* const kSaveLost = "a save was lost";

// The lines of a text, without their line feeds.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

// Lines of which `endLines` are the end's, in the order the one thread that
// makes the end writes them, and `others` are other threads', anywhere
// among them; nothing else.
::testing::Matcher<const std::string&> EndLinesAmong(const std::vector<std::string>& endLines,
                                                     const std::vector<std::string>& others)
{
    std::vector<std::string> all = endLines;
    all.insert(all.end(), others.begin(), others.end());
    const auto endsOwn = [others](const std::string& text) {
        std::vector<std::string> lines = LinesOf(text);
        std::erase_if(lines, [&](const std::string& line) {
            return std::find(others.begin(), others.end(), line) != others.end();
        });
        return lines;
    };
    return ::testing::AllOf(
        ::testing::ResultOf("lines", LinesOf, ::testing::UnorderedElementsAreArray(all)),
        ::testing::ResultOf("lines of the end's own", endsOwn,
                            ::testing::ElementsAreArray(endLines)));
}

// In a process of the test's own: a crash on the broken connection while
// another thread holds stderr's lock, as a crash inside stdio or malloc
// leaves a lock held.
void CrashOnTheBrokenConnection()
{
    // Ended after a while, should the crash handler wait for ever.
    ::alarm(60);
    const fs::path report = PathOf(::getppid(), "report");
    std::ofstream(report) << "first\n";
    int connection[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, connection) != 0) return;
    plat::DisplayLossGuard guard(nullptr);
    guard.setEndLine(report.string(), "the display broke", kSaveLost);
    plat::detail::watchConnection(connection[0]);
    // The X server drops the program.
    ::close(connection[1]);
    std::atomic<bool> locked{false};
    std::thread holder([&] {
        ::flockfile(stderr);
        locked = true;
        for (;;)
            ::pause();
    });
    holder.detach();
    while (!locked)
        std::this_thread::yield();
    ::raise(SIGSEGV);
}

TEST(DisplayLoss, AWriteToAConnectionTheServerDroppedFailsInsteadOfEndingTheProcess)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    ::close(ends[1]);
    // In a process of its own: the default action of SIGPIPE would end it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        plat::detail::guardDisplayConnection();
        const char request[4] = {};
        const bool failed = ::write(ends[0], request, sizeof request) < 0 && errno == EPIPE;
        ::_exit(failed ? 0 : 1);
    }
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail as a broken connection";
}

TEST(DisplayLoss, ACrashOnTheBrokenConnectionLeavesItsLineAndStatusWhileAnotherThreadHoldsStdio)
{
    // A process started afresh, not a fork of this one, whose other threads
    // would be missing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path report = PathOf(::getpid(), "report");
    EXPECT_EXIT(CrashOnTheBrokenConnection(), ::testing::ExitedWithCode(plat::kDisplayLostStatus),
                ::testing::Eq("the display broke\n"));
    EXPECT_EQ(ReadFile(report), "first\nthe display broke\n");
    fs::remove(report);
}

// Xlib's handlers as the guard sets them, found as SDL's X driver finds
// Xlib; the handlers from before, and SIGPIPE's action, are put back
// afterwards.
class XlibHandlers {
public:
    XlibHandlers()
    {
        xlib_ = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NODELETE);
        if (!xlib_) return;
        setError_ =
            reinterpret_cast<decltype(&XSetErrorHandler)>(::dlsym(xlib_, "XSetErrorHandler"));
        setIoError_ =
            reinterpret_cast<decltype(&XSetIOErrorHandler)>(::dlsym(xlib_, "XSetIOErrorHandler"));
        if (!setError_ || !setIoError_) return;
        sigaction(SIGPIPE, nullptr, &pipeAction_);
        previousError_ = setError_(nullptr);
        previousIoError_ = setIoError_(nullptr);
        plat::detail::guardDisplayConnection();
        error_ = setError_(nullptr);
        setError_(error_);
        ioError_ = setIoError_(nullptr);
        setIoError_(ioError_);
    }
    ~XlibHandlers()
    {
        if (!setError_ || !setIoError_) return;
        setError_(previousError_);
        setIoError_(previousIoError_);
        sigaction(SIGPIPE, &pipeAction_, nullptr);
    }
    XlibHandlers(const XlibHandlers&) = delete;
    XlibHandlers& operator=(const XlibHandlers&) = delete;

    // The handler of an error reported for a request; null without Xlib.
    XErrorHandler error() const { return error_; }
    // The handler of a broken connection; null without Xlib.
    XIOErrorHandler ioError() const { return ioError_; }

private:
    void* xlib_ = nullptr;
    decltype(&XSetErrorHandler) setError_ = nullptr;
    decltype(&XSetIOErrorHandler) setIoError_ = nullptr;
    XErrorHandler previousError_ = nullptr;
    XIOErrorHandler previousIoError_ = nullptr;
    XErrorHandler error_ = nullptr;
    XIOErrorHandler ioError_ = nullptr;
    struct sigaction pipeAction_ {};
};

// How the end comes: through Xlib's handler as Xlib meets the broken
// connection, or from a library's crash on it.
enum class EndBy { Xlib, Crash };

// Where a save is under way as the end begins: nowhere, held at its file's
// sync to disk (its file not yet renamed over the old one), or held at its
// folder's sync (its file renamed already).
enum class Held { Nothing, AtFileSync, AtFolderSync };

struct SaveCase {
    const char* name;
    Held held;
    bool saveFinishes; // whether the held save goes on once the end has begun
    bool laterSave;    // whether another save is asked for once the end has begun
    bool lost;         // whether the end says that it loses a save
};

// In a process of the test's own: the display breaks while a save is held
// at a sync to disk, which goes on once the end has begun (or never). On
// the way it may ask for another save, and meanwhile, with Xlib, another
// thread meets the broken connection too.
void BreakTheDisplayWhileSaving(EndBy end, SaveCase c)
{
    // Ended after a while, should the end wait for ever.
    ::alarm(60);
    const fs::path report = PathOf(::getppid(), "report");
    const fs::path saves = PathOf(::getppid(), "saves");
    std::ofstream(report) << "first\n";
    fs::create_directory(saves);
    std::ofstream(saves / "Save.dat") << "the older save";
    if (::chdir(saves.c_str()) != 0) return;
    int connection[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, connection) != 0) return;
    XlibHandlers handlers;
    if (end == EndBy::Xlib && !handlers.ioError()) return;
    plat::DisplayLossGuard guard(nullptr);
    guard.setEndLine(report.string(), "the display broke", kSaveLost);
    plat::detail::watchConnection(connection[0]);

    std::atomic<bool> held{c.held == Held::Nothing}, secondMet{false};
    plat::setSyncHook([&, first = true](const fs::path& path) mutable {
        if ((c.held == Held::AtFolderSync) != fs::is_directory(path) ||
            !std::exchange(first, false))
            return true;
        held = true;
        // The end has begun once its line is written.
        while (ReadFile(report).find("the display broke") == std::string::npos)
            std::this_thread::yield();
        if (c.laterSave) {
            plat::AtomicFile later;
            const char* const said =
                later.open("Later.dat") ? "a later save began\n" : "a later save was refused\n";
            [[maybe_unused]] const ssize_t written =
                ::write(STDERR_FILENO, said, std::strlen(said));
        }
        // A thread that would end the process by another way has had time to.
        if (end == EndBy::Xlib) {
            while (!secondMet)
                std::this_thread::yield();
            std::this_thread::sleep_for(100ms);
        }
        while (!c.saveFinishes)
            ::pause();
        return true;
    });
    if (c.held != Held::Nothing) {
        std::thread saver([] {
            plat::AtomicFile save;
            const std::string latest = "the latest save";
            if (save.open("Save.dat") && save.write(latest.data(), latest.size())) save.commit();
        });
        saver.detach();
    }
    while (!held)
        std::this_thread::yield();
    // The X server drops the program.
    ::close(connection[1]);
    if (end == EndBy::Crash) ::raise(SIGSEGV);
    std::thread second([&] {
        while (ReadFile(report).find("the display broke") == std::string::npos)
            std::this_thread::yield();
        secondMet = true;
        handlers.ioError()(nullptr);
        // Xlib would call exit() now.
        ::_exit(3);
    });
    second.detach();
    handlers.ioError()(nullptr);
    ::_exit(4);
}

// The end lets a save under way finish within a bound and refuses a later
// one; when it loses a save (one that had not replaced its file by the end
// of the wait, or one refused), a second line says so, and the older file
// is there as it was, beside nothing but a temporary file that the next
// start removes.
TEST(DisplayLoss, ASaveUnderWayFinishesWithinABoundALaterOneIsRefusedAndALostOneIsToldOf)
{
    const SaveCase cases[] = {
        {"nothing saved", Held::Nothing, true, false, false},
        {"a save that finishes", Held::AtFileSync, true, false, false},
        {"a save that cannot finish", Held::AtFileSync, false, false, true},
        {"a later save", Held::AtFileSync, true, true, true},
        {"a save that cannot finish and a later one", Held::AtFileSync, false, true, true},
        {"a save with only its folder's sync left", Held::AtFolderSync, false, false, false},
        {"a save with only its folder's sync left and a later one", Held::AtFolderSync, false, true,
         true},
    };
    if (!XlibHandlers().ioError()) GTEST_SKIP() << "no Xlib here";
    // A process started afresh, not a fork of this one, whose other threads
    // would be missing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path report = PathOf(::getpid(), "report");
    const fs::path saves = PathOf(::getpid(), "saves");
    for (const EndBy end : {EndBy::Xlib, EndBy::Crash}) {
        for (const SaveCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (end == EndBy::Xlib ? ", Xlib" : ", crash"));
            const std::string lost = c.lost ? std::string(kSaveLost) + "\n" : "";
            std::vector<std::string> endLines{"the display broke"};
            if (c.lost) endLines.push_back(kSaveLost);
            // The saving thread's line may come anywhere among the end's: it
            // waits for the end's first line in the report file, which the
            // end writes before the standard error, and the end waits for
            // the saving thread a bounded while only.
            std::vector<std::string> others;
            if (c.laterSave) others.push_back("a later save was refused");
            EXPECT_EXIT(BreakTheDisplayWhileSaving(end, c),
                        ::testing::ExitedWithCode(plat::kDisplayLostStatus),
                        EndLinesAmong(endLines, others));
            EXPECT_EQ(ReadFile(report), "first\nthe display broke\n" + lost);
            const bool replaced =
                c.held == Held::AtFolderSync || (c.held != Held::Nothing && c.saveFinishes);
            EXPECT_EQ(ReadFile(saves / "Save.dat"),
                      replaced ? "the latest save" : "the older save");
            // The temporary file of a save cut short is the next start's to
            // remove; it is named as no save is.
            std::vector<std::string> left;
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(saves, error)) {
                const std::string name = entry.path().filename();
                if (name == "Save.dat") continue;
                left.push_back(name);
                EXPECT_EQ(plat::temporarySiblingTarget(name, plat::kTemporaryFileKind), "Save.dat")
                    << name;
            }
            EXPECT_EQ(left.size(), c.held == Held::AtFileSync && !c.saveFinishes ? 1u : 0u);
            EXPECT_EQ(plat::removeLeftoverTemporaryFiles(saves.string()), left.size());
            std::vector<std::string> kept;
            for (const auto& entry : fs::directory_iterator(saves, error))
                kept.push_back(entry.path().filename());
            EXPECT_EQ(kept, std::vector<std::string>{"Save.dat"});
            fs::remove(report);
            fs::remove_all(saves);
        }
    }
}

TEST(DisplayLoss, AnErrorReportedInThePumpEndsTheMainThreadsNextSleep)
{
    XlibHandlers handlers;
    if (!handlers.error()) GTEST_SKIP() << "no Xlib here";
    std::string refused;
    plat::DisplayLossGuard guard([&](const std::string& what) { refused = what; });
    // A connection without input, and a sleep without a limit.
    int connection[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, connection), 0);
    plat::detail::SleepSource source;
    source.fd = connection[0];
    plat::detail::setSleepSource(source);

    // Xlib reads the error while the pump runs, after the pump looked for one.
    XErrorEvent error{};
    error.error_code = BadWindow;
    error.request_code = 4;
    handlers.error()(nullptr, &error);

    std::atomic<bool> slept{false}, wokenByTheTest{false};
    std::thread watchdog([&] {
        const auto limit = std::chrono::steady_clock::now() + 30s;
        while (!slept && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(5ms);
        if (!slept) {
            wokenByTheTest = true;
            plat::detail::wakeNextMainSleep();
        }
    });
    plat::detail::armMainSleep();
    plat::detail::mainSleep(std::nullopt);
    slept = true;
    watchdog.join();
    plat::detail::setSleepSource(std::nullopt);
    ::close(connection[0]);
    ::close(connection[1]);
    EXPECT_FALSE(wokenByTheTest) << "the sleep went on with the error noted";
    EXPECT_TRUE(plat::detail::takeDisplayError());
    EXPECT_EQ(refused, "the display reported BadWindow for request 4.0");
}

} // namespace
