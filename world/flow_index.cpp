/*
 * Keeps sorted bitsets of positions in a list of flow runs, so NextIdle and NextWithId can find
 * the next match without walking the list. Each trigger has a set holding its idle runs, and each
 * nonzero flow ID has a set holding every run with that ID. All sets share one vector: each set
 * takes m_Summary summary words, whose bits mark its nonzero bit words, then m_Words bit words, in
 * the order of m_Keys. Rebuild and Refresh enter a range of runs again, and NoteRun flips one
 * run's idle bit; each then leaves m_IdleTriggers matching the trigger sets.
 */
#include "world/flow_index.h"

#include <algorithm>
#include <bit>

#include "data/ed_flow.h"
#include "world/flow_run.h"
#include "world/work_meter.h"

namespace {

constexpr std::size_t kBits = 64;
// The ID sets' keys follow the triggers'.
constexpr int kIdKeys = 32;
static_assert(kFlowTriggerCount <= kIdKeys);

// Rounds up: 64 bits take one word and 65 take two.
std::uint32_t WordsFor(std::size_t bits)
{
    return static_cast<std::uint32_t>((bits + kBits - 1) / kBits);
}

std::uint64_t Bit(std::size_t i)
{
    return std::uint64_t{1} << (i % kBits);
}

// The bits of a word from bit i on.
std::uint64_t From(std::size_t i)
{
    return ~std::uint64_t{0} << (i % kBits);
}

} // namespace

// Negative when the run has no flow or its trigger is out of range; such runs enter no trigger
// set.
int cFlowIndex::IdleKey(const cFlowRun& run)
{
    const int trigger = run.m_Flow ? run.m_Flow->m_Trigger : -1;
    return trigger >= 0 && trigger < kFlowTriggerCount ? trigger : -1;
}

int cFlowIndex::IdKey(const cFlowRun& run)
{
    return run.m_Flow && run.m_Flow->m_FlowId != 0 ? kIdKeys + run.m_Flow->m_FlowId : -1;
}

void cFlowIndex::Rebuild(std::span<const cFlowRun> runs, std::size_t from)
{
    // Positions from `from` on are cleared and entered again; those before it stay as they are.
    from = std::min(from, runs.size());
    Truncate(from, runs.size());
    for (std::size_t i = from; i < runs.size(); ++i)
        Enter(runs[i], i);
    CountFlowSteps(static_cast<std::int64_t>(runs.size() - from));
    Summarize();
}

void cFlowIndex::Refresh(std::span<const cFlowRun> runs, std::size_t from, std::size_t to)
{
    // `to` is held to the indexed length as well as the list's, so runs past the last Rebuild's
    // length are not entered here.
    to = std::min({to, runs.size(), std::size_t{m_Positions}});
    if (from >= to) return;
    ClearRange(from, to);
    for (std::size_t i = from; i < to; ++i)
        Enter(runs[i], i);
    CountFlowSteps(static_cast<std::int64_t>(to - from));
    Summarize();
}

void cFlowIndex::NoteRun(const cFlowRun& run)
{
    const int key = IdleKey(run);
    // The run's own m_Index gives its place; a place beyond the indexed length is ignored.
    const auto position = static_cast<std::size_t>(run.m_Index);
    if (key < 0 || position >= m_Positions) return;
    const bool idle = run.Idle();
    // Only an idle run creates its trigger's set; a busy run whose set doesn't exist has nothing
    // to clear.
    const std::ptrdiff_t set = idle ? FindOrAdd(key) : Find(key);
    if (set < 0) return;
    Put(set, position, idle);
    // Clearing a set's last bit drops its trigger from m_IdleTriggers; the set itself stays,
    // empty.
    if (idle)
        m_IdleTriggers |= 1u << key;
    else if (Empty(set))
        m_IdleTriggers &= ~(1u << key);
}

void cFlowIndex::Clear()
{
    m_IdleTriggers = 0;
    m_Positions = m_Words = m_Summary = 0;
    m_Keys.clear();
    m_Bits.clear();
}

