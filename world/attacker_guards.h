#pragma once
// A character's guards against single attackers: after a contact hit, the
// attacker that hit cannot hit it again until its guard ends, counted down
// once a sub-step. In a crowd pressed against a crowd a character holds a
// guard against each of the others and every pair asks; so a test is one
// lookup in a hash table of the attackers guarded against
// (world/open_table.h), and a count-down reaches only the guards that end
// in it: they are kept in the order they end (a character's guards all
// last as long, so that is the order they came). A character never hit
// holds no memory for them, and the sub-step's pass over the characters
// reads one pointer of each.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "world/number_index.h"
#include "world/open_table.h"

class cAttackerGuards {
public:
    cAttackerGuards() = default;
    cAttackerGuards(const cAttackerGuards& other);
    cAttackerGuards(cAttackerGuards&&) noexcept = default;
    cAttackerGuards& operator=(const cAttackerGuards& other);
    cAttackerGuards& operator=(cAttackerGuards&&) noexcept = default;
    ~cAttackerGuards();

    // Guards against the attacker until `steps` count-downs have passed
    // (at least one), beside any guard against it already.
    void Add(std::int32_t attackerNo, std::int32_t steps);
    // A sub-step has passed.
    void CountDown()
    {
        if (!empty()) EndDue();
    }
    // Whether a guard against the attacker runs.
    bool Guards(std::int32_t attackerNo) const
    {
        return !empty() && m_Running->attackers.Find(attackerNo) != nullptr;
    }
    // The guards running.
    std::size_t size() const { return m_Running ? m_Running->byEnd.size() - m_Running->first : 0; }
    bool empty() const { return !m_Running || m_Running->byEnd.empty(); }
    void clear();

private:
    struct Guard {
        std::int32_t attackerNo = 0;
        std::int64_t endsAt = 0; // the count-down it ends with
    };
    // The guards running against one attacker; none: a free slot.
    struct Attacker {
        std::int32_t number = 0;
        std::int32_t guards = 0;
    };
    struct Layout {
        using Slot = Attacker;
        using Key = std::int32_t;
        static bool Free(const Slot& slot) { return slot.guards == 0; }
        static bool Holds(const Slot& slot, Key number) { return slot.number == number; }
        static std::size_t Home(Key number, unsigned bits) { return NumberHome(number, bits); }
        static std::size_t HomeOf(const Slot& slot, unsigned bits)
        {
            return NumberHome(slot.number, bits);
        }
    };
    struct Running {
        // In the order they end, those that end together in the order they
        // came; those before `first` have ended. Empty when none runs.
        std::vector<Guard> byEnd;
        std::size_t first = 0;
        std::int64_t countDowns = 0; // since none ran
        cOpenTable<Layout> attackers;
    };

    // Counts down and ends the guards due.
    void EndDue();

    std::unique_ptr<Running> m_Running; // made with the first guard
};
