#pragma once
// A finished frame as the presenter takes it: its size, and its rows written
// on demand into a buffer in the channel order the window's texture stores.
// Writing straight into the presenter's buffer, in that order, spares a
// whole-frame conversion into 0x00RRGGBB and a second copy behind it.

#include <cstddef>
#include <cstdint>

namespace plat {

// How a pixel's channels lie in a 32-bit value.
enum class ChannelOrder {
    Xrgb, // 0x00RRGGBB
    Xbgr, // 0x00BBGGRR
};

// A frame's pixels where it holds them as 32-bit 0x??RRGGBB values (the top
// byte not part of the colour): its first row, and the distance from one
// row to the next in pixels. No pixels: the frame has to be converted.
struct HeldRows {
    const std::uint32_t* pixels = nullptr;
    std::ptrdiff_t pitch = 0;
};

struct FrameToken {
    std::uint64_t id = 0; // 0: unknown
    std::uint64_t version = 0;
    bool known() const { return id != 0; }
    bool operator==(const FrameToken&) const = default;
};

class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Writes rows [first, first + count), width() pixels each with nothing
    // between rows, to out in the given order, the unused top byte 0.
    // The rows lie inside the frame.
    virtual void writeRows(int first, int count, ChannelOrder order, std::uint32_t* out) const = 0;
    // The pixels as the frame holds them, when they need no more than their
    // top byte cleared and their channels ordered: the presenter then reads
    // them itself, comparing and writing in one pass.
    virtual HeldRows heldRows() const { return {}; }
    // What the frame holds, told apart from any other content: frames with
    // the same known token hold the same picture, so a receiver that holds
    // one already need not read the other.
    virtual FrameToken token() const { return {}; }
};

// A frame already held as 0x00RRGGBB pixels, row after row.
class XrgbFrame final : public FrameSource {
public:
    XrgbFrame(const std::uint32_t* xrgb, int width, int height)
        : xrgb_(xrgb), width_(width), height_(height)
    {
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void writeRows(int first, int count, ChannelOrder order, std::uint32_t* out) const override;
    HeldRows heldRows() const override { return {xrgb_, width_}; }

private:
    const std::uint32_t* xrgb_;
    int width_, height_;
};

// 0x00RRGGBB <-> 0x00BBGGRR.
constexpr std::uint32_t swapRedBlue(std::uint32_t p)
{
    return (p & 0x00FF00) | (p >> 16 & 0xFF) | (p & 0xFF) << 16;
}

} // namespace plat
