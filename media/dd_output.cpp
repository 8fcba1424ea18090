/*
 * Keeps the one frame sink behind a mutex and hands frames to it. The sink runs with the mutex
 * held, and its answer to the last frame is kept until a new sink is set.
 */
#include "media/dd_output.h"

#include <mutex>

#include "media/dd_frame_source.h"

namespace {

std::mutex g_SinkLock;
DDFrameSink g_Sink;

// Whether the sink took the last frame sent as the picture it had already.
bool g_LastUnchanged = false;

} // namespace

void DDSetFrameSink(DDFrameSink sink)
{
    std::lock_guard lock(g_SinkLock);
    g_Sink = std::move(sink);
    g_LastUnchanged = false;
}

bool DDLastFrameUnchanged()
{
    std::lock_guard lock(g_SinkLock);
    return g_LastUnchanged;
}

void DDFrameToXrgb(const DDPixels& frame, const DDPALENTRY* palette, std::uint32_t* out)
{
    DDFrameSource(frame, palette).writeRows(0, frame.height, plat::ChannelOrder::Xrgb, out);
}

void DDSendFrame(const DDPixels& frame, const DDPALENTRY* palette)
{
    std::lock_guard lock(g_SinkLock);
    // A missing sink or an empty frame leaves that answer unchanged.
    if (!g_Sink || frame.width <= 0 || frame.height <= 0) return;
    g_LastUnchanged = g_Sink(DDFrameSource(frame, palette));
}
