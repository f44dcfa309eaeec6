// Kinematic moves: the slide table (floor, wall, slopes, inside corner, moving platform,
// top-down), move_and_collide to a free target and against an obstacle, and refused input.
#include "engine/physics2d/KinematicBody2D.h"

#include <cmath>

#include "engine/physics2d/PolygonTools.h"
#include "tests/engine/physics2d/Physics2DFixture.h"

namespace mx {
namespace {

using test::add_body;
using test::add_polygon_body;
using test::box_shape;

// Moves a kinematic box or circle against static and moving obstacles, then checks where it stops,
// which velocity is left and what it reports as hit. Each test builds its own PhysicsTree and
// steps it before the first move. Floor and wall flags and the slide collisions are read from the
// body right after move_and_slide, since they describe that call. Positions are in pixels with y
// growing downwards, which is why up is negative y.
constexpr Vector2 UP{0, -1};

// A slope rising to the right at `degrees`, its foot at the origin, as a triangle.
std::vector<Vector2> slope(real_t degrees) {
    // The rise over a run of 400: at 30 degrees h is about 230.9, so the top corner lies at (400,
    // -230.9).
    real_t w = 400, h = w * std::tan(deg2rad(degrees));
    return {{0, 0}, {w, -h}, {w, 0}};
}

TEST(KinematicBody2DTest, SlideTable) {
    struct Case {
        const char* name;
        Vector2 start, velocity;
        // A zero vector stands for a top-down game: in the last row the hit then counts as a wall,
        // not as a floor.
        Vector2 up;
        // The velocity move_and_slide is to return, in pixels per second, not a distance.
        Vector2 remaining;
        bool floor, wall;
        Vector2 first_normal;
        const char* first_collider;
    };
    const real_t s30 = std::sin(deg2rad(30)), c30 = std::cos(deg2rad(30));
    const real_t s60 = std::sin(deg2rad(60)), c60 = std::cos(deg2rad(60));
    // Slope normals point up and to the left (away from the rising surface).
    const Vector2 n30(-s30, -c30), n60(-s60, -c60);
    // Takes away the part of v that points along the unit normal n. For {0, 3000} on n30, v.dot(n)
    // is about -2598, which leaves about {-1299, 750}: down the slope to the left.
    auto slid = [](Vector2 v, Vector2 n) { return v - n * v.dot(n); };
    // Each start is near enough to be hit within one step of 1/60 s. The box at y = -14 has its
    // lower edge 9 px above the floor, and 600 px/s covers 10 px.
    const Case cases[] = {
        {"floor", {0, -14}, {120, 600}, UP, {120, 0}, true, false, {0, -1}, "Floor"},
        {"wall", {86, -60}, {600, 0}, UP, {0, 0}, false, true, {-1, 0}, "Wall"},
        {"slope below the floor angle", {3200, -200 * std::tan(deg2rad(30)) - 40}, {0, 3000}, UP,
         slid({0, 3000}, n30), true, false, n30, "Slope30"},
        {"slope above the floor angle", {5200, -200 * std::tan(deg2rad(60)) - 60}, {0, 6000}, UP,
         slid({0, 6000}, n60), false, true, n60, "Slope60"},
        {"inside corner", {86, -14}, {600, 600}, UP, {0, 0}, true, true, {0, -1}, "Floor"},
        {"top-down wall", {86, -60}, {600, 300}, Vector2(), {0, 300}, false, true, {-1, 0}, "Wall"},
    };
    (void)c30;
    (void)c60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PhysicsTree t;
        // Floor top at y = 0; a wall whose left face is at x = 100; slopes far to the right.
        add_body<StaticBody2D>(t.scene, "Floor", {0, 50}, box_shape({10000, 50}));
        add_body<StaticBody2D>(t.scene, "Wall", {110, -100}, box_shape({10, 100}));
        add_polygon_body<StaticBody2D>(t.scene, "Slope30", {3000, 0}, slope(30));
        add_polygon_body<StaticBody2D>(t.scene, "Slope60", {5000, 0}, slope(60));
        auto* body = add_body<KinematicBody2D>(t.scene, "Body", c.start, box_shape({5, 5}));
        t.tree.step_frames(1);
        Vector2 left = body->move_and_slide(c.velocity, c.up);
        EXPECT_NEAR(left.x, c.remaining.x, 1e-3);
        EXPECT_NEAR(left.y, c.remaining.y, 1e-3);
        EXPECT_EQ(body->is_on_floor(), c.floor);
        EXPECT_EQ(body->is_on_wall(), c.wall);
        ASSERT_GE(body->get_slide_count(), 1);
        // In the inside corner both gaps are 9 px and both speeds 600, so floor and wall are
        // reached together; that row fixes that the floor is reported first.
        Ref<KinematicCollision2D> first = body->get_slide_collision(0);
        EXPECT_NEAR(first->get_normal().x, c.first_normal.x, 1e-3);
        EXPECT_NEAR(first->get_normal().y, c.first_normal.y, 1e-3);
        ASSERT_NE(first->get_collider(), nullptr);
        EXPECT_EQ(static_cast<Node*>(first->get_collider())->get_name(), c.first_collider);
        // The body never ends inside what it hit.
        Vector2 p = body->get_global_position();
        // The probe is 0.02 px smaller than the box on every side, so resting against a surface
        // does not count but a deeper overlap does. The body is excluded because it would find
        // itself.
        Array inside = Physics2DDirectSpaceState::of(&t.tree)->intersect_rect(
            Rect2(p - Vector2(4.98, 4.98), Vector2(9.96, 9.96)), 32, Array{Variant(body)});
        EXPECT_EQ(inside.size(), 0) << str(Variant(p));
    }
}

TEST(KinematicBody2DTest, FloorContactPointAndRestingStaysOnTheFloor) {
    test::PhysicsTree t;
    add_body<StaticBody2D>(t.scene, "Floor", {0, 50}, box_shape({2000, 50}));
    auto* body = add_body<KinematicBody2D>(t.scene, "Body", {0, -30}, box_shape({5, 5}));
    Vector2 v;
    for (int i = 0; i < 60; ++i) {
        t.tree.step_frames(1);
        // The test adds gravity itself, about 16.3 px/s each step. Feeding the returned velocity
        // back in lets the floor cancel it, so the fall does not build up while the body rests.
        v.y += 980.0 / 60;
        // Set anew each step: 60 steps at 90 px/s make 90 px at most, and the check below asks for
        // more than 80.
        v.x = 90;
        v = body->move_and_slide(v, UP);
    }
    EXPECT_TRUE(body->is_on_floor());
    EXPECT_NEAR(body->get_position().y, -5 - body->get_safe_margin(), 0.02);
    EXPECT_NEAR(v.y, 0, 1e-3);
    // Walking on: x advanced by the whole walk after landing, never stopped by the floor.
    EXPECT_GT(body->get_position().x, 80);
    Ref<KinematicCollision2D> c = body->get_slide_collision(0);
    EXPECT_NEAR(c->get_position().y, 0, 0.01);
}

TEST(KinematicBody2DTest, MovingPlatformCarriesTheBody) {
    test::PhysicsTree t;
    auto* platform = add_body<KinematicBody2D>(t.scene, "Platform", {0, 10}, box_shape({100, 10}));
    auto* body = add_body<KinematicBody2D>(t.scene, "Body", {0, -10}, box_shape({5, 5}));
    Vector2 v;
    real_t start_gap = 0;
    for (int i = 0; i < 40; ++i) {
        platform->set_position(platform->get_position() + Vector2(2, 0));  // 120 px/s
        t.tree.step_frames(1);
        // The body asks for no sideways speed, so v.x stays 0 even while it is carried; the
        // platform's 120 px/s is reported by get_floor_velocity instead.
        v = body->move_and_slide(Vector2(0, 200), UP);
        // The body starts 5 px above the platform and falls about 3.3 px a step, so by now it has
        // landed and the gap is that of a body being carried.
        if (i == 5) start_gap = body->get_position().x - platform->get_position().x;
    }
    EXPECT_TRUE(body->is_on_floor());
    EXPECT_NEAR(body->get_floor_velocity().x, 120, 1e-3);
    EXPECT_NEAR(v.x, 0, 1e-6);
    EXPECT_NEAR(v.y, 0, 1e-3);
    // It keeps its place on the platform (one step behind at most).
    EXPECT_NEAR(body->get_position().x - platform->get_position().x, start_gap, 2.01);
    // The platform ends at x = 80 after 40 steps of 2 px; the body loses a little of that before
    // it lands.
    EXPECT_GT(body->get_position().x, 60);
}

TEST(KinematicBody2DTest, MoveAndCollideReachesAFreeTargetAndStopsAtAnObstacle) {
    test::PhysicsTree t;
    auto* wall = add_body<StaticBody2D>(t.scene, "Wall", {100, 0}, box_shape({10, 50}));
    auto* body = add_body<KinematicBody2D>(t.scene, "Body", {0, 0}, test::circle_shape(8));
    t.tree.step_frames(1);
    EXPECT_EQ(body->move_and_collide({0, 40}), nullptr);
    EXPECT_EQ(body->get_position(), Vector2(0, 40));
    Ref<KinematicCollision2D> c = body->move_and_collide({200, 0});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->get_collider(), wall);
    EXPECT_NEAR(c->get_position().x, 90, 1e-3);
    EXPECT_NEAR(c->get_normal().x, -1, 1e-4);
    // The wall's left face is at 90, so the centre stops a radius of 8 and the safe margin short
    // of it.
    EXPECT_NEAR(body->get_position().x, 90 - 8 - body->get_safe_margin(), 1e-3);
    EXPECT_NEAR(c->get_travel().x + c->get_remainder().x, 200, 1e-3);
    // Through registry, as scripts call it.
    Variant again = body->call("move_and_collide", Vector2(5, 0));
    // The body already rests at the wall, so even 5 px more reports a hit.
    ASSERT_TRUE(again.to_object());
    EXPECT_NEAR(again.to_object()->get("normal").to_vector2().x, -1, 1e-4);
}

TEST(KinematicBody2DTest, RefusesNonFiniteMotionAndKeepsItsState) {
    test::PhysicsTree t;
    auto* body = add_body<KinematicBody2D>(t.scene, "Body", {5, 5}, box_shape({5, 5}));
    t.tree.step_frames(1);
    testing::internal::CaptureStderr();
    Vector2 left = body->move_and_slide({NAN, 0}, UP);
    EXPECT_EQ(body->move_and_collide({INFINITY, 1}), nullptr);
    String err = testing::internal::GetCapturedStderr();
    // The refused velocity is handed back as it was given.
    EXPECT_TRUE(std::isnan(left.x));
    EXPECT_EQ(body->get_position(), Vector2(5, 5));
    EXPECT_NE(err.find("refused linear_velocity"), String::npos) << err;
    EXPECT_NE(err.find("refused motion"), String::npos) << err;
    t.tree.step_frames(3);
    EXPECT_EQ(body->get_position(), Vector2(5, 5));
}

}  // namespace
}  // namespace mx
