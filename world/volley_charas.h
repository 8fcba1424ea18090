#pragma once
// Computer characters of the running stage (all of them, or the solid
// ones) by where their boxes lie, for the length of one summon volley. Nothing moves while a volley lays
// its blocks or places its characters, so each new object can be tested
// against the characters near it instead of against every one. A volley
// walks the list while that is cheaper: once its walks have looked at
// twice as many characters as the list holds, the characters are taken,
// in list order, and asked by place from then on; one the volley adds
// joins them, one it takes back leaves them. So a volley costs at most a
// few times what the cheaper way would.

#include <cstdint>
#include <list>
#include <vector>

#include "world/chain_grid.h"
#include "world/geometry.h"
#include "world/npc_obj.h"

class cVolleyCharas {
public:
    // A volley begins and ends (volleys do not nest: no flow runs in one).
    void Open();
    void Close();
    // Calls test(chara) for the characters in order until it answers true,
    // and answers whether one did. The characters are the stage's list or
    // its list of solid characters, the same one through a volley. Within
    // a volley the characters whose boxes miss the rectangle (inclusive on
    // every side) may be passed over: test must answer false for them.
    template <class Charas, class Test>
    bool AnyOf(Charas& charas, const DRect& rect, Test&& test);
    // The stage added a character to the characters asked, or takes one out.
    void Added(cNpcObj& chara);
    void Removed(const cNpcObj& chara);
    // The characters looked at since the volley began (its work).
    std::int64_t Looked() const { return m_Looked; }

private:
    template <class Charas> bool ByPlace(Charas& charas);
    static cNpcObj& CharaOf(cNpcObj& chara) { return chara; }
    static cNpcObj& CharaOf(cNpcObj* chara) { return *chara; }
    void File(cNpcObj& chara);
    // The characters whose boxes meet the rectangle, in list order.
    const std::vector<cNpcObj*>& Near(const DRect& rect);

    bool m_Open = false;
    bool m_Taken = false;
    std::size_t m_Walked = 0;
    std::int64_t m_Looked = 0;
    std::vector<cNpcObj*> m_Charas; // in list order; null: left
    std::vector<DRect> m_Boxes;
    cChainGrid m_Grid;
    std::vector<int> m_Found;
    std::vector<cNpcObj*> m_Near;
};

// Opens a volley for its lifetime.
class cVolleyScope {
public:
    explicit cVolleyScope(cVolleyCharas& volley) : m_Volley(volley) { m_Volley.Open(); }
    ~cVolleyScope() { m_Volley.Close(); }
    cVolleyScope(const cVolleyScope&) = delete;
    cVolleyScope& operator=(const cVolleyScope&) = delete;

private:
    cVolleyCharas& m_Volley;
};

template <class Charas> bool cVolleyCharas::ByPlace(Charas& charas)
{
    if (!m_Open || m_Taken || m_Walked <= 2 * charas.size()) return m_Taken;
    m_Taken = true;
    m_Charas.clear();
    m_Boxes.clear();
    for (auto& chara : charas)
        File(CharaOf(chara));
    m_Grid.Shape(m_Boxes);
    for (std::size_t i = 0; i < m_Boxes.size(); ++i)
        m_Grid.File(static_cast<int>(i), m_Boxes[i]);
    return true;
}

template <class Charas, class Test>
bool cVolleyCharas::AnyOf(Charas& charas, const DRect& rect, Test&& test)
{
    if (ByPlace(charas)) {
        for (cNpcObj* chara : Near(rect))
            if (test(*chara)) return true;
        return false;
    }
    std::size_t looked = 0;
    bool found = false;
    for (auto& each : charas) {
        ++looked;
        if (test(CharaOf(each))) {
            found = true;
            break;
        }
    }
    if (m_Open) {
        m_Walked += looked;
        m_Looked += static_cast<std::int64_t>(looked);
    }
    return found;
}
