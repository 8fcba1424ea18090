/*
 * Implements an 8-bit palette picture stored row by row, with drawing operations that all write
 * through set and read through at. So every write outside the picture is dropped and every read
 * outside it gives the transparent kKey. Larger shapes are built from fill, which is only a loop
 * over set; outline, recolour and paste read through at and so see everything beyond the edge as
 * transparent.
 */
#include "tools/default_game/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace defgame {

Canvas::Canvas(int width, int height, std::uint8_t fill)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill)
{
    // Zero or negative sizes are refused.
    if (width <= 0 || height <= 0) throw std::invalid_argument("a picture needs a size");
}

std::uint8_t Canvas::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kKey;
    // Row-major: pixel (x, y) is at y * width + x, multiplied in size_t.
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Canvas::set(int x, int y, std::uint8_t c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

void Canvas::fill(int x, int y, int w, int h, std::uint8_t c)
{
    // A zero or negative w or h draws nothing.
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            set(i, j, c);
}

void Canvas::frame(int x, int y, int w, int h, std::uint8_t c)
{
    // Top, bottom, left and right edges; corners are written twice, and a width or height of 1
    // collapses to a line.
    fill(x, y, w, 1, c);
    fill(x, y + h - 1, w, 1, c);
    fill(x, y, 1, h, c);
    fill(x + w - 1, y, 1, h, c);
}

void Canvas::line(int x0, int y0, int x1, int y1, std::uint8_t c)
{
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    // Integer Bresenham for every slope: dy is kept negative so the single error term decides at
    // each step whether x, y or both advance; both endpoints are drawn.
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::ellipse(int x, int y, int w, int h, std::uint8_t c)
{
    // Pixel centres tested against the ellipse, in doubled coordinates so
    // that even sizes stay symmetric.
    const long rx = w, ry = h;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const long px = 2 * i + 1 - rx;
            const long py = 2 * j + 1 - ry;
            // The test (px/rx)^2 + (py/ry)^2 <= 1 multiplied through by rx^2 ry^2 to stay in
            // integers: for w 4 the columns give px of -3, -1, 1 and 3, mirror images about the
            // centre.
            if (px * px * ry * ry + py * py * rx * rx <= rx * rx * ry * ry) set(x + i, y + j, c);
        }
    }
}

void Canvas::gradient(int x, int y, int w, int h, const std::vector<std::uint8_t>& colours)
{
    if (colours.empty() || h <= 0) return;
    const int n = static_cast<int>(colours.size());
    for (int j = 0; j < h; ++j)
        fill(x, y + j, w, 1, colours[static_cast<std::size_t>(j * n / h)]);
}

void Canvas::paste(const Canvas& src, int x, int y, bool keyed, bool mirrored, int scale)
{
    for (int j = 0; j < src.height(); ++j) {
        for (int i = 0; i < src.width(); ++i) {
            // Mirroring reads source columns right to left, flipping the copy horizontally in
            // place.
            const std::uint8_t c = src.at(mirrored ? src.width() - 1 - i : i, j);
            if (keyed && c == kKey) continue;
            // Each source pixel becomes a scale by scale block; a scale of 0 or less draws
            // nothing.
            fill(x + i * scale, y + j * scale, scale, scale, c);
        }
    }
}

void Canvas::outline(int x, int y, int w, int h, std::uint8_t c, int thickness)
{
    // The first ring grows from the pixels drawn in another colour, each
    // further ring from the ring before it.
    std::vector<char> ring(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0), 0);
    auto inRing = [&](int i, int j) {
        return i >= x && j >= y && i < x + w && j < y + h &&
               ring[static_cast<std::size_t>(j - y) * w + (i - x)];
    };
    for (int pass = 0; pass < thickness; ++pass) {
        auto grows = [&](int i, int j) {
            // Pass 0 seeds from any drawn pixel of the whole picture that is not already c, so an
            // earlier outline in c does not thicken; outside the picture at gives kKey, which
            // never seeds.
            return pass == 0 ? at(i, j) != kKey && at(i, j) != c : inRing(i, j);
        };
        std::vector<std::pair<int, int>> marks;
        // Only transparent pixels inside the rectangle that touch a seed across an edge, not a
        // corner, are marked.
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (at(i, j) == kKey &&
                    (grows(i - 1, j) || grows(i + 1, j) || grows(i, j - 1) || grows(i, j + 1)))
                    marks.emplace_back(i, j);
        // All marks are gathered before any is drawn, so each pass grows by exactly one pixel; the
        // ring then holds only this pass's marks, the sole seeds for the next pass.
        std::fill(ring.begin(), ring.end(), 0);
        for (auto [i, j] : marks) {
            set(i, j, c);
            ring[static_cast<std::size_t>(j - y) * w + (i - x)] = 1;
        }
    }
}

void Canvas::recolour(int x, int y, int w, int h, std::uint8_t from, std::uint8_t to)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (at(i, j) == from) set(i, j, to);
}

Canvas pixelArt(const std::vector<std::string>& rows, const Legend& legend)
{
    // The first row's length sets the width, so it must not be empty.
    if (rows.empty() || rows.front().empty()) throw std::invalid_argument("empty pixel art");
    Canvas art(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < art.height(); ++y) {
        const std::string& row = rows[static_cast<std::size_t>(y)];
        if (static_cast<int>(row.size()) != art.width())
            throw std::invalid_argument("pixel art rows differ in length: " + row);
        for (int x = 0; x < art.width(); ++x) {
            auto it = legend.find(row[static_cast<std::size_t>(x)]);
            // Characters missing from the legend leave the pixel at the canvas's initial kKey.
            if (it != legend.end()) art.set(x, y, it->second);
        }
    }
    return art;
}

} // namespace defgame
