#pragma once
// What a pass of the hit checks keeps to go on after a hit that ran flows
// without looking at the whole crowd again: indexes of the boxes of the
// look's entries (the shots' hit boxes, the characters' shot boxes and
// their contact boxes), each made when first asked during the pass and
// then kept up as entries come or change, so that the pairs of an entry
// that came or changed cost the entries near it.
//
// An entry filed again after a change stays filed where it was too: the
// asker tests the box the entry holds now, and each entry is given once a
// question.

#include <cstdint>
#include <span>
#include <vector>

#include "world/chain_grid.h"
#include "world/geometry.h"

class cFollowUpIndex {
public:
    bool Made() const { return m_Made; }
    // Made for the entries' boxes, with entry i filed when take(i).
    template <class Take> void Make(std::span<const DRect> boxes, Take&& take);
    // Files entry i with its box, once made.
    void File(int i, const DRect& box)
    {
        if (m_Made && HoldsPoints(box)) m_Grid.File(i, box);
    }
    // Calls keep(i) for each entry filed in the cells the box meets, once
    // each; an entry for which it answers false (it has left) is filed
    // there no more.
    template <class Keep> void Ask(const DRect& box, Keep&& keep);
    // Not made: the next question makes it anew.
    void Forget() { m_Made = false; }
    // The filed entries given to askers since it was made (the work).
    std::int64_t Given() const { return m_Given; }

private:
    cChainGrid m_Grid;
    bool m_Made = false;
    std::vector<DRect> m_Shape;
    // Per entry, the last question that gave it.
    std::vector<std::uint32_t> m_AskedBy;
    std::uint32_t m_Question = 0;
    std::int64_t m_Given = 0;
};

template <class Take> void cFollowUpIndex::Make(std::span<const DRect> boxes, Take&& take)
{
    m_Shape.clear();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (take(i) && HoldsPoints(boxes[i])) m_Shape.push_back(boxes[i]);
    m_Grid.Shape(m_Shape);
    m_Made = true;
    m_Given = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (take(i)) File(static_cast<int>(i), boxes[i]);
}

template <class Keep> void cFollowUpIndex::Ask(const DRect& box, Keep&& keep)
{
    if (!m_Made || !HoldsPoints(box)) return;
    if (++m_Question == 0) {
        m_AskedBy.assign(m_AskedBy.size(), 0);
        m_Question = 1;
    }
    m_Grid.Walk(box, [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        if (at >= m_AskedBy.size()) m_AskedBy.resize(at + 1, 0);
        if (m_AskedBy[at] == m_Question) return cChainGrid::Step::Next;
        m_AskedBy[at] = m_Question;
        ++m_Given;
        return keep(i) ? cChainGrid::Step::Next : cChainGrid::Step::Drop;
    });
}

// The indexes of a pass, and the entries whose pairs a follow-up asks for.
struct cHitFollowUp {
    cFollowUpIndex shots;      // the shots' hit boxes
    cFollowUpIndex charaShots; // the characters' shot boxes
    cFollowUpIndex contacts;   // the characters' contact boxes
    std::vector<int> shotsToAsk;
    std::vector<int> charasToAsk;

    // A new look: every index is made anew when asked.
    void Forget()
    {
        shots.Forget();
        charaShots.Forget();
        contacts.Forget();
    }
};
