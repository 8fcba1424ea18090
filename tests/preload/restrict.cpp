// Preloaded into the program by a test: before the program begins, takes
// from it what RT_RESTRICT names, as some containers and sandboxes do:
// - `hide-proc`: /proc is not mounted (an empty one in a mount namespace of
//   the program's own);
// - `refuse-memfd`: memfd_create is refused (EPERM), by a seccomp filter.
// A restriction that cannot be made here ends the program at once with
// kCannotRestrict and a line saying so, for the test to skip.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr int kCannotRestrict = 97;

bool hideProc()
{
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0 &&
           !std::filesystem::exists("/proc/self");
}

bool refuseMemfd()
{
#if defined(__x86_64__)
    constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_memfd_create, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return false;
    const int fd = ::memfd_create("refused", 0);
    if (fd >= 0) ::close(fd);
    return fd < 0 && errno == EPERM;
}

__attribute__((constructor)) void restrictTheProgram()
{
    const char* what = std::getenv("RT_RESTRICT");
    if (!what) return;
    const bool made = std::strcmp(what, "hide-proc") == 0      ? hideProc()
                      : std::strcmp(what, "refuse-memfd") == 0 ? refuseMemfd()
                                                               : false;
    if (made) return;
    std::fprintf(stderr, "cannot restrict the program here (%s): %s\n", what, std::strerror(errno));
    ::_exit(kCannotRestrict);
}

} // namespace
