#include "world/hit_grid.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/vector_growth.h"

namespace {

constexpr double kFirstCell = 32;
constexpr double kLastCell = 16777216;
// The grid's corners are held to this range.
constexpr double kFar = 1e9;
double Held(double v)
{
    return v > -kFar ? (v < kFar ? v : kFar) : -kFar;
}

// A reach held to a cell: larger queries visit more cells rather than every
// box being filed in many more.
double HeldReach(double r, double cell)
{
    return r > 0 ? (r < cell ? r : cell) : 0;
}

// A corner of a box: its x and y side by side, so that both axes take one
// instruction each step.
typedef double Corner __attribute__((vector_size(16)));
typedef std::int32_t CornerCell __attribute__((vector_size(8)));

Corner TopLeft(const DRect& b)
{
    Corner c;
    std::memcpy(&c, &b.x1, sizeof c);
    return c;
}

Corner BottomRight(const DRect& b)
{
    Corner c;
    std::memcpy(&c, &b.x2, sizeof c);
    return c;
}

// Of corners that hold no NaN.
// (The processor's own minimum and maximum give the same; the compiler
// does not always see it.)
Corner Min(Corner a, Corner b)
{
#if defined(__SSE2__)
    return reinterpret_cast<Corner>(
        _mm_min_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b)));
#else
    return a < b ? a : b;
#endif
}

Corner Max(Corner a, Corner b)
{
#if defined(__SSE2__)
    return reinterpret_cast<Corner>(
        _mm_max_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b)));
#else
    return a > b ? a : b;
#endif
}

// Whether a filed box of another group meets a query's box, given by its
// corners, with every comparison made: which of them fails is hard to
// foresee, and a branch on each would often guess wrong.
bool Meets(const DRect& filed, int group, Corner low, Corner high, int own)
{
#if defined(__SSE2__)
    const __m128d before = _mm_cmple_pd(_mm_loadu_pd(&filed.x1), reinterpret_cast<__m128d>(high));
    const __m128d beyond = _mm_cmpge_pd(_mm_loadu_pd(&filed.x2), reinterpret_cast<__m128d>(low));
    return (group != own) & (_mm_movemask_pd(_mm_and_pd(before, beyond)) == 3);
#else
    return (group != own) & (filed.x1 <= high[0]) & (filed.x2 >= low[0]) & (filed.y1 <= high[1]) &
           (filed.y2 >= low[1]);
#endif
}

// Whether a corner lies past another on either axis.
bool Past(Corner a, Corner b)
{
#if defined(__SSE2__)
    return _mm_movemask_pd(
               _mm_cmpgt_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b))) != 0;
#else
    return a[0] > b[0] || a[1] > b[1];
#endif
}

// How many queries ahead the walk over them asks for a query's first item
// (an element of the item array, read by address): four queries of a few
// comparisons each cover the time a miss takes.
constexpr int kAskAhead = 4;

// The most items a grid files for its boxes: a few cells each.
std::size_t MaxItems(int entered)
{
    return 16 * static_cast<std::size_t>(entered) + 4096;
}

// Sorts the last `count` pairs by box (mostly a handful; each box once).
void SortLast(std::vector<GridPair>& out, int count)
{
    const std::size_t from = out.size() - static_cast<std::size_t>(count);
    if (count > 16) {
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                  [](const GridPair& a, const GridPair& b) { return a.entered < b.entered; });
        return;
    }
    for (std::size_t i = from + 1; i < out.size(); ++i)
        for (std::size_t j = i; j > from && out[j - 1].entered > out[j].entered; --j)
            std::swap(out[j - 1], out[j]);
}

} // namespace

// The grid needs no more than a mapping that never decreases: two boxes
// that share a point then share the cell of that point, whatever the
// rounding. Points before the grid or past it fall into its first or last
// column or row. So too for the reach: a filed box's left edge less the
// reach and a query's right edge less the reach keep the order of the two
// edges, rounded or not, so that a box a query meets shares a cell with the
// part of the query's box that is visited.
struct cHitGrid::Mapping {
    Corner origin;
    Corner perPixel;
    Corner last;

    CornerCell CellOf(Corner p) const
    {
        const Corner zero = {0, 0};
        return __builtin_convertvector(Min(Max((p - origin) * perPixel, zero), last), CornerCell);
    }
};

cHitGrid::Mapping cHitGrid::Map() const
{
    Mapping map;
    map.origin = Corner{m_X0, m_Y0};
    map.perPixel = Corner{m_PerPixel, m_PerPixel};
    map.last = Corner{m_LastCol, m_LastRow};
    return map;
}

