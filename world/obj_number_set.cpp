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
    if (this != &other) *this = cObjNumberSet(other);
    return *this;
}

void cObjNumberSet::clear()
{
    m_Order.clear();
    m_Index.reset();
}

namespace {

// Object numbers come in runs of one after another: the upper half of the
// product with a large odd constant spreads them over the table.
std::size_t HomeSlot(std::int32_t number, std::size_t mask)
{
    return static_cast<std::size_t>(
               (static_cast<std::uint64_t>(static_cast<std::uint32_t>(number)) *
                0x9E3779B97F4A7C15ull) >>
               32) &
           mask;
}

} // namespace

cObjNumberSet::Index::Index(std::size_t numbers)
{
    std::size_t size = 64;
    while (size < 2 * numbers)
        size *= 2;
    slots.resize(size);
}

std::size_t cObjNumberSet::Index::SlotOf(std::int32_t number) const
{
    const std::size_t mask = slots.size() - 1;
    std::size_t s = HomeSlot(number, mask);
    while (slots[s].place != kFree && slots[s].number != number)
        s = (s + 1) & mask;
    return s;
}

bool cObjNumberSet::Index::Enter(std::int32_t number, std::uint32_t place)
{
    std::size_t s = SlotOf(number);
    if (slots[s].place != kFree) return false;
    if (2 * (count + 1) > slots.size()) {
        std::vector<Slot> old(slots.size() * 2);
        old.swap(slots);
        for (const Slot& slot : old)
            if (slot.place != kFree) slots[SlotOf(slot.number)] = slot;
        s = SlotOf(number);
    }
    slots[s] = {number, place};
    ++count;
    return true;
}

std::uint32_t cObjNumberSet::Index::Erase(std::int32_t number)
{
    const std::size_t mask = slots.size() - 1;
    std::size_t gap = SlotOf(number);
    const std::uint32_t place = slots[gap].place;
    if (place == kFree) return kFree;
    --count;
    // The numbers after it in its run move back into the gap unless that
    // would put them before their home slot; no run is broken.
    for (std::size_t s = (gap + 1) & mask; slots[s].place != kFree; s = (s + 1) & mask) {
        const std::size_t home = HomeSlot(slots[s].number, mask);
        const bool staysPut = gap <= s ? gap < home && home <= s : gap < home || home <= s;
        if (staysPut) continue;
        slots[gap] = slots[s];
        gap = s;
    }
    slots[gap] = Slot();
    return place;
}

bool cObjNumberSet::Holds(std::int32_t number) const
{
    if (m_Index) return m_Index->PlaceOf(number) != Index::kFree;
    return std::find(m_Order.begin(), m_Order.end(), number) != m_Order.end();
}

bool cObjNumberSet::Add(std::int32_t number)
{
    if (m_Index) {
        if (!m_Index->Enter(number, static_cast<std::uint32_t>(m_Order.size()))) return false;
        m_Index->hole.push_back(false);
    } else if (Holds(number)) {
        return false;
    }
    m_Order.push_back(number);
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
    const std::uint32_t place = m_Index->Erase(number);
    if (place == Index::kFree) return false;
    m_Index->hole[place] = true;
    while (!m_Order.empty() && m_Index->hole.back()) {
        m_Order.pop_back();
        m_Index->hole.pop_back();
    }
    const std::size_t live = m_Index->count;
    if (live < kIndexBelow || m_Order.size() - live > live) CloseUp();
    return true;
}

bool cObjNumberSet::operator==(const cObjNumberSet& other) const
{
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}

void cObjNumberSet::BuildIndex()
{
    m_Index = std::make_shared<Index>(m_Order.size());
    for (std::size_t i = 0; i < m_Order.size(); ++i)
        m_Index->Enter(m_Order[i], static_cast<std::uint32_t>(i));
    m_Index->hole.assign(m_Order.size(), false);
}

// Moves the numbers over the holes; a list short again loses its index.
void cObjNumberSet::CloseUp()
{
    const bool keepIndex = m_Index->count >= kIndexBelow;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Order.size(); ++i) {
        if (m_Index->hole[i]) continue;
        if (keepIndex) m_Index->Move(m_Order[i], static_cast<std::uint32_t>(kept));
        m_Order[kept++] = m_Order[i];
    }
    m_Order.resize(kept);
    if (keepIndex)
        m_Index->hole.assign(kept, false);
    else
        m_Index.reset();
}
