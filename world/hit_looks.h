#pragma once
// What the hit checks see of the objects: a look at the shots and at the
// characters as the group lists hold them, in the visiting order (group by
// group, each in list order), with the boxes and the parts each object
// takes; and the pairs a pass visits, with their places in that order. A
// look stays true while no flow runs; the passes look again after one.

#include <cstdint>
#include <vector>

#include "world/geometry.h"
#include "world/hit_follow_up_index.h"
#include "world/hit_grid.h"
#include "world/running_stage.h"
#include "world/sampled_check.h"
#include "world/shot_spots.h"

// The trigger of the flows a character starts when a shot meets it.
inline constexpr int kTriggerShotHit = 7;

// An object as the lists held it when the pass last looked. The entries of
// a look are in group order and, within a group, in list order, so that an
// entry's index is its place in the visiting order.
template <class T> struct LookEntry {
    T* object = nullptr;
    std::int32_t number = 0;
    std::int32_t group = 0;
};

// A pair to visit: indices of the two entries, and its place in the
// visiting order (first group, second group, first entry, second entry).
struct HitPair {
    std::uint64_t key = 0;
    int a = 0;
    int b = 0;
};
// The order of a heap of pairs with the first to visit on top.
inline bool VisitedAfter(const HitPair& x, const HitPair& y)
{
    return x.key > y.key;
}

// A pair's place in the visiting order: first group, second group, first
// entry, second entry.
inline std::uint64_t PairKey(int groupA, int groupB, int a, int b)
{
    return std::uint64_t(groupA & 7) << 61 | std::uint64_t(groupB & 7) << 58 |
           std::uint64_t(a & 0x1FFFFFFF) << 29 | std::uint64_t(b & 0x1FFFFFFF);
}

// The last look at the shots and at the characters, with the boxes and
// the parts each object takes, and the pairs of the pass in visiting order.
struct HitLooks {
    std::vector<LookEntry<cShotObj>> shots;
    // The boxes against characters and against shots (kEmptyBox: takes no part).
    std::vector<DRect> shotHit;
    std::vector<DRect> shotBox;
    std::vector<std::uint8_t> shotCollides; // with shots
    std::vector<std::int8_t> shotStrength;
    std::vector<int> shotGroup; // the group list each is in
    // Shots of no power, impact or item: a hit only starts the character's
    // hit flows.
    std::vector<std::uint8_t> shotHarmless;
    std::size_t harmless = 0;
    int groupStart[kGroupCount + 1] = {}; // each group's first entry
    std::size_t colliders = 0;            // the shots that collide with shots
    GridReach shotReach;                  // of the hit boxes
    GridReach bothReach;                  // of the two boxes of a shot taken together
    bool shotsCurrent = false;
    // The stage's counts when it looked at the shots (its set-up serial,
    // removed shots, entered shots, the list of changed shots it started)
    // and whether hits counted only on the screen: while they stand, the
    // same shots are in the same order, and a new look reads only those
    // the stage lists as changed.
    struct ShotsStamp {
        std::uint64_t setUp = 0;
        std::uint64_t removed = 0;
        std::uint64_t entered = 0;
        std::uint64_t changes = 0;
        bool onScreenOnly = false;
        bool operator==(const ShotsStamp&) const = default;
    };
    ShotsStamp shotsStamp;
    // Builds with assertions check now and then a look that read only the
    // changed shots against every shot.
    cSampledCheck shotCheck;
    // The last shots-against-shots pass cancelled none, with no shot gone
    // since its look, and every look since showed the same shots in the
    // same order with the same boxes, groups and strengths: a pass would
    // cancel none again.
    bool shotShotQuiet = false;

    std::vector<LookEntry<cCharaObj>> charas;
    std::vector<DRect> charaContact;      // box A
    std::vector<DRect> charaShotBox;      // box B
    std::vector<int> charaGroup;          // the group list each is in
    std::vector<std::uint8_t> charaMeets; // contacts
    std::vector<std::uint8_t> charaShot;  // shots
    // Of those that take shots, the ones whose hit flows may start, marked
    // while harmless shots are in the look (empty otherwise): no other
    // gains one until flows run, and the pass then takes them in again.
    std::vector<std::uint8_t> charaHitFlows;
    std::size_t hitFlows = 0;
    // The hit boxes with those of harmless shots left out (kEmptyBox).
    std::vector<DRect> shotHarmfulHit;
    bool charasCurrent = false;
    bool charasSame = false; // the same characters in the same places as the look before