void cHitGrid::Build(std::span<const GridLayer> layers, GridReach reach)
{
    m_Cols = m_Rows = 0;
    m_Walked = 0;
    // The boxes that enter, listed by layer, and their bounds. The layers
    // are read through copies of their pointers, which the stores below
    // cannot change.
    std::size_t boxCount = 0;
    for (const GridLayer& layer : layers)
        boxCount += layer.boxes->size();
    if (m_Entering.size() < boxCount) m_Entering.resize(boxCount);
    int* const entering = m_Entering.data();
    int ends[kMaxLayers] = {};
    constexpr double inf = std::numeric_limits<double>::infinity();
    Corner low = {inf, inf}, high = {-inf, -inf};
    int entered = 0;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const DRect* const boxes = layers[k].boxes->data();
        const std::size_t n = layers[k].boxes->size();
        const std::uint8_t* const use = layers[k].use ? layers[k].use->data() : nullptr;
        const int before = entered;
        for (std::size_t i = 0; i < n; ++i) {
            if ((use && !use[i]) || !HoldsPoints(boxes[i])) continue;
            low = Min(low, TopLeft(boxes[i]));
            high = Max(high, BottomRight(boxes[i]));
            entering[entered++] = static_cast<int>(i);
        }
        m_Filed[k] = entered - before;
        ends[k] = entered;
    }
    if (entered == 0) return;
    m_X0 = Held(low[0]);
    m_Y0 = Held(low[1]);
    const double width = Held(high[0]) - m_X0;
    const double height = Held(high[1]) - m_Y0;
    // Wider cells while the grid would be much larger than its contents.
    const auto budget = std::max<std::int64_t>(64, 16 * std::int64_t{entered});
    for (double cell = kFirstCell;; cell *= 2) {
        m_PerPixel = 1 / cell;
        const auto cols = static_cast<std::int64_t>(width * m_PerPixel) + 1;
        const auto rows = static_cast<std::int64_t>(height * m_PerPixel) + 1;
        if (cols * rows <= budget || cell >= kLastCell) {
            m_Cols = static_cast<int>(cols);
            m_Rows = static_cast<int>(rows);
            m_LastCol = m_Cols - 1;
            m_LastRow = m_Rows - 1;
            m_ReachX = HeldReach(reach.x, cell);
            m_ReachY = HeldReach(reach.y, cell);
            break;
        }
    }
    // Boxes far larger than the cells would each be filed in very many of
    // them: past the budget, the grid is one cell that holds every box once.
    if (!File(layers, ends, MaxItems(entered))) {
        m_PerPixel = 0;
        m_Cols = m_Rows = 1;
        m_LastCol = m_LastRow = 0;
        m_ReachX = m_ReachY = 0;
        File(layers, ends, static_cast<std::size_t>(entered));
    }
}

bool cHitGrid::File(std::span<const GridLayer> layers, const int* ends, std::size_t most)
{
    const std::size_t cols = static_cast<std::size_t>(m_Cols);
    // Each cell's items form a chain from its head; filed last first, so
    // that every chain runs in the order entered.
    m_Cells.assign(cols * static_cast<std::size_t>(m_Rows), Cell());
    m_Walked += static_cast<std::int64_t>(m_Cells.size());
    Cell* const cellOf = m_Cells.data();
    const int* const entering = m_Entering.data();
    const Mapping map = Map();
    const Corner widen = {m_ReachX, m_ReachY};
    // Grown only, and only by what is filed: the room past the items is
    // never written, so that a grid that grows touches little more memory
    // than its items. It grows to what the boxes filed so far foretell for
    // all of them, so that a grid that grows manyfold in one build moves
    // its items once or twice, not at every doubling; the pages of the
    // items foretold are made present at once.
    m_Items.clear();
    const auto toFile = static_cast<std::size_t>(ends[layers.size() - 1]);
    std::size_t seen = 0;
    int used = 0;
    for (std::size_t k = layers.size(); k-- > 0;) {
        const DRect* const boxes = layers[k].boxes->data();
        const int* const groups = layers[k].groups->data();
        for (int e = ends[k]; e-- > (k > 0 ? ends[k - 1] : 0);) {
            const int i = entering[e];
            const DRect& box = boxes[i];
            const CornerCell first = map.CellOf(TopLeft(box) - widen);
            const CornerCell last = map.CellOf(BottomRight(box));
            const auto cells = static_cast<std::size_t>(last[0] - first[0] + 1) *
                               static_cast<std::size_t>(last[1] - first[1] + 1);
            if (static_cast<std::size_t>(used) + cells > most) return false;
            const std::size_t needed = static_cast<std::size_t>(used) + cells;
            ++seen;
            if (m_Items.capacity() < needed) {
                const std::size_t foretold = needed * toFile / seen;
                ReserveMadePresent(m_Items, std::min(most, std::max(2 * needed, foretold * 5 / 4)),
                                   foretold);
            }
            Item item = {box, i, static_cast<int>(k), groups[i], first[0], first[1]};
            if (cells == 1) {
                Cell& cell = cellOf[static_cast<std::size_t>(first[1]) * cols +
                                    static_cast<std::size_t>(first[0])];
                item.next = cell.head;
                m_Items.push_back(item);
                cell.head = used++;
                ++cell.count;
                continue;
            }
            for (int r = first[1]; r <= last[1]; ++r)
                for (int c = first[0]; c <= last[0]; ++c) {
                    Cell& cell =
                        cellOf[static_cast<std::size_t>(r) * cols + static_cast<std::size_t>(c)];
                    item.next = cell.head;
                    m_Items.push_back(item);
                    cell.head = used++;
                    ++cell.count;
                }
        }
    }
    return true;
}

