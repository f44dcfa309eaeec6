// Polygon geometry on lists of 2D points; see Lib_geometry.h.
#include "src/lib/Lib_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Print.h"

using mx::Array;
using mx::Dictionary;
using mx::Ref;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

using mx::print_line;

// Measures, checks, clips, triangulates and shrinks polygons given as lists of 2D points. Most
// methods first copy the list into a vector and work on that, so their results are new lists,
// while fix_polygon and reverse_polygon edit the list they are given. The order of the points
// matters: the convexity test and the triangulation expect the order that makes polygon_area
// positive, the straight skeleton the opposite one. The skeleton also builds one ring of PointList
// nodes per edge, which its moving corners fill in and a last walk takes apart.
std::vector<Vector2> points_of(const Array& polygon) {
    std::vector<Vector2> pts;
    pts.reserve(size_t(polygon.size()));
    for (const Variant& v : polygon) pts.push_back(v.to_vector2());
    return pts;
}

// sin θ of the turn at p2, θ being the signed angle from p3 - p2 to p1 - p2.
double corner_sin(const Vector2& p1, const Vector2& p2, const Vector2& p3) {
    Vector2 u = p3 - p2, v = p1 - p2;
    return std::sin(std::atan2(u.cross(v), u.dot(v)));
}

// Whether p lies inside triangle abc or on its border, for either orientation.
bool in_triangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    double d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Solves p1 + r * t = q1 + s * u. For (0,0)-(2,2) and (0,2)-(2,0), den is -8 and both t and u are
// -4 / -8 = 0.5, so they cross at (1,1). The range test includes 0 and 1, so segments that merely
// touch at an end count as crossing, and `at` is written only on success.
bool segments_cross(const Vector2& p1, const Vector2& p2, const Vector2& q1, const Vector2& q2, Vector2& at) {
    Vector2 r = p2 - p1, s = q2 - q1;
    double den = r.cross(s);
    if (den == 0) return false;  // parallel: overlaps of collinear edges are not counted
    double t = (q1 - p1).cross(s) / den, u = (q1 - p1).cross(r) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1) return false;
    at = p1 + r * t;
    return true;
}

// All three keys must be present; otherwise `line` is left as it was.
bool line_from(const Variant& v, Line& line) {
    if (!v.is_dictionary()) return false;
    Dictionary d = v.to_dictionary();
    if (!d.has("a") || !d.has("b") || !d.has("c")) return false;
    line = Line{d["a"].to_real(), d["b"].to_real(), d["c"].to_real()};
    return true;
}

}  // namespace

// ---- PointList -------------------------------------------------------------------------

MX_REGISTER_CLASS(PointList)

void PointList::_bind(mx::ClassBinder<PointList>& b) {
    b.property("p", &PointList::p);
    b.property("next", &PointList::get_next);
    b.property("prev", &PointList::get_prev);
    b.method("add", &PointList::add);
    b.method("remove", &PointList::remove);
}

// Inserts a node after this one and returns it, so a chain of calls on the results builds a list
// in order. A node must already be in a ring, if only a ring of itself.
Ref<PointList> PointList::add(Vector2 point) {
    Ref<PointList> before = get_prev();
    if (!next || !before) {
        mx::print_error("PointList.add(): the node is in no list");
        return nullptr;
    }
    Ref<PointList> self = before->next;  // in a ring, the predecessor holds this node
    auto n = std::make_shared<PointList>();
    n->p = point;
    n->next = next;
    n->prev_ = self;
    // The old successor has to be linked back before `next` is overwritten, as `next` is the way
    // to reach it. In a ring of one, the successor is this node and the same steps give a ring of
    // two.
    next->prev_ = n;
    next = n;
    return n;
}

// Takes this node out and returns its successor, or null when it was the last one or in no ring.
// Calling it on each result in turn therefore dismantles a whole ring and ends by itself.
Ref<PointList> PointList::remove() {
    Ref<PointList> before = get_prev();
    if (!next || !before) return nullptr;
    Ref<PointList> self = before->next;  // keeps this node alive until the links are cut
    // The node is its own successor, so there are no neighbours to join; cutting its link to
    // itself is what lets it be freed.
    if (next.get() == this) {
        next.reset();
        prev_.reset();
        return nullptr;
    }
    Ref<PointList> after = next;
    before->next = after;
    after->prev_ = before;
    next.reset();
    prev_.reset();
    return after;
}

// ---- Lib_geometry ----------------------------------------------------------------------