    std::vector<HitPair> pairs;
    std::vector<HitPair> sorted;
    std::vector<int> chainHead; // per character, its first contact (none: -1)
    std::vector<int> chainNext; // per contact, the next of the same character
    std::vector<GridPair> found;
    // The shots whose boxes meet those of colliders in other groups, found
    // along with the first pass's pairs while they are few and kept while
    // the look at the shots stays.
    std::vector<GridPair> shotShot;
    bool shotShotCurrent = false;
    // The shots gone since the look, and the shots by spot for the third
    // pass when the pairs of shots are many.
    std::vector<std::uint8_t> shotGone;
    cShotSpots spots;
    std::vector<int> cancelled;
    // The characters by the left edges of their boxes A, each with the box,
    // index and group (those that take no part at an infinite left edge and
    // in group -1), so that the sweep reads one run of memory; kept from one
    // look to the next, when it is nearly in order already.
    struct SweepBox {
        DRect box;
        int index = 0;
        int group = 0;
    };
    std::vector<SweepBox> sweep;
    std::vector<SweepBox> sweepGroups[kGroupCount]; // those of each group, in that order
    cHitGrid grid;
    std::int64_t compared = 0;
    // The entries the looks read (whole, or again for objects that
    // changed), and the pairs the passes visited.
    std::int64_t looked = 0;
    std::int64_t visited = 0;
    // The grid's cells walked.
    std::int64_t walked = 0;

    // After a hit that ran flows: the pairs of the objects the flows added
    // or changed, later in the visiting order than that hit, as a heap
    // (the first on top), and the indexes that find them (hit_follow_up.h).
    std::vector<HitPair> later;
    cHitFollowUp followUp;
};

// The looks of the hit checks (one set, kept for its storage).
HitLooks& TheHitLooks();
// Another set for the cross-checks of builds with assertions, which take a
// whole look now and then to compare with the checks' own: kept for its
// storage too (a crowd's look is megabytes), and given back as if new.
HitLooks& LooksForACheck();

// Whether hits count only on the screen.
bool HitsOnScreenOnly();
// Present, not dying, and on the screen when hits count only there.
bool Hittable(const cCharaObj& c, bool onScreenOnly);

// A new look at the shots, or at the characters (which starts the list of
// characters changed since).
void LookAtShots(cRunningStage& stage, HitLooks& l);
void LookAtCharas(cRunningStage& stage, HitLooks& l);

// The look kept up with objects that came or changed since it was taken.
// A shot or character that came is entered after every entry, whatever its
// group: as each list only grows at its end, an entry index still gives
// the visiting order within a group. Each gives the entry's index.
int AppendShot(HitLooks& l, cShotObj& s);
int AppendChara(HitLooks& l, cCharaObj& c);
// Reads entry i again; whether its hit box differs from the one it held.
bool ReadShotAgain(HitLooks& l, std::size_t i);
// What reading a character's entry again showed: it may meet shots, or
// characters, that it did not meet before (it came into play, moved, lost
// its invincibility, or a hit can start its flows now).
struct CharaChange {
    bool shots = false;
    bool contacts = false;
};
CharaChange ReadCharaAgain(HitLooks& l, std::size_t i);
// Flows ran: what the lists hold may have changed.
void LookAgain(cRunningStage& stage, HitLooks& l);

// Whether the object of an entry is still in the lists.
bool Alive(const LookEntry<cShotObj>& e);
bool Alive(const LookEntry<cCharaObj>& e);

// The index of an object in the last look: the place the look gave it,
// when it holds the object (an object is entered once); else by a walk.
template <class T> int FindEntry(const std::vector<LookEntry<T>>& entries, const T* object)
{
    const auto at = static_cast<std::size_t>(object->m_LookIndex);
    if (at < entries.size() && entries[at].object == object) return static_cast<int>(at);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        if (entries[static_cast<std::size_t>(i)].object == object) return i;
    return -1;
}

// Sorts pairs into the visiting order.
void SortByKey(std::vector<HitPair>& pairs);
// The first pair after a place in the visiting order.
std::size_t PairAfter(const HitLooks& l, std::uint64_t key);
