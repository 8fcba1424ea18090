#pragma once
// A uniform grid over boxes, the broad phase of the hit checks. It files a
// set of boxes, or two (layers; in each some boxes may be left out), each
// box in a group, and tells a set of query objects, each in a group too,
// which filed boxes of other groups overlap theirs (inclusive on every
// side). A query object asks each layer with a box of its own and visits
// the cells of its boxes once for all layers, so that one walk over the
// queries serves two searches. A filed box that holds no point (a NaN
// edge, or an edge past its opposite one) does not enter; a query box holds
// a point or is kEmptyBox, and then asks nothing.
//
// Each filed box is filed as if it reached further up and left by the
// queries' reach; a query then visits only the cells of its top-left
// corner's part of its box, the part that ends the reach before its
// bottom-right corner: one cell for a query no larger than the reach. Any
// reach finds the same pairs, as the boxes themselves decide. The cells are 32
// pixels wide, or wider when the boxes are spread so thinly that the grid
// would hold many more cells than boxes. The storage is kept between
// builds, so that a grid rebuilt every sub-step allocates nothing once it
// has grown. Boxes so large that filing them would take more than a few
// items each are filed in a grid of one cell: the same pairs, in memory in
// proportion to the boxes.
//
// A search can be given the most boxes it may compare: past that it stops
// at once, before walking the cells when the boxes filed where its queries
// stand already tell so.

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "world/geometry.h"

// A query box and a filed box that overlap, as indices into their sets.
struct GridPair {
    int query = 0;
    int entered = 0;
};

// A set of boxes to file, each in a group: box i when use is null or
// use[i] is non-zero.
struct GridLayer {
    const std::vector<DRect>* boxes = nullptr;
    const std::vector<int>* groups = nullptr;
    const std::vector<std::uint8_t>* use = nullptr;
};

// How far the queries' boxes reach right of their left edges and below
// their top edges (the widest and the tallest of them, taken together for
// all layers).
struct GridReach {
    double x = 0;
    double y = 0;
};

// The search of a layer: the box each query object asks it with, and where
// the pairs go.
struct GridAsk {
    const std::vector<DRect>* boxes = nullptr;
    std::vector<GridPair>* found = nullptr;
};

class cHitGrid {
public:
    static constexpr int kMaxLayers = 2;

    // Files the boxes of the layers (at most kMaxLayers) for queries of a
    // reach (held to a cell; a NaN counts as none).
    void Build(std::span<const GridLayer> layers, GridReach reach = {});
    // Asks layer k with asks[k] (one for each layer filed, all as long as
    // `groups`, the queries' groups): appends to its found the pairs of
    // query q with the boxes of layer k in other groups that asks[k].boxes[q]
    // overlaps, ascending by query, then by box, each pair once. False, with
    // the pairs unfinished, when it would compare more than `most` boxes.
    bool Pairs(const std::vector<int>& groups, std::span<const GridAsk> asks,
               std::int64_t most = std::numeric_limits<std::int64_t>::max());
    // The filed boxes the last Pairs compared with a query's (its work).
    std::int64_t Compared() const { return m_Compared; }
    // The cells walked since the last Build began: those it filled, and
    // those the queries of every Pairs since visited beyond their first.
    std::int64_t CellsWalked() const { return m_Walked; }

private:
    // The cells of points.
    struct Mapping;
    Mapping Map() const;
    // Files the entered boxes (their layers ending at `ends`) in the cells;
    // false, with the filing unfinished, when it would take more than
    // `most` items.
    bool File(std::span<const GridLayer> layers, const int* ends, std::size_t most);

    double m_X0 = 0; // the grid's corner and the cells per pixel
    double m_Y0 = 0;
    double m_PerPixel = 1;
    int m_Cols = 0;
    int m_Rows = 0;
    double m_LastCol = 0;
    double m_LastRow = 0;
    double m_ReachX = 0; // the reach the boxes were filed for
    double m_ReachY = 0;
    int m_Filed[kMaxLayers] = {}; // boxes filed, per layer
    std::vector<int> m_Entering;  // the indices of the boxes filed, layer by layer
    // Per cell, its first item (none: -1) and how many it holds.
    struct Cell {
        int head = -1;
        int count = 0;
    };
    std::vector<Cell> m_Cells;
    // The boxes in the cells, each with its index, layer, group, first cell
    // and the next item of the same cell (copies, so that a search reads the
    // boxes with the links).
    struct Item {
        DRect box;
        int index = 0;
        int layer = 0;
        int group = 0;
        int c1 = 0;
        int r1 = 0;
        int next = -1;
    };
    std::vector<Item> m_Items;
    // A query that may find boxes: its index, the chain of the cell of its
    // top-left corner, and whether its boxes reach past the reach (its
    // cells are then worked out as it is asked).
    struct Asking {
        int query = 0;
        int chain = -1;
        int spread = 0;
    };
    std::vector<Asking> m_Asking;
    std::int64_t m_Compared = 0;
    std::int64_t m_Walked = 0;
};