std::size_t cFlowIndex::NextIdle(int trigger, std::size_t from) const
{
    if (!AnyIdle(trigger)) return kNone;
    return Next(Find(trigger), from);
}

std::size_t cFlowIndex::NextWithId(int id, std::size_t from) const
{
    // IDs outside 1..255 have no set to search.
    if (id <= 0 || id > 255) return kNone;
    const std::ptrdiff_t set = Find(kIdKeys + id);
    return set < 0 ? kNone : Next(set, from);
}

bool cFlowIndex::Matches(std::span<const cFlowRun> runs) const
{
    // A check is not the world's work.
    const std::int64_t steps = t_FlowSteps;
    cFlowIndex truth;
    truth.Rebuild(runs, 0);
    t_FlowSteps = steps;
    if (truth.m_IdleTriggers != m_IdleTriggers || truth.m_Positions != m_Positions) return false;
    // Every position of every key, in either: a key one of them lacks holds none.
    const cFlowIndex* const both[] = {this, &truth};
    for (const cFlowIndex* index : both) {
        const cFlowIndex& other = index == this ? truth : *this;
        for (const std::int16_t key : index->m_Keys)
            for (std::size_t i = 0; i < m_Positions; ++i)
                if ((index->Next(index->Find(key), i) == i) !=
                    (other.Next(other.Find(key), i) == i))
                    return false;
    }
    return true;
}

std::ptrdiff_t cFlowIndex::Find(int key) const
{
    const auto at = std::lower_bound(m_Keys.begin(), m_Keys.end(), key);
    if (at == m_Keys.end() || *at != key) return -1;
    // The offset of the key's summary words in m_Bits; sets lie one stride apart, in key order.
    return (at - m_Keys.begin()) * static_cast<std::ptrdiff_t>(m_Summary + m_Words);
}

std::ptrdiff_t cFlowIndex::FindOrAdd(int key)
{
    const auto at = std::lower_bound(m_Keys.begin(), m_Keys.end(), key);
    const std::ptrdiff_t stride = m_Summary + m_Words;
    const std::ptrdiff_t set = (at - m_Keys.begin()) * stride;
    if (at != m_Keys.end() && *at == key) return set;
    m_Keys.insert(at, static_cast<std::int16_t>(key));
    // The new set's zero words go in at the same rank as its key, keeping m_Keys and m_Bits in
    // step.
    m_Bits.insert(m_Bits.begin() + set, static_cast<std::size_t>(stride), 0);
    return set;
}

void cFlowIndex::Put(std::ptrdiff_t set, std::size_t position, bool on)
{
    std::uint64_t* summary = m_Bits.data() + set;
    // For example, position 130 is bit 2 of bit word 2, and word 2 is marked by bit 2 of summary
    // word 0.
    std::uint64_t& word = summary[m_Summary + position / kBits];
    if (on)
        word |= Bit(position);
    else
        word &= ~Bit(position);
    const std::size_t w = position / kBits;
    if (word != 0)
        summary[w / kBits] |= Bit(w);
    else
        summary[w / kBits] &= ~Bit(w);
}

std::size_t cFlowIndex::Next(std::ptrdiff_t set, std::size_t from) const
{
    if (set < 0 || from >= m_Positions) return kNone;
    const std::uint64_t* summary = m_Bits.data() + set;
    const std::uint64_t* words = summary + m_Summary;
    std::size_t w = from / kBits;
    // Bits below `from` are masked off in its own word; for example, from 70 looks at bits 6 and
    // up of word 1.
    if (const std::uint64_t bits = words[w] & From(from))
        return w * kBits + static_cast<std::size_t>(std::countr_zero(bits));
    // The next word that holds any: by the summary.
    ++w;
    // Summary bits from word w on give the first nonzero later word, whose lowest bit is the
    // answer; after word 1, summary word 0 is read from bit 2.
    for (std::size_t s = w / kBits; s < m_Summary; ++s) {
        std::uint64_t any = summary[s];
        if (s == w / kBits) any &= From(w);
        if (any == 0) continue;
        const std::size_t found = s * kBits + static_cast<std::size_t>(std::countr_zero(any));
        return found * kBits + static_cast<std::size_t>(std::countr_zero(words[found]));
    }
    return kNone;
}

