// The flows on a character: installing the running flows, firing them by
// trigger with their conditions and key sequences, removing them.

#include "world/flows.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/checked_access.h"
#include "core/saturate.h"
#include "data/ed_flow.h"
#include "world/bound_reports.h"
#include "world/chara_obj.h"
#include "world/commands.h"
#include "world/conditions.h"
#include "world/database_tables.h"
#include "world/flow_context.h"
#include "world/input_state.h"
#include "world/running_stage.h"
#include "world/sampled_check.h"
#include "world/sub_steps.h"
#include "world/trace.h"
#include "world/work_meter.h"
#include "world/world_bounds.h"

namespace {

constexpr int kTriggerAlways = 0;
constexpr int kKindJump = 10;
constexpr int kKindSword = 12;

std::int16_t ClampInt16(std::int64_t v)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
}

// Frames of an Anime's lead-in: the steps before its first held step.
std::int64_t LeadInFrames(int anime)
{
    std::int64_t frames = 0;
    for (const FrameStep& step : VecAt(g_AnimeSeqs, anime)) {
        if (step.m_Flag || step.m_Frame < 0) break;
        frames += step.m_Duration;
    }
    return frames;
}

// The animations of a flow's commands, each placed so that its lead-in
// ends where its command begins (as far as the commands before it leave
// room).
void BuildAnimSchedule(cFlowRun& run)
{
    const std::int64_t b = StageSubSteps();
    std::int64_t v = 0;
    run.m_Anims.reserve(static_cast<std::size_t>(
        std::count_if(run.m_Commands.begin(), run.m_Commands.end(), [](const cCommandRun& c) {
            return c.m_Command && c.m_Command->m_Anime != 0;
        })));
    for (std::size_t j = 0; j < run.m_Commands.size(); ++j) {
        const cCommandRun& current = run.m_Commands[j];
        if (!current.m_Command) continue;
        const cEdCommand& command = *current.m_Command;
        if (command.m_Anime != 0) {
            const std::int64_t leadIn = LeadInFrames(command.m_Anime);
            FlowAnimEntry entry;
            entry.m_Anime = command.m_Anime;
            entry.m_Hold = ClampInt16(std::int64_t{current.m_Time} * 6);
            entry.m_HoldSwitch =
                command.m_Kind == kKindJump || command.m_Kind == kKindSword ? 0 : 1;
            std::int64_t room = leadIn * b;
            for (std::size_t k = j; k-- > 0 && room > 0;) {
                const cCommandRun& earlier = run.m_Commands[k];
                if (earlier.m_Command && earlier.m_Command->m_Parallel) continue;
                room -= earlier.m_Duration;
            }
            if (room <= 0) {
                entry.m_StartTime = SaturateToInt32(v - leadIn * b);
                entry.m_LeadIn = ClampInt16(leadIn);
            } else {
                const std::int64_t skipped = std::min(room / b, leadIn);
                entry.m_Skipped = ClampInt16(skipped);
                entry.m_LeadIn = ClampInt16(leadIn - skipped);
            }
            run.m_Anims.push_back(entry);
        }
        if (!command.m_Parallel) v += current.m_Duration;
    }
}

// A running flow for flow index of the character's list.
void BuildRun(cCharaObj& chara, cFlowRun& run, int index, int facing)
{
    const cEdFlow& flow = chara.m_Def.Flows[static_cast<std::size_t>(index)];
    const int copy = chara.m_CopyNo;
    const std::int64_t b = StageSubSteps();
    const double bf = StageSubStepsF();
    run = cFlowRun();
    run.Link(chara, index, flow);
    run.m_Serial = chara.m_FlowSerial;
    if (chara.m_FlowSerial < INT_MAX) ++chara.m_FlowSerial;
    run.m_Commands.resize(flow.m_Commands.size());
    for (std::size_t j = 0; j < flow.m_Commands.size(); ++j) {
        const cEdCommand& command = flow.m_Commands[j];
        cCommandRun& commandRun = run.m_Commands[j];
        commandRun.Bind(command);
        commandRun.m_Kind = static_cast<std::uint8_t>(command.m_Kind);
        commandRun.m_Time = command.m_Time;
        // Extreme times are held at the ends of the counter's range.
        commandRun.m_Duration =
            SaturateToInt32((std::int64_t{command.m_TimeStep} * copy + command.m_Time) * b * 6);
        if (command.m_Move) {
            const cEdMove& move = *command.m_Move;
            commandRun.m_Speed =
                (static_cast<double>(move.m_SpeedStep) * copy + move.m_Speed) * 0.1 / bf;
            if (move.m_Inertia) commandRun.m_MaxSpeed = move.m_MaxSpeed * 0.1 / bf;
            commandRun.m_Dir = move.m_Dir;
        }
        const int kind = command.m_Kind;
        if (kind >= 0 && kind < kCharaCommandKinds && g_CharaCommandStartProc[kind])
            g_CharaCommandStartProc[kind](chara, commandRun, facing);
    }
}

