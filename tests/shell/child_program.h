#pragma once
// The program itself (the built executable) run as a child process in a
// game folder, for what only a process of its own shows: how it ends on a
// signal, without a display or when the display goes, and what it writes
// to an inherited pipe. Its standard error goes to a file in the folder.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test {

// The built program.
inline std::filesystem::path programPath()
{
    const char* binary = std::getenv("RT_BINARY_DIR");
    return std::filesystem::path(binary ? binary : ".") / "quenholt";
}

struct ChildEnd {
    bool ended = false; // within the time given
    int status = -1;    // the exit status when it exited
    int signal = 0;     // the signal that ended it, if one did
    long cpuMs = -1;    // the processor time it used in all, once it ended
};

class ChildProgram {
public:
    // Starts the program in `folder` with this process's environment changed
    // by `env` (a value of nullopt removes the variable) and the arguments
    // `args`. Descriptors without close-on-exec are inherited.
    ChildProgram(const std::filesystem::path& folder,
                 const std::map<std::string, std::optional<std::string>>& env = {},
                 std::vector<std::string> args = {})
        : errPath_(folder / "child_stderr.txt")
    {
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            if (!env.count(var.substr(0, var.find('=')))) vars.push_back(var);
        }
        for (const auto& [name, value] : env)
            if (value) vars.push_back(name + "=" + *value);
        std::vector<char*> envp;
        for (std::string& v : vars)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string program = programPath().string();
        std::vector<char*> argv{program.data()};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const int error =
            posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(error);
            pid_ = -1;
        }
    }
    ~ChildProgram()
    {
        if (pid_ > 0 && !end_.ended) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }

    // Waits up to `seconds` for the program to end.
    ChildEnd wait(int seconds = 60)
    {
        if (pid_ <= 0 || end_.ended) return end_;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            int status = 0;
            rusage usage{};
            const pid_t done = ::wait4(pid_, &status, WNOHANG, &usage);
            if (done == pid_) {
                end_.ended = true;
                if (WIFEXITED(status)) end_.status = WEXITSTATUS(status);
                if (WIFSIGNALED(status)) end_.signal = WTERMSIG(status);
                end_.cpuMs = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
                return end_;
            }
            if (std::chrono::steady_clock::now() > limit) return end_;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The processor time the running program has used so far, in all of
    // its threads; -1 when it cannot be read.
    long cpuMs() const
    {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The fields after the name (which may hold blanks) in parentheses:
        // the user and system times are the 12th and 13th.
        const std::size_t name = stat.rfind(')');
        if (name == std::string::npos) return -1;
        std::istringstream fields(stat.substr(name + 1));
        std::string field;
        for (int i = 0; i < 11; ++i)
            fields >> field;
        long user = 0, system = 0;
        if (!(fields >> user >> system)) return -1;
        return (user + system) * 1000 / ::sysconf(_SC_CLK_TCK);
    }

    // What the program wrote to its standard error.
    std::string errors() const
    {
        std::ifstream in(errPath_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    static long milliseconds(const timeval& t) { return t.tv_sec * 1000 + t.tv_usec / 1000; }

    std::filesystem::path errPath_;
    pid_t pid_ = -1;
    ChildEnd end_;
};

} // namespace test
