#pragma once
// The computer characters of the running stage by where their boxes lie,
// for the length of one summon volley. Nothing moves while a volley lays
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
    // Calls test(chara) for the characters of the list (the stage's) in
    // order until it answers true, and answers whether one did. Within a
    // volley the characters whose boxes miss the rectangle (inclusive on
    // every side) may be passed over: test must answer false for them.
    template <class Test> bool AnyOf(std::list<cNpcObj>& charas, const DRect& rect, Test&& test);
    // The stage added a character to its list, or takes one out.
    void Added(cNpcObj& chara);
    void Removed(const cNpcObj& chara);
    // The characters looked at since the volley began (its work).
    std::int64_t Looked() const { return m_Looked; }

private:
    bool ByPlace(std::list<cNpcObj>& charas);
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

template <class Test>
bool cVolleyCharas::AnyOf(std::list<cNpcObj>& charas, const DRect& rect, Test&& test)
{
    if (ByPlace(charas)) {
        for (cNpcObj* chara : Near(rect))
            if (test(*chara)) return true;
        return false;
    }
    std::size_t looked = 0;
    bool found = false;
    for (cNpcObj& chara : charas) {
        ++looked;
        if (test(chara)) {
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
