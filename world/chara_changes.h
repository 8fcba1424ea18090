#pragma once
// The characters that may have changed what the hit checks read of them
// while the checks ran: entered, moved, made invincible or not, or whose
// flows fired, ran or changed (a flow that a hit may start can have come
// free). The checks listen only while they run; what changes between one
// check and the next they read again whole.

#include "world/change_list.h"
#include "world/chara_obj.h"
#include "world/world_bounds.h"

class cCharaChanges : public cChangeList<cCharaObj, &cCharaObj::m_ChangeMark, 2 * kMaxCharas> {
public:
    // Lists the character while the checks listen.
    void Note(cCharaObj& chara)
    {
        if (m_Listening) cChangeList::Note(chara);
    }
    void Listen(bool on) { m_Listening = on; }

private:
    bool m_Listening = false;
};
