#pragma once
// A vector of pointers in entry order in which a leaving entry leaves a
// hole (null) instead of moving its neighbours: what the lists kept that
// way share. Each entry keeps its place in the vector; closing up the holes
// tells each entry its new place.

#include <cstddef>
#include <cstdint>
#include <vector>

// Walks the entries of such a vector in order, stepping over the holes.
template <class T> class cHoleSkippingIterator {
public:
    using value_type = T*;
    using difference_type = std::ptrdiff_t;

    cHoleSkippingIterator() = default;
    cHoleSkippingIterator(T* const* at, T* const* end) : m_At(at), m_End(end) { Skip(); }
    // Both ends of a whole vector.
    static cHoleSkippingIterator Begin(const std::vector<T*>& slots)
    {
        return {slots.data(), slots.data() + slots.size()};
    }
    static cHoleSkippingIterator End(const std::vector<T*>& slots)
    {
        T* const* last = slots.data() + slots.size();
        return {last, last};
    }

    T* operator*() const { return *m_At; }
    cHoleSkippingIterator& operator++()
    {
        ++m_At;
        Skip();
        return *this;
    }
    cHoleSkippingIterator operator++(int)
    {
        cHoleSkippingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const cHoleSkippingIterator& other) const { return m_At == other.m_At; }

private:
    void Skip()
    {
        while (m_At != m_End && !*m_At)
            ++m_At;
    }
    T* const* m_At = nullptr;
    T* const* m_End = nullptr;
};

// Whether `slot`, the place an entry keeps (-1: none), holds `entry`: a
// copy of an entry carries its original's place without being held there.
template <class T> bool HeldAt(const std::vector<T*>& slots, std::int64_t slot, const T* entry)
{
    return slot >= 0 && static_cast<std::uint64_t>(slot) < slots.size() &&
           slots[static_cast<std::size_t>(slot)] == entry;
}

// Whether the holes are worth closing up: they outnumber the `count`
// entries, and the vector is long enough that stepping over them costs
// more than the close-up.
template <class T> bool HolesOutnumber(const std::vector<T*>& slots, std::size_t count)
{
    constexpr std::size_t kCloseUpFrom = 32;
    return slots.size() - count > count && slots.size() >= kCloseUpFrom;
}

// Closes up the holes, keeping the order; place(entry, i) tells each entry
// its new place i.
template <class T, class Place> void CloseUpHoles(std::vector<T*>& slots, Place place)
{
    std::size_t kept = 0;
    for (T* entry : slots)
        if (entry) {
            place(*entry, kept);
            slots[kept++] = entry;
        }
    slots.resize(kept);
}

// Drops the holes at the end.
template <class T> void TrimHoles(std::vector<T*>& slots)
{
    while (!slots.empty() && !slots.back())
        slots.pop_back();
}
