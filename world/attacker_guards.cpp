#include "world/attacker_guards.h"

#include <algorithm>

cAttackerGuards::cAttackerGuards(const cAttackerGuards& other)
    : m_Running(other.m_Running ? std::make_unique<Running>(*other.m_Running) : nullptr)
{
}

cAttackerGuards& cAttackerGuards::operator=(const cAttackerGuards& other)
{
    if (this != &other) *this = cAttackerGuards(other);
    return *this;
}

cAttackerGuards::~cAttackerGuards() = default;

void cAttackerGuards::Add(std::int32_t attackerNo, std::int32_t steps)
{
    if (!m_Running) m_Running = std::make_unique<Running>();
    Running& r = *m_Running;
    const Guard guard{attackerNo, r.countDowns + std::max(steps, 1)};
    // A guard that ends before the last one (a shorter guard than those
    // before it) goes to its place.
    if (r.byEnd.empty() || r.byEnd.back().endsAt <= guard.endsAt) {
        r.byEnd.push_back(guard);
    } else {
        const auto at = std::upper_bound(
            r.byEnd.begin() + static_cast<std::ptrdiff_t>(r.first), r.byEnd.end(), guard,
            [](const Guard& a, const Guard& b) { return a.endsAt < b.endsAt; });
        r.byEnd.insert(at, guard);
    }
    const auto [slot, added] = r.attackers.Insert(attackerNo);
    if (added)
        *slot = {attackerNo, 1};
    else
        ++slot->guards;
}

void cAttackerGuards::EndDue()
{
    Running& r = *m_Running;
    ++r.countDowns;
    std::size_t first = r.first;
    for (; first < r.byEnd.size() && r.byEnd[first].endsAt <= r.countDowns; ++first) {
        Attacker* attacker = r.attackers.Find(r.byEnd[first].attackerNo);
        if (attacker->guards == 1)
            r.attackers.Erase(*attacker);
        else
            --attacker->guards;
    }
    if (first == r.byEnd.size()) {
        // Each ended guard left the table already.
        r.byEnd.clear();
        r.first = 0;
        r.countDowns = 0;
        return;
    }
    // The ended ones are dropped once they are as many as those running:
    // each guard is moved at most once for each guard that ended.
    if (2 * first >= r.byEnd.size()) {
        r.byEnd.erase(r.byEnd.begin(), r.byEnd.begin() + static_cast<std::ptrdiff_t>(first));
        first = 0;
    }
    r.first = first;
}

void cAttackerGuards::clear()
{
    m_Running.reset();
}