bool cFlowIndex::Empty(std::ptrdiff_t set) const
{
    const std::uint64_t* summary = m_Bits.data() + set;
    return std::all_of(summary, summary + m_Summary, [](std::uint64_t s) { return s == 0; });
}

void cFlowIndex::Truncate(std::size_t from, std::size_t positions)
{
    // Starting at zero drops every key and its set, not only their bits.
    if (from == 0) Clear();
    // Nothing is held past the old length.
    ClearRange(from, m_Positions);
    const std::uint32_t words = WordsFor(positions);
    // Grows whenever needed but shrinks only when the new length needs a quarter of the words or
    // fewer: from 8 words, 2 words (65 to 128 positions) shrinks, 3 does not.
    if (words > m_Words || 4 * words <= m_Words) Resize(words);
    m_Positions = static_cast<std::uint32_t>(positions);
}

void cFlowIndex::Resize(std::uint32_t words)
{
    if (words == m_Words) return;
    // Each set keeps its first words and summary words: those past the
    // shorter of the two lengths hold nothing.
    const std::uint32_t summaries = WordsFor(words);
    const std::size_t stride = summaries + words;
    const std::uint32_t keptSummaries = std::min(summaries, m_Summary);
    const std::uint32_t keptWords = std::min(words, m_Words);
    Words resized(m_Keys.size() * stride, 0);
    for (std::size_t k = 0; k < m_Keys.size(); ++k) {
        const auto old = m_Bits.begin() + static_cast<std::ptrdiff_t>(k * (m_Summary + m_Words));
        const auto to = resized.begin() + static_cast<std::ptrdiff_t>(k * stride);
        std::copy(old, old + keptSummaries, to);
        std::copy(old + m_Summary, old + m_Summary + keptWords, to + summaries);
    }
    CountFlowSteps(static_cast<std::int64_t>(resized.size()));
    m_Bits = std::move(resized);
    m_Words = words;
    m_Summary = summaries;
}

void cFlowIndex::ClearRange(std::size_t from, std::size_t to)
{
    if (from >= to) return;
    const std::size_t first = from / kBits;
    const std::size_t last = (to - 1) / kBits;
    for (std::size_t k = 0; k < m_Keys.size(); ++k) {
        std::uint64_t* summary = m_Bits.data() + k * (m_Summary + m_Words);
        std::uint64_t* bits = summary + m_Summary;
        for (std::size_t w = first; w <= last; ++w) {
            std::uint64_t clear = ~std::uint64_t{0};
            if (w == first) clear &= From(from);
            // On the last word only bits below `to` are cleared; when `to` is a multiple of 64,
            // From(to) is all ones, so the OR clears the whole word, as to 128 does for word 1.
            if (w == last) clear &= ~From(to) | (to % kBits == 0 ? ~std::uint64_t{0} : 0);
            bits[w] &= ~clear;
            // Clearing only ever removes summary bits; a word that still holds bits keeps its
            // mark.
            if (bits[w] == 0) summary[w / kBits] &= ~Bit(w);
        }
    }
    CountFlowSteps(static_cast<std::int64_t>(m_Keys.size() * (last - first + 1)));
}

void cFlowIndex::Enter(const cFlowRun& run, std::size_t position)
{
    // A run enters its trigger set only while idle, but its ID set whatever its state.
    if (run.Idle())
        if (const int key = IdleKey(run); key >= 0) Put(FindOrAdd(key), position, true);
    if (const int key = IdKey(run); key >= 0) Put(FindOrAdd(key), position, true);
}

void cFlowIndex::Summarize()
{
    m_IdleTriggers = 0;
    // Keys are sorted, so trigger keys come first and the loop stops at the first ID key.
    for (std::size_t k = 0; k < m_Keys.size() && m_Keys[k] < kFlowTriggerCount; ++k)
        if (!Empty(static_cast<std::ptrdiff_t>(k * (m_Summary + m_Words))))
            m_IdleTriggers |= 1u << m_Keys[k];
}