// Builds the runs of flows [first, end) of the character's list: made.
void BuildRuns(cCharaObj& chara, std::size_t first, std::size_t end, int facing)
{
    for (std::size_t k = first; k < end; ++k) {
        cFlowRun& run = chara.m_FlowRuns[k];
        BuildRun(chara, run, static_cast<int>(k), facing);
        BuildAnimSchedule(run);
    }
}

// The character's input record that direction-dependent commands read:
// the player's own, record 0 for the others.
const InputState& FireInput(const cCharaObj& chara)
{
    return VecAt(g_InputState, chara.m_IsPlayer ? chara.m_Def.nInputNo : 0);
}

// The player's input record, which every key sequence is matched against.
const InputState& PlayerInput()
{
    cRunningStage& stage = RunStage();
    if (!stage.Player.empty() && stage.Player.front().m_Input) return *stage.Player.front().m_Input;
    return VecAt(g_InputState, 0);
}

std::uint8_t& ExclFlag(ExclFlags& flags, int number)
{
    return VecAt(flags, number);
}

// Stops the flows at the positions `next` gives (the first doomed at or
// after a position, ascending; cFlowIndex::kNone past the last) and takes
// their overlays away, while every run still points at its own flow. The
// first position, or kNone.
template <class Next> std::size_t StopDoomed(cCharaObj& chara, std::size_t count, Next next)
{
    const std::size_t first = next(0);
    std::vector<std::int32_t> serials;
    for (std::size_t i = first; i < count; i = next(i + 1)) {
        cFlowRun& run = chara.m_FlowRuns[i];
        run.Stop(chara);
        serials.push_back(run.m_Serial);
    }
    CountFlowSteps(static_cast<std::int64_t>(serials.size()));
    chara.RemoveOverlays(serials);
    return first < count ? first : cFlowIndex::kNone;
}

// Removes the flows at the positions `next` gives (run and definition):
// each is stopped and loses its overlays, in index order; then both lists
// close up in one pass from the first removed, keeping the order of the
// rest, the runs are relinked from there on (all of them when the list had
// to be copied) and the index reads them again. `next` is asked again in
// the second pass, so what it reads must not change when a flow stops. The
// index of the first removed, or -1.
template <class Next> int RemoveFlowsAt(cCharaObj& chara, Next next)
{
    FlowRuns& runs = chara.m_FlowRuns;
    const std::size_t count = std::min(runs.size(), chara.m_Def.Flows.size());
    const std::size_t first = StopDoomed(chara, count, next);
    if (first == cFlowIndex::kNone) return -1;
    const cEdFlow* was = chara.m_Def.Flows.Items().data();
    std::vector<cEdFlow>& own = chara.m_Def.Flows.Edit();
    std::size_t kept = first;
    std::size_t doomed = next(first + 1);
    for (std::size_t i = first + 1; i < count; ++i) {
        if (i == doomed) {
            doomed = next(i + 1);
            continue;
        }
        own[kept] = std::move(own[i]);
        runs[kept] = std::move(runs[i]);
        ++kept;
    }
    CountFlowSteps(static_cast<std::int64_t>(count - first));
    const auto from = static_cast<std::ptrdiff_t>(kept);
    const auto to = static_cast<std::ptrdiff_t>(count);
    own.erase(own.begin() + from, own.begin() + to);
    runs.erase(runs.begin() + from, runs.begin() + to);
    chara.RelinkFlows(own.data() != was ? 0 : first);
    chara.m_FlowIndex.Rebuild(runs, first);
    return static_cast<int>(first);
}

// The flows of an ID.
auto FlowsWithId(const cCharaObj& chara, int id)
{
    return [&chara, id](std::size_t from) { return chara.NextFlowWithId(id, from); };
}

// Tests: the lists are walked whole instead of asking the index.
bool g_WalkWholeFlowLists = false;

// The flows asked to be deleted go.
[[gnu::noinline]] void RemoveDeletedFlows(cCharaObj& chara)
{
    RemoveFlowsAt(chara, [&runs = chara.m_FlowRuns](std::size_t from) {
        for (std::size_t i = from; i < runs.size(); ++i) {
            CountFlowSteps(1);
            if (runs[i].m_DeleteRequest) return i;
        }
        return cFlowIndex::kNone;
    });
    chara.m_FlowDeleted = 0;
}

// The exclusion numbers whose flows ended are free again.
[[gnu::noinline]] void ReleaseEndedExclusions(cCharaObj& chara)
{
    for (std::size_t n = 0; n < chara.m_FlowExclEnded.size(); ++n) {
        if (!chara.m_FlowExclEnded[n]) continue;
        chara.m_FlowExclEnded[n] = 0;
        chara.m_FlowExclRunning[n] = 0;
    }
    chara.m_FlowEnded = 0;
}

