#pragma once
// A pool that keeps the nodes a list gives back for the list's next node,
// and the allocator that draws a list's nodes from one. Meant for lists
// whose elements come and go in crowds (the shots and the characters of a
// running stage): a crowd made again reuses the nodes of the one before
// instead of asking the heap for each, so that making a crowd costs as
// many heap requests as the most the list ever held at once, not one per
// element ever made. A pool made with slabs of several nodes asks the heap
// for that many at a time, so that even a crowd's first growth costs a
// heap request per slab, not per node; it carves a slab's nodes as they
// are asked for, and a slab goes back to the heap only when all of its
// pool's nodes are back.
//
// The pool must outlive every list that draws from it; it gives what it
// keeps back to the heap on Release() and when it ends. An allocator
// without a pool (default-made) uses the heap alone. In a build with
// AddressSanitizer a kept node stays poisoned but for the link that chains
// it, and so do the guards between the nodes of a slab, so that a use
// after removal or past a node's end is still caught. One thread only.

#include <cstddef>
#include <new>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "platform/memory_pages.h"

class cNodePool {
public:
    explicit cNodePool(std::size_t nodesPerSlab = 1) : m_SlabNodes(nodesPerSlab) {}
    cNodePool(const cNodePool&) = delete;
    cNodePool& operator=(const cNodePool&) = delete;
    ~cNodePool() { Release(); }

    // Memory of size bytes: a kept node when it has that size (a pool with
    // slabs carves the next node of its slab when it keeps none).
    void* Take(std::size_t size)
    {
        if (m_First && size == m_Size) {
            Link* link = m_First;
            ASAN_UNPOISON_MEMORY_REGION(link, size);
            m_First = link->m_Next;
            --m_Count;
            return link;
        }
        if (m_SlabNodes > 1 && size >= sizeof(Link) && (m_Size == 0 || size == m_Size))
            return Carve(size);
        return ::operator new(size);
    }
    // Keeps a node for the next Take of its size. A pool keeps nodes of one
    // size, the first given back; others go to the heap.
    void Give(void* node, std::size_t size) noexcept
    {
        if (m_Size == 0) m_Size = size;
        if (size != m_Size || size < sizeof(Link)) {
            ::operator delete(node);
            return;
        }
        Keep(node);
    }
    // Gives every kept node back to the heap; a pool with slabs, its slabs,
    // once every node is back.
    void Release() noexcept
    {
        if (m_Slabs.empty()) {
            while (m_First) {
                Link* link = m_First;
                ASAN_UNPOISON_MEMORY_REGION(link, m_Size);
                m_First = link->m_Next;
                ::operator delete(link);
            }
            m_Count = 0;
            return;
        }
        if (KeptCount() != m_Slabs.size() * m_SlabNodes) return;
        for (void* slab : m_Slabs) {
            ASAN_UNPOISON_MEMORY_REGION(slab, SlabBytes());
            ::operator delete(slab);
        }
        m_Slabs.clear();
        m_First = nullptr;
        m_Fresh = m_FreshEnd = nullptr;
        m_Count = 0;
    }
    // The nodes ready to be taken: those kept, and those of the last slab
    // not carved yet.
    std::size_t KeptCount() const
    {
        return m_Count + static_cast<std::size_t>(m_FreshEnd - m_Fresh) / Stride();
    }

private:
    struct Link {
        Link* m_Next;
    };
    // Nodes of a slab lie this far apart: the node rounded up to keep the
    // next one aligned, and a guard.
    static constexpr std::size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    std::size_t Stride() const { return (m_Size + kAlign - 1) / kAlign * kAlign + kAlign; }
    std::size_t SlabBytes() const { return Stride() * m_SlabNodes; }

    void Keep(void* node) noexcept
    {
        m_First = ::new (node) Link{m_First};
        ++m_Count;
        ASAN_POISON_MEMORY_REGION(static_cast<char*>(node) + sizeof(Link), m_Size - sizeof(Link));
    }
    // The next node of the last slab, or of a new one when it has none
    // left; the rest of the slab stays poisoned, the guards included. A new
    // slab's pages are made present at once: its nodes are carved for a
    // crowd that grows, and will all be written.
    void* Carve(std::size_t size)
    {
        if (m_Fresh == m_FreshEnd) {
            m_Size = size;
            // Room for the new slab's entry first, so that nothing can throw
            // once the slab is taken; the list grows as a vector would.
            if (m_Slabs.size() == m_Slabs.capacity()) m_Slabs.reserve(2 * m_Slabs.size() + 1);
            m_Fresh = static_cast<char*>(::operator new(SlabBytes()));
            plat::PrefaultPages(m_Fresh, SlabBytes());
            m_Slabs.push_back(m_Fresh);
            m_FreshEnd = m_Fresh + SlabBytes();
            ASAN_POISON_MEMORY_REGION(m_Fresh, SlabBytes());
        }
        char* node = m_Fresh;
        m_Fresh += Stride();
        ASAN_UNPOISON_MEMORY_REGION(node, m_Size);
        return node;
    }

    std::size_t m_SlabNodes;
    std::vector<void*> m_Slabs;
    char* m_Fresh = nullptr; // the last slab's nodes not carved yet
    char* m_FreshEnd = nullptr;
    Link* m_First = nullptr;
    std::size_t m_Size = 0; // the size of the nodes kept; 0 before the first
    std::size_t m_Count = 0; // nodes kept
};

template <class T> class NodePoolAllocator {
public:
    using value_type = T;

    NodePoolAllocator() noexcept = default;
    explicit NodePoolAllocator(cNodePool& pool) noexcept : m_Pool(&pool) {}
    template <class U>
    NodePoolAllocator(const NodePoolAllocator<U>& other) noexcept : m_Pool(other.m_Pool)
    {
    }

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (n == 1 && m_Pool) return static_cast<T*>(m_Pool->Take(sizeof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n == 1 && m_Pool)
            m_Pool->Give(p, sizeof(T));
        else
            ::operator delete(p);
    }

    template <class U> bool operator==(const NodePoolAllocator<U>& other) const
    {
        return m_Pool == other.m_Pool;
    }

private:
    template <class> friend class NodePoolAllocator;
    cNodePool* m_Pool = nullptr;
};
