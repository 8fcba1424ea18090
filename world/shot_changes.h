#pragma once
// The shots whose boxes, hit rectangles or screen marks changed since the
// hit checks last looked at them, each listed once, so that a new look
// costs what the changed shots cost and not what the whole crowd does.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "world/shot_obj.h"
#include "world/world_bounds.h"

class cShotChanges {
public:
    // The most shots listed: past it the list stops, and the next look
    // walks every shot.
    static constexpr std::size_t kMaxListed = kMaxShots / 4;

    // A shot in play changed: it is listed unless it already is.
    void Note(cShotObj& shot)
    {
        if (shot.m_ChangeMark == m_Mark) return;
        shot.m_ChangeMark = m_Mark;
        if (m_Shots.size() < kMaxListed)
            m_Shots.push_back(&shot);
        else
            m_Overflowed = true;
    }
    // Whether the list holds every shot that changed since Restart.
    bool Complete() const { return !m_Overflowed; }
    // The shots listed since Restart. A shot removed since stays listed:
    // read them only while none was removed.
    std::span<cShotObj* const> Listed() const { return m_Shots; }
    // The list's serial: a look that restarted it knows by this that no
    // other took its changes since.
    std::uint64_t Mark() const { return m_Mark; }
    // A new list, as the checks look again. No shot is marked for it yet.
    void Restart()
    {
        m_Shots.clear();
        m_Overflowed = false;
        ++m_Mark;
    }

private:
    std::vector<cShotObj*> m_Shots;
    std::uint64_t m_Mark = 1;
    bool m_Overflowed = false;
};
