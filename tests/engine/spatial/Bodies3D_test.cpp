// Kinematic bodies on a grid map: falling onto the floor and standing, sliding along walls,
// snapping down a step, a jump leaving the snap's reach, ceilings, moving platforms, bodies
// against bodies, collision layers, getting out of an overlap, and bad input.
#include "engine/spatial/Bodies3D.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneTree.h"
#include "engine/spatial/GridMap.h"

namespace mx {
namespace {

constexpr real_t M = KinematicBody3D::MARGIN;
const Vector3 UP(0, 1, 0);

class Bodies3DTest : public testing::Test {
protected:
    void SetUp() override {
        tree_ = std::make_unique<SceneTree>();
        grid_ = new GridMap();
        grid_->set_name("Grid");
        grid_->set_cell_size(Vector3(1, 1, 1));
        Dictionary full, half;
        full["name"] = "floor";
        half["name"] = "low";
        half["size"] = Vector3(1, 0.5, 1);
        Array items;
        items.push_back(full);
        items.push_back(half);
        grid_->set_mesh_library_value(items);
        // The floor's top is y = 0 over x and z from -10 to 10.
        grid_->fill(Vector3(-10, -1, -10), Vector3(9, -1, 9), 0);
        tree_->get_root()->add_child(grid_);
    }
    void TearDown() override { tree_.reset(); }

    template <class T = KinematicBody3D>
    T* body(Vector3 at, Vector3 extents = Vector3(0.5, 0.5, 0.5)) {
        auto* b = new T();
        auto* s = new CollisionShape3D();
        s->set_extents(extents);
        b->add_child(s);
        b->set_translation(at);
        tree_->get_root()->add_child(b);
        return b;
    }

