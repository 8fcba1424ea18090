// The program as a process of its own, on a display that needs the cookie
// of its authority file and on one that needs none, each answering a
// little after it is asked (as one across a network): an authority file
// slow to open (a network home folder whose reads are not cached) takes
// nothing from the display's time, and the program reaches its window on
// both;
// one that would hold a reader for ever (/dev/zero, a FIFO with no writer)
// or is far larger than an authority file can be ends the start on the
// first with a line naming the file, in the run report too, and keeps the
// second from nothing. The program reaches its window on both without
// /proc and without memfd_create, as in some containers.
#include "shell/app_state.h"
#include "shell/child_program.h"
#include "support/close_bound.h"
#include "support/dropping_x_server.h"
#include "support/own_x_server.h"
#include "support/program_folder.h"
#include "support/temp_dir.h"
#include "support/x_authority_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

using test::ProgramFolder;

// How long each open of the slow file takes: longer than the display's
// whole wait for an answer. And how long a display takes to answer.
constexpr int kSlowOpenMs = 1600;
constexpr auto kAnswerAfter = std::chrono::milliseconds(100);

// An authority file of a kind, made in `dir` for display `number`: its
// path, and what the program's environment has besides.
struct Made {
    std::string path;
    std::map<std::string, std::optional<std::string>> env;
};

struct Kind {
    const char* name;
    std::function<Made(const test::TempDir& dir, int number)> make;
    const char* trouble; // what the line says of it; none when it gives the cookie
};

Made SlowToOpen(const test::TempDir& dir, int number)
{
    const std::string library =
        (test::programPath().parent_path() / "tests" / "libslow_open.so").string();
    const auto file = dir / "slow";
    if (!fs::exists(library) || !test::writeXAuthority(file, {{number, "0123456789abcdef"}}))
        return {};
    return {file.string(),
            {{"LD_PRELOAD", library + " " + test::softwareGlDriver()},
             {"RT_SLOW_OPEN_PATH", file.string()},
             {"RT_SLOW_OPEN_MS", std::to_string(kSlowOpenMs)}}};
}

// The cookie's file, with the program restricted as RT_RESTRICT says
// (restrict.cpp): the restriction comes before anything of the program's.
std::function<Made(const test::TempDir&, int)> Restricted(const std::string& what)
{
    return [what](const test::TempDir& dir, int number) {
        const std::string library =
            (test::programPath().parent_path() / "tests" / "librestrict.so").string();
        const auto file = dir / "its-cookie";
        if (!fs::exists(library) || !test::writeXAuthority(file, {{number, "0123456789abcdef"}}))
            return Made{};
        Made made{
            file.string(),
            {{"LD_PRELOAD", library + " " + test::softwareGlDriver()}, {"RT_RESTRICT", what}}};
        // The leak check at the end needs /proc.
        if (what == "hide-proc") {
            const char* asan = std::getenv("ASAN_OPTIONS");
            made.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":detect_leaks=0";
        }
        return made;
    };
}

// The status of a program that its restriction could not be made for.
constexpr int kCannotRestrict = 97;

Made RandomBytes(const test::TempDir& dir, int)
{
    dir.write("random", test::tooLargeAuthorityBytes());
    return {(dir / "random").string(), {}};
}

Made Fifo(const test::TempDir& dir, int)
{
    const std::string fifo = (dir / "fifo").string();
    return {::mkfifo(fifo.c_str(), 0600) == 0 ? fifo : "", {}};
}

// Waits until the program has set up its graphics on the window; false
// when it ended first or did not within two minutes.
bool ReachesItsWindow(test::ChildProgram& program, const ProgramFolder& game)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (game.report().find("Bpp : ") == std::string::npos) {
        if (std::chrono::steady_clock::now() > limit || program.wait(0).ended) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(ProgramAuthority, TheAuthorityFileNeitherHoldsTheStartNorKeepsADisplayThatNeedsNoCookie)
{
    const test::TempDir serverFiles;
    ASSERT_TRUE(test::writeXAuthority(serverFiles / "server", {{-1, "0123456789abcdef"}}));
    test::OwnXServer needsCookie(std::nullopt, (serverFiles / "server").string());
    test::OwnXServer needsNone;
    if (needsCookie.display().empty() || needsNone.display().empty())
        GTEST_SKIP() << "Xvfb cannot be started";
    test::DroppingXServer toCookie(0, needsCookie.display(), "", kAnswerAfter);
    test::DroppingXServer toNone(0, needsNone.display(), "", kAnswerAfter);
    ASSERT_TRUE(toCookie.listening() && toNone.listening());
    const int number = std::stoi(toCookie.display().substr(1));
    const Kind kinds[] = {
        {"its cookie, slow to open", SlowToOpen, nullptr},
        {"/dev/zero",
         [](const test::TempDir&, int) {
             return Made{"/dev/zero", {}};
         },
         "is not a regular file"},
        {"a FIFO with no writer", Fifo, "is not a regular file"},
        {"50 MB of random bytes", RandomBytes,
         "is too large for an authority file (over 4194304 bytes)"},
        // Last: a machine where the restriction cannot be made skips them.
        {"its cookie, /proc not mounted", Restricted("hide-proc"), nullptr},
        {"its cookie, memfd_create refused", Restricted("refuse-memfd"), nullptr},
    };
    for (const Kind& k : kinds) {
        const test::TempDir files;
        const Made made = k.make(files, number);
        ASSERT_FALSE(made.path.empty()) << k.name << ": the file cannot be made";
        for (const test::DroppingXServer* server : {&toCookie, &toNone}) {
            const bool needs = server == &toCookie;
            SCOPED_TRACE(std::string(k.name) + (needs ? ", needs its cookie" : ", needs none"));
            ProgramFolder game;
            std::map<std::string, std::optional<std::string>> env = {
                {"XDG_RUNTIME_DIR", game.dir.path().string()},
                {"SDL_VIDEODRIVER", std::nullopt},
                {"WAYLAND_DISPLAY", std::nullopt},
                {"DISPLAY", server->display()},
                {"XAUTHORITY", made.path},
                {"LD_PRELOAD", test::softwareGlDriver()}};
            for (const auto& [name, value] : made.env)
                env[name] = value;
            test::ChildProgram program(game.dir.path(), env);
            ASSERT_TRUE(program.started());
            if (!needs || !k.trouble) {
                const bool reached = ReachesItsWindow(program, game);
                if (!reached && program.wait(0).status == kCannotRestrict)
                    GTEST_SKIP() << program.errors();
                ASSERT_TRUE(reached) << program.errors();
                ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
                const test::ChildEnd end = program.wait(test::kCloseEndLimitS);
                ASSERT_TRUE(end.ended) << "the program ran on after the close";
                EXPECT_EQ(end.status, 0) << program.errors();
                continue;
            }
            const test::ChildEnd end = program.wait(test::kCloseEndLimitS);
            ASSERT_TRUE(end.ended) << "the start waited on the file";
            EXPECT_EQ(end.signal, 0);
            EXPECT_EQ(end.status, kExitStartUpFailed) << program.errors();
            const std::string line = "; the last answered: refused: Authorization required, but "
                                     "no authorization protocol specified; the authority file \"" +
                                     made.path + "\" " + k.trouble + ")\n";
            EXPECT_NE(program.errors().find(line), std::string::npos) << program.errors();
            EXPECT_NE(game.report().find(line), std::string::npos) << game.report();
        }
    }
}

} // namespace
