#pragma once
// The objects of one group in the order they entered it: pointers in a
// vector, so that a walk over the group asks for every object at once
// instead of waiting for each link on the one before. An object that leaves
// leaves a hole (nothing moves, so its neighbours keep their places); holes
// are closed up when an object enters and they outnumber the objects, and
// when the owner tidies the list at a point where no walk is under way, so
// that a walk after many leave costs what is left rather than what was.
// Each object keeps its place in the vector in the member named by Slot
// (one member for each list an object can be in at once).
//
// Walks read the group as it stands; nothing may enter it, and it is not
// tidied, during a walk (a removal is safe: it only leaves a hole).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/slots_with_holes.h"

template <class T, auto Slot = &T::m_GroupSlot> class cGroupList {
public:
    // Walks the objects in order, stepping over the holes.
    using Iterator = cHoleSkippingIterator<T>;

    Iterator begin() const { return Iterator::Begin(m_Slots); }
    Iterator end() const { return Iterator::End(m_Slots); }
    std::size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    T* front() const { return *begin(); }
    // The slots in order, a hole as null.
    std::span<T* const> Slots() const { return m_Slots; }

    // Enters an object at the end.
    void Add(T& object)
    {
        Tidy();
        object.*Slot = static_cast<std::int32_t>(m_Slots.size());
        m_Slots.push_back(&object);
        ++m_Count;
    }

    // Takes out an object entered in this list. A copy of one carries its
    // slot, which does not hold the copy: nothing is taken out for it.
    void Remove(T& object)
    {
        const auto slot = object.*Slot;
        object.*Slot = -1;
        if (!HeldAt(m_Slots, slot, &object)) return;
        m_Slots[static_cast<std::size_t>(slot)] = nullptr;
        --m_Count;
        TrimHoles(m_Slots);
    }

    // Closes up the holes when they outnumber the objects, keeping the
    // order, so that a walk steps over no more holes than objects; never
    // during a walk, which reads the slots by place.
    void Tidy()
    {
        if (HolesOutnumber(m_Slots, m_Count))
            CloseUpHoles(m_Slots, [](T& object, std::size_t place) {
                object.*Slot = static_cast<std::int32_t>(place);
            });
    }

    // Forgets every object (their slots are left as they were).
    void clear()
    {
        m_Slots.clear();
        m_Count = 0;
    }

private:
    std::vector<T*> m_Slots;
    std::size_t m_Count = 0;
};
