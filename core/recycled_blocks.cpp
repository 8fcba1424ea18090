// Recycled blocks: one node pool per rounded size, per thread.

#include "core/recycled_blocks.h"

#include <sanitizer/asan_interface.h>

#include "core/node_pool.h"

namespace {

constexpr std::size_t kSizes = kMaxRecycledBlock / kRecycledGrain;

// Set once the thread's pools are gone: blocks freed after that (by
// objects that outlive them at the thread's end) go to the heap.
thread_local bool t_PoolsGone = false;

struct ThreadPools {
    ~ThreadPools() { t_PoolsGone = true; }
    cNodePool m_BySize[kSizes]; // m_BySize[i] keeps blocks of (i + 1) x kRecycledGrain bytes
};
thread_local ThreadPools t_Pools;

std::size_t RoundedSize(std::size_t bytes)
{
    return (bytes + kRecycledGrain - 1) / kRecycledGrain * kRecycledGrain;
}

cNodePool& PoolFor(std::size_t rounded)
{
    return t_Pools.m_BySize[rounded / kRecycledGrain - 1];
}

} // namespace

void* TakeRecycledBlock(std::size_t bytes)
{
    if (bytes == 0 || bytes > kMaxRecycledBlock || t_PoolsGone) return ::operator new(bytes);
    const std::size_t rounded = RoundedSize(bytes);
    void* block = PoolFor(rounded).Take(rounded);
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + bytes, rounded - bytes);
    return block;
}

void GiveRecycledBlock(void* block, std::size_t bytes) noexcept
{
    const bool kept = bytes != 0 && bytes <= kMaxRecycledBlock;
    const std::size_t rounded = kept ? RoundedSize(bytes) : bytes;
    ASAN_UNPOISON_MEMORY_REGION(block, rounded);
    if (!kept || t_PoolsGone) {
        ::operator delete(block);
        return;
    }
    PoolFor(rounded).Give(block, rounded);
}

void ReleaseRecycledBlocks() noexcept
{
    if (t_PoolsGone) return;
    for (cNodePool& pool : t_Pools.m_BySize)
        pool.Release();
}

std::size_t RecycledBlockCount() noexcept
{
    if (t_PoolsGone) return 0;
    std::size_t count = 0;
    for (const cNodePool& pool : t_Pools.m_BySize)
        count += pool.KeptCount();
    return count;
}