MX_REGISTER_CLASS(Lib_geometry)

void Lib_geometry::_bind(mx::ClassBinder<Lib_geometry>& b) {
    b.method("fix_polygon", &Lib_geometry::fix_polygon);
    b.method("polygon_has_problems", &Lib_geometry::polygon_has_problems);
    b.method("polygon_is_convex", &Lib_geometry::polygon_is_convex);
    b.method("polygon_area", &Lib_geometry::polygon_area);
    b.method("reverse_polygon", &Lib_geometry::reverse_polygon);
    b.method("triangles_area", &Lib_geometry::triangles_area);
    b.method("triangulate_polygon", &Lib_geometry::triangulate_polygon);
    b.method("create_straight_skeleton", &Lib_geometry::create_straight_skeleton, {Variant(), 0.01});
    b.method("clamp_polygon", &Lib_geometry::clamp_polygon);
    b.method("pl_create", &Lib_geometry::pl_create);
    b.method_v("is_inside_edge", [](Lib_geometry& g, const Array& args) -> Variant {
        Line line;
        if (args.size() != 2 || args[0].get_type() != Variant::VECTOR2 || !line_from(args[1], line)) {
            mx::print_error("Lib_geometry.is_inside_edge(): expected a point and a line {a, b, c}");
            return Variant();
        }
        return g.is_inside_edge(args[0].to_vector2(), line);
    });
    b.method_v("intersect_line_with_edge", [](Lib_geometry& g, const Array& args) -> Variant {
        Line line;
        if (args.size() != 3 || args[0].get_type() != Variant::VECTOR2 || args[1].get_type() != Variant::VECTOR2 ||
            !line_from(args[2], line)) {
            mx::print_error("Lib_geometry.intersect_line_with_edge(): expected two points and a line {a, b, c}");
            return Variant();
        }
        return g.intersect_line_with_edge(args[0].to_vector2(), args[1].to_vector2(), line);
    });
    // The location is a Dictionary, so moving it is seen by the caller.
    b.method_v("add_face_point", [](Lib_geometry& g, const Array& args) -> Variant {
        if (args.size() < 2 || args.size() > 3 || !args[0].is_dictionary() ||
            args[1].get_type() != Variant::VECTOR2) {
            mx::print_error("Lib_geometry.add_face_point(): expected a face location {point, after} and a point");
            return Variant();
        }
        Dictionary d = args[0].to_dictionary();
        FaceLocation loc{std::dynamic_pointer_cast<PointList>(d["point"].to_shared_object()), d["after"].to_bool()};
        if (!loc.point) {
            mx::print_error("Lib_geometry.add_face_point(): the location holds no PointList");
            return Variant();
        }
        bool update = args.size() < 3 || args[2].to_bool();
        Ref<PointList> n = g.add_face_point(loc, args[1].to_vector2(), update);
        // The binding works on a FaceLocation copy, so the moved point has to be written back into
        // the caller's dictionary.
        if (update) d["point"] = Variant(std::static_pointer_cast<mx::Object>(loc.point));
        return Variant(std::static_pointer_cast<mx::Object>(n));
    });
}

// Drops a closing point that repeats the first one, taken as nearer than 0.5. At most one point is
// removed, and a list of one point is compared with itself and comes back empty.
Array Lib_geometry::fix_polygon(Array polygon) {
    if (polygon.empty()) return polygon;
    if (polygon[0].to_vector2().distance_to(polygon[polygon.size() - 1].to_vector2()) < 0.5) {
        polygon.remove(polygon.size() - 1);
    }
    return polygon;
}

int64_t Lib_geometry::polygon_has_problems(Array polygon) {
    std::vector<Vector2> pts = points_of(polygon);
    const int s = int(pts.size());
    int64_t count = 0;
    for (int i = 0; i < s; ++i) {
        // Starting two edges on skips the neighbour, which shares a corner and would count as a
        // crossing. For (0,0), (2,2), (2,0), (0,2) the edges 0 and 2 cross at (1,1) while 1 and 3
        // are parallel, so the count is 1.
        for (int j = i + 2; j < s; ++j) {
            if ((j + 1) % s == i) continue;  // the last edge meets the first
            Vector2 at;
            if (segments_cross(pts[size_t(i)], pts[size_t((i + 1) % s)], pts[size_t(j)], pts[size_t((j + 1) % s)], at)) {
                ++count;
                print_line(mx::str(at));
            }
        }
    }
    if (count > 0) print_line("polygon has " + std::to_string(count) + " problems");
    return count;
}

