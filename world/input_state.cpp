/*
 * Keeps one player's input record frame by frame. The raw direction and button words feed history
 * rings of held values and edge lists of condition runs, and each change to the edge lists takes a
 * new process serial as their version. The auto-repeat and once filters clear bits of m_DirBits
 * and m_ButtonBits in place, so code that reads the words after them sees the filtered values.
 */
#include "world/input_state.h"

#include <climits>

#include "core/process_serial.h"

std::vector<InputState> g_InputState(1);

namespace {

void Saturate(std::int32_t& frames)
{
    if (frames < INT_MAX) ++frames;
}

void ResetEdgeLists(std::vector<KeyEdgeList>& lists, int count)
{
    lists.assign(count, KeyEdgeList(kKeyEdgeCount));
}

// The direction word each direction list compares with, by list number
// (list 9 is any direction: a mask test).
constexpr std::uint16_t kDirEdgeTests[kDirEdgeLists] = {0, 1, 2, 4, 8, 5, 9, 6, 10, 15};

// One axis of AutoRepeatDir: bits of this frame against the same bits of the
// previous frame, which sit 4 bits higher in the history word.
void RepeatAxis(InputState& state, std::int32_t& counter, std::uint16_t axisBits)
{
    const std::uint16_t now = state.m_DirBits & axisBits;
    // The history keeps raw bits, pushed before either axis masks m_DirBits, so a suppressed frame
    // still counts as unchanged.
    const std::uint16_t before = (state.m_DirHistory >> 4) & axisBits;
    if (now != before) {
        counter = 0;
        return;
    }
    Saturate(counter);
    // An interval below 1 would divide by zero: every frame past the delay repeats.
    const int interval = state.m_RepeatInterval > 0 ? state.m_RepeatInterval : 1;
    // With delay 10 and interval 3, the frame a bit changes passes through the early return; after
    // that counters 12, 15, 18 and so on pass, and every other frame is cleared.
    if (counter < state.m_RepeatDelay || counter % interval != 0) {
        state.m_DirBits &= static_cast<std::uint16_t>(~axisBits);
    }
}

} // namespace

InputState::InputState()
{
    ResetKeyEdges(*this);
}

int DirCode(std::uint16_t dirBits)
{
    // Left beats right and up beats down: left with up gives 4 - 3 = 1, and down alone gives 5 + 3
    // = 8.
    int code = 5;
    if (dirBits & kDirLeft) {
        code = 4;
    } else if (dirBits & kDirRight) {
        code = 6;
    }
    if (dirBits & kDirUp) {
        code -= 3;
    } else if (dirBits & kDirDown) {
        code += 3;
    }
    return code;
}

void ClearDirection(InputState& state)
{
    state.m_DirBits = 0;
    state.m_DirCode = 5;
}

void ClearButtons(InputState& state)
{
    state.m_ButtonBits = 0;
}

void SetAutoRepeat(InputState& state, int delay, int interval)
{
    state.m_RepeatDelay = delay;
    state.m_RepeatInterval = interval;
}

void InitJoyButtonMasks(InputState& state)
{
    for (int k = 0; k < 8; ++k)
        state.m_JoyButtonMask[k] = static_cast<std::uint16_t>(1u << k);
}

void ClearKeyHistory(InputState& state)
{
    for (auto& ring : state.m_History) {
        for (auto& entry : ring)
            entry = {};
    }
    state.m_HistoryIndex[0] = 0;
    state.m_HistoryIndex[1] = 0;
}

void PushKeyHistory(InputState& state)
{
    const std::uint16_t words[2] = {state.m_DirBits, state.m_ButtonBits};
    for (int ring = 0; ring < 2; ++ring) {
        std::int32_t& index = state.m_HistoryIndex[ring];
        index &= kKeyHistoryCount - 1;
        KeyHistoryEntry& newest = state.m_History[ring][index];
        // A repeated word lengthens the newest run; a new word overwrites the oldest slot with a
        // run of one frame.
        if (newest.value == words[ring]) {
            Saturate(newest.frames);
            continue;
        }
        index = (index + 1) % kKeyHistoryCount;
        state.m_History[ring][index] = {words[ring], 1};
    }
}

