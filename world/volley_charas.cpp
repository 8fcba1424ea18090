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
    m_Boxes.clear();
    m_Order.clear();
    m_Filing.clear();
    m_Reached.clear();
}

void cVolleyCharas::File(cNpcObj& chara, std::int64_t order)
{
    m_Filing[&chara] = static_cast<int>(m_Charas.size());
    m_Charas.push_back(&chara);
    m_Boxes.push_back(chara.Box());
    m_Order.push_back(order);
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
        const DRect box = chara->Box();
        const bool stays = Standing(*chara);
        if (stays && box == m_Boxes[old]) continue;
        m_Charas[old] = nullptr;
        m_Filing.erase(filing);
        if (!stays) continue;
        m_Grid.File(static_cast<int>(m_Charas.size()), box);
        File(*chara, m_Order[old]);
    }
    m_Reached.clear();
    if (m_Stepping) m_Reached.push_back(m_Stepping);
}

const std::vector<cNpcObj*>& cVolleyCharas::Near(const DRect& rect)
{
    m_Found.clear();
    m_Grid.Walk(rect, [&](int i) {
        if (!m_Charas[static_cast<std::size_t>(i)]) return cChainGrid::Step::Drop;
        ++m_Looked;
        if (m_Boxes[static_cast<std::size_t>(i)].Intersects(rect)) m_Found.push_back(i);
        return cChainGrid::Step::Next;
    });
    std::sort(m_Found.begin(), m_Found.end(), [&](int a, int b) {
        return m_Order[static_cast<std::size_t>(a)] < m_Order[static_cast<std::size_t>(b)];
    });
    m_Near.clear();
    for (int i : m_Found)
        m_Near.push_back(m_Charas[static_cast<std::size_t>(i)]);
    return m_Near;
}

void cVolleyCharas::Added(cNpcObj& chara)
{
    if (!m_Taken) return;
    const std::int64_t order = m_NextOrder++;
    if (!Standing(chara)) return;
    m_Grid.File(static_cast<int>(m_Charas.size()), chara.Box());
    File(chara, order);
}

void cVolleyCharas::Removed(const cNpcObj& chara)
{
    if (m_Stepping == &chara) m_Stepping = nullptr;
    if (!m_Taken) return;
    const auto filing = m_Filing.find(&chara);
    if (filing == m_Filing.end()) return;
    m_Charas[static_cast<std::size_t>(filing->second)] = nullptr;
    m_Filing.erase(filing);
}
