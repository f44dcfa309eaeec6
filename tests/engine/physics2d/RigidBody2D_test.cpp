// Rigid bodies: contact reports (entered, exited, the floor normal), impulses and constant
// forces in pixels, the four modes, sleeping, and a script's force integration.
#include "engine/physics2d/RigidBody2D.h"

#include "tests/engine/physics2d/Physics2DFixture.h"

namespace mx {

// A body whose script stops it dead below 10 pixels per second, as pushed items do.
class BrakingBody : public RigidBody2D {
    MX_CLASS(BrakingBody, RigidBody2D)
public:
    int steps = 0;
    void _integrate_forces(Object* state) {
        ++steps;
        Vector2 v = state->call("get_linear_velocity").to_vector2();
        if (v.length() > 0 && v.length() < 10) {
            state->call("set_linear_velocity", Vector2());
            state->call("set_applied_force", Vector2());
        }
    }
};
MX_REGISTER_CLASS(BrakingBody)
void BrakingBody::_bind(ClassBinder<BrakingBody>& b) { b.method("_integrate_forces", &BrakingBody::_integrate_forces); }

namespace {

using test::add_body;
using test::box_shape;
using test::circle_shape;

TEST(RigidBody2DTest, ContactsAreReportedOnceAsTheyStartAndEnd) {
    test::PhysicsTree t;
    auto* floor = add_body<StaticBody2D>(t.scene, "Floor", {0, 50}, box_shape({500, 50}));
    auto* ball = add_body<RigidBody2D>(t.scene, "Ball", {0, -40}, circle_shape(10));
    auto* quiet = add_body<RigidBody2D>(t.scene, "Quiet", {100, -40}, circle_shape(10));
    ball->set_contact_monitor(true);
    ball->set_max_contacts_reported(4);
    std::vector<String> log;
    for (const char* sig : {"body_entered", "body_exited"})
        ball->connect_fn(sig, t.scene, [&log, sig](const Array& a) {
            log.push_back(String(sig) + " " + static_cast<Node*>(a[0].to_object())->get_name());
        });
    quiet->connect_fn("body_entered", t.scene, [&log](const Array&) { log.push_back("quiet heard"); });
    t.tree.step_frames(120);
    EXPECT_EQ(log, (std::vector<String>{"body_entered Floor"}));
    EXPECT_EQ(ball->get_colliding_bodies().size(), 1);
    ASSERT_GE(ball->get_contact_count(), 1);
    // The normal on the ball's side points up, out of the floor.
    EXPECT_GT(ball->get_contact_local_normal(0).dot(Vector2(0, -1)), 0.99);
    EXPECT_EQ(ball->get_contact_collider(0), floor);
    EXPECT_NEAR(ball->get_contact_local_position(0).y, 0, 0.5);

    ball->apply_central_impulse({0, -400});
    t.tree.step_frames(10);
    EXPECT_EQ(log, (std::vector<String>{"body_entered Floor", "body_exited Floor"}));
    EXPECT_EQ(ball->get_contact_count(), 0);
}

TEST(RigidBody2DTest, ABodyMayFreeItselfOrTheSceneFromItsOwnContactEvent) {
    for (bool whole_scene : {false, true}) {
        SCOPED_TRACE(whole_scene ? "scene" : "itself");
        test::PhysicsTree t;
        add_body<StaticBody2D>(t.scene, "Floor", {0, 50}, box_shape({500, 50}));
        auto* ball = add_body<RigidBody2D>(t.scene, "Ball", {0, -20}, circle_shape(10));
        auto* other = add_body<RigidBody2D>(t.scene, "Other", {0, -45}, circle_shape(10));
        for (RigidBody2D* b : {ball, other}) {
            b->set_contact_monitor(true);
            b->set_max_contacts_reported(2);
        }
        int heard_by_other = 0;
        other->connect_fn("body_entered", t.tree.get_root(), [&](const Array&) { ++heard_by_other; });
        Node2D* scene = t.scene;
        ball->connect_fn("body_entered", t.tree.get_root(), [&, whole_scene](const Array&) {
            if (whole_scene) scene->free();
            else ball->free();
        });
        t.tree.step_frames(90);
        if (whole_scene) {
            EXPECT_EQ(t.tree.get_root()->get_child_count(), 0);
            EXPECT_TRUE(t.world()->get_objects().empty());
        } else {
            // The other ball fell on through where the first was, onto the floor.
            EXPECT_EQ(t.scene->get_node("Ball"), nullptr);
            EXPECT_GE(heard_by_other, 1);
            EXPECT_NEAR(other->get_position().y, -10, 0.6);
        }
    }
}

TEST(RigidBody2DTest, ImpulsesAndConstantForcesArePixelsPerSecond) {
    test::PhysicsTree t;
    t.world()->set_gravity({0, 0});
    auto* pushed = add_body<RigidBody2D>(t.scene, "Pushed", {0, 0}, box_shape({5, 5}));
    auto* driven = add_body<RigidBody2D>(t.scene, "Driven", {0, 100}, box_shape({5, 5}));
    for (RigidBody2D* b : {pushed, driven}) {
        b->set_mass(2);
        b->set_linear_damp(0);
        b->set_angular_damp(0);
    }
    t.tree.step_frames(1);
    pushed->apply_central_impulse({100, 0});
    EXPECT_NEAR(pushed->get_linear_velocity().x, 50, 1e-4);  // impulse over mass
    driven->set_applied_force({200, 0});                       // 100 px/s² on mass 2
    t.tree.step_frames(60);
    EXPECT_NEAR(pushed->get_position().x, 50, 0.01);
    EXPECT_NEAR(driven->get_linear_velocity().x, 100, 0.01);
    EXPECT_NEAR(driven->get_position().x, 100.0 / 3600 * 60 * 61 / 2, 0.05);  // stepwise integration
    // A torque impulse turns it; the character mode never turns.
    pushed->apply_torque_impulse(10);  // inertia of a 10 x 10 box of mass 2: 2 * 200 / 12
    EXPECT_NEAR(pushed->get_angular_velocity(), 10 / (2 * 200.0 / 12), 1e-4);
    driven->set_mode(RigidBody2D::MODE_CHARACTER);
    driven->apply_torque_impulse(1000);
    t.tree.step_frames(10);
    EXPECT_EQ(driven->get_rotation(), 0);
    EXPECT_GT(pushed->get_rotation(), 0);
    // A body that entered this frame, before its shapes reached the world, takes it too.
    auto* fresh = add_body<RigidBody2D>(t.scene, "Fresh", {0, 200}, box_shape({5, 5}));
    fresh->set_linear_velocity({40, 0});
    fresh->apply_central_impulse({40, 0});
    EXPECT_NEAR(fresh->get_linear_velocity().x, 80, 1e-4);
}

TEST(RigidBody2DTest, ModesStaticRigidKinematicAndSleep) {
    test::PhysicsTree t;
    add_body<StaticBody2D>(t.scene, "Floor", {0, 50}, box_shape({500, 50}));
    auto* box = add_body<RigidBody2D>(t.scene, "Box", {0, -100}, box_shape({5, 5}));
    int sleep_changes = 0;
    box->connect_fn("sleeping_state_changed", t.scene, [&](const Array&) { ++sleep_changes; });
    box->set_mode(RigidBody2D::MODE_STATIC);
    t.tree.step_frames(30);
    EXPECT_EQ(box->get_position(), Vector2(0, -100));
    box->set_mode(RigidBody2D::MODE_RIGID);
    t.tree.step_frames(240);
    EXPECT_NEAR(box->get_position().y, -5.75, 0.05);  // Box2D's skin around both boxes
    EXPECT_TRUE(box->is_sleeping());
    EXPECT_EQ(sleep_changes, 1);
    box->set_sleeping(false);
    box->set_mode(RigidBody2D::MODE_KINEMATIC);
    box->set_position({50, -200});  // moved by code only, gravity has no hold on it
    t.tree.step_frames(30);
    EXPECT_EQ(box->get_position(), Vector2(50, -200));
    // stop() of the items: static mode, still, heavily damped.
    box->set_mode(RigidBody2D::MODE_RIGID);
    box->set_linear_damp(60);
    box->set_mode(RigidBody2D::MODE_STATIC);
    box->set_linear_velocity({});
    EXPECT_EQ(box->get_linear_velocity(), Vector2());
    EXPECT_EQ(box->get_linear_damp(), 60);
}

TEST(RigidBody2DTest, ScriptForceIntegrationRunsEveryStepBeforeTheMove) {
    test::PhysicsTree t;
    t.world()->set_gravity({0, 0});
    auto* item = add_body<BrakingBody>(t.scene, "Item", {0, 0}, circle_shape(5));
    item->set_linear_damp(0);
    t.tree.step_frames(1);
    item->apply_central_impulse({30, 0});
    item->set_applied_force({-60, 0});  // brakes 60 px/s²: below 10 px/s after 20 steps
    t.tree.step_frames(40);
    EXPECT_EQ(item->steps, 41);
    EXPECT_EQ(item->get_linear_velocity(), Vector2());
    EXPECT_EQ(item->get_applied_force(), Vector2());
    Vector2 rest = item->get_position();
    t.tree.step_frames(10);
    EXPECT_EQ(item->get_position(), rest);
}

}  // namespace
}  // namespace mx
