#pragma once
// The objects of a running stage by number. Numbers are handed out in
// order and never reused, so over a long stage they climb into the
// millions while few objects live at once: the index is a hash table
// (world/open_table.h) whose size follows the most objects that lived at
// once, which the stage's caps bound, not the numbers ever handed out. It
// does not shrink, so that crowds that come and go every few frames do not
// rebuild it each time.

#include <cstddef>
#include <cstdint>

#include "world/open_table.h"

// Where the probe for an object number starts in 2^bits slots (bits >= 4).
// Numbers next to each other stay next to each other in runs of eight, so
// that objects entered in order share cache lines; the runs are spread by
// Fibonacci hashing, so that numbers a power of two apart spread too.
inline std::size_t NumberHome(std::int32_t number, unsigned bits)
{
    constexpr std::uint32_t kRun = 8;
    const auto n = static_cast<std::uint32_t>(number);
    const std::uint64_t run = (n / kRun) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(run >> (64 - (bits - 3))) * kRun + n % kRun;
}

template <class T> class cNumberIndex {
public:
    // The object entered under a number; null when there is none.
    T* Find(std::int32_t number) const
    {
        if (number < 0) return nullptr;
        const Slot* slot = m_Table.Find(number);
        return slot ? slot->m_Object : nullptr;
    }
    // Enters an object under a number, in place of any entered under it
    // before; a negative number is never entered.
    void Enter(std::int32_t number, T* object)
    {
        if (number < 0 || !object) return;
        *m_Table.Insert(number).first = {number, object};
    }
    // Takes a number out when it is that object's.
    void Leave(std::int32_t number, const T* object)
    {
        if (number < 0) return;
        if (Slot* slot = m_Table.Find(number); slot && slot->m_Object == object)
            m_Table.Erase(*slot);
    }
    // Takes every number out; the size stays, for the crowds to come.
    void clear() { m_Table.clear(); }
    std::size_t size() const { return m_Table.size(); }
    std::size_t Capacity() const { return m_Table.Capacity(); }

private:
    struct Slot {
        std::int32_t m_Number = -1;
        T* m_Object = nullptr; // null: a free slot
    };
    struct Layout {
        using Slot = cNumberIndex::Slot;
        using Key = std::int32_t;
        static bool Free(const Slot& slot) { return !slot.m_Object; }
        static bool Holds(const Slot& slot, Key number) { return slot.m_Number == number; }
        static std::size_t Home(Key number, unsigned bits) { return NumberHome(number, bits); }
        static std::size_t HomeOf(const Slot& slot, unsigned bits)
        {
            return NumberHome(slot.m_Number, bits);
        }
    };

    cOpenTable<Layout> m_Table;
};
