#pragma once
// The shot step's searches for the character of a group nearest to a shot
// (the aimed and homing kinds) at the cost of what they find: while a
// cShotStepPlaces lives on a thread, the search of a group reads an index
// of the places of the group's candidates, made at the group's first search
// in the step, instead of walking the whole group for every shot.
//
// The index finds what the walk (NearestCharaToMe) finds: the candidate at
// the least SearchDistance between screen-box centres, the first in the
// group's order on a tie, none at kSearchReach or farther, those on screen
// before those off it where the stage searches both. It stands for the
// groups as they were when it was made, which a pass of the shot step
// (StepShotList, where one lives) keeps: nothing in it enters, removes or
// changes a character, but a sword's step refreshes its owner's screen
// box, and says so (NoteScreenBoxRefreshed).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class cCharaObj;
class cGameObj;

// The places of one class of a group's candidates (those on screen, or
// those off it) in a tree of boxes, searched from the nearest box out.
class cPlaceTree {
public:
    bool Made() const { return m_Made; }
    // Reads the group's slots: counts a step for each slot and for each
    // entry placed at each level of the tree.
    void Make(std::span<cCharaObj* const> slots, bool onScreen);
    void Drop();
    // The slot of the nearest candidate to (x, y), or -1; counts a step for
    // each box and entry it reads.
    std::int32_t Nearest(std::span<cCharaObj* const> slots, double x, double y) const;
    // A candidate's screen box may have moved: if it did, it is read where
    // it stands from now on, apart from the tree (which is made anew at
    // the next search once kMovedUpTo have moved).
    void Refreshed(const cCharaObj& chara);

private:
    static constexpr std::size_t kLeafEntries = 8;
    static constexpr std::size_t kMovedUpTo = 32;

    struct Entry {
        double x;
        double y;
        std::int32_t slot;
        bool moved;
    };
    // A run of the entries, the box of their centres and their least slot;
    // a node with more than kLeafEntries splits them at the median of its
    // box's longer side into two nodes.
    struct Node {
        double left;
        double right;
        double top;
        double bottom;
        std::int32_t firstSlot;
        std::uint32_t begin;
        std::uint32_t end;
        std::int32_t lower;
        std::int32_t upper;
    };
    struct Best;

    // The distance from (x, y) to a node's box: no entry of it is nearer.
    static double GapTo(const Node& node, double x, double y);
    std::int32_t Split(std::uint32_t begin, std::uint32_t end, std::int64_t& steps);
    void Visit(std::int32_t node, double x, double y, Best& best, std::int64_t& steps) const;

    std::vector<Entry> m_Entries;
    std::vector<Node> m_Nodes;         // the root first
    std::vector<std::int32_t> m_Of;    // by slot: its entry, or -1
    std::vector<std::int32_t> m_Moved; // slots of the candidates read where they stand
    bool m_Made = false;
};

class cShotStepPlaces {
public:
    cShotStepPlaces();
    ~cShotStepPlaces();
    cShotStepPlaces(const cShotStepPlaces&) = delete;
    cShotStepPlaces& operator=(const cShotStepPlaces&) = delete;

    // The nearest of a group (0 to 7) of the running stage to (x, y).
    cCharaObj* Nearest(int group, double x, double y);
    void Refreshed(const cCharaObj& chara);

private:
    static constexpr std::size_t kGroups = 8;
    // By group, then off screen (0) and on screen (1); made at the first
    // search, so that a step without one costs nothing.
    using Trees = std::array<std::array<cPlaceTree, 2>, kGroups>;
    std::unique_ptr<Trees> m_Trees;
    cShotStepPlaces* m_Outer;
};

// The character of a group (0 to 7) of the running stage nearest to an
// object, as NearestCharaToMe finds it: through the index of the
// cShotStepPlaces that lives on the thread, if any and the group is long.
cCharaObj* NearestInGroup(const cGameObj& me, int group);

// A character's screen box was refreshed: the index, if any, reads it anew.
void NoteScreenBoxRefreshed(const cCharaObj& chara);
