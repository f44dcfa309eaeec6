// The walkable area: Clipper's union of the outlines, a grid over its edges for the segment
// tests, the corner visibility graph and the path search.
#include "engine/physics2d/NavigationMap2D.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace mx {

namespace {
// Clipper works in integers: 2^-20 pixel steps keep outline corners exact to far below
// what a path length can show, and 1e9-pixel outlines still fit its 62-bit range.
constexpr double FIXED = 1048576.0;

// Rounds to the nearest step, so 0.5 pixels becomes 524288. Equal corners of two outlines land on
// the same integer and meet without a gap.
ClipperLib::Path to_fixed(const std::vector<Vector2>& ring) {
    ClipperLib::Path p;
    p.reserve(ring.size());
    for (Vector2 v : ring) p.emplace_back(ClipperLib::cInt(std::llround(v.x * FIXED)), ClipperLib::cInt(std::llround(v.y * FIXED)));
    return p;
}

std::vector<Vector2> from_fixed(const ClipperLib::Path& p) {
    std::vector<Vector2> ring;
    ring.reserve(p.size());
    for (const auto& q : p) ring.emplace_back(double(q.X) / FIXED, double(q.Y) / FIXED);
    return ring;
}

// Twice the signed area by the shoelace sum. The square (0,0), (1,0), (1,1), (0,1) gives 2, and
// the reverse order gives -2; build() uses only the sign.
double area2(const std::vector<Vector2>& r) {
    double a = 0;
    for (size_t i = 0, n = r.size(); i < n; ++i) a += r[i].cross(r[(i + 1) % n]);
    return a;
}

// Values within the tolerance count as 0, so a product of two signs is negative only when both are
// clearly nonzero and opposite.
int sign_tol(double x, double tol) { return x > tol ? 1 : x < -tol ? -1 : 0; }

Vector2 closest_on_segment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 d = b - a;
    double l2 = d.length_squared();
    // A segment of zero length would divide by zero below. Otherwise the clamp holds the result
    // between the ends: for p (5, 3) on (0, 0) to (4, 0), t is 20/16, cut to 1, giving (4, 0).
    if (l2 <= 0) return a;
    double t = std::clamp((p - a).dot(d) / l2, 0.0, 1.0);
    return a + d * t;
}
}  // namespace