bool cHitGrid::Pairs(const std::vector<int>& groups, std::span<const GridAsk> asks,
                     std::int64_t most)
{
    m_Compared = 0;
    if (m_Cols == 0) return true;
    // Read once (the grid and the queries alike): the stores into the found
    // pairs could otherwise stand for any of them. A single layer is asked
    // as if twice alike.
    const Cell* const cellOf = m_Cells.data();
    const Item* const items = m_Items.data();
    const std::size_t cols = static_cast<std::size_t>(m_Cols);
    const Mapping map = Map();
    const Corner reach = {m_ReachX, m_ReachY};
    const GridAsk& second = asks.size() > 1 ? asks[1] : asks[0];
    // A layer that holds no box is asked with the other's boxes, so that its
    // own widen no query's cells.
    const DRect* const ask0 = (m_Filed[0] != 0 ? asks[0] : second).boxes->data();
    const DRect* const ask1 = (asks.size() > 1 && m_Filed[1] != 0 ? second : asks[0]).boxes->data();
    std::vector<GridPair>& found0 = *asks[0].found;
    std::vector<GridPair>& found1 = *second.found;
    const int* const group = groups.data();
    const int n = static_cast<int>(groups.size());
    // First the chain of the cell of every query's top-left corner (an
    // empty box widens nothing), in a loop without a branch; the walk below
    // then reaches each chain without waiting on that arithmetic, and passes
    // over the queries that hold no point or whose cell is empty. A query
    // whose boxes reach past the reach may visit more cells: those are
    // worked out as it is asked. The items of those first cells are the
    // work of the queries that visit no more.
    if (m_Asking.size() < groups.size()) m_Asking.resize(groups.size());
    Asking* const asking = m_Asking.data();
    int asked = 0;
    std::int64_t compared = 0;
    std::int64_t work = 0;
    for (int q = 0; q < n; ++q) {
        const Corner topLeft = Min(TopLeft(ask0[q]), TopLeft(ask1[q]));
        const Corner bottomRight = Max(BottomRight(ask0[q]), BottomRight(ask1[q]));
        const CornerCell first = map.CellOf(topLeft);
        const Cell& cell =
            cellOf[static_cast<std::size_t>(first[1]) * cols + static_cast<std::size_t>(first[0])];
        const int spread = Past(bottomRight - reach, topLeft) ? 1 : 0;
        asking[asked] = {q, cell.head, spread};
        const int takes = (topLeft[0] <= bottomRight[0]) & ((cell.head >= 0) | spread);
        asked += takes;
        work += takes * cell.count;
    }
    if (work > most) return false;
    for (int a = 0; a < asked; ++a) {
        // The first item of a query a few on is asked for meanwhile: the
        // items of the cells lie all over the store.
        if (a + kAskAhead < asked && asking[a + kAskAhead].chain >= 0)
            __builtin_prefetch(&items[asking[a + kAskAhead].chain]);
        const Asking& query = asking[a];
        const int q = query.query;
        const Corner low[2] = {TopLeft(ask0[q]), TopLeft(ask1[q])};
        const Corner high[2] = {BottomRight(ask0[q]), BottomRight(ask1[q])};
        const int own = group[q];
        if (!query.spread) {
            // One cell holds each box once: already ascending.
            for (int i = query.chain; i >= 0; i = items[i].next) {
                const Item& item = items[i];
                ++compared;
                if (Meets(item.box, item.group, low[item.layer], high[item.layer], own))
                    (item.layer ? found1 : found0).push_back({q, item.index});
            }
            continue;
        }
        // Beyond the first cells: their work is known only as they are walked.
        if (compared > most) {
            m_Compared = compared;
            return false;
        }
        // The cells of the part of its boxes that is visited. A box in
        // several of them is found in the first of them, the one its own
        // first column and row meet.
        const Corner topLeft = Min(low[0], low[1]);
        const CornerCell first = map.CellOf(topLeft);
        const CornerCell last = map.CellOf(Max(topLeft, Max(high[0], high[1]) - reach));
        m_Walked += std::int64_t{last[1] - first[1] + 1} * (last[0] - first[0] + 1);
        int added0 = 0, added1 = 0;
        for (int r = first[1]; r <= last[1]; ++r) {
            for (int c = first[0]; c <= last[0]; ++c) {
                const std::size_t cell =
                    static_cast<std::size_t>(r) * cols + static_cast<std::size_t>(c);
                for (int i = cellOf[cell].head; i >= 0; i = items[i].next) {
                    const Item& item = items[i];
                    ++compared;
                    if (!Meets(item.box, item.group, low[item.layer], high[item.layer], own) ||
                        (c > first[0] && item.c1 < c) || (r > first[1] && item.r1 < r))
                        continue;
                    (item.layer ? found1 : found0).push_back({q, item.index});
                    ++(item.layer ? added1 : added0);
                }
            }
        }
        // A handful at most, ascending but for the cells: sorted in place.
        if (added0 > 1) SortLast(found0, added0);
        if (added1 > 1) SortLast(found1, added1);
    }
    m_Compared = compared;
    return compared <= most;
}
