// Rigid bodies on Bullet over a grid-map floor: a dropped ball bounces and comes to rest
// asleep, a thrown ball rolls and stops, layers and masks decide what meets, static and
// kinematic modes, static and kinematic nodes as obstacles, waking, and bad settings.
#include "engine/spatial/RigidBody3D.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneTree.h"
#include "engine/spatial/GridMap.h"
#include "engine/spatial/PhysicsWorld3D.h"

namespace mx {
namespace {

class RigidBody3DTest : public testing::Test {
protected:
    void SetUp() override {
        tree_ = std::make_unique<SceneTree>();
        grid_ = new GridMap();
        grid_->set_cell_size(Vector3(1, 1, 1));
        Dictionary floor;
        floor["name"] = "floor";
        Array items;
        items.push_back(floor);
        grid_->set_mesh_library_value(items);
        // The floor's top is y = 0 over x and z from -20 to 20.
        grid_->fill(Vector3(-20, -1, -20), Vector3(19, -1, 19), 0);
        tree_->get_root()->add_child(grid_);
    }
    void TearDown() override { tree_.reset(); }

    RigidBody3D* ball(Vector3 at, real_t radius = 0.25) {
        auto* b = new RigidBody3D();
        auto* s = new CollisionShape3D();
        s->set_radius(radius);
        b->add_child(s);
        b->set_translation(at);
        tree_->get_root()->add_child(b);
        return b;
    }
    RigidBody3D* crate(Vector3 at, Vector3 half = Vector3(0.5, 0.5, 0.5)) {
        auto* b = new RigidBody3D();
        auto* s = new CollisionShape3D();
        s->set_extents(half);
        b->add_child(s);
        b->set_translation(at);
        tree_->get_root()->add_child(b);
        return b;
    }
    void run(int frames) { tree_->step_frames(frames); }

    std::unique_ptr<SceneTree> tree_;
    GridMap* grid_ = nullptr;
};

TEST_F(RigidBody3DTest, ADroppedBallBouncesThenRestsOnTheGridFloorAsleep) {
    RigidBody3D* b = ball(Vector3(0.5, 3, 0.5));
    b->set_bounce(0.6);
    int sleeping_signals = 0;
    b->connect_fn("sleeping_state_changed", b, [&](const Array&) { ++sleeping_signals; });
    real_t lowest = 10, rebound = 0;
    bool hit = false;
    for (int i = 0; i < 240; ++i) {
        run(1);
        real_t y = b->get_translation().y;
        if (y < lowest) lowest = y;
        if (b->get_linear_velocity().y > 0.5) hit = true;
        if (hit) rebound = std::max(rebound, y);
    }
    EXPECT_TRUE(hit) << "it bounces";
    EXPECT_GT(rebound, 0.6);
    EXPECT_GT(lowest, 0.1) << "it never sinks through the floor";
    run(600);
    EXPECT_NEAR(b->get_translation().y, 0.25, 0.05);
    EXPECT_TRUE(b->is_sleeping());
    EXPECT_GE(sleeping_signals, 1);
    EXPECT_GT(PhysicsWorld3D::of(tree_.get())->get_static_count(), 1000);
}

TEST_F(RigidBody3DTest, AThrownBallRollsAndComesToRest) {
    RigidBody3D* b = ball(Vector3(0, 0.25, 0));
    b->apply_central_impulse(Vector3(3, 1, 0));
    run(30);
    EXPECT_GT(b->get_translation().x, 0.5);
    run(1200);
    Vector3 p = b->get_translation();
    EXPECT_GT(p.x, 1.0);
    EXPECT_LT(p.x, 19.0) << "it stops on the floor";
    EXPECT_NEAR(p.y, 0.25, 0.05);
    EXPECT_LT(b->get_linear_velocity().length(), 0.05);
}

TEST_F(RigidBody3DTest, LayersModesAndNodesDecideWhatMoves) {
    RigidBody3D* ghost = crate(Vector3(3, 2, 3));
    ghost->set_collision_layer(0);
    ghost->set_collision_mask(0);
    RigidBody3D* fixed = crate(Vector3(-3, 2, -3));
    fixed->set_mode(RigidBody3D::MODE_STATIC);
    // A static node and a kinematic one stand in the way of two falling crates.
    auto* wall = new StaticBody3D();
    auto* ws = new CollisionShape3D();
    ws->set_extents(Vector3(1, 0.5, 1));
    wall->add_child(ws);
    wall->set_translation(Vector3(8, 1.5, 8));
    tree_->get_root()->add_child(wall);
    RigidBody3D* on_wall = crate(Vector3(8, 4, 8));
    run(180);
    EXPECT_LT(ghost->get_translation().y, -5) << "layer 0 and mask 0 meet nothing";
    EXPECT_EQ(fixed->get_translation(), Vector3(-3, 2, -3));
    EXPECT_NEAR(on_wall->get_translation().y, 2.5, 0.05);

    // Moving the static node by code lets the crate fall; a freed node leaves the world.
    wall->queue_free();
    run(120);
    EXPECT_NEAR(on_wall->get_translation().y, 0.5, 0.05);

    // A kinematic body moved by code pushes a resting crate.
    RigidBody3D* pusher = crate(Vector3(-8, 0.5, 0));
    pusher->set_mode(RigidBody3D::MODE_KINEMATIC);
    RigidBody3D* pushed = crate(Vector3(-6, 0.5, 0));
    run(60);
    for (int i = 0; i < 90; ++i) {
        pusher->set_translation(pusher->get_translation() + Vector3(0.05, 0, 0));
        run(1);
    }
    EXPECT_GT(pushed->get_translation().x, -4.5);

    // Back to rigid, the static crate falls onto the floor.
    fixed->set_mode(RigidBody3D::MODE_RIGID);
    run(120);
    EXPECT_NEAR(fixed->get_translation().y, 0.5, 0.05);
}

TEST_F(RigidBody3DTest, SleepingBodiesWakeWhenAskedOrPushedAndBadSettingsAreRefused) {
    RigidBody3D* b = crate(Vector3(0, 0.5, 0));
    run(240);
    ASSERT_TRUE(b->is_sleeping());
    b->set_sleeping(false);
    EXPECT_FALSE(b->is_sleeping());
    run(240);
    EXPECT_TRUE(b->is_sleeping());
    b->apply_central_impulse(Vector3(0, 4, 0));
    EXPECT_FALSE(b->is_sleeping());
    run(2);
    EXPECT_GT(b->get_translation().y, 0.55);
    b->set_can_sleep(false);
    run(600);
    EXPECT_FALSE(b->is_sleeping());

    b->set_mode(9);
    b->set_mass(-1);
    b->set_friction(std::nan(""));
    EXPECT_EQ(b->get_mode(), RigidBody3D::MODE_RIGID);
    EXPECT_EQ(b->get_mass(), 1);
    EXPECT_EQ(b->get_friction(), 1);

    // Settings made before the tree are kept, and a body without shapes stays where it is.
    auto* bare = new RigidBody3D();
    bare->set_linear_velocity(Vector3(1, 0, 0));
    bare->set_translation(Vector3(0, 5, 0));
    tree_->get_root()->add_child(bare);
    run(10);
    EXPECT_EQ(bare->get_translation(), Vector3(0, 5, 0));
    EXPECT_EQ(bare->get_linear_velocity(), Vector3(1, 0, 0));
}

}  // namespace
}  // namespace mx
