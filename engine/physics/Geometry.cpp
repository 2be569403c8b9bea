/*
 * Turns loose point lists into convex, counter-clockwise polygons: SafeHull wraps a hull around
 * Box2D points, and SplitConvex cuts a simple outline into convex pieces. Both rest on the sign of
 * Cross, positive for a left turn, so winding matters throughout. SplitConvex cleans the points,
 * rejects crossing or flat outlines, fixes the winding, clips triangles off and merges them again,
 * and each step relies on the ones before it. Nothing is kept between calls.
 */
#include "Geometry.h"

#include <algorithm>
#include <cmath>

namespace qm::physics_detail {
namespace {

// Twice the signed area of triangle o, a, b, positive when b lies left of the line from o to a.
// For (0, 0), (1, 0), (0, 1) it gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Positive for counter-clockwise points. The sum runs in double because large products that nearly
// cancel would lose their digits in float.
float SignedArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % n];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return static_cast<float>(a * 0.5);
}

// Scale of the polygon, for tolerances.
float Extent(const std::vector<Vec2>& p) {
    float e = 0;
    for (const Vec2& v : p)
        e = std::max({e, std::fabs(v.x), std::fabs(v.y)});
    // The floor of 1 keeps the tolerance of a tiny polygon from shrinking to nothing.
    return std::max(e, 1.f);
}

// True for a proper crossing, where each segment's ends lie on opposite sides of the other, and
// also when an end merely rests on the other segment.
bool SegmentsTouch(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float eps) {
    float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if (((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
        ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps)))
        return true;
    // cr is r's cross product against the line p-q. Near zero puts r on the line, and the box test
    // then keeps it between the two ends.
    auto onSegment = [eps](Vec2 p, Vec2 q, Vec2 r, float cr) {
        if (std::fabs(cr) > eps) return false;
        return std::min(p.x, q.x) - 1e-6f <= r.x && r.x <= std::max(p.x, q.x) + 1e-6f &&
               std::min(p.y, q.y) - 1e-6f <= r.y && r.y <= std::max(p.y, q.y) + 1e-6f;
    };
    return onSegment(c, d, a, d1) || onSegment(c, d, b, d2) || onSegment(a, b, c, d3) ||
           onSegment(a, b, d, d4);
}

// Needs a, b, c counter-clockwise. Points on the border, or within eps of it, count as inside.
bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float eps) {
    return Cross(a, b, p) >= -eps && Cross(b, c, p) >= -eps && Cross(c, a, p) >= -eps;
}

// Checks only that no corner turns right, so a clockwise polygon fails, but a star that winds
// twice would pass. SplitConvex rules out crossing edges before it asks.
bool IsConvex(const std::vector<Vec2>& pts, const std::vector<int>& poly, float eps) {
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = pts[static_cast<size_t>(poly[(i + n - 1) % n])];
        Vec2 b = pts[static_cast<size_t>(poly[i])];
        Vec2 c = pts[static_cast<size_t>(poly[(i + 1) % n])];
        if (Cross(a, b, c) < -eps) return false;
    }
    return true;
}

} // namespace

// Returns the number of corners written to out, or 0 with out untouched when the points give no
// usable hull. The corners come out counter-clockwise, starting from the leftmost point.
int SafeHull(const b2Vec2* in, int count, b2Vec2 out[b2_maxPolygonVertices]) {
    const float weld = 0.5f * b2_linearSlop;
    std::vector<Vec2> p;
    for (int i = 0; i < count; ++i) {
        Vec2 v{in[i].x, in[i].y};
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return 0;
        // Points closer than the weld distance to one already kept are dropped, so the hull gets
        // no edge that short.
        bool near =
            std::any_of(p.begin(), p.end(), [&](Vec2 q) { return (q - v).SqrLength() < weld * weld; });
        if (!near) p.push_back(v);
    }
    if (p.size() < 3) return 0;
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        // Popping on zero as well as on right turns removes points in the middle of a straight
        // side.
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // The upper chain runs back from right to left. The bound t stops it from popping the finished
    // lower chain.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    // The walk ends on the point it began with, so the last entry is a duplicate.
    h.resize(k - 1);
    if (h.size() < 3 || h.size() > static_cast<size_t>(b2_maxPolygonVertices)) return 0;
    // Box2D needs some area to find the centre; refuse slivers well before that.
    if (SignedArea(h) < 4 * b2_linearSlop * b2_linearSlop) return 0;
    for (size_t i = 0; i < h.size(); ++i)
        out[i] = {h[i].x, h[i].y};
    return static_cast<int>(h.size());
}

