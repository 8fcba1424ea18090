#include "world/volley_charas.h"

#include <algorithm>

namespace {

DRect BoxOf(const cNpcObj& c)
{
    return {c.m_X, c.m_Y, c.m_Right, c.m_Bottom};
}

} // namespace

void cVolleyCharas::Open()
{
    m_Open = true;
    m_Taken = false;
    m_Walked = 0;
    m_Looked = 0;
}

void cVolleyCharas::Close()
{
    m_Open = false;
    m_Taken = false;
    m_Charas.clear();
}

void cVolleyCharas::File(cNpcObj& chara)
{
    m_Charas.push_back(&chara);
    m_Boxes.push_back(BoxOf(chara));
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
    std::sort(m_Found.begin(), m_Found.end());
    m_Near.clear();
    for (int i : m_Found)
        m_Near.push_back(m_Charas[static_cast<std::size_t>(i)]);
    return m_Near;
}

void cVolleyCharas::Added(cNpcObj& chara)
{
    if (!m_Taken) return;
    m_Grid.File(static_cast<int>(m_Charas.size()), BoxOf(chara));
    File(chara);
}

void cVolleyCharas::Removed(const cNpcObj& chara)
{
    if (!m_Taken) return;
    // Mostly the one just added, whose place turned out blocked.
    for (std::size_t i = m_Charas.size(); i-- > 0;)
        if (m_Charas[i] == &chara) {
            m_Charas[i] = nullptr;
            return;
        }
}
