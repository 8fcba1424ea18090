/*
 * Keeps object numbers once each, in entry order, in a plain vector that is searched linearly
 * while the list is short. Past kIndexAbove numbers, a hash index of each number's place in the
 * vector takes over. With the index, Remove marks a hole rather than shifting the vector, and
 * CloseUp later compacts the vector or drops the index.
 */
#include "world/obj_number_set.h"

#include <algorithm>

cObjNumberSet::cObjNumberSet(std::initializer_list<std::int32_t> numbers)
{
    for (std::int32_t number : numbers)
        Add(number);
}

cObjNumberSet::cObjNumberSet(const cObjNumberSet& other)
    : m_Order(other.m_Order),
      m_Index(other.m_Index ? std::make_shared<Index>(*other.m_Index) : nullptr)
{
}

cObjNumberSet& cObjNumberSet::operator=(const cObjNumberSet& other)
{
    // Builds a full copy first and then move-assigns it, so the index is copied deeply here too.
    if (this != &other) *this = cObjNumberSet(other);
    return *this;
}

void cObjNumberSet::clear()
{
    m_Order.clear();
    m_Index.reset();
}

bool cObjNumberSet::Holds(std::int32_t number) const
{
    if (m_Index) return m_Index->places.Find(number) != nullptr;
    return std::find(m_Order.begin(), m_Order.end(), number) != m_Order.end();
}

bool cObjNumberSet::Add(std::int32_t number)
{
    if (m_Index) {
        // Insert already counts the slot as taken, so it is filled at once; its place is
        // m_Order.size() before the push_back, the place the number is about to get.
        const auto [slot, added] = m_Index->places.Insert(number);
        if (!added) return false;
        *slot = {number, static_cast<std::uint32_t>(m_Order.size())};
        m_Index->hole.push_back(false);
    } else if (Holds(number)) {
        return false;
    }
    m_Order.push_back(number);
    // For example, adding the 25th distinct number makes the vector longer than 24, and BuildIndex
    // indexes all 25, the new one included.
    if (!m_Index && m_Order.size() > kIndexAbove) BuildIndex();
    return true;
}

bool cObjNumberSet::Remove(std::int32_t number)
{
    if (!m_Index) {
        const auto it = std::find(m_Order.begin(), m_Order.end(), number);
        if (it == m_Order.end()) return false;
        m_Order.erase(it);
        return true;
    }
    Index::Slot* slot = m_Index->places.Find(number);
    if (!slot) return false;
    m_Index->hole[slot->place] = true;
    m_Index->places.Erase(*slot);
    // Trailing holes are dropped so that hole stays as long as m_Order and end() does not sit past
    // a run of holes.
    while (!m_Order.empty() && m_Index->hole.back()) {
        m_Order.pop_back();
        m_Index->hole.pop_back();
    }
    const std::size_t live = m_Index->places.size();
    // For example, 30 places with 16 holes leave 14 live; 16 > 14, so CloseUp runs. Fewer than 8
    // live drops the index entirely.
    if (live < kIndexBelow || m_Order.size() - live > live) CloseUp();
    return true;
}

bool cObjNumberSet::operator==(const cObjNumberSet& other) const
{
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}

void cObjNumberSet::BuildIndex()
{
    m_Index = std::make_shared<Index>();
    m_Index->places.Reserve(m_Order.size());
    for (std::size_t i = 0; i < m_Order.size(); ++i)
        *m_Index->places.Insert(m_Order[i]).first = {m_Order[i], static_cast<std::uint32_t>(i)};
    m_Index->hole.assign(m_Order.size(), false);
}

// Moves the numbers over the holes; a list short again loses its index.
void cObjNumberSet::CloseUp()
{
    // When the index is about to be dropped, the places are not rewritten, because they would be
    // thrown away.
    const bool keepIndex = m_Index->places.size() >= kIndexBelow;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Order.size(); ++i) {
        if (m_Index->hole[i]) continue;
        if (keepIndex) m_Index->places.Find(m_Order[i])->place = static_cast<std::uint32_t>(kept);
        m_Order[kept++] = m_Order[i];
    }
    m_Order.resize(kept);
    if (keepIndex)
        m_Index->hole.assign(kept, false);
    else
        m_Index.reset();
}
