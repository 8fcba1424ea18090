#pragma once
// A line made ready beforehand for an end where the program may do nothing
// but write it: in a crash handler, where a lock may be held by the code
// that crashed, and in an exit handler, which runs after the exiting
// thread's own objects (its text converters among them) are gone. Plain
// storage, which nothing destroys: it is ready at any moment of the
// process's end.

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace plat {

class PreparedLine {
public:
    constexpr PreparedLine() = default;

    // Copies the line, cut to what fits, and adds a line feed; `file` (a
    // native path) is where write() appends it: none when empty or longer
    // than a path can be. Not while another thread may write the line.
    void set(std::string_view file, std::string_view line);

    // Appends the line to its file and writes it to the standard error;
    // nothing before set(). Makes only calls that are safe in a signal
    // handler: no allocation, no lock, no stdio.
    void write() const;

private:
    char file_[PATH_MAX] = {};
    char line_[512] = {};
    std::size_t size_ = 0;
    // Set once the rest is filled in: a handler sees the line whole or not at all.
    std::atomic<bool> ready_{false};
};

// Opens an existing file to append to it as PreparedLine::write does: each
// write lands at the end the file has at that moment, so that what several
// writers append at once never lands over what another wrote. Unbuffered:
// each call writes what it is given in one go. Null when the file does not
// exist or cannot be opened.
std::FILE* openToAppend(const char* file);

} // namespace plat