// On failure error says why and pieces stays empty, since it is filled only once the whole split
// has worked.
bool SplitConvex(const std::vector<Vec2>& points, int maxPoints, std::vector<std::vector<Vec2>>& pieces,
                 std::string& error) {
    pieces.clear();
    for (const Vec2& v : points)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            error = "a point is not a number";
            return false;
        }
    // Cross products grow with the square of the size, and so must the tolerance: an extent of 10
    // gives 1e-4.
    const float eps = 1e-6f * Extent(points) * Extent(points);
    // Drop repeated and collinear points.
    std::vector<Vec2> p;
    for (const Vec2& v : points)
        if (p.empty() || (v - p.back()).SqrLength() > 1e-10f) p.push_back(v);
    while (p.size() > 1 && (p.front() - p.back()).SqrLength() <= 1e-10f)
        p.pop_back();
    for (bool changed = true; changed && p.size() >= 3;) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            size_t n = p.size();
            Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            // The dot product limits this to corners that go straight on. A spike doubling back is
            // kept for the checks below to judge.
            if (std::fabs(Cross(a, b, c)) <= eps && Vec2::Dot(b - a, c - b) >= 0) {
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
            }
        }
    }
    if (p.size() < 3) {
        error = "it needs at least 3 distinct points";
        return false;
    }
    size_t n = p.size();
    // Edges may not cross or touch, except neighbours at their shared point.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentsTouch(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n], eps)) {
                error = "its edges cross";
                return false;
            }
        }
    float area = SignedArea(p);
    if (std::fabs(area) <= eps) {
        error = "it has no area";
        return false;
    }
    // The corner tests below take a left turn as convex, which holds only for counter-clockwise
    // order.
    if (area < 0) std::reverse(p.begin(), p.end());
    std::vector<int> all(n);
    for (size_t i = 0; i < n; ++i)
        all[i] = static_cast<int>(i);
    // A convex outline with too many points is still split: ten points with a limit of 8 go on to
    // the clipping.
    if (IsConvex(p, all, eps) && static_cast<int>(n) <= maxPoints) {
        pieces.push_back(p);
        return true;
    }
    // Ear clipping into triangles...
    std::vector<std::vector<int>> polys;
    std::vector<int> ring = all;
    // Each pass cuts off one corner whose triangle holds no other ring point, so n points end as n
    // - 2 triangles.
    while (ring.size() > 3) {
        size_t m = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < m; ++i) {
            int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            Vec2 a = p[static_cast<size_t>(ia)], b = p[static_cast<size_t>(ib)],
                 c = p[static_cast<size_t>(ic)];
            if (Cross(a, b, c) <= eps) continue; // reflex or flat corner
            bool empty = true;
            for (int iv : ring) {
                if (iv == ia || iv == ib || iv == ic) continue;
                if (PointInTriangle(p[static_cast<size_t>(iv)], a, b, c, eps)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            polys.push_back({ia, ib, ic});
            // Only the tip leaves the ring. The sizes and indices taken above are stale now, so
            // the search starts over.
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            error = "it could not be split into convex pieces";
            return false;
        }
    }
    polys.push_back(ring);
    // ...then merged back along shared edges while the pieces stay convex and small enough.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < polys.size() && !merged; ++i)
            for (size_t j = i + 1; j < polys.size() && !merged; ++j) {
                std::vector<int>& A = polys[i];
                std::vector<int>& B = polys[j];
                // The two shared points are counted in both pieces, so two triangles join into 3 +
                // 3 - 2 = 4 points.
                if (static_cast<int>(A.size() + B.size()) - 2 > maxPoints) continue;
                for (size_t ai = 0; ai < A.size() && !merged; ++ai) {
                    // Both pieces run counter-clockwise, so a shared edge u-v in A appears as v-u
                    // in B.
                    int u = A[ai], v = A[(ai + 1) % A.size()];
                    auto bv = std::find(B.begin(), B.end(), v);
                    if (bv == B.end()) continue;
                    size_t bi = static_cast<size_t>(bv - B.begin());
                    if (B[(bi + 1) % B.size()] != u) continue;
                    // A: ... u v ...; B: ... v u ...: walk A up to u, then B from after u round to v.
                    std::vector<int> joined;
                    for (size_t k = 0; k < A.size(); ++k) {
                        joined.push_back(A[(ai + 1 + k) % A.size()]); // starts at v, ends at u
                    }
                    // Starts at 2 to skip v and u, which A already gave. A = 0 1 2 and B = 0 2 3
                    // share edge 2-0 and join as 0 1 2 3.
                    for (size_t k = 2; k < B.size(); ++k)
                        joined.push_back(B[(bi + k) % B.size()]);
                    if (!IsConvex(p, joined, eps)) continue;
                    A = joined;
                    // j is greater than i, so A stays in place, but B no longer names the merged
                    // piece. Setting merged leaves all the inner loops before B is used again.
                    polys.erase(polys.begin() + static_cast<long>(j));
                    merged = true;
                }
            }
    }
    for (const auto& poly : polys) {
        std::vector<Vec2> piece;
        for (int i : poly)
            piece.push_back(p[static_cast<size_t>(i)]);
        pieces.push_back(std::move(piece));
    }
    return true;
}

} // namespace qm::physics_detail
