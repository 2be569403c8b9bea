#include "engine/physics/TilemapCollider2D.h"

#include <array>

#include "engine/core/Log.h"

namespace qm {

void TilemapCollider2D::SetCells(int width, int height, const std::vector<uint8_t>& solid,
                                 Vec2 originTopLeft) {
    // The signs are tested first, because a negative size cast to size_t would become huge.
    // Multiplying as size_t also keeps large grids from overflowing int.
    if (width < 0 || height < 0 || solid.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        Log::Error(Describe() + ": " + std::to_string(solid.size()) + " cells do not fill a " +
                   std::to_string(width) + " x " + std::to_string(height) + " grid; it has no cells");
        width_ = height_ = 0;
        solid_.clear();
    } else {
        width_ = width;
        height_ = height;
        solid_ = solid;
    }
    // The origin is stored and the shapes rebuilt after a bad size too, so the collider matches
    // the now empty grid.
    origin_ = originTopLeft;
    Rebuild();
}

// Cells outside the grid count as empty.
bool TilemapCollider2D::IsSolid(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && solid_[static_cast<size_t>(x + y * width_)] != 0;
}

// Collects every cell side that faces an empty cell as a directed edge, links the edges by their
// starting corner, then walks them into closed loops. Two cells side by side give six edges, but
// only the corners (0,1), (2,1), (2,0) and (0,0) are kept.
std::vector<std::vector<TilemapCollider2D::Corner>>
TilemapCollider2D::TraceOutlines(int w, int h, const std::vector<uint8_t>& solid) {
    std::vector<std::vector<Corner>> loops;
    if (w <= 0 || h <= 0 || solid.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return loops;
    // Outside counts as empty, so solid cells on the border of the grid get edges there too.
    auto S = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && solid[static_cast<size_t>(x + y * w)];
    };
    // Directions as seen with y up: 0 east, 1 north, 2 west, 3 south; a left turn is +1.
    // Corners are (x, y) with y counted down from the top.
    struct Edge {
        Corner from, to;
        int dir;
        bool used = false;
    };
    std::vector<Edge> edges;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each edge runs with its solid cell on the left, which is what makes outer loops and
            // holes run opposite ways.
            if (!S(x, y)) continue;
            if (!S(x, y + 1)) edges.push_back({{x, y + 1}, {x + 1, y + 1}, 0});
            if (!S(x + 1, y)) edges.push_back({{x + 1, y + 1}, {x + 1, y}, 1});
            if (!S(x, y - 1)) edges.push_back({{x + 1, y}, {x, y}, 2});
            if (!S(x - 1, y)) edges.push_back({{x, y}, {x, y + 1}, 3});
        }
    // Edges leaving each corner (two where regions meet at a corner).
    const int cw = w + 1;
    // A grid of w by h cells has (w+1) by (h+1) corners, and -1 marks an unused slot. Two slots
    // are enough: a corner has at most two edges leaving it, when its solid cells touch only
    // diagonally.
    std::vector<std::array<int, 2>> out(static_cast<size_t>(cw) * static_cast<size_t>(h + 1), {-1, -1});
    for (size_t i = 0; i < edges.size(); ++i) {
        auto& slot = out[static_cast<size_t>(edges[i].from.x + edges[i].from.y * cw)];
        (slot[0] < 0 ? slot[0] : slot[1]) = static_cast<int>(i);
    }
    // Every unused edge starts a new loop, so separate regions and holes are all found.
    for (size_t start = 0; start < edges.size(); ++start) {
        if (edges[start].used) continue;
        std::vector<Corner> loop;
        std::vector<int> dirs;
        int e = static_cast<int>(start);
        do {
            Edge& cur = edges[static_cast<size_t>(e)];
            cur.used = true;
            loop.push_back(cur.from);
            dirs.push_back(cur.dir);
            const auto& next = out[static_cast<size_t>(cur.to.x + cur.to.y * cw)];
            // Where two regions meet, turn left: that keeps to the same region.
            int pick = next[0];
            // With cells (0,0) and (1,1) solid, both meet at corner (1,1). Arriving east along the
            // bottom of (0,0), left is north, up that same cell's right side; the south edge
            // belongs to the other cell.
            if (next[1] >= 0 && edges[static_cast<size_t>(next[1])].dir == (cur.dir + 1) % 4) pick = next[1];
            e = pick;
        } while (e >= 0 && e != static_cast<int>(start) && !edges[static_cast<size_t>(e)].used);
        // Keep only the corners where the outline turns.
        std::vector<Corner> turns;
        // The first corner is compared with the last direction by wrapping round, so a loop that
        // starts in the middle of a straight run drops that corner as well.
        for (size_t i = 0; i < loop.size(); ++i)
            if (dirs[i] != dirs[(i + loop.size() - 1) % loop.size()]) turns.push_back(loop[i]);
        if (turns.size() >= 3) loops.push_back(std::move(turns));
    }
    return loops;
}

