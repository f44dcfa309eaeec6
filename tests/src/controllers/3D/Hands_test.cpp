// The desktop and VR hands: the trigger, grab and menu rules as tables, the teleport rule
// and gesture, the throw velocity, the desktop stick and the VR stick and turn, a prop
// freed while held, the wake-up area, and hands missing their parts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/scene/SceneTree.h"
#include "engine/spatial/Area3D.h"
#include "engine/spatial/Camera3D.h"
#include "engine/spatial/GridMap.h"
#include "engine/spatial/MeshInstance3D.h"
#include "engine/spatial/RayCast3D.h"
#include "engine/spatial/RigidBody3D.h"
#include "engine/vr/VRScriptedInterface.h"
#include "src/controllers/3D/Hand_Controller.h"
#include "src/controllers/3D/VR_Controller.h"

using namespace mx;

// A prop with every item of the protocol, and one the hands may not take.
class ProtocolProp : public RigidBody3D {
    MX_CLASS(ProtocolProp, RigidBody3D)
public:
    // The counters record how often a hand made each call, so a test can tell one call from none
    // or two.
    int interacts = 0, pickups = 0, drops = 0;
    // Holds the hand while the prop is carried and is nil again after the release.
    Variant controller;
    void interact() { ++interacts; }
    void picked_up() { ++pickups; }
    void dropped() { ++drops; }
};
MX_REGISTER_CLASS(ProtocolProp)
void ProtocolProp::_bind(ClassBinder<ProtocolProp>& b) {
    // These strings are the names under which the protocol's items can be found on the object; a
    // plain RigidBody3D prop has none of them.
    b.property("controller", &ProtocolProp::controller);
    b.method("interact", &ProtocolProp::interact);
    b.method("picked_up", &ProtocolProp::picked_up);
    b.method("dropped", &ProtocolProp::dropped);
}
// The flag is published as a property like the items above, and its presence makes a grab pass
// over this body.
class NoPickupProp : public RigidBody3D {
    MX_CLASS(NoPickupProp, RigidBody3D)
public:
    bool NO_PICKUP = true;
};
MX_REGISTER_CLASS(NoPickupProp)
void NoPickupProp::_bind(ClassBinder<NoPickupProp>& b) { b.property("NO_PICKUP", &NoPickupProp::NO_PICKUP); }

namespace {

// One tick in seconds. The expected speeds follow from it: a hand moved 0.05 units a tick travels
// at 3 units a second.
constexpr double TICK = 1.0 / 60;

// Builds a small world for each test: the rig is the play area that carries the camera and the
// hands, while props and the teleport marker stay outside it, so moving the rig does not drag them
// along.
class HandsTest : public testing::Test {
protected:
    void SetUp() override {
        // Input is a singleton, so a key left down by an earlier test would otherwise drive the
        // hands of this one.
        Input::get_singleton()->release_all();
        tree_ = std::make_unique<SceneTree>();
        scene_ = new Node3D();
        scene_->set_name("Scene");
        auto* world = new Node3D();
        world->set_name("World");
        scene_->add_child(world);
        auto* grid = new GridMap();
        grid->set_cell_size(Vector3(1, 1, 1));
        Dictionary floor;
        floor["name"] = "floor";
        Array items;
        items.push_back(floor);
        grid->set_mesh_library_value(items);
        // The floor cells lie at y = -1 with a height of 1, which puts the walking surface at y =
        // 0.
        grid->fill(Vector3(-20, -1, -20), Vector3(19, -1, 19), 0);
        grid->fill(Vector3(-20, 0, -20), Vector3(19, 3, -20), 0);  // a wall at the north edge
        world->add_child(grid);
        rig_ = new Node3D();
        rig_->set_name("Rig");
        world->add_child(rig_);
        camera_ = new Camera3D();
        camera_->set_translation(Vector3(0, 1.6, 0));
        rig_->add_child(camera_);
        // The branch is built first and enters the tree as a whole; the camera is made current
        // once it is inside.
        tree_->get_root()->add_child(scene_);
        camera_->make_current();
    }
    void TearDown() override {
        // The tree goes first, so the hands no longer exist when the VR interface they read is
        // removed. vr_ is set by the VR test alone, hence the null check.
        tree_.reset();
        Input::get_singleton()->release_all();
        if (vr_) VRServer::remove_interface(vr_);
    }

