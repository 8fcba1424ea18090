#pragma once
// Runs a body on a thread of its own whose stack has a given size, for the
// tests of how deep the world's runs nest.
//
// The game thread is a std::thread: its stack is the process's default for
// new threads, the soft RLIMIT_STACK (8 MiB as a rule), or 2 MiB when that
// limit is unlimited. kGameThreadStack is the smaller of the two.

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace test {

inline constexpr std::size_t kGameThreadStack = std::size_t{2} << 20;

// False when the thread could not be made.
inline bool RunWithStack(std::size_t bytes, const std::function<void()>& body)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_t thread;
    const auto entry = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    const bool started =
        pthread_attr_setstacksize(&attr, bytes) == 0 &&
        pthread_create(&thread, &attr, entry, const_cast<std::function<void()>*>(&body)) == 0;
    pthread_attr_destroy(&attr);
    if (started) pthread_join(thread, nullptr);
    return started;
}

} // namespace test
