#pragma once
// The shots of the shots-against-shots check, gathered so that a shot meets
// the shots of a higher group at a cost that does not grow with the crowd
// it stands in. Shots of one group, one kind (colliding with shots at one
// strength, or not colliding) and one box stand on one spot
// (world/box_spots.h); each kind of a group files its spots in a grid of
// its own. A shot p then meets group k by the check's rules: the colliding
// shots of p's strength or weaker whose boxes meet p's (for a p that does
// not collide, every colliding one) are cancelled, a whole spot at a time,
// and leave the grids; p is cancelled itself when a shot that does not
// collide, or one of its strength or stronger, meets it, which one spot
// tells. What p does with group k does not depend on the order of k's
// shots, only on which of them are left, so a shot costs the spots near it
// and what it cancels. A shot whose spot met group k before, while no shot
// of k has left since, is answered from that meeting: it cancels nothing,
// and is cancelled as the shots left after that meeting say.
//
// Boxes are inclusive on every side; a box that holds no point (kEmptyBox,
// or one with a NaN edge) takes no part.

#include <cstdint>
#include <span>
#include <vector>

#include "world/box_spots.h"
#include "world/chain_grid.h"
#include "world/geometry.h"

class cShotSpots {
public:
    static constexpr int kGroups = 8;

    // The shots of a look: for shot i its box, its group (0 to 7), whether
    // it collides with shots, its strength, and whether it has left already.
    struct Shots {
        const std::vector<DRect>* boxes = nullptr;
        const std::vector<int>* groups = nullptr;
        const std::vector<std::uint8_t>* collides = nullptr;
        const std::vector<std::int8_t>* strengths = nullptr;
        const std::vector<std::uint8_t>* gone = nullptr;
    };
    void Build(const Shots& shots);
    // Shot p (taking part, not cancelled) meets the shots of group k: those
    // it cancels are appended to `cancelled` in ascending order and leave;
    // true when p is cancelled too.
    bool Meet(int p, int k, std::vector<int>& cancelled);
    // Whether group k has shots left that take part.
    bool Holds(int k) const;
    // The boxes compared with a meeting shot's since Build (the work).
    std::int64_t Compared() const { return m_Compared; }

private:
    // One kind of shot of a group; its spots are filed in the grid of the
    // same index.
    struct Kind {
        int group = 0;
        bool collides = false;
        int strength = 0;
        int spots = 0; // spots left
        DRect bounds;
    };
    // The shots on a spot.
    struct OnSpot {
        int first = 0; // in m_SpotShots, ascending
        int count = 0; // 0: cancelled
    };
    // The last meeting of a spot with a group: valid while the group's
    // count of departures is the same.
    struct Memo {
        std::int64_t departures = -1;
        bool due = false;
    };

    int KindOf(int group, bool collides, int strength);
    void FileKinds();
    void FileKind(int kind, std::span<const int> spots);
    // Calls visit(spot) for each spot left of a kind that meets the box,
    // until it answers true; true when one did.
    template <class Visit> bool Walk(int kind, const DRect& box, Visit&& visit);
    bool Cancel(int kind, const DRect& box, std::vector<int>& cancelled);
    bool Any(int kind, const DRect& box);

    std::vector<Kind> m_Kinds;
    std::vector<int> m_KindIndex; // by group and kind key; -1 none
    // Per group: its colliding kinds by ascending strength, and the kind
    // that does not collide (-1 none).
    std::vector<int> m_Colliding[kGroups];
    int m_Plain[kGroups] = {};
    std::int64_t m_Departures[kGroups] = {};

    cBoxSpots<OnSpot> m_Spots; // their kinds are those of m_Kinds
    std::vector<int> m_SpotOf; // per shot; -1 takes no part
    std::vector<int> m_SpotShots;
    std::vector<Memo> m_Memos; // per spot and group

    std::vector<cChainGrid> m_Grids; // per kind (kept for their storage)
    std::vector<int> m_Order;        // scratch: spots by kind
    std::vector<DRect> m_Boxes;      // scratch: a kind's boxes
    std::int64_t m_Compared = 0;
};
