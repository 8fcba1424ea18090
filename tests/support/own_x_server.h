#pragma once
// An X server (Xvfb) of the test's own, for what the shared one cannot show:
// a display that goes away, or one that comes up late. It does not reset
// when its last client leaves: a server that does resets also after each
// client it refuses, and on a busy machine a reset takes longer than a
// start waits for the display's answer, so that a test expecting the
// refusal would meet a display that does not answer.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace test {

class OwnXServer {
public:
    // On the given display number, or on one the server chooses itself;
    // with an authority file (x_authority_file.h), it takes only the
    // clients that send one of its cookies. Returns once the server takes
    // clients.
    explicit OwnXServer(std::optional<int> number = std::nullopt, std::string authority = {})
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {"Xvfb",    "-displayfd", "3",           "-nolisten", "tcp",
                                         "-screen", "0",          "1024x768x24", "-noreset"};
        if (number) args.insert(args.begin() + 1, ":" + std::to_string(*number));
        if (!authority.empty()) args.insert(args.end(), {"-auth", authority});
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const bool spawned =
            posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned) {
            // The server writes its display number and a line feed once it
            // takes clients; it gives up should the pipe close before both.
            std::string line;
            char c = 0;
            while (::read(fds[0], &c, 1) == 1 && c != '\n')
                line += c;
            if (c == '\n' && !line.empty()) display_ = ":" + line;
        } else {
            pid_ = -1;
        }
        ::close(fds[0]);
    }
    ~OwnXServer() { end(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // The display's name (":n"); empty when the server could not start.
    const std::string& display() const { return display_; }
    // Ends the server (its clients lose their connection).
    void end()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The X server's software GL driver, which SDL loads and unloads again at
// its shutdown: unloaded, it leaves memory behind that the leak check of a
// sanitized program would report. A program started on a test's own
// server is given it loaded (LD_PRELOAD), so that it stays. Empty when the
// machine has none.
inline std::string softwareGlDriver()
{
    for (const char* driver :
         {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
        if (std::filesystem::exists(driver)) return driver;
    return "";
}

} // namespace test
