#pragma once
// The hash table of the lookups that crowds make hot (objects by number,
// the numbers of a long list, the spots of boxes): open addressing with
// linear probing. What it promises:
// - It holds slots, not pairs: a layout (below) says whether a slot is
//   free, whether a taken one holds a key, and where a key's probe starts.
//   A slot made by default is free.
// - A power of two of slots, or none. A key lies in the first slot from its
//   home on that is free or holds it; the table is kept at most half full,
//   so that a probe ends soon, and doubles before an entry would pass that.
// - Erase moves the entries after the hole back into it: there are no
//   tombstones, and a probe ends at the first free slot.
// - It does not shrink by itself: clear keeps the slots for the crowds to
//   come; Reset sizes it for the entries to come, and a table that grows
//   again after that grows into the room it kept, without asking for new
//   memory (a crowd that shrinks and grows back every few frames would
//   otherwise free and take its slots anew each time).
// - Nothing walks it, so where an entry lies decides no result, only the
//   speed.
// - A slot that Find or Insert gives stays valid until the next Insert,
//   Erase, Reset or Reserve.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/vector_growth.h"

// A table's layout: its slot (free when made by default), its key, and
// these.
template <class L>
concept OpenTableLayout = requires(const typename L::Slot& slot, const typename L::Key& key,
                                   unsigned bits)
{
    // A free slot.
    bool(L::Free(slot));
    // Whether a taken slot holds the key.
    bool(L::Holds(slot, key));
    // Where a key's probe starts in 2^bits slots (bits >= 4): below 2^bits.
    std::size_t(L::Home(key, bits));
    // The home of the key a taken slot holds.
    std::size_t(L::HomeOf(slot, bits));
};

template <OpenTableLayout Layout> class cOpenTable {
public:
    using Slot = typename Layout::Slot;
    using Key = typename Layout::Key;

    // The slot that holds the key; null when none does.
    const Slot* Find(const Key& key) const
    {
        if (m_Slots.empty()) return nullptr;
        const Slot& slot = m_Slots[SlotOf(key)];
        return Layout::Free(slot) ? nullptr : &slot;
    }
    Slot* Find(const Key& key)
    {
        if (m_Slots.empty()) return nullptr;
        Slot& slot = m_Slots[SlotOf(key)];
        return Layout::Free(slot) ? nullptr : &slot;
    }
    // The slot that holds the key (second: false), or the free slot where it
    // goes (second: true), counted as taken: the caller writes the key into
    // it before anything else is asked of the table.
    std::pair<Slot*, bool> Insert(const Key& key)
    {
        if (2 * (m_Count + 1) > m_Slots.size())
            Rebuild(m_Slots.empty() ? kLeast : 2 * m_Slots.size());
        Slot& slot = m_Slots[SlotOf(key)];
        if (!Layout::Free(slot)) return {&slot, false};
        ++m_Count;
        return {&slot, true};
    }
    // Frees a taken slot that Find or Insert gave.
    void Erase(Slot& taken)
    {
        const std::size_t mask = m_Slots.size() - 1;
        auto hole = static_cast<std::size_t>(&taken - m_Slots.data());
        // An entry moves back into the hole unless its home lies after the
        // hole, up to where it stands.
        for (std::size_t next = (hole + 1) & mask; !Layout::Free(m_Slots[next]);
             next = (next + 1) & mask) {
            const std::size_t home = Layout::HomeOf(m_Slots[next], m_Bits);
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                m_Slots[hole] = m_Slots[next];
                hole = next;
            }
        }
        m_Slots[hole] = Slot{};
        --m_Count;
    }
    // Every slot free; their number stays.
    void clear()
    {
        std::fill(m_Slots.begin(), m_Slots.end(), Slot{});
        m_Count = 0;
    }
    // Every slot free, as many as the entries to come need (the room of the
    // slots before is kept).
    void Reset(std::size_t entries)
    {
        const std::size_t size = SizeFor(entries);
        m_Slots.clear();
        ResizeMadePresent(m_Slots, size);
        m_Bits = static_cast<unsigned>(std::countr_zero(size));
        m_Count = 0;
    }
    // Room for the entries without growing.
    void Reserve(std::size_t entries)
    {
        if (2 * entries > m_Slots.size()) Rebuild(SizeFor(entries));
    }
    std::size_t size() const { return m_Count; }
    std::size_t Capacity() const { return m_Slots.size(); }

private:
    static constexpr std::size_t kLeast = 16;

    static std::size_t SizeFor(std::size_t entries)
    {
        return std::max(kLeast, std::bit_ceil(2 * entries));
    }
    // The slot that holds the key, or the free slot where it would go.
    std::size_t SlotOf(const Key& key) const
    {
        const std::size_t mask = m_Slots.size() - 1;
        std::size_t at = Layout::Home(key, m_Bits);
        while (!Layout::Free(m_Slots[at]) && !Layout::Holds(m_Slots[at], key))
            at = (at + 1) & mask;
        return at;
    }
    // The slots made `size` (a power of two) with the entries in them again:
    // in the room the slots have when it is enough (the entries wait aside
    // meanwhile), else in new room.
    void Rebuild(std::size_t size)
    {
        if (size <= m_Slots.capacity()) {
            m_Aside.clear();
            m_Aside.reserve(m_Count);
            for (const Slot& slot : m_Slots)
                if (!Layout::Free(slot)) m_Aside.push_back(slot);
            m_Slots.assign(size, Slot{});
            PlaceAll(m_Aside);
            return;
        }
        std::vector<Slot> old;
        ResizeMadePresent(old, size);
        old.swap(m_Slots);
        PlaceAll(old);
    }
    // Enters the taken slots among `slots` into free slots, whose number
    // sets the bits.
    void PlaceAll(const std::vector<Slot>& slots)
    {
        m_Bits = static_cast<unsigned>(std::countr_zero(m_Slots.size()));
        const std::size_t mask = m_Slots.size() - 1;
        for (const Slot& slot : slots) {
            if (Layout::Free(slot)) continue;
            std::size_t at = Layout::HomeOf(slot, m_Bits);
            while (!Layout::Free(m_Slots[at]))
                at = (at + 1) & mask;
            m_Slots[at] = slot;
        }
    }

    std::vector<Slot> m_Slots;
    std::vector<Slot> m_Aside; // the entries while they move within the room
    std::size_t m_Count = 0;
    unsigned m_Bits = 0; // the slots are 2^m_Bits, or none
};
