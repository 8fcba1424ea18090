// A program built as the tests are, whose threads are still running at its
// end, each holding its block of a library loaded after the start: the leak
// check at the end goes through every one of those blocks. It ends with
// status 0 unless the library cannot be loaded or the leak check fails.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <latch>
#include <thread>

int main()
{
    void* const library = ::dlopen(RT_LOADED_BLOCK, RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 2;
    }
    const auto threadBlock = reinterpret_cast<char* (*)()>(::dlsym(library, "threadBlock"));
    if (!threadBlock) return 2;
    constexpr int kThreads = 8;
    std::latch holding(kThreads);
    for (int i = 0; i < kThreads; ++i)
        std::thread([&] {
            threadBlock()[0] = 1;
            holding.count_down();
            for (;;)
                ::pause();
        }).detach();
    holding.wait();
    return 0;
}
