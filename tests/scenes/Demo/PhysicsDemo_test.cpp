// The physics demo run headless with --screenshot: every body is drawn where the same
// scene stepped in a test tree puts it after the same frames, and things really fell and
// moved; the navigation path goes around the polygon's hole and is drawn.
#include <gtest/gtest.h>

#include "engine/canvas/Line2D.h"
#include "engine/io/ResourceLoader.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "tests/support/DemoRun.h"

namespace mx {
namespace {

constexpr int FRAMES = 120;

TEST(PhysicsDemoTest, ScreenshotShowsTheBodiesWhereThePhysicsPutThem) {
    struct Body {
        String name;
        Vector2 start, end;
        Color color;
    };
    std::vector<Body> bodies;
    std::vector<Vector2> path;
    {
        auto scene = std::dynamic_pointer_cast<PackedScene>(ResourceLoader::load("scenes/Demo/PhysicsDemo.scene"));
        ASSERT_TRUE(scene);
        SceneTree tree;
        Node* demo = scene->instance();
        for (Node* c : demo->get_children())
            if (auto* r = dynamic_cast<RigidBody2D*>(c))
                bodies.push_back({r->get_name(), r->get_position(), {}, static_cast<CollisionShape2D*>(r->get_node("Shape"))->get_color()});
        tree.get_root()->add_child(demo);
        tree.step_frames(FRAMES);
        for (Body& b : bodies) b.end = static_cast<Node2D*>(demo->get_node(b.name))->get_position();
        path = static_cast<Line2D*>(demo->get_node("NavPath"))->get_points();
        ResourceLoader::clear_cache();
    }
    ASSERT_EQ(bodies.size(), 15u);

    Ref<Image> a = test::run_demo_screenshot("scenes/Demo/PhysicsDemo", FRAMES);
    ASSERT_TRUE(a);
    int moved = 0;
    for (const Body& body : bodies) {
        SCOPED_TRACE(body.name);
        EXPECT_EQ(a->get_pixel_rgba32(int(body.end.x), int(body.end.y)), body.color.to_rgba32() | 0xff)
            << str(Variant(body.end));
        if (body.end.distance_to(body.start) > 30) ++moved;
    }
    EXPECT_GE(moved, 10);
    // The path: from one end of the walkable polygon to the other around its hole
    // (810..890 x 90..150), through a corner of the hole, drawn over the outlines.
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.front(), Vector2(735, 120));
    EXPECT_EQ(path.back(), Vector2(965, 120));
    const Vector2 corner = path[1];
    EXPECT_TRUE(corner == Vector2(810, 90) || corner == Vector2(810, 150)) << str(Variant(corner));
    const Color line(1, 0.3, 0.6);
    EXPECT_EQ(a->get_pixel_rgba32(int(corner.x), int(corner.y)), line.to_rgba32() | 0xff);
    const Vector2 mid = (path[0] + path[1]) / 2;
    EXPECT_EQ(a->get_pixel_rgba32(int(mid.x), int(mid.y)), line.to_rgba32() | 0xff);
    EXPECT_NE(a->get_pixel_rgba32(850, 120), line.to_rgba32() | 0xff);  // never across the hole
    // The floor, and a ball's starting place left empty.
    EXPECT_EQ(a->get_pixel_rgba32(512, 590), Color(0.45, 0.32, 0.2).to_rgba32() | 0xff);
    EXPECT_EQ(a->get_pixel_rgba32(60, 60), Color(0.12, 0.14, 0.2).to_rgba32() | 0xff);
}

}  // namespace
}  // namespace mx
