#include "media/dd_output.h"

#include <mutex>

#include "media/dd_frame_source.h"

namespace {

std::mutex g_SinkLock;
DDFrameSink g_Sink;

} // namespace

void DDSetFrameSink(DDFrameSink sink)
{
    std::lock_guard lock(g_SinkLock);
    g_Sink = std::move(sink);
}

void DDFrameToXrgb(const DDPixels& frame, const DDPALENTRY* palette, std::uint32_t* out)
{
    DDFrameSource(frame, palette).writeRows(0, frame.height, plat::ChannelOrder::Xrgb, out);
}

void DDSendFrame(const DDPixels& frame, const DDPALENTRY* palette)
{
    std::lock_guard lock(g_SinkLock);
    if (!g_Sink || frame.width <= 0 || frame.height <= 0) return;
    g_Sink(DDFrameSource(frame, palette));
}
