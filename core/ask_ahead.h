#pragma once
// Memory asked for ahead of a walk over objects that lie scattered. The
// processor learns where an object lies only when the list node or slot
// that points at it arrives, so a walk over large objects waits a full
// memory latency per object; asking for what the walk's step reads of an
// object a few places on, while it works on one, hides most of that wait.
// A prefetch never faults and changes nothing but the caches.
//
// What a step reads of an object is a read set, kept beside the class:
//
//   READ_SET(kShotStepReads, 9, READ_FIELD(cShotObj, m_X), ...);
//   ...
//   AskFor<kShotStepReads>(shotAhead);
//
// It names the members the step reads; where they lie is worked out when
// the program is compiled, so the set asks for each of them whatever
// their order. The number is the cache lines they may span at most: a
// reordering that spreads them further breaks the build instead of
// slowing the walk unseen. Each walk has one look-ahead distance, named
// where it walks, with how it was chosen.
//
// Everything that asks is inlined: GCC deletes a call to a function that
// does nothing but prefetch, as the call changes nothing it can see.

#include <algorithm>
#include <cstddef>
#include <list>
#include <utility>

inline constexpr std::size_t kCacheLine = 64;

// Where a member lies in its object.
struct FieldBytes {
    std::size_t offset = 0;
    std::size_t size = 0;
};

// The bytes of a member (or of a member's member: m_Def.bSolid) of class T.
#define READ_FIELD(T, member)                                                                      \
    FieldBytes                                                                                     \
    {                                                                                              \
        offsetof(T, member), sizeof(std::declval<T&>().member)                                     \
    }

// Declares `name`, the read set of the fields given, and checks that they
// span at most `lines` cache lines. Both compilers we build with give the
// offsets of members of classes with virtual functions (and of their
// non-virtual bases); GCC only warns that the language leaves it to them.
#define READ_SET(name, lines, ...)                                                                 \
    _Pragma("GCC diagnostic push")                                                                 \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") inline constexpr ReadSet name{    \
            {__VA_ARGS__}};                                                                        \
    _Pragma("GCC diagnostic pop") static_assert(name.Lines() <= (lines),                           \
                                                #name ": its members spread over more cache "      \
                                                      "lines; keep them together")

// The fields a step reads of an object, as runs of bytes: the fields in
// the order they lie, joined where less than a cache line apart (the lines
// between them are contiguous then).
template <std::size_t N> struct ReadSet {
    consteval ReadSet(const FieldBytes (&fields)[N])
    {
        FieldBytes sorted[N];
        for (std::size_t i = 0; i < N; ++i)
            sorted[i] = fields[i];
        for (std::size_t i = 1; i < N; ++i)
            for (std::size_t j = i; j > 0 && sorted[j].offset < sorted[j - 1].offset; --j)
                std::swap(sorted[j], sorted[j - 1]);
        // The last run is found by its index: a pointer to it would be
        // tested against null by UBSan's checks, which gcc cannot evaluate
        // at compile time.
        for (const FieldBytes& f : sorted) {
            if (count == 0 ||
                f.offset >= runs[count - 1].offset + runs[count - 1].size + kCacheLine) {
                runs[count++] = f;
                continue;
            }
            FieldBytes& last = runs[count - 1];
            last.size = std::max(last.offset + last.size, f.offset + f.size) - last.offset;
        }
    }

    // The cache lines its runs touch at most, wherever the object lies.
    consteval std::size_t Lines() const
    {
        std::size_t lines = 0;
        for (std::size_t i = 0; i < count; ++i)
            lines += (runs[i].size + kCacheLine - 2) / kCacheLine + 1;
        return lines;
    }

    FieldBytes runs[N] = {};
    std::size_t count = 0;
};

// Asks for the bytes [offset, offset + size) of the object at `base`: a
// request per cache line, each written out when compiled.
template <std::size_t offset, std::size_t size, std::size_t... line>
[[gnu::always_inline]] inline void AskForBytes(const char* base, std::index_sequence<line...>)
{
    (__builtin_prefetch(base + offset + line * kCacheLine), ...);
    __builtin_prefetch(base + offset + size - 1);
}

template <const auto& set, std::size_t... run>
[[gnu::always_inline]] inline void AskForRuns(const char* base, std::index_sequence<run...>)
{
    (AskForBytes<set.runs[run].offset, set.runs[run].size>(
         base, std::make_index_sequence<(set.runs[run].size + kCacheLine - 2) / kCacheLine>()),
     ...);
}

// Asks for the fields of a read set of the object at `object`.
template <const auto& set> [[gnu::always_inline]] inline void AskFor(const void* object)
{
    AskForRuns<set>(static_cast<const char*>(object), std::make_index_sequence<set.count>());
}

// The element `distance` nodes after `it` (distance 1 or more), with its
// node's links asked for, which the walk reads to reach the node after it;
// null when the list ends before it.
template <class List>
const typename List::value_type* AskAheadInList(const List& list, typename List::const_iterator it,
                                                int distance)
{
    for (int i = 0; i < distance; ++i)
        if (it == list.end() || ++it == list.end()) return nullptr;
    // The links lie just before the element in the standard library's node.
    __builtin_prefetch(reinterpret_cast<const char*>(&*it) - 2 * sizeof(void*));
    return &*it;
}