// A flow change that would take the character past kMaxCharaFlows.
void ReportFlowsHeldBack(const cCharaObj& chara, std::size_t heldBack)
{
    if (!BoundReportDue(WorldBound::kCharaFlows)) return;
    const std::string name = FlowName(&chara, nullptr);
    const std::string beyond =
        heldBack == 1 ? "the flow beyond was" : "the " + std::to_string(heldBack) + " beyond were";
    ReportBound(WorldBound::kCharaFlows,
                "%s: a flow change would give it more than %zu flows, the most a character "
                "holds; %s not installed",
                name.c_str(), kMaxCharaFlows, beyond.c_str());
}

// Builds with assertions compare a character's flow index with the runs
// now and then: a run whose state changed unheard would start late or never.
void CrossCheckFlowIndex(const cCharaObj& chara)
{
    static cSampledCheck check;
    if (check.Due(64) && !chara.m_FlowIndex.Matches(chara.m_FlowRuns))
        cSampledCheck::Fail("A flow's state changed unseen by its character's flow index");
}

} // namespace

void FinishFlowRun(cCharaObj& chara, bool outermost)
{
    CrossCheckFlowIndex(chara);
    // Most runs end with nothing to do: both tests stay in this small function.
    if (outermost && chara.m_FlowDeleted) RemoveDeletedFlows(chara);
    if (chara.m_FlowEnded) ReleaseEndedExclusions(chara);
}

int cCharaObj::InstallFlows(const std::vector<cEdFlow>& flows, int facing, int insert, int position)
{
    int n = static_cast<int>(flows.size());
    int first = 0;
    if (insert == 0) {
        if (&flows != &m_Def.Flows.Items()) m_Def.Flows = flows;
        m_FlowRuns.clear();
        m_FlowRuns.resize(m_Def.Flows.size());
    } else {
        const std::size_t count = m_Def.Flows.size();
        const std::size_t room = count < kMaxCharaFlows ? kMaxCharaFlows - count : 0;
        if (flows.size() > room) ReportFlowsHeldBack(*this, flows.size() - room);
        n = static_cast<int>(std::min(flows.size(), room));
        // Nothing fits: the list stays as it is, shared or not.
        if (n == 0) return 0;
        // A copy first: the list may be the character's own.
        const std::vector<cEdFlow> added(flows.begin(), flows.begin() + n);
        const bool append = position < 0 || static_cast<std::size_t>(position) >= count;
        first = append ? static_cast<int>(count) : position;
        // The character's own list (a shared one is copied).
        const cEdFlow* was = m_Def.Flows.Items().data();
        std::vector<cEdFlow>& own = m_Def.Flows.Edit();
        own.insert(own.begin() + first, added.begin(), added.end());
        m_FlowRuns.insert(m_FlowRuns.begin() + first, added.size(), cFlowRun());
        // The runs after the new ones point at the flows that moved; those
        // before them only when the whole list moved (it grew, or was
        // copied). The new ones are built below.
        if (own.data() != was)
            RelinkFlows();
        else if (!append)
            RelinkFlows(static_cast<std::size_t>(first + n));
    }
    BuildRuns(*this, static_cast<std::size_t>(first), static_cast<std::size_t>(first + n), facing);
    m_FlowIndex.Rebuild(m_FlowRuns, static_cast<std::size_t>(first));
    return n;
}

