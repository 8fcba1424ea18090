/*
 * Holds input frames that Hold appends in runs; Apply copies one frame into an input record, and
 * ToReplayLog records each frame into a log with the seed.
 */
#include "world/input_script.h"

#include "world/input_state.h"

cInputScript& cInputScript::Hold(std::uint16_t dir, std::uint16_t buttons, int frames)
{
    for (int i = 0; i < frames; ++i)
        m_Frames.push_back({dir, buttons});
    return *this;
}

InputFrame cInputScript::At(int n) const
{
    // Past either end the frame is empty, so Apply then clears both words and sets code 5.
    if (n < 0 || n >= FrameCount()) return {};
    return m_Frames[static_cast<std::size_t>(n)];
}

void cInputScript::Apply(int n, InputState& state) const
{
    const InputFrame frame = At(n);
    state.m_DirBits = frame.m_Dir;
    state.m_ButtonBits = frame.m_Buttons;
    state.m_DirCode = DirCode(frame.m_Dir);
}

cReplayLog cInputScript::ToReplayLog(std::int32_t seed) const
{
    cReplayLog log;
    log.nSeed = seed;
    for (const InputFrame& frame : m_Frames)
        log.Record(frame.m_Dir, frame.m_Buttons);
    return log;
}