// Tests the turn at each corner and fails on the first negative one. A square whose points run the
// other way round, with negative polygon_area, turns negatively everywhere and is reported as not
// convex.
bool Lib_geometry::polygon_is_convex(Array polygon) {
    std::vector<Vector2> pts = points_of(polygon);
    const size_t s = pts.size();
    for (size_t i = 0; i < s; ++i) {
        if (corner_sin(pts[(i + s - 1) % s], pts[i], pts[(i + 1) % s]) < 0) return false;
    }
    return true;
}

// The shoelace sum, signed by point order: (0,0), (2,0), (2,2), (0,2) adds 4 + 4 and gives 4, and
// the reverse order gives -4. An empty list gives 0.
double Lib_geometry::polygon_area(Array polygon) {
    std::vector<Vector2> pts = points_of(polygon);
    double sum = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vector2& prev = pts[(i + pts.size() - 1) % pts.size()];
        sum += prev.x * pts[i].y - prev.y * pts[i].x;
    }
    return sum / 2;
}

// Swaps pairs from both ends inwards in the caller's own list; the middle point of an odd count
// stays put. This flips the sign of polygon_area, and so converts between the two point orders
// used here.
void Lib_geometry::reverse_polygon(Array polygon) {
    const int s = polygon.size();
    for (int i = 0; i < s / 2; ++i) {
        Variant t = polygon[i];
        polygon[i] = polygon[s - 1 - i];
        polygon[s - 1 - i] = t;
    }
}