void cCharaObj::RemoveFlow(int index)
{
    if (index < 0 || index >= static_cast<int>(m_FlowRuns.size()) ||
        index >= static_cast<int>(m_Def.Flows.size())) {
        VecAt(m_FlowRuns, index);
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    RemoveFlowsAt(*this, [at](std::size_t from) { return from <= at ? at : cFlowIndex::kNone; });
}

int cCharaObj::RemoveFlowsById(int id)
{
    if (id == 0) {
        for (cFlowRun& run : m_FlowRuns)
            run.Stop(*this);
        CountFlowSteps(static_cast<std::int64_t>(m_FlowRuns.size()));
        m_FlowRuns.clear();
        m_Def.Flows.clear();
        m_Overlays.clear();
        m_FlowIndex.Clear();
        return 0;
    }
    return RemoveFlowsAt(*this, FlowsWithId(*this, id));
}

void cCharaObj::ReplaceFlowsById(int id, const std::vector<cEdFlow>& flows, int facing)
{
    const std::size_t count = std::min(m_FlowRuns.size(), m_Def.Flows.size());
    const std::size_t first = id != 0 ? NextFlowWithId(id, 0) : cFlowIndex::kNone;
    // Where the flows of the ID lie together and as many come as go, each
    // new flow takes the place of one that goes, and no other flow moves.
    std::size_t end = first;
    while (end < count && NextFlowWithId(id, end) == end)
        ++end;
    CountFlowSteps(static_cast<std::int64_t>(end - std::min(first, end)));
    if (first == cFlowIndex::kNone || flows.size() != end - first || count > kMaxCharaFlows ||
        NextFlowWithId(id, end) != cFlowIndex::kNone) {
        InstallFlows(flows, facing, 1, RemoveFlowsById(id));
        return;
    }
    // A copy first: the list may be the character's own.
    std::vector<cEdFlow> added(flows);
    StopDoomed(*this, count, FlowsWithId(*this, id));
    const cEdFlow* was = m_Def.Flows.Items().data();
    std::vector<cEdFlow>& own = m_Def.Flows.Edit();
    std::move(added.begin(), added.end(), own.begin() + static_cast<std::ptrdiff_t>(first));
    // A shared list was copied: every run points at the copy.
    if (own.data() != was) RelinkFlows();
    BuildRuns(*this, first, end, facing);
    m_FlowIndex.Refresh(m_FlowRuns, first, end);
}

std::size_t cCharaObj::NextFlowWithId(int id, std::size_t from) const
{
    if (!g_WalkWholeFlowLists) return m_FlowIndex.NextWithId(id, from);
    const std::vector<cEdFlow>& flows = m_Def.Flows;
    for (std::size_t i = from; i < flows.size(); ++i) {
        CountFlowSteps(1);
        if (id != 0 && flows[i].m_FlowId == id) return i;
    }
    return cFlowIndex::kNone;
}

void WalkWholeFlowLists(bool whole)
{
    g_WalkWholeFlowLists = whole;
}

void cCharaObj::ResetFlowStepFlags()
{
    for (cFlowRun& run : m_FlowRuns)
        if (run.m_FiredThisFrame) run.ClearFired();
    CountFlowSteps(static_cast<std::int64_t>(m_FlowRuns.size()));
    m_FlowExclStarted.fill(0);
}

namespace {

// FireFlows' trace line and its walk over the flows that the trigger may
// start: each whose exclusion number is free and whose conditions and key
// sequence hold starts. Out of line, so that the frequent calls that find
// nothing pay only for the small tests before it.
[[gnu::noinline]] void FireFlowsWalk(cCharaObj& chara, int trigger)
{
    TraceTrigger(chara, trigger);
    cRunningStage& stage = RunStage();
    cFlowContext context;
    cFlowWalk walk(chara);
    stage.m_CurChara = &chara;
    // By index, through the index of the idle flows: a run is looked up
    // again after every call that may run commands, which may change the
    // flows.
    const cFlowIndex& index = chara.m_FlowIndex;
    for (std::size_t i = index.NextIdle(trigger, 0); i < chara.m_FlowRuns.size();
         i = index.NextIdle(trigger, i + 1)) {
        CountFlowSteps(1);
        {
            cFlowRun& run = chara.m_FlowRuns[i];
            const int number = FlowExclNumber(*run.m_Flow);
            if (trigger == kTriggerAlways && number &&
                (ExclFlag(chara.m_FlowExclRunning, number) ||
                 ExclFlag(chara.m_FlowExclStarted, number)))
                continue;
            // The conditions first: the key test moves the sequence's edge memory.
            if (!TestFlowConds(run, chara)) continue;
        }
        cFlowRun& run = chara.m_FlowRuns[i];
        if (!chara.TestFlowKeyConds(run)) continue;
        run.m_FireDir = FirstPressedDirection(FireInput(chara));
        run.Start();
    }
}

} // namespace

void cCharaObj::FireIdleFlows(int trigger)
{
    FireFlowsWalk(*this, trigger);
}

int cCharaObj::TestFlowKeyConds(cFlowRun& run)
{
    if (!run.m_Flow || run.m_Flow->m_KeyConds.empty()) return 1;
    const cEdFlow& flow = *run.m_Flow;
    const int matched = MatchKeySequence(PlayerInput(), flow.m_KeyConds, flow.m_KeyGap, m_Facing);
    if (flow.m_KeyRepeat) return matched;
    if (!matched) {
        run.m_KeysHeld = 0;
        return 0;
    }
    if (run.m_KeysHeld) {
        // Still held: the exclusion number stays blocked until the flows
        // of this sub-step have run.
        const int number = FlowExclNumber(flow);
        if (flow.m_Trigger == kTriggerAlways && number) {
            cCharaObj* current = RunStage().m_CurChara;
            ExclFlag((current ? current : this)->m_FlowExclRunning, number) = 1;
            ExclFlag(m_FlowExclEnded, number) = 1;
            m_FlowEnded = 1;
        }
        return 0;
    }
    run.m_KeysHeld = 1;
    return 1;
}
