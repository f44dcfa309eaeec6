// Polygon checks and convex decomposition (ear clipping plus Hertel-Mehlhorn merging).
#include "engine/physics2d/PolygonTools.h"

#include <algorithm>
#include <cmath>

namespace mx::polygon {

namespace {
// Twice the signed area of triangle o, a, b: positive when o to a to b turns the way this file
// calls counter-clockwise, zero when the three are collinear.
double cross3(Vector2 o, Vector2 a, Vector2 b) { return (a - o).cross(b - o); }

bool point_in_triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Closed triangle, counter-clockwise.
    return cross3(a, b, p) >= 0 && cross3(b, c, p) >= 0 && cross3(c, a, p) >= 0;
}
}  // namespace

bool all_finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Shoelace sum, left doubled because callers need only its sign or a threshold. The square (0,0),
// (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2; the reverse order gives -2, and an empty list 0.
double signed_area2(const std::vector<Vector2>& pts) {
    double a = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i) a += pts[i].cross(pts[(i + 1) % n]);
    return a;
}

// Requires every turn to have the same sign, in either winding. Nearly straight corners are
// skipped, so collinear points do not spoil the answer, but a list with no real turn at all is not
// convex.
bool is_convex(const std::vector<Vector2>& pts) {
    size_t n = pts.size();
    if (n < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        double c = cross3(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
        if (std::fabs(c) < 1e-12) continue;
        int s = c > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

// Strict crossing: each segment's ends must lie on opposite sides of the other's line. Touching at
// an end or overlapping along one line gives a zero and does not count.
bool segments_cross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    double d1 = cross3(a, b, c), d2 = cross3(a, b, d), d3 = cross3(c, d, a), d4 = cross3(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Returns the reason for refusal, or an empty string when the polygon passes. Finiteness comes
// first because NaN makes the later comparisons false and would slip through them.
String check_polygon(const std::vector<Vector2>& pts) {
    size_t n = pts.size();
    for (Vector2 p : pts)
        if (!all_finite(p)) return "a point is not a finite number";
    if (n < 3) return "fewer than 3 points";
    double scale = 0;
    for (Vector2 p : pts) scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
    // The tolerance grows with the square of the largest coordinate, as rounding in the products
    // does: with coordinates up to 1000, a doubled area of 0.001 or less counts as zero.
    if (std::fabs(signed_area2(pts)) <= 1e-9 * std::max(1.0, scale * scale)) return "zero area";
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (segments_cross(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n])) return "it crosses itself";
        }
    return "";
}

// Expects a convex polygon and max_vertices of at least 3, since with 2 the start would never
// advance. Ten points with a limit of 8 give 0,1..7 and then 0,7,8,9.
std::vector<std::vector<Vector2>> split_convex(const std::vector<Vector2>& pts, int max_vertices) {
    std::vector<std::vector<Vector2>> out;
    int n = int(pts.size());
    if (n <= max_vertices) return {pts};
    // Fans from the first point, each sharing an edge with the next.
    for (int start = 1; start < n - 1; start += max_vertices - 2) {
        std::vector<Vector2> piece{pts[0]};
        for (int i = start; i < n && int(piece.size()) < max_vertices; ++i) piece.push_back(pts[size_t(i)]);
        if (piece.size() >= 3) out.push_back(piece);
    }
    return out;
}

// The result is always counter-clockwise, which both the ear test and the merging rely on.
std::vector<std::vector<Vector2>> convex_pieces(const std::vector<Vector2>& in, int max_vertices) {
    std::vector<Vector2> pts = in;
    if (signed_area2(pts) < 0) std::reverse(pts.begin(), pts.end());
    // Collinear points would make zero-area ears.
    for (size_t i = 0; pts.size() > 3 && i < pts.size();) {
        size_t n = pts.size();
        // After an erase, i stays put because the next point has moved into its place.
        if (std::fabs(cross3(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n])) < 1e-12) pts.erase(pts.begin() + long(i));
        else ++i;
    }
    if (is_convex(pts)) return split_convex(pts, max_vertices);

    // Ear clipping over vertex indices.
    std::vector<int> idx(pts.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = int(i);
    std::vector<std::vector<int>> tris;
    int guard = 0;
    while (idx.size() > 3 && guard < 100000) {
        ++guard;
        size_t n = idx.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            int a = idx[(i + n - 1) % n], b = idx[i], c = idx[(i + 1) % n];
            if (cross3(pts[size_t(a)], pts[size_t(b)], pts[size_t(c)]) <= 0) continue;  // reflex
            bool inside = false;
            for (int k : idx) {
                if (k == a || k == b || k == c) continue;
                // The triangle includes its border, so a vertex merely touching it also blocks the
                // ear.
                if (point_in_triangle(pts[size_t(k)], pts[size_t(a)], pts[size_t(b)], pts[size_t(c)])) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            tris.push_back({a, b, c});
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple after all: keep what was clipped
    }
    // A remainder of more than three vertices is dropped, so the result can be partial or even
    // empty.
    if (idx.size() == 3) tris.push_back(idx);

    // Hertel-Mehlhorn: drop diagonals whose removal keeps both sides one convex piece.
    std::vector<std::vector<int>> polys = tris;
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t p = 0; p < polys.size() && !merged; ++p)
            for (size_t q = p + 1; q < polys.size() && !merged; ++q) {
                auto& A = polys[p];
                auto& B = polys[q];
                for (size_t i = 0; i < A.size() && !merged; ++i) {
                    int u = A[i], v = A[(i + 1) % A.size()];
                    for (size_t j = 0; j < B.size(); ++j) {
                        // Both pieces wind the same way, so a shared edge runs u to v in one and v
                        // to u in the other.
                        if (B[j] != v || B[(j + 1) % B.size()] != u) continue;
                        std::vector<int> m;
                        for (size_t k = 0; k < A.size(); ++k) m.push_back(A[(i + 1 + k) % A.size()]);  // v .. u
                        // Starts at 2 to skip v and u, already taken from A. A = 0,1,2 and B =
                        // 0,2,3 share edge 2-0 and join into 0,1,2,3.
                        for (size_t k = 2; k < B.size(); ++k) m.push_back(B[(j + k) % B.size()]);
                        std::vector<Vector2> mp;
                        for (int k : m) mp.push_back(pts[size_t(k)]);
                        if (int(m.size()) <= max_vertices && is_convex(mp)) {
                            A = m;
                            // Erasing invalidates B, so the merged flag ends all the scans and the
                            // search restarts from the first pair.
                            polys.erase(polys.begin() + long(q));
                            merged = true;
                        }
                        break;
                    }
                }
            }
    }
    std::vector<std::vector<Vector2>> out;
    for (auto& poly : polys) {
        std::vector<Vector2> pp;
        for (int k : poly) pp.push_back(pts[size_t(k)]);
        out.push_back(pp);
    }
    return out;
}

Vector2 closest_point_on_segment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    double l2 = ab.length_squared();
    // Both ends coincide, and the division below would be by zero.
    if (l2 == 0) return a;
    // Clamping keeps the answer on the segment: for (0,0) to (10,0) and p = (15,3), 150 / 100 =
    // 1.5 becomes 1, giving (10,0).
    double t = std::clamp((p - a).dot(ab) / l2, 0.0, 1.0);
    return a + ab * t;
}

}  // namespace mx::polygon
