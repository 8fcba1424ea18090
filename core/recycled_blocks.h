#pragma once
// Small blocks kept for reuse on the thread that freed them, and the
// allocator that draws a container's memory from them. Meant for the
// containers that crowds of objects make and drop by the thousand (the
// flow runs, command runs and overlays of characters summoned in a volley):
// a crowd made again reuses the blocks of the one before instead of asking
// the heap for each.
//
// A block is kept by its size rounded up to kRecycledGrain bytes; blocks
// over kMaxRecycledBlock bytes go to the heap. A thread keeps its blocks
// until ReleaseRecycledBlocks() on it or its end. In a build with
// AddressSanitizer a kept block stays poisoned but for the link that
// chains it, and so does the slack of a rounded-up block, so that a use
// after free or past the end is still caught.

#include <cstddef>
#include <new>

inline constexpr std::size_t kRecycledGrain = 16;
inline constexpr std::size_t kMaxRecycledBlock = 4096;

// A block of at least bytes bytes, aligned for any ordinary type.
void* TakeRecycledBlock(std::size_t bytes);
// Keeps a block taken for bytes bytes for the next request of its size.
void GiveRecycledBlock(void* block, std::size_t bytes) noexcept;
// Gives every block this thread keeps back to the heap.
void ReleaseRecycledBlocks() noexcept;
// How many blocks this thread keeps.
std::size_t RecycledBlockCount() noexcept;

template <class T> class RecyclingAllocator {
public:
    using value_type = T;

    RecyclingAllocator() noexcept = default;
    template <class U> RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(TakeRecycledBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { GiveRecycledBlock(p, n * sizeof(T)); }

    template <class U> bool operator==(const RecyclingAllocator<U>&) const noexcept { return true; }
};