std::vector<TilemapCollider2D::CellRect> TilemapCollider2D::MergeRects(int w, int h,
                                                                       const std::vector<uint8_t>& solid) {
    std::vector<CellRect> rects;
    if (w <= 0 || h <= 0 || solid.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return rects;
    std::vector<size_t> open, next; // rectangles that reach the row above, left to right
    for (int y = 0; y < h; ++y) {
        next.clear();
        size_t k = 0; // the first open rectangle that may start at or after this run
        for (int x = 0; x < w;) {
            if (!solid[static_cast<size_t>(x + y * w)]) {
                ++x;
                continue;
            }
            int x0 = x;
            while (x < w && solid[static_cast<size_t>(x + y * w)])
                ++x;
            int len = x - x0;
            // Runs and open rectangles both go left to right without overlapping, so one
            // walk along the open ones finds the rectangle starting where this run does.
            while (k < open.size() && rects[open[k]].x < x0)
                ++k;
            bool grown = k < open.size() && rects[open[k]].x == x0 && rects[open[k]].w == len;
            if (grown) {
                ++rects[open[k]].h;
                next.push_back(open[k]);
            } else {
                rects.push_back({x0, y, len, 1});
                next.push_back(rects.size() - 1);
            }
        }
        std::swap(open, next);
    }
    return rects;
}

// A solid map gets loops for contacts and rectangles for queries; a trigger map gets rectangles
// alone, serving both. An empty grid adds no shapes and still returns true.
bool TilemapCollider2D::MakeShapes(std::vector<ColliderShape>& out) const {
    loops_ = rects_ = 0;
    Vec2 o = origin_ + offset();
    // Rows count downwards while world y goes up, so cy is subtracted.
    auto at = [&](int cx, int cy) {
        return Vec2{o.x + static_cast<float>(cx), o.y - static_cast<float>(cy)};
    };
    if (!isTrigger()) {
        // The outlines collide; the rectangles only answer queries.
        for (const auto& loop : TraceOutlines(width_, height_, solid_)) {
            ColliderShape s;
            s.kind = ColliderShape::Kind::Loop;
            s.queries = false;
            for (const Corner& c : loop)
                s.points.push_back(at(c.x, c.y));
            out.push_back(std::move(s));
            ++loops_;
        }
    }
    for (const CellRect& r : MergeRects(width_, height_, solid_)) {
        ColliderShape s;
        s.contacts = isTrigger();
        Vec2 tl = at(r.x, r.y), br = at(r.x + r.w, r.y + r.h);
        // Counter-clockwise from the bottom-left. For columns 0 to 2 of row 2 with o at zero, that
        // is (0,-3), (3,-3), (3,-2), (0,-2).
        s.points = {{tl.x, br.y}, {br.x, br.y}, {br.x, tl.y}, {tl.x, tl.y}};
        out.push_back(std::move(s));
        ++rects_;
    }
    return true;
}

} // namespace qm
