#pragma once
// Object numbers, each at most once, walked in the order they entered: a
// number that leaves keeps the others' order, and one that enters again
// goes to the end (as push_back and erase on a vector would).
//
// Most lists hold a number or two and are searched from end to end; a
// list grown long (the player is targeted by every computer character,
// a character by every shot aimed at it) gets a hash index, so that a
// test, an entry and a removal cost the same whatever its length; the
// index is one table, so that entering a number allocates nothing but
// when the table grows. With the index, a number that leaves leaves a
// hole in the order (nothing moves); holes are closed up when they
// outnumber the numbers, and the index is dropped when the list is short
// again. An empty list holds no memory.
//
// Nothing may enter or leave the list during a walk over it.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "world/number_index.h"
#include "world/open_table.h"

class cObjNumberSet {
public:
    // Walks the numbers in order, stepping over the holes.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::int32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::int32_t*;
        using reference = const std::int32_t&;

        Iterator() = default;
        Iterator(const cObjNumberSet* set, std::size_t at) : m_Set(set), m_At(at) { Skip(); }
        const std::int32_t& operator*() const { return m_Set->m_Order[m_At]; }
        Iterator& operator++()
        {
            ++m_At;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_At == other.m_At; }

    private:
        void Skip()
        {
            while (m_At < m_Set->m_Order.size() && m_Set->IsHole(m_At))
                ++m_At;
        }
        const cObjNumberSet* m_Set = nullptr;
        std::size_t m_At = 0;
    };
    using iterator = Iterator;
    using const_iterator = Iterator;
    using value_type = std::int32_t;

    cObjNumberSet() = default;
    // The numbers in order; a repeated one is kept once, at its first place.
    cObjNumberSet(std::initializer_list<std::int32_t> numbers);
    cObjNumberSet(const cObjNumberSet& other);
    cObjNumberSet(cObjNumberSet&&) noexcept = default;
    cObjNumberSet& operator=(const cObjNumberSet& other);
    cObjNumberSet& operator=(cObjNumberSet&&) noexcept = default;

    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, m_Order.size()}; }
    std::size_t size() const { return m_Index ? m_Index->places.size() : m_Order.size(); }
    bool empty() const { return size() == 0; }
    void clear();

    bool Holds(std::int32_t number) const;
    // Enters a number at the end; false (and nothing changes) when it is
    // held already.
    bool Add(std::int32_t number);
    // Takes a number out; false when it is not held.
    bool Remove(std::int32_t number);

    // The same numbers in the same order.
    bool operator==(const cObjNumberSet& other) const;

private:
    // A list longer than this gets the index; one shorter than the second
    // loses it again (apart, so that a list going up and down about one
    // length does not build the index over and over).
    static constexpr std::size_t kIndexAbove = 24;
    static constexpr std::size_t kIndexBelow = 8;

    // Each number's place in m_Order, in a hash table (world/open_table.h).
    struct Index {
        static constexpr std::uint32_t kFree = UINT32_MAX; // a place that marks a free slot
        struct Slot {
            std::int32_t number = 0;
            std::uint32_t place = kFree;
        };
        struct Layout {
            using Slot = Index::Slot;
            using Key = std::int32_t;
            static bool Free(const Slot& slot) { return slot.place == kFree; }
            static bool Holds(const Slot& slot, Key number) { return slot.number == number; }
            static std::size_t Home(Key number, unsigned bits) { return NumberHome(number, bits); }
            static std::size_t HomeOf(const Slot& slot, unsigned bits)
            {
                return NumberHome(slot.number, bits);
            }
        };
        cOpenTable<Layout> places;
        std::vector<bool> hole; // by place in m_Order
    };

    bool IsHole(std::size_t at) const { return m_Index && m_Index->hole[at]; }
    void BuildIndex();
    void CloseUp();

    std::vector<std::int32_t> m_Order; // the numbers in order (with the index, and holes)
    std::shared_ptr<Index> m_Index;    // only while the list is long
};
