// The animations played over a character: the frame to draw, the flows'
// scheduled animations and the flow operations on them.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/checked_access.h"
#include "world/chara_obj.h"
#include "world/database_tables.h"
#include "world/work_meter.h"

namespace {

constexpr int kEndCode = -4;

// The step of an Anime that its command holds: its first step with the
// flag (the sequence's size when none has it).
std::size_t HeldStep(const FrameSeq& seq)
{
    return static_cast<std::size_t>(
        std::find_if(seq.begin(), seq.end(), [](const FrameStep& step) { return step.m_Flag; }) -
        seq.begin());
}

// A step as it is shown when its command holds it for hold frames.
FrameStep Lengthened(FrameStep step, int hold)
{
    const long long lengthened = static_cast<long long>(step.m_Duration) + hold - 1;
    step.m_Duration = lengthened > INT_MAX ? INT_MAX : static_cast<std::int32_t>(lengthened);
    return step;
}

// Whether a table is the Anime's sequence with its held step lasting as
// long as the command holds it.
bool HoldsLengthened(const std::vector<FrameSeq>& table, const FrameSeq& seq, int hold)
{
    if (table.size() != 1 || table[0].size() != seq.size()) return false;
    const std::size_t held = HeldStep(seq);
    for (std::size_t i = 0; i < seq.size(); ++i)
        if (!(table[0][i] == (i == held ? Lengthened(seq[i], hold) : seq[i]))) return false;
    return true;
}

// The sequence of a scheduled animation: the Anime's own, or its copy with
// the held part lasting as long as the command holds it. Every overlay
// showing an Anime as it stands, held as long, shares one table: a crowd's
// overlays are stepped every frame, and their tables stay in the cache.
FrameSeqTable ScheduledTable(const FlowAnimEntry& entry)
{
    if (entry.m_Hold <= 1 || !entry.m_HoldSwitch) {
        static auto& tables = *new std::vector<FrameSeqTable>;
        return KeptTable(
            tables, g_AnimeSeqs, entry.m_Anime,
            [](const std::vector<FrameSeq>& table, const FrameSeq& seq) { return table[0] == seq; },
            [](const FrameSeq& seq) { return std::vector<FrameSeq>(1, seq); });
    }
    // One per Anime and hold that a database's commands give. Past this many
    // they are dropped and made again; the overlays showing them keep them.
    constexpr std::size_t kMostHeldTables = 4096;
    static auto& heldTables = *new std::unordered_map<std::uint32_t, FrameSeqTable>;
    const std::uint32_t key = static_cast<std::uint32_t>(static_cast<std::uint16_t>(entry.m_Anime))
                                  << 16 |
                              static_cast<std::uint16_t>(entry.m_Hold);
    if (heldTables.size() >= kMostHeldTables && !heldTables.contains(key)) heldTables.clear();
    const int hold = entry.m_Hold;
    return KeptTable(
        heldTables[key], VecAt(g_AnimeSeqs, entry.m_Anime),
        [hold](const std::vector<FrameSeq>& table, const FrameSeq& seq) {
            return HoldsLengthened(table, seq, hold);
        },
        [hold](FrameSeq seq) {
            if (const std::size_t held = HeldStep(seq); held < seq.size())
                seq[held] = Lengthened(seq[held], hold);
            return std::vector<FrameSeq>(1, std::move(seq));
        });
}

// An overlay for a scheduled animation: it shows its lead-in, counting down
// to the start of its command, then lasts the command's hold frames.
OverlayAnim MakeScheduledOverlay(const FlowAnimEntry& entry, int serial)
{
    OverlayAnim overlay;
    overlay.m_Seq.Build(ScheduledTable(entry));
    overlay.m_Seq.Set(0, 1);
    // The lead-in frames that had no room before the command are skipped.
    overlay.m_Seq.Skip(entry.m_Skipped);
    overlay.m_Ranked = 1;
    overlay.m_Countdown = entry.m_LeadIn;
    overlay.m_Length = entry.m_Hold;
    overlay.m_FlowSerial = serial;
    return overlay;
}

// A flow that is running (not paused, not stopped for good) with
// scheduled animations.
bool SchedulesAnimes(const cFlowRun& run)
{
    return !run.m_Anims.empty() && run.m_Running && !run.m_Paused && !run.m_StoppedForGood;
}

// The overlays of the animations that start at their flow's run counter,
// from the first flow that schedules any. Out of line: the caller's test
// stays small.
[[gnu::noinline]] void StartAnimesFrom(OverlayList& overlays, FlowRuns::const_iterator run,
                                       FlowRuns::const_iterator end)
{
    for (; run != end; ++run) {
        if (!SchedulesAnimes(*run)) continue;
        for (const FlowAnimEntry& entry : run->m_Anims)
            if (entry.m_StartTime == run->m_RunCounter)
                overlays.push_back(MakeScheduledOverlay(entry, run->m_Serial));
    }
}

} // namespace

