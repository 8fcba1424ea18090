// Preloaded into the program by a test: every open of the file that
// RT_SLOW_OPEN_PATH names takes RT_SLOW_OPEN_MS milliseconds before it
// goes on as the system's, as on a network home folder whose reads are
// not cached. Every other open is the system's at once.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

void delayIfSlow(const char* path)
{
    const char* slow = std::getenv("RT_SLOW_OPEN_PATH");
    const char* ms = std::getenv("RT_SLOW_OPEN_MS");
    if (!path || !slow || !ms || std::strcmp(path, slow) != 0) return;
    const long delay = std::strtol(ms, nullptr, 10);
    timespec left{delay / 1000, delay % 1000 * 1000000};
    while (::nanosleep(&left, &left) != 0) {
    }
}

template <class Fn> Fn* following(const char* name)
{
    return reinterpret_cast<Fn*>(::dlsym(RTLD_NEXT, name));
}

// The mode an open passes only when it may make the file.
mode_t modeOf(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    delayIfSlow(path);
    static const auto real = following<int(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    delayIfSlow(path);
    static const auto real = following<int(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    delayIfSlow(path);
    static const auto real = following<int(int, const char*, int, ...)>("openat");
    return real(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    delayIfSlow(path);
    static const auto real = following<int(int, const char*, int, ...)>("openat64");
    return real(folder, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode)
{
    delayIfSlow(path);
    static const auto real = following<FILE*(const char*, const char*)>("fopen");
    return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    delayIfSlow(path);
    static const auto real = following<FILE*(const char*, const char*)>("fopen64");
    return real(path, mode);
}

} // extern "C"
