#pragma once
// What a character's events ask of its flow list, kept as the list and its
// runs change, so that an event costs the flows it finds instead of the
// whole list: for each trigger the flows that could start now (idle: not
// running, paused, stopped for good or fired in this sub-step), and for
// each flow ID the flows that carry it. Both are sets of positions in the
// list, each a bit per position with a summary bit per word of them, so
// that the next position of a set is found in a few word reads however
// long the list is (up to kMaxCharaFlows). The sets take the room of the
// list as it is: they grow with it, and give their words back once it
// needs a quarter of them or fewer, so that a list going to and fro about
// one length is not resized each time.
//
// Positions are the list's own: a copy of a character holds a valid index
// of its copied list. After the list changes shape from a position on,
// Rebuild reads it again from there; after a run's state changes,
// NoteRun.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/recycled_blocks.h"

class cEdFlow;
class cFlowRun;

class cFlowIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Reads the positions from `from` on again from the runs (run i runs
    // flow i; both lists as long). From 0 it starts anew.
    void Rebuild(std::span<const cFlowRun> runs, std::size_t from);
    // Reads the positions [from, to) again, the list keeping its length.
    void Refresh(std::span<const cFlowRun> runs, std::size_t from, std::size_t to);
    // A run's state changed: whether it is idle, at its own position.
    void NoteRun(const cFlowRun& run);
    // Empties the index (the list was emptied).
    void Clear();

    // Whether a flow of the trigger could start now: one test.
    bool AnyIdle(int trigger) const
    {
        return trigger >= 0 && trigger < 32 && (m_IdleTriggers >> trigger & 1u) != 0;
    }
    // The first idle flow of the trigger at or after `from`, or kNone.
    std::size_t NextIdle(int trigger, std::size_t from) const;
    // The first flow of the ID (non-zero) at or after `from`, or kNone.
    std::size_t NextWithId(int id, std::size_t from) const;

    // The positions the index covers.
    std::size_t Size() const { return m_Positions; }
    // Whether it holds what an index built anew from the runs holds.
    bool Matches(std::span<const cFlowRun> runs) const;

private:
    // The key of a trigger's idle set and of an ID's set; -1 none.
    static int IdleKey(const cFlowRun& run);
    static int IdKey(const cFlowRun& run);

    // The set of a key: its bits' place in m_Bits, or -1.
    std::ptrdiff_t Find(int key) const;
    std::ptrdiff_t FindOrAdd(int key);
    void Put(std::ptrdiff_t set, std::size_t position, bool on);
    std::size_t Next(std::ptrdiff_t set, std::size_t from) const;
    bool Empty(std::ptrdiff_t set) const;
    // Clears every set from `from` on and makes room for `positions`.
    void Truncate(std::size_t from, std::size_t positions);
    // Gives each set room for `words` words of positions.
    void Resize(std::uint32_t words);
    // Clears positions [from, to) of every set.
    void ClearRange(std::size_t from, std::size_t to);
    void Enter(const cFlowRun& run, std::size_t position);
    // The triggers with idle flows, read again from their sets.
    void Summarize();

    using Words = std::vector<std::uint64_t, RecyclingAllocator<std::uint64_t>>;
    using Keys = std::vector<std::int16_t, RecyclingAllocator<std::int16_t>>;
    // Bit t: the idle set of trigger t holds a flow.
    std::uint32_t m_IdleTriggers = 0;
    std::uint32_t m_Positions = 0;
    std::uint32_t m_Words = 0;   // words of positions in each set
    std::uint32_t m_Summary = 0; // summary words in each set, before them
    Keys m_Keys;                 // ascending; the sets in the same order
    Words m_Bits;
};