// Replaces the whole map: merges the groups into rings, indexes their edges, then collects the
// corners a path can bend at and links those that see each other. Linking tests every pair of
// corners, so its cost grows with the square of their number, in return for short path queries.
void NavigationMap2D::build(const std::vector<Group>& groups) {
    rings_.clear();
    ClipperLib::Clipper all;
    for (const Group& g : groups) {
        ClipperLib::Clipper one;
        // Rings with fewer than three points enclose nothing and are left out.
        for (const Ring& r : g)
            if (r.size() >= 3) one.AddPath(to_fixed(r), ClipperLib::ptSubject, true);
        ClipperLib::Paths area;
        // Even-odd makes nesting matter within a group: a square inside a square becomes a hole,
        // and a third one inside that is walkable again.
        one.Execute(ClipperLib::ctUnion, area, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        all.AddPaths(area, ClipperLib::ptSubject, true);
    }
    // Each group comes out with outer rings positive and holes negative, so a non-zero
    // union joins overlapping groups and keeps the holes no other group covers.
    ClipperLib::PolyTree tree;
    all.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    for (ClipperLib::PolyNode* n = tree.GetFirst(); n; n = n->GetNext()) {
        if (n->Contour.size() < 3) continue;
        Ring r = from_fixed(n->Contour);
        // Makes outer rings positive and holes negative, which puts the walkable area on the left
        // of every edge. The corner test below depends on it.
        if ((area2(r) < 0) != n->IsHole()) std::reverse(r.begin(), r.end());
        rings_.push_back(std::move(r));
    }
    // Has to run before the links are made, since is_visible() reads the grid.
    index_edges();

    // Reflex corners: with the area on the left of every ring, a right turn.
    corners_.clear();
    for (const Ring& r : rings_) {
        for (size_t i = 0, n = r.size(); i < n; ++i) {
            Vector2 prev = r[(i + n - 1) % n], cur = r[i], next = r[(i + 1) % n];
            // Shortest paths bend only at such corners. A plain square has none, while a square
            // hole has four: along (2,2), (2,4), (4,4) the cross product of (0,2) and (2,0) is -4.
            if ((cur - prev).cross(next - cur) < 0) corners_.push_back(cur);
        }
    }
    links_.assign(corners_.size(), {});
    for (size_t i = 0; i < corners_.size(); ++i)
        for (size_t j = i + 1; j < corners_.size(); ++j)
            if (is_visible(corners_[i], corners_[j])) {
                double d = corners_[i].distance_to(corners_[j]);
                links_[i].emplace_back(int(j), d);
                links_[j].emplace_back(int(i), d);
            }
}

void NavigationMap2D::index_edges() {
    edges_.clear();
    vertices_.clear();
    cell_edges_.clear();
    cell_vertices_.clear();
    row_edges_.clear();
    cols_ = rows_ = 0;
    // An empty area leaves cols_ and rows_ at 0, which the grid lookups test before they divide by
    // the cell size.
    if (rings_.empty()) return;
    Vector2 lo = rings_[0][0], hi = lo;
    for (const Ring& r : rings_)
        for (size_t i = 0, n = r.size(); i < n; ++i) {
            edges_.push_back(Edge{r[i], r[(i + 1) % n]});
            vertices_.push_back(r[i]);
            lo = Vector2(std::min(lo.x, r[i].x), std::min(lo.y, r[i].y));
            hi = Vector2(std::max(hi.x, r[i].x), std::max(hi.y, r[i].y));
        }
    Vector2 size = hi - lo;
    // At least 1, so a tiny area still gets a usable tolerance. An area 1000 pixels wide gives an
    // eps_ of 1e-6.
    double extent = std::max({size.x, size.y, 1.0});
    eps_ = extent * 1e-9;
    // About one edge per cell.
    cell_ = std::max(extent / 4096.0, std::sqrt(std::max(size.x, 1.0) * std::max(size.y, 1.0) / double(edges_.size())));
    origin_ = lo;
    // The extra cell holds points on the far border. For 800 by 200 pixels with 16 edges, the cell
    // is sqrt(160000 / 16) = 100, which makes 9 columns and 3 rows. The lower limit on the cell
    // size caps each side at about 4097 cells.
    cols_ = int(size.x / cell_) + 1;
    rows_ = int(size.y / cell_) + 1;
    cell_edges_.assign(size_t(cols_) * size_t(rows_), {});
    cell_vertices_.assign(cell_edges_.size(), {});
    row_edges_.assign(size_t(rows_), {});
    // Registered with a margin, so a segment through a cell corner meets every edge there.
    const double margin = std::max(cell_ * 1e-6, eps_ * 4);
    // Clamped because the margin can reach past the bounding box.
    auto col_of = [&](double x) { return std::clamp(int(std::floor((x - origin_.x) / cell_)), 0, cols_ - 1); };
    auto row_of = [&](double y) { return std::clamp(int(std::floor((y - origin_.y) / cell_)), 0, rows_ - 1); };
    for (size_t e = 0; e < edges_.size(); ++e) {
        const Edge& ed = edges_[e];
        // An edge goes into every cell of its bounding box, including ones it does not cross. That
        // costs some extra tests but misses none. It enters each row list once, which the crossing
        // count in parity_inside() needs.
        int c0 = col_of(std::min(ed.a.x, ed.b.x) - margin), c1 = col_of(std::max(ed.a.x, ed.b.x) + margin);
        int r0 = row_of(std::min(ed.a.y, ed.b.y) - margin), r1 = row_of(std::max(ed.a.y, ed.b.y) + margin);
        for (int r = r0; r <= r1; ++r) {
            row_edges_[size_t(r)].push_back(int(e));
            for (int c = c0; c <= c1; ++c) cell_edges_[size_t(r) * size_t(cols_) + size_t(c)].push_back(int(e));
        }
    }
    for (size_t v = 0; v < vertices_.size(); ++v) {
        Vector2 p = vertices_[v];
        // A corner near a cell border is listed in up to four cells, so a segment passing on
        // either side of the border finds it.
        for (int r = row_of(p.y - margin); r <= row_of(p.y + margin); ++r)
            for (int c = col_of(p.x - margin); c <= col_of(p.x + margin); ++c)
                cell_vertices_[size_t(r) * size_t(cols_) + size_t(c)].push_back(int(v));
    }
    // One mark for each edge and vertex, holding the number of the last is_visible() call that
    // looked at it.
    edge_stamp_.assign(edges_.size(), 0);
    vertex_stamp_.assign(vertices_.size(), 0);
    stamp_ = 0;
}

// Visits the grid cells the segment passes through, in order, until f returns false.
template <class F>
void NavigationMap2D::for_cells_on_segment(Vector2 a, Vector2 b, F&& f) const {
    if (cols_ == 0) return;
    auto cell_of = [&](Vector2 p, int& cx, int& cy) {
        cx = std::clamp(int(std::floor((p.x - origin_.x) / cell_)), 0, cols_ - 1);
        cy = std::clamp(int(std::floor((p.y - origin_.y) / cell_)), 0, rows_ - 1);
    };
    int cx, cy, ex, ey;
    cell_of(a, cx, cy);
    cell_of(b, ex, ey);
    Vector2 d = b - a;
    const double inf = std::numeric_limits<double>::infinity();
    int sx = d.x > 0 ? 1 : -1, sy = d.y > 0 ? 1 : -1;
    // tmx and tmy are the fractions of the segment at which it meets the next vertical and
    // horizontal grid line; tdx and tdy are the fractions needed to cross one cell. With cells of
    // 10, a start at x = 3 from the origin and d.x = 20, tmx is 0.35 and tdx is 0.5. An axis
    // without movement gets infinity and is not stepped.
    double tmx = d.x != 0 ? ((origin_.x + (cx + (d.x > 0)) * cell_) - a.x) / d.x : inf;
    double tmy = d.y != 0 ? ((origin_.y + (cy + (d.y > 0)) * cell_) - a.y) / d.y : inf;
    double tdx = d.x != 0 ? cell_ / std::fabs(d.x) : inf, tdy = d.y != 0 ? cell_ / std::fabs(d.y) : inf;
    // Rounding can carry the walk past the end cell, so the number of steps is bounded by the
    // longest walk the grid allows.
    for (int guard = cols_ + rows_ + 2; guard > 0; --guard) {
        if (!f(size_t(cy) * size_t(cols_) + size_t(cx))) return;
        if (cx == ex && cy == ey) return;
        if (tmx < tmy) {
            cx += sx;
            tmx += tdx;
        } else {
            cy += sy;
            tmy += tdy;
        }
        if (cx < 0 || cy < 0 || cx >= cols_ || cy >= rows_) return;
    }
}

// Counts the edges crossed by a ray to the right, an odd number meaning inside. Only the edges of
// the point's own row can cross that ray.
bool NavigationMap2D::parity_inside(Vector2 p) const {
    if (rows_ == 0) return false;
    int r = int(std::floor((p.y - origin_.y) / cell_));
    if (r < 0 || r >= rows_) return false;
    bool in = false;
    for (int e : row_edges_[size_t(r)]) {
        Vector2 a = edges_[size_t(e)].a, b = edges_[size_t(e)].b;
        // Comparing each end with a strict greater-than counts a corner shared by two edges
        // consistently and skips horizontal edges, so the division never sees equal heights.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
    return in;
}

bool NavigationMap2D::contains(Vector2 p) const {
    if (rows_ == 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    int cx = int(std::floor((p.x - origin_.x) / cell_)), cy = int(std::floor((p.y - origin_.y) / cell_));
    if (cx >= 0 && cy >= 0 && cx < cols_ && cy < rows_) {
        for (int e : cell_edges_[size_t(cy) * size_t(cols_) + size_t(cx)]) {
            const Edge& ed = edges_[size_t(e)];
            // The border counts as inside, within 4 eps_ (squared, hence the 16). Points that
            // get_closest_point() puts on an edge need this, as the parity count could put them on
            // either side.
            if (closest_on_segment(p, ed.a, ed.b).distance_squared_to(p) <= eps_ * eps_ * 16) return true;
        }
    }
    return parity_inside(p);
}

// Goes through all edges without the grid. With no edges it gives infinity and leaves closest
// untouched.
double NavigationMap2D::border_distance2(Vector2 p, Vector2* closest) const {
    double best = std::numeric_limits<double>::infinity();
    for (const Edge& e : edges_) {
        Vector2 c = closest_on_segment(p, e.a, e.b);
        double d = c.distance_squared_to(p);
        if (d < best) {
            best = d;
            if (closest) *closest = c;
        }
    }
    return best;
}

Vector2 NavigationMap2D::get_closest_point(Vector2 p) const {
    if (rings_.empty() || contains(p)) return p;
    // Starts as p, so the point comes back unchanged if no edge yields a distance.
    Vector2 c = p;
    border_distance2(p, &c);
    return c;
}

// True when the whole segment lies in the area, border included. It first looks for edges that
// cross it outright, then tests the stretches between the corners it touches. Although const, it
// writes the shared marks, so two calls on one map must not run at the same time.
bool NavigationMap2D::is_visible(Vector2 a, Vector2 b) const {
    if (rings_.empty()) return false;
    Vector2 d = b - a;
    double len = d.length();
    if (len <= eps_) return contains(a);
    // A new number makes all old marks stale at once, which saves clearing the arrays at every
    // call.
    if (++stamp_ == 0) {  // wrapped: start the marks afresh
        std::fill(edge_stamp_.begin(), edge_stamp_.end(), 0);
        std::fill(vertex_stamp_.begin(), vertex_stamp_.end(), 0);
        stamp_ = 1;
    }
    // A cross product with d is the distance from the line times len, so scaling eps_ by len
    // compares in pixels. t_tol is the same distance as a fraction of the segment.
    const double tol_seg = eps_ * len;
    const double t_tol = eps_ / len;
    std::vector<double> cuts{0.0, 1.0};
    bool blocked = false;
    for_cells_on_segment(a, b, [&](size_t cell) {
        for (int e : cell_edges_[cell]) {
            // Long edges are listed in many cells; each is tested once per call.
            if (edge_stamp_[size_t(e)] == stamp_) continue;
            edge_stamp_[size_t(e)] = stamp_;
            const Edge& ed = edges_[size_t(e)];
            Vector2 ev = ed.b - ed.a;
            double tol_edge = eps_ * ev.length();
            int o1 = sign_tol(d.cross(ed.a - a), tol_seg), o2 = sign_tol(d.cross(ed.b - a), tol_seg);
            int o3 = sign_tol(ev.cross(a - ed.a), tol_edge), o4 = sign_tol(ev.cross(b - ed.a), tol_edge);
            // Blocks only when each segment has its ends strictly on both sides of the other.
            // Touching a corner or running along an edge gives a 0 and passes, which paths hugging
            // a wall need; the midpoint tests below settle those cases.
            if (o1 * o2 < 0 && o3 * o4 < 0) {
                blocked = true;
                return false;
            }
        }
        for (int v : cell_vertices_[cell]) {
            if (vertex_stamp_[size_t(v)] == stamp_) continue;
            vertex_stamp_[size_t(v)] = stamp_;
            Vector2 p = vertices_[size_t(v)];
            if (std::fabs(d.cross(p - a)) > tol_seg) continue;
            double t = (p - a).dot(d) / (len * len);
            // Corners on the segment split it, as it may leave the area there. One corner halfway
            // gives cuts 0, 0.5 and 1, so the points at 0.25 and 0.75 are tested. The ends are
            // already in the list.
            if (t > t_tol && t < 1 - t_tol) cuts.push_back(t);
        }
        return true;
    });
    if (blocked) return false;
    // Between the corners it passes, each piece is wholly inside or wholly outside.
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        // Pieces shorter than the tolerance come from corners that nearly coincide, and their
        // middle would tell nothing.
        if (cuts[i + 1] - cuts[i] <= t_tol) continue;
        if (!contains(a + d * ((cuts[i] + cuts[i + 1]) * 0.5))) return false;
    }
    return true;
}

std::vector<Vector2> NavigationMap2D::get_simple_path(Vector2 from, Vector2 to) const {
    if (rings_.empty() || !std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) ||
        !std::isfinite(to.y))
        return {};
    // The path begins and ends at these moved points, which differ from the arguments when those
    // lie outside the area.
    Vector2 s = get_closest_point(from), t = get_closest_point(to);
    if (is_visible(s, t)) return {s, t};

    // A* over the corners; node n = corners_.size() is the end.
    const int n = int(corners_.size());
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> g(size_t(n) + 1, inf);
    std::vector<int> parent(size_t(n) + 1, -1);
    // sees_end holds -1 until a corner's view of the end has been tested, then 0 or 1.
    std::vector<char> sees_end(size_t(n), -1), closed(size_t(n) + 1, 0);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    // The straight distance never exceeds the real way left, so the first time a node is taken
    // from the queue its cost is final.
    auto h = [&](int i) { return i == n ? 0.0 : corners_[size_t(i)].distance_to(t); };
    // The start is no node of the graph; the corners it sees enter the queue with parent -1.
    for (int i = 0; i < n; ++i) {
        if (!is_visible(s, corners_[size_t(i)])) continue;
        g[size_t(i)] = s.distance_to(corners_[size_t(i)]);
        open.emplace(g[size_t(i)] + h(i), i);
    }
    while (!open.empty()) {
        const int i = open.top().second;  // a plain name: lambdas below capture it
        open.pop();
        // A cheaper way to a corner is pushed as a second entry, so the older, dearer one turns up
        // later and is dropped here.
        if (closed[size_t(i)]) continue;
        closed[size_t(i)] = 1;
        if (i == n) break;
        auto relax = [&](int j, double w) {
            double ng = g[size_t(i)] + w;
            if (ng < g[size_t(j)]) {
                g[size_t(j)] = ng;
                parent[size_t(j)] = i;
                open.emplace(ng + h(j), j);
            }
        };
        // Tested only when a corner is expanded, so corners the search does not reach cost no
        // visibility test.
        if (sees_end[size_t(i)] < 0) sees_end[size_t(i)] = is_visible(corners_[size_t(i)], t) ? 1 : 0;
        if (sees_end[size_t(i)]) relax(n, corners_[size_t(i)].distance_to(t));
        for (auto [j, w] : links_[size_t(i)])
            if (!closed[size_t(j)]) relax(j, w);
    }
    // The end was never reached, as when start and end lie on separate islands.
    if (g[size_t(n)] == inf) return {};
    std::vector<Vector2> path{t};
    // Walks the parents back from the end and stops at the -1 of a corner seen from the start. If
    // the end came from corner 5 and that from corner 2, the list is t, 5, 2, s before it is
    // reversed.
    for (int i = parent[size_t(n)]; i >= 0; i = parent[size_t(i)]) path.push_back(corners_[size_t(i)]);
    path.push_back(s);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace mx
