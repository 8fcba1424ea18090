#pragma once
// The objects of a running stage by number. Numbers are handed out in
// order and never reused, so over a long stage they climb into the
// millions while few objects live at once: the index is a hash table
// (open addressing, linear probing) whose size follows the most objects
// that lived at once, which the stage's caps bound, not the numbers ever
// handed out. It is kept at most half full and does not shrink, so that
// crowds that come and go every few frames do not rebuild it each time;
// a number that leaves moves the numbers after it back, so that there are
// no tombstones.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/vector_growth.h"

template <class T> class cNumberIndex {
public:
    // The object entered under a number; null when there is none.
    T* Find(std::int32_t number) const
    {
        if (number < 0 || m_Slots.empty()) return nullptr;
        return m_Slots[SlotOf(number)].m_Object;
    }
    // Enters an object under a number, in place of any entered under it
    // before; a negative number is never entered.
    void Enter(std::int32_t number, T* object)
    {
        if (number < 0 || !object) return;
        if ((m_Count + 1) * 2 > m_Slots.size())
            Rebuild(m_Slots.empty() ? kLeast : m_Slots.size() * 2);
        Slot& slot = m_Slots[SlotOf(number)];
        if (!slot.m_Object) ++m_Count;
        slot = {number, object};
    }
    // Takes a number out when it is that object's.
    void Leave(std::int32_t number, const T* object)
    {
        if (number < 0 || m_Slots.empty()) return;
        std::size_t hole = SlotOf(number);
        if (!m_Slots[hole].m_Object || m_Slots[hole].m_Object != object) return;
        // The numbers after it that probed past its slot move back into it.
        const std::size_t mask = m_Slots.size() - 1;
        for (std::size_t next = (hole + 1) & mask; m_Slots[next].m_Object;
             next = (next + 1) & mask) {
            const std::size_t home = Home(m_Slots[next].m_Number);
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                m_Slots[hole] = m_Slots[next];
                hole = next;
            }
        }
        m_Slots[hole] = Slot{};
        --m_Count;
    }
    // Takes every number out; the size stays, for the crowds to come.
    void clear()
    {
        std::fill(m_Slots.begin(), m_Slots.end(), Slot{});
        m_Count = 0;
    }
    std::size_t size() const { return m_Count; }
    std::size_t Capacity() const { return m_Slots.size(); }

private:
    static constexpr std::size_t kLeast = 16;
    static constexpr std::uint32_t kRun = 8;
    static_assert(kLeast / kRun >= 2, "a shift of 64 would be undefined");
    struct Slot {
        std::int32_t m_Number = -1;
        T* m_Object = nullptr; // null: a free slot
    };

    // Where a number's probe starts. Numbers next to each other stay next to
    // each other in runs of kRun, so that objects entered in order share
    // cache lines; the runs are spread by Fibonacci hashing.
    std::size_t Home(std::int32_t number) const
    {
        const auto n = static_cast<std::uint32_t>(number);
        const std::uint64_t run = (n / kRun) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(run >> m_RunShift) * kRun + n % kRun;
    }
    // The slot of a number, or the free slot where it would go.
    std::size_t SlotOf(std::int32_t number) const
    {
        const std::size_t mask = m_Slots.size() - 1;
        std::size_t at = Home(number);
        while (m_Slots[at].m_Object && m_Slots[at].m_Number != number)
            at = (at + 1) & mask;
        return at;
    }
    void Rebuild(std::size_t size)
    {
        std::vector<Slot> old;
        ResizeMadePresent(old, size);
        old.swap(m_Slots);
        // The product's top bits pick one of size / kRun places.
        m_RunShift = 64 - static_cast<unsigned>(std::countr_zero(size / kRun));
        for (const Slot& slot : old)
            if (slot.m_Object) m_Slots[SlotOf(slot.m_Number)] = slot;
    }

    std::vector<Slot> m_Slots; // a power of two of them, or none
    std::size_t m_Count = 0;
    unsigned m_RunShift = 63;
};
