#pragma once
// The process's standard error sent to a file (or nowhere: /dev/null) while
// the object lives, what the C stream held flushed first on both sides.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace test {

class StderrTo {
public:
    explicit StderrTo(const std::filesystem::path& file)
    {
        std::fflush(stderr);
        const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        saved_ = ::dup(STDERR_FILENO);
        if (out >= 0 && saved_ >= 0) ::dup2(out, STDERR_FILENO);
        if (out >= 0) ::close(out);
    }
    ~StderrTo()
    {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StderrTo(const StderrTo&) = delete;
    StderrTo& operator=(const StderrTo&) = delete;

private:
    int saved_ = -1;
};

} // namespace test
