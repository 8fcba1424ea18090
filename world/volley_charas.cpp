/*
 * Files the stage's standing characters by the spot of their box, so a volley asks only the spots
 * meeting its rectangle, in list order when it must. Nothing is filed until a volley takes the
 * characters (ByPlace), and Drop clears it all. A filing is one index into four parallel vectors;
 * a leaving character nulls its slot. In a walk, Reached marks who may move, and Open files them
 * again before the volley asks.
 */
#include "world/volley_charas.h"

#include <algorithm>

void cVolleyCharas::Open()
{
    m_Open = true;
    // Outside a walk each volley counts from zero; within one, m_Walked runs on over the walk's
    // volleys, so their sum reaches the taking point (past twice the characters).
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
    // Within a walk what was taken stays for the next volley; EndWalk drops it.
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
    // Untaken, nothing is filed, so nothing needs filing again.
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
    m_Filing.Reset(m_Filing.size());
    m_Spots.clear();
    m_Reached.clear();
}

bool cVolleyCharas::File(cNpcObj& chara, std::int64_t order)
{
    const auto [s, added] = m_Spots.Enter(chara.Box());
    SpotCharas& spot = m_Spots[s].info;
    const int filing = static_cast<int>(m_Charas.size());
    // Example: the spot's first is filing 3 with order 7 and filing 5 comes with order 4; 4 < 7,
    // so first becomes 5. A first of -1 stays unknown until FirstOnSpot finds it.
    if (added || (spot.first >= 0 && order < m_Order[static_cast<std::size_t>(spot.first)]))
        spot.first = filing;
    *m_Filing.Insert(&chara).first = {&chara, filing};
    m_Charas.push_back(&chara);
    m_Order.push_back(order);
    m_SpotOf.push_back(s);
    m_NextOnSpot.push_back(spot.head);
    spot.head = filing;
    ++spot.count;
    return added;
}

void cVolleyCharas::FileInGrid(cNpcObj& chara, std::int64_t order)
{
    // Enter adds a new spot last, at size - 1; older spots are already in the grid.
    if (File(chara, order)) m_Grid.File(m_Spots.size() - 1, m_Spots[m_Spots.size() - 1].box);
}

// The character leaves its spot; an empty spot is gone (the grid and the
// spot's chain drop what is left of them when a walk passes).
void cVolleyCharas::Unfile(std::size_t filing)
{
    m_Filing.Erase(*m_Filing.Find(m_Charas[filing]));
    // Nulled, not erased, so other filings keep their indexes; OnSpot unlinks the slot from its
    // chain when it next passes.
    m_Charas[filing] = nullptr;
    const int s = m_SpotOf[filing];
    SpotCharas& spot = m_Spots[s].info;
    if (spot.first == static_cast<int>(filing)) spot.first = -1;
    if (--spot.count == 0) m_Spots.Close(s);
}

// The characters reached since the last volley may have moved or died:
// each is filed again where it stands, or no more. The last one reached
// may still be stepping (this volley is its own) and is looked at again
// at the next volley too.
void cVolleyCharas::FileReachedAgain()
{
    if (m_Reached.empty()) return;
    CountObjectSteps(std::ssize(m_Reached));
    for (const cNpcObj* reached : m_Reached) {
        const Filing* filing = m_Filing.Find(reached);
        if (!filing) continue;
        const auto old = static_cast<std::size_t>(filing->filing);
        cNpcObj* chara = m_Charas[old];
        const bool stays = Standing(*chara);
        if (stays && SameBits(chara->Box(), m_Spots[m_SpotOf[old]].box)) continue;
        // The character is filed again with its old order, keeping its list place.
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
    int& first = m_Spots[spot].info.first;
    // An unknown first is found by walking the spot's chain once, and kept until that filing
    // leaves.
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
    // A character added after the take gets the next order, behind every filed one; an absent or
    // dying one only uses up an order.
    const std::int64_t order = m_NextOrder++;
    if (Standing(chara)) FileInGrid(chara, order);
}

void cVolleyCharas::Removed(const cNpcObj& chara)
{
    if (m_Stepping == &chara) m_Stepping = nullptr;
    if (!m_Taken) return;
    if (const Filing* filing = m_Filing.Find(&chara))
        Unfile(static_cast<std::size_t>(filing->filing));
}