    // Kept out of SetUp because a hand without a marker is a case of its own; tests that aim call
    // it before they create the aiming hand.
    void marker() {
        marker_ = new MeshInstance3D();
        marker_->set_name("Teleport_Mesh");
        marker_->hide();
        scene_->add_child(marker_);
    }
    // A hand with every part but those named in `skip`, at `at` in the rig.
    template <class H>
    H* hand(Vector3 at, std::initializer_list<const char*> skip = {}) {
        auto* h = new H();
        h->set_name("Hand_" + std::to_string(rig_->get_child_count()));
        // Comparing through String matches the text; two const char pointers would be compared by
        // address.
        auto want = [&](const char* n) {
            for (const char* s : skip)
                if (String(s) == n) return false;
            return true;
        };
        // Takes over the part: it becomes a child of the hand or, if skipped, is deleted here,
        // since no parent would free it.
        auto add = [&](Node* n, const char* name) {
            n->set_name(name);
            if (want(name)) h->add_child(n);
            else delete n;
        };
        auto* tele = new RayCast3D();
        tele->set_enabled(false);
        // The ray falls 2 units over 8 ahead, so from a hand at height 1 it meets the floor 4
        // units in front.
        tele->set_cast_to(Vector3(0, -2, -8));
        add(tele, "Teleport_Raycast");
        auto* area = new Area3D();
        // On layer 0 the area can detect bodies without being found by others itself.
        area->set_collision_layer(0);
        auto* as = new CollisionShape3D();
        // The reach of an AREA grab: half a unit around the hand. The GrabCast ray below reaches 3
        // units ahead instead.
        as->set_radius(0.5);
        area->add_child(as);
        add(area, "Grab_Area");
        auto* ray = new RayCast3D();
        ray->set_enabled(false);
        ray->set_cast_to(Vector3(0, 0, -3));
        add(ray, "GrabCast");
        auto* pos = new Node3D();
        pos->set_translation(Vector3(0, 0, -0.2));
        add(pos, "Grab_Pos");
        auto* sleep = new Area3D();
        sleep->set_collision_layer(0);
        auto* ss = new CollisionShape3D();
        ss->set_radius(1.5);
        sleep->add_child(ss);
        add(sleep, "Sleep_Area");
        add(new MeshInstance3D(), "Hand");
        add(new Node(), "Sound");
        // Position and parts are set before the hand enters the tree, so it finds its parts there
        // and its first velocity sample is not a jump from the origin.
        h->set_translation(at);
        rig_->add_child(h);
        return h;
    }
    template <class P = RigidBody3D>
    P* prop(Vector3 at, const char* name) {
        auto* p = new P();
        p->set_name(name);
        auto* s = new CollisionShape3D();
        // Extents are half sizes, so the prop is a cube 0.3 units wide.
        s->set_extents(Vector3(0.15, 0.15, 0.15));
        p->add_child(s);
        p->set_translation(at);
        scene_->get_node("World")->add_child(p);
        return p;
    }
    void run(int frames = 1) { tree_->step_frames(frames, TICK); }