// Takes indexes in threes, the form triangulate_polygon returns, and ignores one or two left over
// at the end. The absolute value makes the winding of a triangle irrelevant, so the total of a
// full triangulation equals the size of polygon_area.
double Lib_geometry::triangles_area(Array points, Array triangles) {
    double area = 0;
    const int n = points.size();
    for (int k = 0; k + 2 < triangles.size(); k += 3) {
        int64_t ia = triangles[k].to_int(), ib = triangles[k + 1].to_int(), ic = triangles[k + 2].to_int();
        if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;  // no such point
        Vector2 a = points[int(ia)].to_vector2(), b = points[int(ib)].to_vector2(), c = points[int(ic)].to_vector2();
        area += 0.5 * std::fabs(a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    }
    return area;
}

// Cuts off ears until two corners remain and returns three indexes per triangle: the corner, its
// predecessor, its successor. The square (0,0), (1,0), (1,1), (0,1) gives 3,2,0 and then 2,1,0. A
// convex polygon in the opposite order has no positive corner and gives an empty list.
Array Lib_geometry::triangulate_polygon(Array polygon) {
    std::vector<Vector2> pts = points_of(polygon);
    std::vector<int> work(pts.size());
    for (size_t i = 0; i < work.size(); ++i) work[i] = int(i);
    Array result;

    // An ear: the corner turns positively with its current neighbours and no other corner
    // still in the list lies in its triangle (else the triangles would overlap).
    auto is_ear = [&](size_t pos) {
        const size_t m = work.size();
        const Vector2& a = pts[size_t(work[(pos + m - 1) % m])];
        const Vector2& b = pts[size_t(work[pos])];
        const Vector2& c = pts[size_t(work[(pos + 1) % m])];
        if (corner_sin(a, b, c) < 0) return false;
        for (size_t k = 0; k < m; ++k) {
            const Vector2& q = pts[size_t(work[k])];
            if (q == a || q == b || q == c) continue;  // the corners themselves, or repeats of them
            if (in_triangle(q, a, b, c)) return false;
        }
        return true;
    };

    while (work.size() > 2) {
        std::vector<size_t> collected;
        const size_t m = work.size();
        for (size_t pos = m; pos-- > 0;) {
            // This pass only gathers candidates by their turn; the costlier test against the other
            // corners is left to is_ear.
            if (corner_sin(pts[size_t(work[(pos + m - 1) % m])], pts[size_t(work[pos])], pts[size_t(work[(pos + 1) % m])]) >= 0) {
                collected.push_back(pos);
            }
        }
        bool removed = false;
        for (size_t pos : collected) {  // descending, so earlier removals leave these in place
            if (work.size() < 3) break;
            if (!is_ear(pos)) continue;  // its neighbours may have changed in this sweep
            const size_t n = work.size();
            result.push_back(work[pos]);
            result.push_back(work[(pos + n - 1) % n]);
            result.push_back(work[(pos + 1) % n]);
            work.erase(work.begin() + long(pos));
            removed = true;
        }
        // A sweep without an ear would repeat forever, so the loop ends here and the triangles
        // found so far are returned.
        if (!removed) break;
    }
    return result;
}

// The sign of a*x + b*y + c tells the side, and a point exactly on the line counts as inside.
bool Lib_geometry::is_inside_edge(Vector2 point, const Line& line) {
    return line.a * point.x + line.b * point.y + line.c >= 0;
}

// Weights the two points by their signed values on the line. For (0,0), (4,0) and the line {1, 0,
// -1} these are -1 and 3, giving x = (0 * 3 + 4 * 1) / 4 = 1. The two values must differ;
// clamp_polygon calls this only for points on opposite sides.
Vector2 Lib_geometry::intersect_line_with_edge(Vector2 p1, Vector2 p2, const Line& line) {
    double r1 = line.a * p1.x + line.b * p1.y + line.c;
    double r2 = line.a * p2.x + line.b * p2.y + line.c;
    return (p1 * r2 - p2 * r1) / (r2 - r1);
}

// Clips against the four sides in turn, each pass taking the previous pass's output as its input
// (the Sutherland-Hodgman method).
Array Lib_geometry::clamp_polygon(Array polygon, mx::Rect2 rect) {
    const double left = rect.position.x, top = rect.position.y, right = rect.end().x, bottom = rect.end().y;
    // Each side is written so that the inside of the rectangle is not negative: x - left, y - top,
    // right - x, bottom - y.
    const Line lines[4] = {{1, 0, -left}, {0, 1, -top}, {-1, 0, right}, {0, -1, bottom}};
    std::vector<Vector2> out = points_of(polygon);
    for (const Line& line : lines) {
        if (out.empty()) break;
        std::vector<Vector2> in;
        in.swap(out);
        // Starting from the last point makes the closing edge the first one handled.
        Vector2 s = in.back();
        for (const Vector2& e : in) {
            if (is_inside_edge(e, line)) {
                // On the way in, the crossing must go before the point itself to keep the order:
                // with left at 0, the edge from (-1,0) to (3,0) yields (0,0) and then (3,0).
                if (!is_inside_edge(s, line)) out.push_back(intersect_line_with_edge(e, s, line));
                out.push_back(e);
            } else if (is_inside_edge(s, line)) {
                out.push_back(intersect_line_with_edge(e, s, line));
            }
            s = e;
        }
    }
    Array result;
    for (const Vector2& p : out) result.push_back(p);
    return result;
}

Ref<PointList> Lib_geometry::pl_create(const Variant& kind, Array points) {
    if (points.empty()) return nullptr;
    auto first = std::make_shared<PointList>();
    first->p = points[0].to_vector2();
    // The first node is closed into a ring of its own because add() refuses a node without
    // neighbours. The nodes hold one another through `next`, so letting go of the returned Ref
    // does not free the ring; remove() does, node by node.
    first->next = first;
    first->prev_ = first;
    Ref<PointList> last = first;
    for (int i = 1; i < points.size(); ++i) last = last->add(points[i].to_vector2());
    return first;
}

// Inserts behind the location's point when `after` is set and in front of it otherwise. As the
// location then moves to the new point, repeated calls grow the path forwards or backwards from
// where it began.
Ref<PointList> Lib_geometry::add_face_point(FaceLocation& location, Vector2 point, bool update_location) {
    if (!location.point) return nullptr;
    Ref<PointList> at = location.after ? location.point : location.point->get_prev();
    if (!at) return nullptr;
    Ref<PointList> n = at->add(point);
    if (update_location && n) location.point = n;
    return n;
}

// Moves all edges inwards at speed 1 and follows the corners from event to event, returning one
// face per edge, in edge order. Inwards is defined for points whose polygon_area is negative. The
// square (0,0), (0,2), (2,2), (2,0) has its corners meet at (1,1) at time 1, so each face is an
// edge plus (1,1).
Array Lib_geometry::create_straight_skeleton(Array polygon, mx::Object* draw_target, double epsilon) {
    std::vector<Vector2> pts = points_of(polygon);
    const size_t s = pts.size();
    Array result;
    if (s == 0) return result;

    const mx::Color red(1, 0, 0), blue(0, 0, 1), green(0, 1, 0);
    const bool draw = draw_target && draw_target->has_method("draw_line");
    auto draw_line = [&](const Vector2& a, const Vector2& b, const mx::Color& c, double width) {
        if (draw) draw_target->call("draw_line", a, b, c, width);
    };

    std::vector<Ref<PointList>> faces(s);
    std::vector<WavefrontVertex> cur(s);
    for (size_t i = 0; i < s; ++i) {
        cur[i].p = pts[i];
        // Each ring starts as its edge's two end points. The path of the end corner is added after
        // the end, that of the start corner before the start, so the two meet at the far side of
        // the face.
        faces[i] = pl_create(Variant(), Array{pts[i], pts[(i + 1) % s]});
    }
    bool first_pass = true;
    // Loops split off from the current one wait here and are worked through after it, the latest
    // first.
    std::vector<std::vector<WavefrontVertex>> pending;

    // Sound polygons need a few events per corner; self-crossing ones might not settle.
    const size_t max_passes = 16 * s + 64;
    size_t passes = 0;
    for (;; ++passes) {
        if (passes == max_passes) {
            mx::print_error("Lib_geometry.create_straight_skeleton(): stopped after " + std::to_string(passes) +
                            " events; the polygon may cross itself");
            break;
        }
        const size_t n = cur.size();
        // Velocities: along the corner's bisector, fast enough that both edges move at speed 1.
        for (size_t k = 0; k < n; ++k) {
            WavefrontVertex& v = cur[k];
            const Vector2 a = cur[(k + n - 1) % n].p - v.p, c = cur[(k + 1) % n].p - v.p;
            const Vector2 sum = a.normalized() + c.normalized();
            if (sum.length() < 1e-9 && a.dot(c) < 0) {
                // A straight corner: the bisector formula cancels out, but the corner moves
                // with its edge, at speed 1 along the edge's inward normal (its limit).
                const Vector2 u = c.normalized();
                v.b = Vector2(u.y, -u.x);
                v.is_reflex = false;
            } else {
                // This is the sine of half the corner's angle. A right angle gives about 0.707 and
                // a speed of about 1.414, which moves both its edges at speed 1. At a reflex
                // corner the sine is negative, and dividing by it turns the bisector round to
                // point inwards.
                const double sin_phi = std::sin(std::atan2(a.cross(c), a.dot(c)) / 2);
                v.b = sin_phi != 0 ? sum.normalized() / sin_phi : Vector2();  // no finite speed: it stays
                v.is_reflex = sin_phi < 0;
            }
            // Set just once: later passes must go on from the points the locations have moved to.
            if (first_pass) {
                v.left_face = FaceLocation{faces[(k + n - 1) % n]->next, true};
                v.right_face = FaceLocation{faces[k], false};
            }
        }
        for (size_t k = 0; draw && k < n; ++k) draw_line(cur[k].p, cur[(k + 1) % n].p, red, 1);

        // Edge events: a corner meets its successor.
        double t_event = -1;
        for (size_t k = 0; k < n; ++k) {
            const WavefrontVertex& v = cur[k];
            const WavefrontVertex& w = cur[(k + 1) % n];
            const Vector2 a = v.b - w.b, d = v.p - w.p;
            if (a.x == 0 && a.y == 0) continue;
            // Solves for the time at which the gap closes, along the axis with the larger relative
            // speed, which avoids dividing by the smaller value. For corners (0,0) and (0,2) with
            // velocities (1,1) and (1,-1), a is (0,2) and d is (0,-2), so t is 1.
            double t = std::fabs(a.y) > std::fabs(a.x) ? (a.y != 0 ? -d.y / a.y : 0) : (a.x != 0 ? -d.x / a.x : 0);
            if (t > 0 && (t_event < 0 || t < t_event)) t_event = t;
        }
        // Split events: a reflex corner reaches an edge it does not touch.
        bool split = false;
        size_t sv = 0, sj1 = 0, sj2 = 0;
        for (size_t vi = 0; vi < n; ++vi) {
            const WavefrontVertex& v = cur[vi];
            if (!v.is_reflex) continue;
            for (size_t j1 = 0; j1 < n; ++j1) {
                const size_t j2 = (j1 + 1) % n;
                if (j1 == vi || j2 == vi) continue;
                const WavefrontVertex& e1 = cur[j1];
                const WavefrontVertex& e2 = cur[j2];
                const Vector2 u = (e2.p - e1.p).normalized();
                const Vector2 normal(u.y, -u.x);
                const double speed = v.b.dot(normal);
                if (speed > 0) continue;
                const Vector2 w = e1.p - v.p;
                const double d = (w - u * w.dot(u)).length();
                // The edge advances at 1 and the corner approaches it at -speed, so the gap closes
                // at 1 - speed: a distance of 6 with speed -2 takes 2.
                const double t = d / (1 - speed);
                const Vector2 pv = v.p + v.b * t, pj1 = e1.p + e1.b * t, pj2 = e2.p + e2.b * t;
                if (pj1 == pj2) continue;
                const double len = pj1.distance_to(pj2);
                // The time above is for the endless line. The corner hits the edge itself only if,
                // at that moment, it is no farther from either end than the edge is long.
                if (pv.distance_to(pj1) > len || pv.distance_to(pj2) > len) continue;
                // The comparison is strict, so at equal times an edge event found earlier stands
                // and no split is made.
                if (t >= 0 && (t_event < 0 || t < t_event)) {
                    t_event = t;
                    split = true;
                    sv = vi;
                    sj1 = j1;
                    sj2 = j2;
                }
            }
        }

        if (t_event < 0) {
            // This polygon is done: where its corners stopped ends their paths. A corner that
            // met no other (a straight one) is recorded only here; for the others the point
            // repeats the last one recorded and the face walk drops it.
            for (WavefrontVertex& v : cur) {
                add_face_point(v.right_face, v.p);
                add_face_point(v.left_face, v.p);
            }
            if (pending.empty()) break;
            cur = std::move(pending.back());
            pending.pop_back();
            continue;
        }

        // All corners advance by the same time, so the loop stays a consistent outline; the next
        // pass works out new velocities from these positions.
        for (WavefrontVertex& v : cur) {
            const Vector2 from = v.p;
            v.p = v.p + v.b * t_event;
            draw_line(from, v.p, blue, 1);
        }

        if (split) {
            const Vector2 P = cur[sv].p;
            if (draw && draw_target->has_method("draw_circle")) draw_target->call("draw_circle", P, 10.0, green);
            draw_line(cur[sj1].p, cur[sj2].p, green, 10);
            add_face_point(cur[sv].left_face, P);
            add_face_point(cur[sv].right_face, P);
            // The face of the edge that was hit gets the point as well, between the paths of its
            // two ends. The location is not moved, since the edge's start corner goes on from its
            // own last point.
            Ref<PointList> N = add_face_point(cur[sj1].right_face, P, false);
            std::rotate(cur.begin(), cur.begin() + long(sv), cur.end());
            // The rotation puts the split corner at 0, so the edge's indexes shift too. With n =
            // 6, sv = 4 and edge 1-2, they become 3 and 4: the current loop keeps 0 to 3 and the
            // second takes 0, 4 and 5.
            const size_t j1 = (sj1 + n - sv) % n, j2 = (sj2 + n - sv) % n;
            std::vector<WavefrontVertex> second;
            second.push_back(cur[0]);
            second.insert(second.end(), cur.begin() + long(j2), cur.end());
            cur.resize(j1 + 1);
            // The split corner now exists in both loops, each copy bordering one half of the edge
            // that was hit. Their paths in that face run from N in opposite directions, after it
            // here and before it in the second loop.
            cur[0].left_face = FaceLocation{N, true};
            second[0].right_face = FaceLocation{N, false};
            pending.push_back(std::move(second));
        }

        // Corners that met become one; the faces of both record the meeting point.
        for (size_t k = cur.size(); k-- > 0;) {
            // With one corner left, the successor would be the corner itself and would count as a
            // meeting.
            if (cur.size() < 2) break;
            WavefrontVertex& v = cur[k];
            WavefrontVertex& w = cur[(k + 1) % cur.size()];
            if (v.p.distance_to(w.p) >= epsilon) continue;
            add_face_point(v.right_face, v.p);
            add_face_point(v.left_face, v.p);
            add_face_point(w.right_face, v.p);
            // The edge between the two has shrunk to nothing, so the surviving corner now lies
            // between v's left face and its own right face.
            w.left_face = FaceLocation{v.left_face.point, v.left_face.after};
            cur.erase(cur.begin() + long(k));
        }
        first_pass = false;
    }

    // Each face ring from the edge's start point around; taking it apart frees it.
    for (size_t i = 0; i < s; ++i) {
        Array face;
        Vector2 last;
        for (Ref<PointList> node = faces[i]; node;) {
            if (face.empty() || node->p.distance_to(last) >= epsilon) {
                face.push_back(node->p);
                last = node->p;
            }
            // remove() returns null for the last node, which ends the walk.
            node = node->remove();
        }
        result.push_back(face);
    }
    return result;
}