int cCharaObj::CurrentFrame(int hold)
{
    CountFlowSteps(static_cast<std::int64_t>(m_Overlays.size()));
    if (!hold) {
        m_Anime.Step();
        for (auto it = m_Overlays.begin(); it != m_Overlays.end();) {
            if (it->m_Held) {
                ++it;
                continue;
            }
            if (it->m_Seq.Step() == kEndCode) {
                it = m_Overlays.erase(it);
                continue;
            }
            if (it->m_Countdown > INT_MIN) --it->m_Countdown;
            ++it;
        }
    }
    if (m_Overlays.empty()) return m_Anime.Current();
    // Of the flows' overlays, the one started last wins once any has
    // started; before that, the one that starts soonest. Another overlay
    // shows only when no flow overlay is chosen.
    int best = INT_MAX;
    const OverlayAnim* chosen = nullptr;
    bool startedTaken = false;
    for (const OverlayAnim& overlay : m_Overlays) {
        if (overlay.m_Held) continue;
        const int c = overlay.m_Countdown;
        if (startedTaken) {
            if (c <= 0 && best <= 0 && best < c) {
                chosen = &overlay;
                if (overlay.m_Ranked) best = c;
            }
        } else if (overlay.m_Ranked) {
            if (c <= 0 && best <= 0) {
                chosen = &overlay;
                startedTaken = true;
                best = c;
            } else if (c < best) {
                chosen = &overlay;
                best = c;
            }
        } else if (!chosen) {
            chosen = &overlay;
            best = INT_MAX;
        }
    }
    return chosen ? chosen->m_Seq.Current() : m_Anime.Current();
}

void cCharaObj::StartScheduledAnimes()
{
    CountFlowSteps(static_cast<std::int64_t>(m_FlowRuns.size()));
    // Most flows schedule no animation: they cost only this test.
    for (auto run = m_FlowRuns.cbegin(); run != m_FlowRuns.cend(); ++run) {
        if (SchedulesAnimes(*run)) {
            StartAnimesFrom(m_Overlays, run, m_FlowRuns.cend());
            return;
        }
    }
}

void cCharaObj::RemoveOverlays(int serial)
{
    CountFlowSteps(static_cast<std::int64_t>(m_Overlays.size()));
    m_Overlays.remove_if([serial](const OverlayAnim& o) { return o.m_FlowSerial == serial; });
}

void cCharaObj::RemoveOverlays(std::span<const std::int32_t> serials)
{
    if (m_Overlays.empty() || serials.empty()) return;
    std::vector<std::int32_t> sorted(serials.begin(), serials.end());
    std::sort(sorted.begin(), sorted.end());
    CountFlowSteps(static_cast<std::int64_t>(m_Overlays.size()));
    m_Overlays.remove_if([&sorted](const OverlayAnim& o) {
        return std::binary_search(sorted.begin(), sorted.end(), o.m_FlowSerial);
    });
}

void cCharaObj::EndOverlays(int serial)
{
    CountFlowSteps(static_cast<std::int64_t>(m_Overlays.size()));
    for (auto it = m_Overlays.begin(); it != m_Overlays.end();) {
        if (it->m_FlowSerial != serial) {
            ++it;
            continue;
        }
        // One already past its length goes; the others wait, frozen.
        if (static_cast<long long>(it->m_Countdown) + it->m_Length - 1 < 0) {
            it = m_Overlays.erase(it);
            continue;
        }
        it->m_Held = 1;
        ++it;
    }
}

void cCharaObj::ResumeOverlays(int serial)
{
    CountFlowSteps(static_cast<std::int64_t>(m_Overlays.size()));
    for (OverlayAnim& overlay : m_Overlays)
        if (overlay.m_FlowSerial == serial) overlay.m_Held = 0;
}
