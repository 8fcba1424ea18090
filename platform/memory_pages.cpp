/*
 * Rounds the range inward to whole pages and asks the kernel, through madvise, to make them
 * present for writing ahead of the first writes.
 */
#include "platform/memory_pages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace plat {

bool PrefaultPages(void* begin, std::size_t bytes) noexcept
{
    static const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return false;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    if (start > UINTPTR_MAX - bytes || start > UINTPTR_MAX - page) return false;
    // With 4096-byte pages, start 5000 and 10000 bytes give first 8192 and end 12288: one page.
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    // A range holding no whole page needs no call.
    if (end <= first) return true;
    // Kernels older than 5.14 refuse the advice.
    return madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
}

} // namespace plat