    std::unique_ptr<SceneTree> tree_;
    Node3D *scene_ = nullptr, *rig_ = nullptr;
    Camera3D* camera_ = nullptr;
    MeshInstance3D* marker_ = nullptr;
    std::shared_ptr<VRScriptedInterface> vr_;
};

TEST_F(HandsTest, GrabTakesTheFirstSuitableBodyAndReleaseGivesBackModeLayerMaskAndThrows) {
    auto* h = hand<Hand_Controller>(Vector3(0, 1, -0.5));
    auto* crate = prop<NoPickupProp>(Vector3(0, 1, -0.7), "Crate");
    auto* lamp = prop<ProtocolProp>(Vector3(0.1, 1, -0.6), "Lamp");
    // Unusual values, so that the release can be seen to restore these and not some defaults.
    lamp->set_collision_layer(5);
    lamp->set_collision_mask(3);
    // Without gravity both bodies stay within the hand's half-unit reach while the area picks them
    // up.
    crate->set_gravity_scale(0);
    lamp->set_gravity_scale(0);
    run(2);
    ASSERT_EQ(h->hand_mesh()->is_visible(), true);
    h->button_pressed(HandCore::BUTTON_GRAB);
    EXPECT_EQ(h->held_object(), lamp) << "the crate carries NO_PICKUP: the next body is taken";
    // A static body on no layer and with no mask neither falls nor pushes against anything while
    // it is carried.
    EXPECT_EQ(lamp->get_mode(), RigidBody3D::MODE_STATIC);
    EXPECT_EQ(lamp->get_collision_layer(), 0u);
    EXPECT_EQ(lamp->get_collision_mask(), 0u);
    EXPECT_EQ(lamp->pickups, 1);
    EXPECT_EQ(lamp->controller.to_object(), h);
    EXPECT_FALSE(h->hand_mesh()->is_visible());
    EXPECT_EQ(h->sound_plays, 1);

    // Carried at the hold point; moving the hand gives the throw.
    for (int i = 0; i < 10; ++i) {
        h->set_translation(h->get_translation() + Vector3(0, 0, -0.05));
        run(1);
    }
    EXPECT_NEAR(lamp->get_global_translation().z, h->get_global_translation().z - 0.2, 1e-6);
    // The mean of the eleven earlier samples (two still, nine at 3 units a second) plus the current one.
    EXPECT_NEAR(h->controller_velocity.z, -27.0 / 11 - 3, 1e-6);
    // Grab works as a toggle: pressed with a full hand, it lets go.
    h->button_pressed(HandCore::BUTTON_GRAB);
    EXPECT_EQ(h->held_object(), nullptr);
    EXPECT_EQ(lamp->get_mode(), RigidBody3D::MODE_RIGID);
    EXPECT_EQ(lamp->get_collision_layer(), 5u);
    EXPECT_EQ(lamp->get_collision_mask(), 3u);
    // The throw is divided by the mass, so a heavier prop leaves the hand more slowly.
    EXPECT_NEAR(lamp->get_linear_velocity().z, h->controller_velocity.z / lamp->get_mass(), 1e-6);
    EXPECT_EQ(lamp->drops, 1);
    EXPECT_TRUE(lamp->controller.is_nil());
    EXPECT_TRUE(h->hand_mesh()->is_visible());
    EXPECT_EQ(h->sound_plays, 2);

    // Nothing in reach: the sound still plays and nothing is held.
    lamp->set_translation(Vector3(5, 1, 5));
    // The area needs ticks to notice that the lamp has left; until then it could still offer it.
    run(2);
    h->button_pressed(HandCore::BUTTON_GRAB);
    EXPECT_EQ(h->held_object(), nullptr);
    EXPECT_EQ(h->sound_plays, 3);
}

TEST_F(HandsTest, TriggerAndMenuRules) {
    marker();
    struct Case {
        const char* what;
        bool hold_interact, hold_plain;
        bool aims;
        int interacts;
    } cases[] = {
        {"free hand: the aim starts", false, false, true, 0},
        {"holding a prop with interact()", true, false, false, 1},
        {"holding a prop without interact()", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* h = hand<Hand_Controller>(Vector3(0, 1, 0));
        auto* p = c.hold_interact ? prop<ProtocolProp>(Vector3(0, 1, -0.2), "P") : prop(Vector3(0, 1, -0.2), "P");
        p->set_gravity_scale(0);
        run(2);
        // In the first case the prop is within reach but not held, so the trigger has to start the
        // aim and leave interact() alone.
        if (c.hold_interact || c.hold_plain) h->button_pressed(HandCore::BUTTON_GRAB);
        h->button_pressed(HandCore::BUTTON_TRIGGER);
        EXPECT_EQ(h->teleport_button_down, c.aims);
        EXPECT_EQ(marker_->is_visible(), c.aims);
        // The plain prop carries no counter, so the cast is null and the check is skipped.
        if (auto* pp = dynamic_cast<ProtocolProp*>(p)) {
            EXPECT_EQ(pp->interacts, c.interacts);
        }
        h->button_released(HandCore::BUTTON_TRIGGER);
        EXPECT_FALSE(marker_->is_visible());
        // queue_free takes effect with the next tick, so the run below clears hand and prop away
        // before the next case uses the same place.
        h->queue_free();
        p->queue_free();
        run(1);
    }

    // Menu swaps the modes; the grab ray shows in "RAYCAST" with free hands.
    auto* h = hand<Hand_Controller>(Vector3(0, 1, 0));
    run(1);
    EXPECT_EQ(h->grab_mode, "AREA");
    EXPECT_FALSE(h->grab_raycast()->is_visible());
    h->button_pressed(HandCore::BUTTON_MENU);
    EXPECT_EQ(h->grab_mode, "RAYCAST");
    EXPECT_TRUE(h->grab_raycast()->is_visible());
    // The ray takes what it hits three units ahead, out of the area's reach.
    auto* far = prop(Vector3(0, 1, -2), "Far");
    far->set_gravity_scale(0);
    run(1);
    h->button_pressed(HandCore::BUTTON_GRAB);
    EXPECT_EQ(h->held_object(), far);
    EXPECT_FALSE(h->grab_raycast()->is_visible());
    // The mode can be changed while something is held; it then decides whether the ray returns on
    // release.
    h->button_pressed(HandCore::BUTTON_MENU);
    EXPECT_EQ(h->grab_mode, "AREA");
    h->button_pressed(HandCore::BUTTON_GRAB);
    EXPECT_FALSE(h->grab_raycast()->is_visible()) << "released in AREA mode: the ray stays hidden";

    // While aiming, grab does nothing, not even the sound; a second hand cannot aim too.
    auto* other = hand<Hand_Controller>(Vector3(1, 1, 0));
    run(1);
    h->button_pressed(HandCore::BUTTON_TRIGGER);
    ASSERT_TRUE(h->teleport_button_down);
    // Counted before the press, because a grab with an empty hand normally does play the sound.
    int sounds = h->sound_plays;
    h->button_pressed(HandCore::BUTTON_GRAB);
    EXPECT_EQ(h->sound_plays, sounds);
    EXPECT_EQ(h->held_object(), nullptr);
    other->button_pressed(HandCore::BUTTON_TRIGGER);
    EXPECT_FALSE(other->teleport_button_down) << "one shared marker";
}

TEST_F(HandsTest, TeleportLandsTheViewerOverAValidPointOnly) {
    struct Normal {
        double y;
        bool ok;
    } normals[] = {{0.84, false}, {0.85, true}, {1.0, true}};
    auto* st = new StaticBody3D();
    tree_->get_root()->add_child(st);
    auto* moving = new RigidBody3D();
    tree_->get_root()->add_child(moving);
    for (const Normal& n : normals) {
        // Completes a unit vector from its y part: for 0.84 the x part is about 0.54. The limit
        // accepts 0.85, a slope of about 32 degrees.
        Vector3 normal(std::sqrt(1 - n.y * n.y), n.y, 0);
        EXPECT_EQ(HandCore::teleport_target_ok(st, normal), n.ok) << n.y;
        EXPECT_FALSE(HandCore::teleport_target_ok(moving, normal)) << "a movable body is no ground";
    }

    // Without a marker the trigger starts no aim.
    auto* lone = hand<Hand_Controller>(Vector3(0, 1, 0));
    run(1);
    lone->button_pressed(HandCore::BUTTON_TRIGGER);
    EXPECT_FALSE(lone->teleport_button_down);
    lone->queue_free();
    run(1);

    marker();
    auto* h = hand<Hand_Controller>(Vector3(0.5, 1, 0));
    run(1);
    // The jump has to bring the camera over the point, not the rig's origin: for a point at (0.5,
    // 0, -4) the rig goes to x = 0.5 - 0.3 = 0.2 and z = -4 - 0.2 = -4.2.
    camera_->set_translation(Vector3(0.3, 1.6, 0.2));  // the viewer stands off the rig's centre
    h->button_pressed(HandCore::BUTTON_TRIGGER);
    run(1);
    ASSERT_FALSE(h->teleport_pos.is_nil()) << "the ray meets the floor four units ahead";
    Vector3 point = h->teleport_pos.to_vector3();
    EXPECT_NEAR(point.y, 0, 1e-6);
    EXPECT_NEAR(marker_->get_global_translation().z, point.z, 1e-6);
    h->button_released(HandCore::BUTTON_TRIGGER);
    EXPECT_NEAR(camera_->get_global_translation().x, point.x, 1e-6);
    EXPECT_NEAR(camera_->get_global_translation().z, point.z, 1e-6);
    EXPECT_NEAR(rig_->get_global_translation().y, 0, 1e-6) << "the play area's floor at the point's height";
    EXPECT_FALSE(marker_->is_visible());
    // The point is cleared after the jump, so a later release without a valid aim cannot repeat
    // it.
    EXPECT_TRUE(h->teleport_pos.is_nil());

    // Aimed at the wall: the last valid point (none yet) stays, and release only hides.
    rig_->set_translation(Vector3(0, 0, -17));
    h->set_translation(Vector3(0, 1.5, 0));
    Vector3 before = rig_->get_global_translation();
    h->button_pressed(HandCore::BUTTON_TRIGGER);
    run(1);
    EXPECT_TRUE(h->teleport_pos.is_nil()) << "the wall's face is no ground";
    h->button_released(HandCore::BUTTON_TRIGGER);
    EXPECT_EQ(rig_->get_global_translation(), before);
}

TEST_F(HandsTest, ThrowVelocityAveragesThirtySamplesPlusTheCurrentOne) {
    // The hand starts far from the origin: its first sample is not a jump from (0, 0, 0).
    auto* h = hand<Hand_Controller>(Vector3(6, 1, 6));
    run(1);
    EXPECT_LT(h->controller_velocity.length(), 1e-9) << "no fling at the first tick";
    // 0.1 units in one tick of 1/60 s is 6 units a second.
    h->set_translation(h->get_translation() + Vector3(0.1, 0, 0));
    run(1);
    EXPECT_NEAR(h->controller_velocity.x, 6.0, 1e-6) << "mean of one still sample (0) plus the current (6)";
    // The window holds 30 earlier samples. The 6 from the move is still among them at the 30th
    // still tick and has dropped out at the 31st.
    run(31);
    EXPECT_LT(h->controller_velocity.length(), 1e-9) << "still for 30 ticks: near zero";
    EXPECT_EQ(h->prior_controller_velocities.size(), HandCore::VELOCITY_SAMPLES);
}

TEST_F(HandsTest, DesktopStickMovesAtOneAndAHalfUnitsASecondWithADeadZone) {
    struct Case {
        double axis4, axis5;
        Vector3 per_second;
    } cases[] = {
        {0, 1, Vector3(0, 0, -1.5)},                             // Up: forward
        {-1, 0, Vector3(-1.5, 0, 0)},                            // Left
        {1, 1, Vector3(1.5 / std::sqrt(2.0), 0, -1.5 / std::sqrt(2.0))},  // diagonal, no faster
        {0, 0.6, Vector3()},                                     // inside the dead zone
        {0, 0, Vector3()},
    };
    for (const Case& c : cases) {
        // A delta of 1.0 turns the motion of one call into units per second, which the table
        // lists.
        Vector3 m = Hand_Controller::stick_motion(c.axis4, c.axis5, 1.0);
        EXPECT_NEAR(m.x, c.per_second.x, 1e-9) << c.axis4 << "," << c.axis5;
        EXPECT_NEAR(m.z, c.per_second.z, 1e-9) << c.axis4 << "," << c.axis5;
        EXPECT_EQ(m.y, 0);
    }
    // The keys drive it, a second of Up and Right: 1.5 units diagonally.
    auto* h = hand<Hand_Controller>(Vector3(0, 1, 0));
    run(1);
    Input* in = Input::get_singleton();
    in->press_key(KEY_UP);
    in->press_key(KEY_RIGHT);
    run(60);
    in->release_all();
    // The margin of 0.03 allows for one tick more or less, which is 1.5 / 60 = 0.025 units.
    EXPECT_NEAR((h->get_translation() - Vector3(0, 1, 0)).length(), 1.5, 0.03);
    EXPECT_TRUE(h->directional_movement);
    run(1);
    EXPECT_FALSE(h->directional_movement);
    // E held and released: a trigger press, then its release at the next tick.
    marker();
    auto* aiming = hand<Hand_Controller>(Vector3(0.3, 1, 0));
    run(1);
    in->press_key(KEY_E);
    run(1);
    EXPECT_TRUE(aiming->BUTTON_TRIGGER_pressed);
    EXPECT_TRUE(aiming->teleport_button_down);
    EXPECT_FALSE(aiming->teleport_pos.is_nil());
    in->release_key(KEY_E);
    run(1);
    EXPECT_FALSE(aiming->teleport_button_down);
    // From height 1 the aim lands four units ahead, so the rig ends well beyond -1.
    EXPECT_LT(rig_->get_global_translation().z, -1) << "jumped ahead";
}

TEST_F(HandsTest, VRHandsTurnAndMoveThePlayArea) {
    vr_ = std::make_shared<VRScriptedInterface>("OpenVR");
    VRServer::add_interface(vr_);
    ASSERT_TRUE(vr_->initialize());
    auto* left = hand<VR_Controller>(Vector3());
    // The id ties the hand to a device of the interface; the values set below for 1 and 2 reach
    // the left and the right hand.
    left->set_controller_id(1);
    auto* right = hand<VR_Controller>(Vector3());
    right->set_controller_id(2);
    vr_->set_active(1, true);
    vr_->set_active(2, true);
    run(1);

    // The left trackpad turns at 5 rad/s whatever its deflection; it never moves.
    for (double strength : {0.3, 1.0}) {
        // Turned back for each pass, so both strengths are measured from zero.
        rig_->set_rotation(Vector3());
        vr_->set_axis(1, 1, -strength);  // trackpad vector (strength, 0)
        run(6);
        // Six ticks at 5 rad/s make 0.5 rad, the same for a push of 0.3 as for a full one.
        EXPECT_NEAR(rig_->get_rotation().y, 5.0 * 6 / 60, 1e-6) << strength;
        EXPECT_FALSE(left->directional_movement);
    }
    vr_->set_axis(1, 1, 0);
    EXPECT_EQ(rig_->get_translation(), Vector3());

    // The right stick moves along the camera's heading, level with the ground.
    rig_->set_rotation(Vector3(0, M_PI / 2, 0));  // the rig faces west; so does its camera
    vr_->set_axis(2, 5, -1);                      // stick vector (1, 0): along the camera's z
    Vector3 from = rig_->get_global_translation();
    run(60);
    Vector3 moved = rig_->get_global_translation() - from;
    Vector3 camera_z = camera_->get_global_transform().basis.get_axis(2);
    EXPECT_NEAR(moved.length(), 1.5, 0.03);
    // The camera's z axis is flattened and normalised before the comparison, as the movement
    // follows the heading and ignores the tilt.
    EXPECT_NEAR(moved.normalized().dot(Vector3(camera_z.x, 0, camera_z.z).normalized()), 1, 1e-3);
    EXPECT_EQ(moved.y, 0);
    EXPECT_TRUE(right->directional_movement);

    // Pushed straight to one side (first part exactly 0): nothing.
    vr_->set_axis(2, 5, 0);
    vr_->set_axis(2, 4, 1);
    from = rig_->get_global_translation();
    run(10);
    EXPECT_EQ(rig_->get_global_translation(), from);
    EXPECT_FALSE(right->directional_movement);

    // The platform's buttons reach the hand: grip takes, trigger on a prop calls interact().
    auto* p = prop<ProtocolProp>(right->get_global_translation() + Vector3(0, 0, -0.2), "Held");
    // The grip is set on the interface and not on the hand, so the press arrives with a tick; the
    // prop has to float in reach until then.
    p->set_gravity_scale(0);
    run(1);
    vr_->set_button(2, HandCore::BUTTON_GRAB, true);
    run(1);
    EXPECT_EQ(right->held_object(), p);
    // The grip is still down here and the prop stays in the hand: a new press toggles the grab,
    // not the held state.
    vr_->set_button(2, HandCore::BUTTON_TRIGGER, true);
    run(1);
    EXPECT_EQ(p->interacts, 1);
}

TEST_F(HandsTest, AFreedHeldPropEmptiesTheHandAndMissingPartsAreNamedOnce) {
    auto* h = hand<Hand_Controller>(Vector3(0, 1, 0));
    auto* p = prop(Vector3(0, 1, -0.2), "Doomed");
    p->set_gravity_scale(0);
    run(1);
    h->button_pressed(HandCore::BUTTON_MENU);  // RAYCAST
    h->button_pressed(HandCore::BUTTON_GRAB);
    ASSERT_EQ(h->held_object(), p);
    ASSERT_FALSE(h->grab_raycast()->is_visible());
    p->queue_free();
    // The prop is freed at the end of a tick, so a second one lets the hand notice that it is
    // gone.
    run(2);
    EXPECT_EQ(h->held_object(), nullptr);
    EXPECT_TRUE(h->hand_mesh()->is_visible());
    EXPECT_TRUE(h->grab_raycast()->is_visible()) << "the ray shows again in RAYCAST mode";

    // The wake-up area keeps a body awake while it is inside.
    auto* sleeper = prop(Vector3(0, 0.15, 0), "Sleeper");
    run(1);
    EXPECT_FALSE(sleeper->is_able_to_sleep());
    sleeper->set_translation(Vector3(10, 0.15, 10));
    run(2);
    EXPECT_TRUE(sleeper->is_able_to_sleep());

    testing::internal::CaptureStdout();
    // The capture starts before the hand is built, so a message printed on entering the tree is
    // caught as well as one from the first tick.
    auto* bare = hand<Hand_Controller>(Vector3(3, 1, 0), {"Grab_Area", "Sound"});
    run(1);
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no Grab_Area, Sound; the hand goes without them."), String::npos) << out;
    bare->button_pressed(HandCore::BUTTON_GRAB);
    EXPECT_EQ(bare->held_object(), nullptr);
    // The count goes up even though there is no Sound node to play it.
    EXPECT_EQ(bare->sound_plays, 1);
}

}  // namespace
