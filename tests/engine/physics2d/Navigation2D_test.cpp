// Navigation paths: around a hole, through a narrow gap made of two polygons, to a point
// no walkable way reaches, from outside the area; refused outlines; a navigation node read
// from a scene file and asked by name, as the map asks it.
#include "engine/physics2d/Navigation2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"

namespace mx {
namespace {

using Pts = std::vector<Vector2>;

Pts rect(real_t x0, real_t y0, real_t x1, real_t y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

NavigationPolygonInstance* add_instance(Node* nav, const String& name, const std::vector<Pts>& outlines) {
    auto poly = std::make_shared<NavigationPolygon>();
    for (const Pts& o : outlines) EXPECT_TRUE(poly->add_outline(o));
    auto* inst = new NavigationPolygonInstance();
    inst->set_name(name);
    inst->set_navigation_polygon(poly);
    nav->add_child(inst);
    return inst;
}

real_t length_of(const Pts& path) {
    real_t l = 0;
    for (size_t i = 1; i < path.size(); ++i) l += path[i - 1].distance_to(path[i]);
    return l;
}

struct NavTree {
    SceneTree tree;
    Navigation2D* nav = new Navigation2D();
    NavTree() {
        nav->set_name("Navigation2D");
        tree.get_root()->add_child(nav);
    }
};

void expect_path(const Pts& got, const Pts& want) {
    ASSERT_EQ(got.size(), want.size()) << str(Variant(Array([&] {
        Array a;
        for (Vector2 p : got) a.push_back(p);
        return a;
    }())));
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-6) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-6) << i;
    }
}

