#include "world/chain_grid.h"

#include <algorithm>

namespace {

constexpr double kFirstCell = 32;
// The grid's corners are held to this range.
constexpr double kFar = 1e9;

double Held(double v)
{
    return v > -kFar ? (v < kFar ? v : kFar) : -kFar;
}

// The cell of a coordinate: never decreasing, so that boxes that share a
// point share the cell of that point.
int CellOf(double v, double origin, double perPixel, int count)
{
    const double cell = (Held(v) - origin) * perPixel;
    return cell >= 0 ? (cell < count - 1 ? static_cast<int>(cell) : count - 1) : 0;
}

} // namespace

void cChainGrid::Shape(std::span<const DRect> boxes)
{
    m_Heads.clear();
    m_Items.clear();
    m_Cols = m_Rows = 0;
    if (boxes.empty()) return;
    double x1 = kFar, y1 = kFar, x2 = -kFar, y2 = -kFar;
    for (const DRect& b : boxes) {
        x1 = std::min(x1, Held(b.x1));
        y1 = std::min(y1, Held(b.y1));
        x2 = std::max(x2, Held(b.x2));
        y2 = std::max(y2, Held(b.y2));
    }
    m_X0 = x1 <= x2 ? x1 : 0;
    m_Y0 = y1 <= y2 ? y1 : 0;
    const double width = std::max(x2 - m_X0, 0.0);
    const double height = std::max(y2 - m_Y0, 0.0);
    // Wider cells while the grid, or the items of the boxes, would come to
    // more than a few for each box. One cell holds each box once.
    const std::size_t budget = 4 * boxes.size() + 16;
    for (double cell = kFirstCell;; cell *= 2) {
        m_PerPixel = 1 / cell;
        const auto cols = static_cast<std::size_t>(width * m_PerPixel) + 1;
        const auto rows = static_cast<std::size_t>(height * m_PerPixel) + 1;
        if (cols * rows > budget) continue;
        m_Cols = static_cast<int>(cols);
        m_Rows = static_cast<int>(rows);
        std::size_t items = 0;
        for (const DRect& b : boxes) {
            const Cells c = CellsOf(b);
            items += static_cast<std::size_t>(c.c2 - c.c1 + 1) *
                     static_cast<std::size_t>(c.r2 - c.r1 + 1);
            if (items > budget) break;
        }
        if (items <= budget) break;
    }
    m_Heads.assign(static_cast<std::size_t>(m_Cols) * static_cast<std::size_t>(m_Rows), -1);
}

void cChainGrid::File(int id, const DRect& box)
{
    if (m_Cols == 0) return;
    const Cells c = CellsOf(box);
    for (int row = c.r1; row <= c.r2; ++row)
        for (int col = c.c1; col <= c.c2; ++col) {
            int& head = m_Heads[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_Cols) +
                                static_cast<std::size_t>(col)];
            m_Items.push_back({id, c.c1, c.r1, head});
            head = static_cast<int>(m_Items.size()) - 1;
        }
}

cChainGrid::Cells cChainGrid::CellsOf(const DRect& box) const
{
    return {CellOf(box.x1, m_X0, m_PerPixel, m_Cols), CellOf(box.y1, m_Y0, m_PerPixel, m_Rows),
            CellOf(box.x2, m_X0, m_PerPixel, m_Cols), CellOf(box.y2, m_Y0, m_PerPixel, m_Rows)};
}
