#pragma once
// The world's bounds: how far the values of a file and the work its commands
// ask for may take the world before it holds them. Each protects the program
// (int arithmetic that cannot overflow, memory and stack that cannot run
// out) and lies beyond anything a stage made within the authoring tool's
// ranges reaches, so that such a stage plays as if the bound were not
// there. The loader's own limits stay with the loader (data/load_checks.h).

#include <algorithm>
#include <cstddef>
#include <cstdint>

// --- sizes and positions

// A box side or offset given by the stage or a sword, in pixels: scaled up
// to 255 times and added to positions, it stays within the int range.
// Authors' boxes are a few blocks; this is 32,768.
inline constexpr std::int32_t kMaxBoxSide = 1 << 20;

// The world's extent and the view's limits along an axis, in pixels, on
// either side of 0: positions and sums of a few of them stay within the int
// range. A stage's own values lie within a few screens of its map, which
// spans at most 2^24 pixels (kMaxMapCells); a limit of a stage narrower
// than the view lies before the map and is negative.
inline constexpr std::int32_t kMaxWorldSide = 1 << 28;

// A value from a file held within the world's extent.
inline std::int32_t HoldInWorld(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -kMaxWorldSide, kMaxWorldSide));
}

// A stage's width or height in blocks as the set-up reads it: the map's
// sizes stay ints until kMaxMapCells judges them.
inline constexpr int kMaxMapSide = 1 << 24;

// The block map's cells (the row pitch, a power of two, times the rows): a
// stage asking for more fails as one whose map cannot be allocated, as it
// would on a machine without the memory. A stage of 4,000 x 4,000 blocks
// fits.
inline constexpr std::int64_t kMaxMapCells = std::int64_t{1} << 24;

// --- objects made during play

// The most objects that play makes (shots and sword swings; summoned
// characters; summoned items) and a stage holds at once; what the stage
// placed does not count. A command would otherwise make millions from a
// few values at the ends of their bytes (255 elements in 50 rows in 256
// volleys); one that would go beyond makes none beyond. Stages made to be
// played hold a few thousand; one that piles up objects without end (shots
// that never expire) is the one kind that meets these, and goes on without
// more instead of taking the machine's memory.
inline constexpr std::size_t kMaxShots = 1 << 16;
inline constexpr std::size_t kMaxCharas = 1 << 14;
inline constexpr std::size_t kMaxItems = 1 << 14;

// The flows a character holds: a flow change ("追加", "変更") that would
// give it more installs none beyond (a definition's own flows are all
// kept). A character's own flows are a few dozen, and each taking of an
// item whose list changes flows adds that item's few flows: a stage made
// to be played gives its hero a few hundred in a long play. One whose
// added flows summon more such items (each taking adds flows that summon
// more) grows the list by hundreds a frame; here it stops, and a frame
// steps at most this many flows of a character.
inline constexpr std::size_t kMaxCharaFlows = 1 << 12;

// The pictures on the screen at once: past it the oldest goes, under as
// many newer ones. Pictures kept until the progress key or the stage's end
// pile up when every character shows one each frame (sixteen thousand a
// frame); stages made to be played show a few.
inline constexpr std::size_t kMaxPictures = 1 << 16;

// The rows of a "落雷" volley: more would make one volley without end; the
// authoring tool's rows are 1 to 50.
inline constexpr int kMaxThunderRows = 50;

// --- runs inside runs

// Item command lists run inside each other (an item whose list takes the
// next item), and flows that run their commands at once before the stage
// starts started inside each other. A list or flow already running is not
// run again from inside itself, so no data loops; the depth protects only
// the stack. A chain of different items or flows this long is beyond any
// stage; the deepest fits the game thread's stack in the sanitized build.
inline constexpr int kMaxListNesting = 256;
inline constexpr int kMaxStartNesting = 256;

// The work of one firing: a before-start flow fired, a flow operation, an
// item's list, with every start and list run nested in it; counted in the
// commands the runs go through and the flows their flow operations go
// through. The re-entry rule ends loops but not breadth: flows that each
// start all the others run about e x (n - 1)! times (109,601 for 9, 108
// million for 12), so do items that each take all the others, and a chain
// whose links each start the next twice doubles with every link. Once the
// budget is spent the later starts and lists of that firing do nothing and
// the runs under way finish. Chains (255 links use 66,000) and 8 flows that
// each start all the others (137,000 at set-up, 1.1 million when one flow
// operation in play starts all eight) run whole; a spent budget takes well
// under a second.
inline constexpr std::int64_t kMaxNestedWork = std::int64_t{1} << 21;

// Groups and calls nested in a code text: the stack of its evaluation. An
// author's text is one expression of a line with a few groups.
inline constexpr int kMaxCodeDepth = 64;
