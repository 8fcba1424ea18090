#pragma once
// A uniform grid of boxes for questions asked one at a time, while boxes
// are added and leave: each cell a chain of the items filed in it. The
// cells are 32 pixels, or wider while the grid or the items would be more
// than a few for each box it was shaped for; a box is filed in every cell
// it meets, and a point beyond the grid falls in its edge cells, so that
// the grid needs only the shape's boxes to lie within it to be quick, and
// none to be right. A walk over a box meets each item whose cells it
// reaches once, in the first cell both share; an item that has left is
// dropped from a chain when a walk passes it.
//
// Boxes are inclusive on every side; a box of a NaN edge falls in the
// grid's first cells. A walk's cells and items count as object work.

#include <cstdint>
#include <span>
#include <vector>

#include "world/geometry.h"
#include "world/work_meter.h"

class cChainGrid {
public:
    // What a walk does after an item: goes on, stops, or drops the item
    // (it has left) and goes on.
    enum class Step { Next, Stop, Drop };

    // An empty grid shaped for the boxes.
    void Shape(std::span<const DRect> boxes);
    void File(int id, const DRect& box);
    // Calls step(id) for each item filed in the cells the box meets, once
    // each, until it answers Stop; true when one did.
    template <class StepFn> bool Walk(const DRect& box, StepFn&& step);

private:
    struct Cells {
        int c1 = 0;
        int r1 = 0;
        int c2 = -1;
        int r2 = -1;
    };
    struct Item {
        int id = 0;
        int col = 0; // its first cell
        int row = 0;
        int next = -1;
    };
    Cells CellsOf(const DRect& box) const;

    double m_X0 = 0;
    double m_Y0 = 0;
    double m_PerPixel = 0; // cells per pixel
    int m_Cols = 0;
    int m_Rows = 0;
    std::vector<int> m_Heads; // per cell, its first item (none: -1)
    std::vector<Item> m_Items;
};

template <class StepFn> bool cChainGrid::Walk(const DRect& box, StepFn&& step)
{
    if (m_Cols == 0) return false;
    const Cells q = CellsOf(box);
    std::int64_t steps = 0;
    for (int row = q.r1; row <= q.r2; ++row)
        for (int col = q.c1; col <= q.c2; ++col) {
            ++steps;
            int* link = &m_Heads[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_Cols) +
                                 static_cast<std::size_t>(col)];
            while (*link >= 0) {
                ++steps;
                Item& item = m_Items[static_cast<std::size_t>(*link)];
                // Met in an earlier cell of the walk.
                if ((col > q.c1 && item.col < col) || (row > q.r1 && item.row < row)) {
                    link = &item.next;
                    continue;
                }
                switch (step(item.id)) {
                case Step::Stop:
                    CountObjectSteps(steps);
                    return true;
                case Step::Drop:
                    *link = item.next;
                    break;
                case Step::Next:
                    link = &item.next;
                    break;
                }
            }
        }
    CountObjectSteps(steps);
    return false;
}
