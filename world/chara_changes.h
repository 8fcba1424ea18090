#pragma once
// The characters that may have changed what the hit checks read of them
// while the checks ran: entered, moved, made invincible or not, or whose
// flows fired, ran or changed (a flow that a hit may start can have come
// free). The checks listen only while they run; what changes between one
// check and the next they read again whole, so that the world step's own
// moves need not be noted.

#include "world/change_list.h"
#include "world/chara_obj.h"
#include "world/world_bounds.h"

class cCharaChanges : public cChangeList<cCharaObj, &cCharaObj::m_ChangeMark, 2 * kMaxCharas> {
public:
    // The list that the running checks listen with, or none.
    static cCharaChanges* Heard() { return s_Heard; }
    // The checks listen with this list from Listen(true) to Listen(false).
    void Listen(bool on)
    {
        if (on)
            s_Heard = this;
        else if (s_Heard == this)
            s_Heard = nullptr;
    }

private:
    static inline cCharaChanges* s_Heard = nullptr;
};

// The character changed something the hit checks read of it, while they
// may be running: one test while none run (the flows and moves of the
// world step).
inline void NoteHitChange(cCharaObj& chara)
{
    if (cCharaChanges* const heard = cCharaChanges::Heard()) heard->Note(chara);
}