    std::unique_ptr<SceneTree> tree_;
    GridMap* grid_ = nullptr;
};

TEST_F(Bodies3DTest, FallsOntoTheFloorAndStandsWithSnap) {
    auto* b = body(Vector3(0.5, 3, 0.5));
    Vector3 v;
    for (int i = 0; i < 120; ++i) {
        v.y -= 300.0 / 60;
        Vector3 snap = b->is_on_floor() ? -b->get_floor_normal() : Vector3();
        v = b->move_and_slide_with_snap(v, snap, UP);
    }
    EXPECT_TRUE(b->is_on_floor());
    EXPECT_FALSE(b->is_on_wall());
    EXPECT_EQ(b->get_floor_normal(), UP);
    EXPECT_NEAR(b->get_translation().y, 0.5 + M, 1e-9);
    EXPECT_EQ(v, Vector3());  // the floor took the fall
    ASSERT_EQ(b->get_slide_count(), 1);
    EXPECT_EQ(b->get_slide_collision(0)->get_collider(), grid_);
    EXPECT_EQ(b->get_slide_collision(0)->get_normal(), UP);
    EXPECT_NEAR(b->get_slide_collision(0)->get_position().y, 0, 1e-12);
}

TEST_F(Bodies3DTest, SlidesAlongAWallAndStopsOnlyAcrossIt) {
    grid_->fill(Vector3(3, 0, -10), Vector3(3, 2, 9), 0);  // a wall from x = 3 to 4
    auto* b = body(Vector3(0.5, 0.5 + M, 0.5));
    Vector3 v;
    for (int i = 0; i < 60; ++i) v = b->move_and_slide(Vector3(6, 0, 6), UP);
    EXPECT_TRUE(b->is_on_wall());
    EXPECT_FALSE(b->is_on_floor());  // no downward motion, so no floor contact
    EXPECT_NEAR(b->get_translation().x, 3 - 0.5 - M, 1e-9);
    EXPECT_NEAR(b->get_translation().z, 0.5 + 6, 1e-9);  // all of the motion along the wall
    EXPECT_EQ(v, Vector3(0, 0, 6));
    EXPECT_NEAR(b->get_translation().y, 0.5 + M, 1e-12);
}

TEST_F(Bodies3DTest, SnapTakesTheBodyDownAStepAndAJumpLeavesItsReach) {
    grid_->fill(Vector3(3, -1, -10), Vector3(9, -1, 9), 1);  // from x = 3 the floor is at y = -0.25
    auto* snapped = body(Vector3(0.5, 0.5 + M, 0.5));
    auto* floating = body(Vector3(0.5, 0.5 + M, 3.5));
    for (auto* b : {snapped, floating}) b->move_and_slide(Vector3(0, -1, 0), UP);  // stand
    for (int i = 0; i < 60; ++i) {
        snapped->move_and_slide_with_snap(Vector3(4, 0, 0), Vector3(0, -1, 0), UP);
        floating->move_and_slide_with_snap(Vector3(4, 0, 0), Vector3(), UP);
    }
    EXPECT_NEAR(snapped->get_translation().x, 4.5, 1e-9);
    EXPECT_NEAR(snapped->get_translation().y, 0.25 + M, 1e-9);
    EXPECT_TRUE(snapped->is_on_floor());
    EXPECT_NEAR(floating->get_translation().y, 0.5 + M, 1e-12);
    EXPECT_FALSE(floating->is_on_floor());
    // A jump from the floor: one rising move of (300 - 5) / 60 is beyond a snap of one unit.
    real_t y = snapped->get_translation().y;
    Vector3 v = snapped->move_and_slide_with_snap(Vector3(0, 295, 0), Vector3(0, -1, 0), UP);
    EXPECT_NEAR(snapped->get_translation().y, y + 295.0 / 60, 1e-9);
    EXPECT_FALSE(snapped->is_on_floor());
    EXPECT_EQ(v, Vector3(0, 295, 0));
}

TEST_F(Bodies3DTest, CeilingsPlatformsOtherBodiesAndLayers) {
    grid_->set_cell_item(0, 2, 0, 0);  // a block from y = 2 to 3 over the first cell
    auto* b = body(Vector3(0.5, 0.5 + M, 0.5));
    b->move_and_slide(Vector3(0, 120, 0), UP);
    EXPECT_TRUE(b->is_on_ceiling());
    EXPECT_NEAR(b->get_translation().y, 1.5 - M, 1e-9);
    // A platform moving along x carries what stands on it.
    auto* platform = body<StaticBody3D>(Vector3(5.5, 0.25, 5.5), Vector3(1, 0.25, 1));
    platform->set_constant_linear_velocity(Vector3(1, 0, 0));
    auto* rider = body(Vector3(5.5, 1.0 + M, 5.5));
    rider->move_and_slide(Vector3(0, -5, 0), UP);
    EXPECT_TRUE(rider->is_on_floor());
    EXPECT_EQ(rider->get_floor_velocity(), Vector3(1, 0, 0));
    real_t x = rider->get_translation().x;
    rider->move_and_slide(Vector3(0, -5, 0), UP);
    EXPECT_NEAR(rider->get_translation().x, x + 1.0 / 60, 1e-9);
    // Bodies stop each other, unless the mover's mask leaves out the other's layer.
    auto* a = body(Vector3(-5.5, 0.5 + M, 0.5));
    auto* other = body(Vector3(-3.5, 0.5 + M, 0.5));
    for (int i = 0; i < 30; ++i) a->move_and_slide(Vector3(6, 0, 0), UP);
    EXPECT_NEAR(a->get_translation().x, -4.5 - M, 1e-9);
    ASSERT_GT(a->get_slide_count(), 0);
    EXPECT_EQ(a->get_slide_collision(0)->get_collider(), other);
    other->set_collision_layer(2);
    for (int i = 0; i < 30; ++i) a->move_and_slide(Vector3(6, 0, 0), UP);
    EXPECT_GT(a->get_translation().x, -3.5);
    // A test move reports without moving.
    real_t before = a->get_translation().y;
    EXPECT_TRUE(a->test_move(Vector3(0, -1, 0)));
    EXPECT_FALSE(a->test_move(Vector3(0, 1, 0)));
    EXPECT_EQ(a->get_translation().y, before);
}

TEST_F(Bodies3DTest, GetsOutOfAnOverlapAndRefusesBadInput) {
    auto* b = body(Vector3(0.5, 0.3, 0.5), Vector3(0.5, 0.5, 0.5));  // 0.2 into the floor
    b->move_and_slide(Vector3(0, -1, 0), UP);
    EXPECT_GE(b->get_translation().y, 0.5);
    EXPECT_TRUE(b->is_on_floor());
    Vector3 at = b->get_translation();
    testing::internal::CaptureStderr();
    Vector3 v = b->move_and_slide(Vector3(std::nan(""), 0, 0), UP);
    EXPECT_FALSE(b->move_and_collide(Vector3(0, INFINITY, 0)));
    EXPECT_FALSE(b->get_slide_collision(7));
    String err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    EXPECT_EQ(v, Vector3());
    EXPECT_EQ(b->get_translation(), at);
    // A body without shapes moves freely.
    auto* ghost = new KinematicBody3D();
    tree_->get_root()->add_child(ghost);
    EXPECT_FALSE(ghost->move_and_collide(Vector3(0, -10, 0)));
    EXPECT_EQ(ghost->get_translation(), Vector3(0, -10, 0));
}

}  // namespace
}  // namespace mx