TEST(Navigation2DTest, PathsAroundAHoleThroughAGapToAnIslandAndFromOutside) {
    NavTree t;
    // Room with a square hole; to its right a corridor (another polygon) to a second room;
    // far away an island no way reaches.
    add_instance(t.nav, "Hall", {rect(0, 0, 400, 400), rect(100, 100, 300, 300)});
    add_instance(t.nav, "Gap", {rect(390, 195, 500, 205)});
    add_instance(t.nav, "Room", {rect(500, 0, 700, 400)});
    add_instance(t.nav, "Island", {rect(1000, 0, 1100, 100)});

    struct Case {
        const char* name;
        Vector2 from, to;
        Pts want;
    };
    const Case cases[] = {
        {"around the hole, the shorter side", {50, 180}, {350, 180}, {{50, 180}, {100, 100}, {300, 100}, {350, 180}}},
        {"straight when in sight", {20, 20}, {380, 20}, {{20, 20}, {380, 20}}},
        {"through the narrow gap", {350, 20}, {600, 20}, {{350, 20}, {400, 195}, {500, 195}, {600, 20}}},
        {"to an island no way reaches", {20, 20}, {1050, 50}, {}},
        {"from outside starts at the closest point", {-50, 180}, {50, 350}, {{0, 180}, {50, 350}}},
        {"to outside ends at the closest point", {350, 350}, {350, 450}, {{350, 350}, {350, 400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pts path = t.nav->get_simple_path(c.from, c.to);
        expect_path(path, c.want);
        // Every leg stays on walkable ground.
        for (size_t i = 1; i < path.size(); ++i) EXPECT_TRUE(t.nav->get_map().is_visible(path[i - 1], path[i])) << i;
    }
    EXPECT_NEAR(length_of(t.nav->get_simple_path({50, 180}, {350, 180})), 200 + 2 * std::sqrt(50.0 * 50 + 80 * 80), 1e-9);
    EXPECT_EQ(t.nav->get_closest_point({200, 150}), Vector2(200, 100));  // in the hole: nearest border
    EXPECT_EQ(t.nav->get_closest_point({50, 50}), Vector2(50, 50));
    EXPECT_EQ(t.nav->get_closest_point_owner({650, 50}), t.nav->get_node("Room"));

    // Moving a polygon moves its area: the island slides next to the room and is reached.
    static_cast<Node2D*>(t.nav->get_node("Island"))->set_position({-300, 0});
    Pts reached = t.nav->get_simple_path({600, 20}, {750, 50});
    ASSERT_EQ(reached.size(), 2u);
    EXPECT_EQ(reached.back(), Vector2(750, 50));
    // Removing the gap cuts the rooms apart.
    t.nav->get_node("Gap")->queue_free();
    t.tree.step_frames(1);
    EXPECT_TRUE(t.nav->get_simple_path({350, 20}, {600, 20}).empty());
}

TEST(Navigation2DTest, NestedOutlinesAreHolesAndIslandsInsideThem) {
    NavTree t;
    // An island inside the hole is walkable again, but cut off from the hall around it.
    add_instance(t.nav, "Hall", {rect(0, 0, 400, 400), rect(100, 100, 300, 300), rect(150, 150, 250, 250)});
    EXPECT_TRUE(t.nav->get_map().contains({200, 200}));
    EXPECT_FALSE(t.nav->get_map().contains({120, 200}));
    EXPECT_TRUE(t.nav->get_simple_path({50, 50}, {200, 200}).empty());
    // Along a border is walkable; a line that only touches two corners of the hole and
    // crosses it between them is not.
    expect_path(t.nav->get_simple_path({50, 100}, {350, 100}), {{50, 100}, {350, 100}});
    Pts around = t.nav->get_simple_path({50, 50}, {350, 350});
    EXPECT_EQ(around.size(), 3u);
    EXPECT_NEAR(length_of(around), 2 * std::sqrt(250.0 * 250 + 50 * 50), 1e-9);
}

TEST(Navigation2DTest, RefusesDegenerateOutlinesAndNonFinitePoints) {
    auto poly = std::make_shared<NavigationPolygon>();
    const struct {
        const char* name;
        Pts outline;
        const char* why;
    } bad[] = {
        {"two points", {{0, 0}, {10, 0}}, "fewer than 3 points"},
        {"all on a line", {{0, 0}, {10, 0}, {20, 0}}, "zero area"},
        {"crossing itself", {{0, 0}, {20, 10}, {20, 0}, {0, 5}}, "crosses itself"},
        {"not finite", {{0, 0}, {NAN, 0}, {0, 10}}, "not a finite number"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(poly->add_outline(c.outline));
        String err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("NavigationPolygon: refused an outline:"), String::npos) << err;
        EXPECT_NE(err.find(c.why), String::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_EQ(poly->get_outline_count(), 0);

    NavTree t;
    add_instance(t.nav, "Hall", {rect(0, 0, 100, 100)});
    testing::internal::CaptureStderr();
    EXPECT_TRUE(t.nav->get_simple_path({NAN, 0}, {50, 50}).empty());
    String err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("not finite"), String::npos) << err;
    EXPECT_EQ(t.nav->get_simple_path({10, 10}, {90, 90}).size(), 2u);
}

TEST(Navigation2DTest, ReadFromASceneFileAndAskedByName) {
    const char* text = R"([node name="Level" class="Node2D"]

[node name="Navigation2D" parent="." class="Navigation2D"]

[node name="Floor" parent="Navigation2D" class="NavigationPolygonInstance"]
position = Vector2( 10, 0 )
navpoly = { "type": "NavigationPolygon", "outlines": [ [ Vector2( 0, 0 ), Vector2( 400, 0 ), Vector2( 400, 400 ), Vector2( 0, 400 ) ], [ Vector2( 100, 100 ), Vector2( 300, 100 ), Vector2( 300, 300 ), Vector2( 100, 300 ) ], [ Vector2( 1, 1 ), Vector2( 2, 2 ) ] ] }
)";
    testing::internal::CaptureStderr();
    auto scene = PackedScene::parse(text, "res://nav_inline.scene");
    ASSERT_TRUE(scene);
    SceneTree tree;
    tree.get_root()->add_child(scene->instance());
    String err = testing::internal::GetCapturedStderr();
    // The two-point outline is refused with one line; the others are kept.
    EXPECT_NE(err.find("refused an outline: fewer than 3 points"), String::npos) << err;
    Node* nav = tree.get_root()->get_node("Level/Navigation2D");
    ASSERT_TRUE(nav);
    Variant path = nav->call("get_simple_path", Vector2(60, 180), Vector2(360, 180), true);
    Array a = path.to_array();
    ASSERT_EQ(a.size(), 4);
    EXPECT_EQ(a[1].to_vector2(), Vector2(110, 100));
    EXPECT_EQ(a[2].to_vector2(), Vector2(310, 100));
}

}  // namespace
}  // namespace mx
