// Preloaded into the program by a test: the lookup of the host name that
// RT_HANGING_HOST gives never ends, as one whose name server never answers
// (a signal does not end it either: the system's lookup goes on waiting
// after one); the file RT_HANGING_MARK is made as it begins. Every other
// lookup is the system's.
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** found)
{
    const char* hanging = std::getenv("RT_HANGING_HOST");
    if (node && hanging && std::strcmp(node, hanging) == 0) {
        if (const char* mark = std::getenv("RT_HANGING_MARK")) {
            const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) ::close(fd);
        }
        for (;;)
            ::pause();
    }
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto system = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return system(node, service, hints, found);
}
