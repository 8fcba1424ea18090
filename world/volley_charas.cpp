#include "world/volley_charas.h"

#include <algorithm>

void cVolleyCharas::Open()
{
    m_Open = true;
    if (!m_Walking) {
        m_Walked = 0;
        m_Looked = 0;
        return;
    }
    FileReachedAgain();
}

void cVolleyCharas::Close()
{
    m_Open = false;
    if (!m_Walking) Drop();
}

void cVolleyCharas::BeginWalk()
{
    Drop();
    m_Walking = true;
    m_Walked = 0;
    m_Looked = 0;
}

void cVolleyCharas::EndWalk()
{
    m_Walking = false;
    Drop();
}

void cVolleyCharas::Reached(const cNpcObj& chara)
{
    m_Stepping = &chara;
    if (m_Taken) m_Reached.push_back(&chara);
}

void cVolleyCharas::Drop()
{
    m_Stepping = nullptr;
    // Most walks take nothing; a cleared table still clears all its buckets.
    if (!m_Taken) return;
    m_Taken = false;
    m_Charas.clear();
    m_Order.clear();
    m_SpotOf.clear();
    m_NextOnSpot.clear();
    m_Filing.clear();
    m_SpotBoxes.clear();
    m_SpotHead.clear();
    m_SpotStanding.clear();
    m_SpotFirst.clear();
    m_Spots.clear();
    m_Reached.clear();
}

std::size_t cVolleyCharas::BoxKeyHash::operator()(const BoxKey& key) const
{
    std::uint64_t bits[4];
    static_assert(sizeof bits == sizeof key.box);
    std::memcpy(bits, &key.box, sizeof bits);
    std::uint64_t h = 0;
    for (std::uint64_t b : bits)
        h = (h ^ b) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

bool cVolleyCharas::File(cNpcObj& chara, std::int64_t order)
{
    const DRect box = chara.Box();
    auto [spot, added] = m_Spots.try_emplace(BoxKey{box}, static_cast<int>(m_SpotBoxes.size()));
    const auto s = static_cast<std::size_t>(spot->second);
    const int filing = static_cast<int>(m_Charas.size());
    if (added) {
        m_SpotBoxes.push_back(box);
        m_SpotHead.push_back(-1);
        m_SpotStanding.push_back(0);
        m_SpotFirst.push_back(filing);
    } else if (const int first = m_SpotFirst[s];
               first >= 0 && order < m_Order[static_cast<std::size_t>(first)]) {
        m_SpotFirst[s] = filing;
    }
    m_Filing[&chara] = filing;
    m_Charas.push_back(&chara);
    m_Order.push_back(order);
    m_SpotOf.push_back(spot->second);
    m_NextOnSpot.push_back(m_SpotHead[s]);
    m_SpotHead[s] = filing;
    ++m_SpotStanding[s];
    return added;
}

void cVolleyCharas::FileInGrid(cNpcObj& chara, std::int64_t order)
{
    if (File(chara, order))
        m_Grid.File(static_cast<int>(m_SpotBoxes.size()) - 1, m_SpotBoxes.back());
}

// The character leaves its spot; an empty spot is gone (the grid and the
// spot's chain drop what is left of them when a walk passes).
void cVolleyCharas::Unfile(std::size_t filing)
{
    m_Filing.erase(m_Charas[filing]);
    m_Charas[filing] = nullptr;
    const auto s = static_cast<std::size_t>(m_SpotOf[filing]);
    if (m_SpotFirst[s] == static_cast<int>(filing)) m_SpotFirst[s] = -1;
    if (--m_SpotStanding[s] == 0) m_Spots.erase(BoxKey{m_SpotBoxes[s]});
}

// The characters reached since the last volley may have moved or died:
// each is filed again where it stands, or no more. The last one reached
// may still be stepping (this volley is its own) and is looked at again
// at the next volley too.
void cVolleyCharas::FileReachedAgain()
{
    if (m_Reached.empty()) return;
    for (const cNpcObj* reached : m_Reached) {
        const auto filing = m_Filing.find(reached);
        if (filing == m_Filing.end()) continue;
        const auto old = static_cast<std::size_t>(filing->second);
        cNpcObj* chara = m_Charas[old];
        const bool stays = Standing(*chara);
        if (stays &&
            BoxKey{chara->Box()} == BoxKey{m_SpotBoxes[static_cast<std::size_t>(m_SpotOf[old])]})
            continue;
        const std::int64_t order = m_Order[old];
        Unfile(old);
        if (stays) FileInGrid(*chara, order);
    }
    m_Reached.clear();
    if (m_Stepping) m_Reached.push_back(m_Stepping);
}

void cVolleyCharas::Gather(const DRect& rect)
{
    m_Found.clear();
    OnSpotsMeeting(rect, [&](std::size_t filing) {
        m_Found.push_back(static_cast<int>(filing));
        return false;
    });
    std::make_heap(m_Found.begin(), m_Found.end(), Later());
}

int cVolleyCharas::FirstOnSpot(int spot)
{
    int& first = m_SpotFirst[static_cast<std::size_t>(spot)];
    if (first < 0)
        OnSpot(spot, [&](std::size_t filing) {
            if (first < 0 || m_Order[filing] < m_Order[static_cast<std::size_t>(first)])
                first = static_cast<int>(filing);
            return false;
        });
    return first;
}

int cVolleyCharas::FirstMeeting(const DRect& rect)
{
    int first = -1;
    SpotsMeeting(rect, [&](int spot) {
        ++m_Looked;
        const int candidate = FirstOnSpot(spot);
        if (first < 0 ||
            m_Order[static_cast<std::size_t>(candidate)] < m_Order[static_cast<std::size_t>(first)])
            first = candidate;
        return false;
    });
    return first;
}

int cVolleyCharas::NextInOrder()
{
    if (m_Found.empty()) return -1;
    std::pop_heap(m_Found.begin(), m_Found.end(), Later());
    const int filing = m_Found.back();
    m_Found.pop_back();
    return filing;
}

const std::vector<cNpcObj*>& cVolleyCharas::Near(const DRect& rect)
{
    Gather(rect);
    m_Near.clear();
    for (int filing = NextInOrder(); filing >= 0; filing = NextInOrder())
        m_Near.push_back(m_Charas[static_cast<std::size_t>(filing)]);
    return m_Near;
}

void cVolleyCharas::Added(cNpcObj& chara)
{
    if (!m_Taken) return;
    const std::int64_t order = m_NextOrder++;
    if (Standing(chara)) FileInGrid(chara, order);
}

void cVolleyCharas::Removed(const cNpcObj& chara)
{
    if (m_Stepping == &chara) m_Stepping = nullptr;
    if (!m_Taken) return;
    const auto filing = m_Filing.find(&chara);
    if (filing != m_Filing.end()) Unfile(static_cast<std::size_t>(filing->second));
}
