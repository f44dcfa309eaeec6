// Tests of the polygon geometry: closing-point clean-up, crossings, area and convexity,
// triangulation (the triangles of concave polygons never overlap), straight skeletons,
// rectangle clipping and the circular point lists.
#include "src/lib/Lib_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using mx::Array;
using mx::Dictionary;
using mx::Rect2;
using mx::Variant;
using mx::Vector2;

namespace {

Array poly(std::initializer_list<Vector2> pts) {
    Array a;
    for (const Vector2& p : pts) a.push_back(p);
    return a;
}

bool inside_polygon(const Array& P, Vector2 q) {
    bool in = false;
    for (int i = 0, j = P.size() - 1; i < P.size(); j = i++) {
        Vector2 a = P[i].to_vector2(), b = P[j].to_vector2();
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

void expect_face(const Variant& face, std::initializer_list<Vector2> expect) {
    Array f = face.to_array();
    ASSERT_EQ(f.size(), int(expect.size())) << mx::str(face);
    int i = 0;
    for (const Vector2& p : expect) {
        EXPECT_NEAR(f[i].to_vector2().x, p.x, 1e-9) << mx::str(face);
        EXPECT_NEAR(f[i].to_vector2().y, p.y, 1e-9) << mx::str(face);
        ++i;
    }
}

}  // namespace

TEST(Lib_geometry, FixPolygonDropsAClosingPointCloserThanHalf) {
    Lib_geometry g;
    struct Case { Array in; int size; };
    const Case cases[] = {
        {poly({{0, 0}, {4, 0}, {4, 4}, {0.4, 0}}), 3},
        {poly({{0, 0}, {4, 0}, {4, 4}, {0.5, 0}}), 4},
        {poly({{1, 1}, {4, 0}, {1, 1}}), 2},
        {poly({{7, 7}}), 0},
        {Array(), 0},
    };
    for (const Case& c : cases) {
        Array out = g.fix_polygon(c.in);
        EXPECT_TRUE(out.same_as(c.in));  // the list itself, not a copy
        EXPECT_EQ(c.in.size(), c.size);
    }
}

TEST(Lib_geometry, AreaConvexityAndTriangulationOfSimpleShapes) {
    Lib_geometry g;
    struct Case { Array polygon; double area; bool convex; std::vector<int> triangles; };
    const Case cases[] = {
        {poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 1, true, {3, 2, 0, 2, 1, 0}},
        {poly({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), -1, false, {}},
        {poly({{0, 0}, {2, 0}, {3, 2}, {1, 3}, {-1, 2}}), 8, true, {4, 3, 0, 3, 2, 0, 2, 1, 0}},
        {poly({{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}), 10, false, {}},  // dart: reflex corner at (2, 1)
        {Array(), 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(mx::str(c.polygon));
        EXPECT_DOUBLE_EQ(g.polygon_area(c.polygon), c.area);
        EXPECT_EQ(g.polygon_is_convex(c.polygon), c.convex);
        Array t = g.triangulate_polygon(c.polygon);
        if (c.convex || c.area < 0) {
            Array expect;
            for (int i : c.triangles) expect.push_back(i);
            EXPECT_EQ(t, expect);
        }
        if (c.area > 0) {
            EXPECT_DOUBLE_EQ(g.triangles_area(c.polygon, t), c.area);
        }
    }
    // Reversal in place, and back.
    Array sq = poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    g.reverse_polygon(sq);
    EXPECT_EQ(sq, poly({{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
    Array odd = poly({{1, 1}, {2, 2}, {3, 3}});
    g.reverse_polygon(odd);
    EXPECT_EQ(odd, poly({{3, 3}, {2, 2}, {1, 1}}));
    // Whole triples only.
    EXPECT_DOUBLE_EQ(g.triangles_area(sq, Array{0, 1, 2, 3}), 0.5);
    EXPECT_EQ(g.triangles_area(sq, Array()), 0);
}

// Clipping every corner that turns positively would lay triangles over each other on these
// (a corner of another part lies inside a clipped corner); each point of the polygon must be
// covered by exactly one triangle.
TEST(Lib_geometry, TrianglesOfConcavePolygonsNeverOverlap) {
    Lib_geometry g;
    const Array cases[] = {
        poly({{0, 0}, {6, 0}, {6, 1}, {1, 1}, {1, 5}, {6, 5}, {6, 6}, {0, 6}}),  // a C
        poly({{0, 0}, {4, 0}, {4, 1}, {1, 2}, {4, 3}, {4, 4}, {0, 4}}),          // a notch
        poly({{0, 0}, {5, 0}, {5, 5}, {4, 5}, {4, 1}, {1, 1}, {1, 5}, {0, 5}}),  // a U
        poly({{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}),
        poly({{0, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 4}, {0, 4}, {0, 3}, {1, 3}, {1, 1}, {0, 1}}),
    };
    for (const Array& P : cases) {
        SCOPED_TRACE(mx::str(P));
        Array t = g.triangulate_polygon(P);
        ASSERT_EQ(t.size(), 3 * (P.size() - 2));
        EXPECT_NEAR(g.triangles_area(P, t), g.polygon_area(P), 1e-9);
        for (double y = -0.5; y < 6.5; y += 0.23) {
            for (double x = -0.5; x < 6.5; x += 0.31) {
                Vector2 q(x + 0.013, y + 0.007);
                int covered = 0;
                for (int k = 0; k < t.size(); k += 3) {
                    Array tri{P[int(t[k].to_int())], P[int(t[k + 1].to_int())], P[int(t[k + 2].to_int())]};
                    covered += inside_polygon(tri, q);
                }
                ASSERT_EQ(covered, inside_polygon(P, q) ? 1 : 0) << "at " << q.x << "," << q.y;
            }
        }
    }
}

TEST(Lib_geometry, CrossingsOfNonAdjacentEdgesAreCountedAndPrinted) {
    Lib_geometry g;
    testing::internal::CaptureStdout();
    EXPECT_EQ(g.polygon_has_problems(poly({{0, 0}, {2, 2}, {2, 0}, {0, 2}})), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "(1, 1)\npolygon has 1 problems\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(g.polygon_has_problems(poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}})), 0);
    EXPECT_EQ(g.polygon_has_problems(Array()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A five-pointed star crosses itself five times.
    Array star;
    for (int i = 0; i < 5; ++i) {
        double a = mx::MX_PI / 2 + i * 4 * mx::MX_PI / 5;
        star.push_back(Vector2(std::cos(a), std::sin(a)));
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(g.polygon_has_problems(star), 5);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("polygon has 5 problems"), std::string::npos);
}

TEST(Lib_geometry, StraightSkeletonOfSquareAndRectangle) {
    Lib_geometry g;
    Array sq = g.create_straight_skeleton(poly({{0, 0}, {0, 2}, {2, 2}, {2, 0}}));
    ASSERT_EQ(sq.size(), 4);
    expect_face(sq[0], {{0, 0}, {0, 2}, {1, 1}});
    expect_face(sq[1], {{0, 2}, {2, 2}, {1, 1}});
    expect_face(sq[2], {{2, 2}, {2, 0}, {1, 1}});
    expect_face(sq[3], {{2, 0}, {0, 0}, {1, 1}});

    Array rect = g.create_straight_skeleton(poly({{0, 0}, {0, 2}, {4, 2}, {4, 0}}));
    ASSERT_EQ(rect.size(), 4);
    expect_face(rect[0], {{0, 0}, {0, 2}, {1, 1}});
    expect_face(rect[1], {{0, 2}, {4, 2}, {3, 1}, {1, 1}});
    expect_face(rect[2], {{4, 2}, {4, 0}, {3, 1}});
    expect_face(rect[3], {{4, 0}, {0, 0}, {1, 1}, {3, 1}});

    // A corner between two edges in one line moves with them instead of staying behind.
    Array mid = g.create_straight_skeleton(poly({{0, 0}, {0, 1}, {0, 2}, {2, 2}, {2, 0}}));
    ASSERT_EQ(mid.size(), 5);
    expect_face(mid[0], {{0, 0}, {0, 1}, {1, 1}});
    expect_face(mid[1], {{0, 1}, {0, 2}, {1, 1}});
    expect_face(mid[2], {{0, 2}, {2, 2}, {1, 1}});
    Array line = g.create_straight_skeleton(poly({{0, 0}, {0, 2}, {2, 2}, {4, 2}, {4, 0}}));
    expect_face(line[1], {{0, 2}, {2, 2}, {2, 1}, {1, 1}});
    expect_face(line[2], {{2, 2}, {4, 2}, {3, 1}, {2, 1}});
}

// The faces of a skeleton share the polygon out among its edges: their areas add up to it.
// (Polygons where a reflex corner meets another corner at the very moment of an edge event,
// such as an L with arms of equal width, are not among them: the steps do not merge corners
// that are not neighbours. Nor are those where a straight corner is overtaken just before the
// last corners meet: corners closer than the tolerance are merged a little early.)
TEST(Lib_geometry, StraightSkeletonFacesCoverThePolygon) {
    Lib_geometry g;
    const Array cases[] = {
        poly({{0, 0}, {0, 4}, {5, 4}, {5, 3}, {2, 3}, {2, 0}}),          // L: one reflex corner, a split
        poly({{0, 0}, {0, 3}, {5, 3}, {5, 0}}),
        poly({{0, 0}, {1, 3}, {4, 2}, {3, -1}}),
        poly({{0, 0}, {0, 6}, {6, 6}, {6, 0}, {4, 0}, {3, 4}, {2, 0}}),  // notch from below
        poly({{0, 0}, {0, 2}, {6, 2}, {6, 0}, {4, 0}, {4, 1}, {2, 1}, {2, 0}}),
        poly({{0, 0}, {0, 5}, {2, 5}, {2, 3}, {3, 3}, {3, 5}, {5, 5}, {5, 0}}),  // two splits
        poly({{0, 0}, {0, 2}, {2, 2}, {4, 2}, {4, 0}}),                          // straight corners
        poly({{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {4, 0}, {2, 0}}),
        poly({{0, 0}, {1, 2}, {2, 4}, {7, 4}, {6, 0}}),                          // straight, slanted
        poly({{0, 0}, {1, 3}, {2, 6}, {8, 6}, {9, 0}, {6, 0}, {3, 0}}),
    };
    for (const Array& P : cases) {
        SCOPED_TRACE(mx::str(P));
        ASSERT_LT(g.polygon_area(P), 0);
        Array faces = g.create_straight_skeleton(P);
        ASSERT_EQ(faces.size(), P.size());
        double sum = 0;
        for (int i = 0; i < faces.size(); ++i) {
            Array f = faces[i].to_array();
            ASSERT_GE(f.size(), 3);
            EXPECT_EQ(f[0], P[i]);
            EXPECT_EQ(f[1], P[(i + 1) % P.size()]);
            sum += g.polygon_area(f);
        }
        EXPECT_NEAR(sum, g.polygon_area(P), 1e-6);
    }
}

// Records what the skeleton draws, through the drawing operations it calls by name.
class SkeletonCanvas : public mx::Object {
    MX_CLASS(SkeletonCanvas, mx::Object)
public:
    int red = 0, blue = 0, green_lines = 0, circles = 0;
    void draw_line(Vector2 a, Vector2 b, mx::Color c, double width) {
        if (c == mx::Color(1, 0, 0)) ++red;
        if (c == mx::Color(0, 0, 1)) ++blue;
        if (c == mx::Color(0, 1, 0) && width == 10) ++green_lines;
    }
    void draw_circle(Vector2 at, double radius, mx::Color c) { circles += radius == 10; }
};
MX_REGISTER_CLASS(SkeletonCanvas)
void SkeletonCanvas::_bind(mx::ClassBinder<SkeletonCanvas>& b) {
    b.method("draw_line", &SkeletonCanvas::draw_line);
    b.method("draw_circle", &SkeletonCanvas::draw_circle);
}

TEST(Lib_geometry, StraightSkeletonDrawsOnATarget) {
    Lib_geometry g;
    SkeletonCanvas canvas;
    g.create_straight_skeleton(poly({{0, 0}, {0, 4}, {5, 4}, {5, 3}, {2, 3}, {2, 0}}), &canvas);
    EXPECT_GE(canvas.red, 6);
    EXPECT_GE(canvas.blue, 6);
    EXPECT_EQ(canvas.circles, 1);
    EXPECT_EQ(canvas.green_lines, 1);
    // By name, with the default target and tolerance.
    Variant faces = g.call("create_straight_skeleton", poly({{0, 0}, {0, 2}, {2, 2}, {2, 0}}));
    EXPECT_EQ(faces.to_array().size(), 4);
}

TEST(Lib_geometry, ClampingToARectangle) {
    Lib_geometry g;
    const Rect2 r(0, 0, 3, 3);
    struct Case { Array in; Array out; };
    const Case cases[] = {
        {poly({{1, 1}, {2, 1}, {2, 2}}), poly({{1, 1}, {2, 1}, {2, 2}})},
        {poly({{-1, 1}, {2, 1}, {2, 2}, {-1, 2}}), poly({{0, 1}, {2, 1}, {2, 2}, {0, 2}})},
        {poly({{1, 1}, {5, 1}, {5, 2}, {1, 2}}), poly({{1, 1}, {3, 1}, {3, 2}, {1, 2}})},
        {poly({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}), poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}})},
        {poly({{4, 4}, {5, 4}, {5, 5}}), Array()},
        {Array(), Array()},
    };
    for (const Case& c : cases) EXPECT_EQ(g.clamp_polygon(c.in, r), c.out) << mx::str(c.in);

    EXPECT_TRUE(g.is_inside_edge({0, 5}, Line{1, 0, 0}));  // on the line counts as inside
    EXPECT_FALSE(g.is_inside_edge({-0.1, 5}, Line{1, 0, 0}));
    EXPECT_EQ(g.intersect_line_with_edge({2, 1}, {-2, 3}, Line{1, 0, 0}), Vector2(0, 2));
    Dictionary line{{"a", 0}, {"b", -1}, {"c", 3}};
    EXPECT_TRUE(g.call("is_inside_edge", Vector2(9, 3), line).to_bool());
    EXPECT_EQ(g.call("intersect_line_with_edge", Vector2(0, 0), Vector2(0, 6), line).to_vector2(), Vector2(0, 3));
}

TEST(Lib_geometry, CircularPointListsAndFaceLocations) {
    Lib_geometry g;
    EXPECT_EQ(g.pl_create(Variant(), Array()), nullptr);
    mx::Ref<PointList> one = g.pl_create(Variant(), poly({{1, 1}}));
    EXPECT_EQ(one->next, one);
    EXPECT_EQ(one->get_prev(), one);

    mx::Ref<PointList> ring = g.pl_create(Variant(), poly({{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(ring->next->p, Vector2(1, 0));
    EXPECT_EQ(ring->get_prev()->p, Vector2(2, 0));

    // From an after-location points run forward; from a before-location backward.
    FaceLocation fwd{ring->next, true}, back{ring, false};
    g.add_face_point(fwd, {1, 1});
    g.add_face_point(fwd, {1, 2});
    g.add_face_point(back, {0, 1});
    g.add_face_point(back, {0, 2});
    mx::Ref<PointList> fixed = g.add_face_point(back, {9, 9}, false);
    EXPECT_EQ(fixed->p, Vector2(9, 9));
    EXPECT_EQ(back.point->p, Vector2(0, 2));
    std::vector<Vector2> walk;
    mx::Ref<PointList> n = ring;
    do {
        walk.push_back(n->p);
        n = n->next;
    } while (n != ring);
    EXPECT_EQ(walk, (std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {9, 9}, {0, 2}, {0, 1}}));

    // Taking the ring apart: each removal hands on the successor, the last gives none.
    mx::Ref<PointList> second = ring->next;
    EXPECT_EQ(ring->remove(), second);
    EXPECT_EQ(ring->next, nullptr);
    EXPECT_EQ(second->get_prev()->p, Vector2(0, 1));
    int left = 1;
    for (mx::Ref<PointList> k = second; (k = k->remove());) ++left;
    EXPECT_EQ(left, 7);
    EXPECT_EQ(second->add({5, 5}), nullptr);  // no longer in a list

    // By name the location is a Dictionary, moved in place.
    mx::Ref<PointList> r2 = g.pl_create(Variant(), poly({{0, 0}, {1, 0}}));
    Dictionary loc{{"point", Variant(std::static_pointer_cast<mx::Object>(r2))}, {"after", true}};
    Variant added = g.call("add_face_point", loc, Vector2(3, 3));
    EXPECT_EQ(loc["point"].to_shared_object(), added.to_shared_object());
    EXPECT_EQ(r2->next->p, Vector2(3, 3));
    r2->next->remove();
    r2->next->remove();
    r2->remove();
}