std::uint16_t KeyHistoryAt(const InputState& state, int ring, int n)
{
    ring = ring ? 1 : 0;
    int index = state.m_HistoryIndex[ring] & (kKeyHistoryCount - 1);
    // Counted in 64 bits: n may be INT_MAX.
    std::int64_t remainder = static_cast<std::int64_t>(n) + 1;
    // Each step back spends a whole run, and once remainder fits in a run the index stops moving.
    // With newest run A of 3 frames and older B of 5, n = 2 gives A and n = 3 gives B.
    for (int i = 0; i < kKeyHistoryCount; ++i) {
        const KeyHistoryEntry& entry = state.m_History[ring][index];
        if (remainder > entry.frames) {
            remainder -= entry.frames;
            index = (index + kKeyHistoryCount - 1) % kKeyHistoryCount;
        }
    }
    return state.m_History[ring][index].value;
}

void ResetKeyEdges(InputState& state)
{
    ResetEdgeLists(state.m_DirEdges, kDirEdgeLists);
    ResetEdgeLists(state.m_ButtonEdges, kButtonEdgeLists);
    state.m_EdgesVersion = NewProcessSerial();
}

void PushKeyEdge(KeyEdgeList& list, std::uint16_t value, std::uint16_t test, int maskFlag)
{
    if (list.size() != static_cast<std::size_t>(kKeyEdgeCount)) list.resize(kKeyEdgeCount);
    const bool holds = maskFlag ? (value & test) != 0 : value == test;
    KeyEdge& now = list.front();
    // True when the state flips: the oldest run is dropped and a one-frame run of the new state
    // goes in front.
    if ((now.state == 0) == holds) {
        list.pop_back();
        list.insert(list.begin(), KeyEdge{holds ? 1 : 0, 1});
    } else {
        Saturate(now.frames);
    }
}

void UpdateKeyEdges(InputState& state)
{
    if (state.m_DirEdges.size() != static_cast<std::size_t>(kDirEdgeLists) ||
        state.m_ButtonEdges.size() != static_cast<std::size_t>(kButtonEdgeLists)) {
        ResetKeyEdges(state);
    }
    for (int list = 0; list < kDirEdgeLists; ++list) {
        PushKeyEdge(state.m_DirEdges[list], state.m_DirBits, kDirEdgeTests[list],
                    list == kDirEdgeLists - 1);
    }
    // Button list 0 holds only when no button is down; list k tests bit k - 1 as a mask.
    PushKeyEdge(state.m_ButtonEdges[0], state.m_ButtonBits, 0, 0);
    for (int k = 1; k < kButtonEdgeLists; ++k) {
        PushKeyEdge(state.m_ButtonEdges[k], state.m_ButtonBits,
                    static_cast<std::uint16_t>(1u << (k - 1)), 1);
    }
    // Bumped every frame, not only on a flip, because the front run's length changes with each
    // update.
    state.m_EdgesVersion = NewProcessSerial();
}

void AutoRepeatDir(InputState& state)
{
    // Shifting first puts last frame's raw bits in bits 4 to 7 for RepeatAxis; the 16-bit word
    // keeps four frames.
    state.m_DirHistory =
        static_cast<std::uint16_t>((state.m_DirHistory << 4) | (state.m_DirBits & 15));
    RepeatAxis(state, state.m_RepeatX, kDirLeft | kDirRight);
    RepeatAxis(state, state.m_RepeatY, kDirUp | kDirDown);
}

void ButtonOnce(InputState& state, std::uint16_t mask)
{
    if (mask == 0) mask = 0xFF;
    // Taken before the loop clears bits, so the release test below sees the buttons as they came
    // in.
    const std::uint16_t cameIn = state.m_ButtonBits;
    for (int k = 0; k < 8; ++k) {
        const std::uint16_t bit = static_cast<std::uint16_t>(1u << k);
        if (!(mask & bit) || !(state.m_ButtonBits & bit)) continue;
        if (state.m_OnceLatch == 1) {
            state.m_ButtonBits &= static_cast<std::uint16_t>(~bit);
        } else if (state.m_OnceLatch == 0) {
            // A fresh press: every held button passes this frame.
            state.m_OnceLatch = 1;
            return;
        }
    }
    // The latch stays 1 until a frame comes in with no masked button held; only that frame resets
    // it to 0 for the next press.
    if (cameIn & mask) {
        state.m_ButtonBits &= static_cast<std::uint16_t>(~mask);
    } else {
        state.m_OnceLatch = 0;
    }
}
