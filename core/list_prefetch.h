#pragma once
// Loads started ahead of a walk over a linked list. The nodes of a list lie
// scattered in memory, and the processor learns each next address only
// when the node before it arrives, so a walk over large objects waits a
// full memory latency per node. Asking for the node two ahead while the
// current one is worked on hides most of that wait. A prefetch never
// faults and changes nothing but the caches.

#include <cstddef>
#include <list>

// Asks for the cache lines from the byte at `first` to that at `last`.
inline void PrefetchBytes(const void* first, const void* last)
{
    const char* const end = static_cast<const char*>(last);
    for (const char* p = static_cast<const char*>(first); p < end; p += 64)
        __builtin_prefetch(p);
    __builtin_prefetch(end);
}

// The links of the node of a list element, which lie just before it.
template <class T> const void* NodeLinks(const T& element)
{
    return reinterpret_cast<const char*>(&element) - 2 * sizeof(void*);
}

// The element two nodes after `it`, or null when the list ends before it.
template <class T>
const T* TwoAhead(const std::list<T>& list, typename std::list<T>::const_iterator it)
{
    if (it == list.end() || ++it == list.end() || ++it == list.end()) return nullptr;
    return &*it;
}
