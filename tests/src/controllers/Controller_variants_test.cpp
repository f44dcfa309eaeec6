// The 2D variants' mappings through the input queue: a table of keys and what each variant's
// actor does; the wheel's torque, the top-down F key, steering at its turn speed, the
// rigid body's turn without a push, and the pointer's placement, zoom and click events.
#include <gtest/gtest.h>

#include <functional>

#include "engine/canvas/Viewport.h"
#include "engine/physics2d/RigidBody2D.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadController.h"
#include "src/AppGames/SpritePhysic.h"
#include "src/controllers/Controller_SpritePhysic.h"
#include "src/controllers/Controller_Wheel.h"
#include "src/controllers/Controller_grid4D.h"
#include "src/controllers/Controller_mouse.h"
#include "src/controllers/Controller_sideView2D_jump.h"
#include "src/controllers/Controller_steeringLR_FW_BK.h"
#include "tests/src/controllers/ControllerFixture.h"

using controller_test::ControllerTest;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// Checks how the 2D controller variants turn the same input queue into different actions: keys
// into velocity or verbs, a stick into scaled speed, steering into rotation, a wheel into torque,
// and the pointer into position and events. The key tables pair a key with a condition on the
// actor, and one generic runner applies them to a controller type with a new actor per row. The
// other tests build the node tree their variant expects, run a frame to ready it, and then feed
// input. Several set the action to "walk" by hand, so that a later empty action reveals an idle
// call.
struct KeyCase {
    const char* name;
    int key;
    std::function<bool(Sprite&)> holds;
};

TEST_F(ControllerTest, EachKeyOfTheTopDownAndSideViewVariantsRunsItsVerb) {
    const double v = 140;  // the fighter's speed
    const KeyCase grid[] = {
        {"left", mx::KEY_LEFT, [v](Sprite& s) { return s.velocity_vec.x == -v; }},
        {"right", mx::KEY_RIGHT, [v](Sprite& s) { return s.velocity_vec.x == v; }},
        {"up", mx::KEY_UP, [v](Sprite& s) { return s.velocity_vec.y == -v; }},
        {"down", mx::KEY_DOWN, [v](Sprite& s) { return s.velocity_vec.y == v; }},
        {"select jumps", mx::KEY_SPACE, [](Sprite& s) { return s.jumping; }},
        {"fight attacks", mx::KEY_X, [](Sprite& s) { return s.actionInProgress == Variant("fight"); }},
        {"cancel drops all", mx::KEY_ESCAPE, [](Sprite& s) { return s.objectBag.size() == 0; }},
    };
    // The side view differs from the top-down table in its vertical keys: up must leave the
    // vertical velocity at zero, and down has no row.
    const KeyCase side[] = {
        {"left", mx::KEY_LEFT, [v](Sprite& s) { return s.velocity_vec.x == -v; }},
        {"right", mx::KEY_RIGHT, [v](Sprite& s) { return s.velocity_vec.x == v; }},
        {"up does nothing", mx::KEY_UP, [](Sprite& s) { return s.velocity_vec.y == 0; }},
        {"select jumps", mx::KEY_SPACE, [](Sprite& s) { return s.jumping; }},
        {"fight attacks", mx::KEY_X, [](Sprite& s) { return s.actionInProgress == Variant("fight"); }},
        {"cancel drops all", mx::KEY_ESCAPE, [](Sprite& s) { return s.objectBag.size() == 0; }},
    };
    // The tag pointer carries nothing but the controller type; it is null and is never
    // dereferenced.
    auto run = [&](auto* tag, const auto& table) {
        using C = std::remove_pointer_t<decltype(tag)>;
        for (const KeyCase& k : table) {
            Sprite* w = actor(sprite_test::FIGHTER, "W", Vector2(10, 10));
            // Without gravity the vertical velocity comes from the keys alone, which the up and
            // down rows rely on.
            w->gravity_disabled = true;
            attach<C>(w);
            // The controller needs one poll with the key up, because a one-shot button already
            // held at its first poll is ignored.
            frames(1);
            press(k.key);
            frames(1);
            EXPECT_TRUE(k.holds(*w)) << C::class_name_static() << ": " << k.name;
            release(k.key);
            frames(1);
            // Freeing the actor takes its controller along, so the next row starts with no
            // leftover velocity, jump or second controller listening.
            w->free();
            gv->GAME_PAUSE = gv->GAME_END = false;  // Escape is also the developers' pause key
        }
    };
    run(static_cast<Controller_grid4D*>(nullptr), grid);
    run(static_cast<Controller_sideView2D_jump*>(nullptr), side);
}

TEST_F(ControllerTest, TheTopDownFKeyDropsEverythingAndCountsAsRequested) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10));
    attach<Controller_grid4D>(w);
    frames(1);
    // F counts as a requested action even with nothing to drop, so this mark survives while the
    // key is held. Once it is released no action is requested, and the idle call clears the mark.
    w->actionInProgress = "walk";
    press(mx::KEY_F);
    frames(1);
    EXPECT_EQ(w->actionInProgress, Variant("walk")) << "empty bag: nothing dropped, no idle call";
    release(mx::KEY_F);
    frames(1);
    EXPECT_EQ(w->actionInProgress, Variant(""));
}

TEST_F(ControllerTest, TheDeflectedStickOverridesTheTopDownKeysOnBothDevices) {
    // The packed scene is loaded instead of a bare object because the test needs the real knob,
    // its rest position and the size of its back.
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/TouchScreen/joypad_controller/JoypadController");
    ASSERT_TRUE(packed);
    auto* stick = dynamic_cast<JoypadController*>(packed->instance());
    ASSERT_TRUE(stick);
    scene->add_child(stick);  // after the world: it re-centres the knob once the actors have moved
    gv->JoypadController = stick;
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10));
    auto* c = attach<Controller_grid4D>(w);
    frames(1);
    auto* knob = stick->get_node_as<mx::Control>("Back/Stick");
    ASSERT_TRUE(knob);
    for (int64_t dev : {1, 2}) {
        c->device = dev;
        press(mx::KEY_LEFT);
        // The knob goes down by half of the back's half size, a deflection of 0.5, so the actor
        // gets half its speed downwards. It is placed again in each pass because the stick moves
        // it back to the centre.
        knob->set_position(stick->stickRestPosition + Vector2(0, stick->backHalfSize.x / 2));
        frames(1);
        EXPECT_EQ(w->velocity_vec, Vector2(0, w->speed / 2)) << "device " << dev << ": only the stick acts";
        release(mx::KEY_LEFT);
        frames(1);
    }
}

TEST_F(ControllerTest, TheWheelTurnsByTorqueOnlyWhileHeldAndNeedsItsVehicleFourLevelsUp) {
    Sprite* car = actor(sprite_test::WALKER, "Car", Vector2(10, 10));
    mx::Node* body = new mx::Node();
    mx::Node* wheels = new mx::Node();
    auto* wheel = new mx::RigidBody2D();
    // Counting up from the controller gives wheel, wheels, body and then the car as the fourth
    // ancestor, which is where the controller looks for its actor.
    car->add_child(body);
    body->add_child(wheels);
    wheels->add_child(wheel);
    auto* c = attach<Controller_Wheel>(wheel);
    testing::internal::CaptureStdout();
    // One level higher, the fourth ancestor is the car's parent, which is no actor, so this
    // controller reports that it drives nothing.
    auto* loose = attach<Controller_Wheel>(wheels, "UnitController2");
    const String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(loose->spriteToControl.get(), nullptr);
    EXPECT_NE(out.find("driving nothing"), String::npos);
    frames(1);
    EXPECT_EQ(c->spriteToControl.get(), car);
    // The torque goes to the controller's direct parent, while the speed it is computed from
    // belongs to the car.
    EXPECT_EQ(c->wheel_physic_node.get(), wheel);
    struct {
        int key;
        // The torque is ten times the car's speed, negative for left. The last row presses no key
        // and expects zero, so torque from the frame before must not linger.
        double torque;
    } cases[] = {{mx::KEY_LEFT, -car->speed * 10}, {mx::KEY_RIGHT, car->speed * 10}, {0, 0}};
    for (const auto& k : cases) {
        if (k.key) press(k.key);
        frames(1);
        EXPECT_EQ(wheel->get_applied_torque(), k.torque) << k.key;
        if (k.key) release(k.key);
    }
    press(mx::KEY_LEFT);
    press(mx::KEY_RIGHT);
    frames(1);
    // The two torques would cancel if they were added; the full positive value shows that right
    // replaces left.
    EXPECT_EQ(wheel->get_applied_torque(), car->speed * 10) << "right is applied last";
}

TEST_F(ControllerTest, SteeringTurnsAt75DegreesASecondDrivingForwardAndRunsOnPaused) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10));
    auto* c = attach<Controller_steeringLR_FW_BK>(w);
    auto* loose = attach<Controller_steeringLR_FW_BK>(units(), "UnitController2");
    frames(1);
    EXPECT_EQ(c->spriteToControl.get(), w);
    EXPECT_EQ(loose->spriteToControl.get(), nullptr);
    // Unlike the keyboard controller of the top-down view, this one has to keep steering and
    // driving while the game is paused.
    gv->GAME_PAUSE = true;
    press(mx::KEY_UP);
    press(mx::KEY_RIGHT);
    const Vector2 p0 = w->getPosition();
    frames(60);
    // Sixty frames are one second. A single frame turns 75 / 60 = 1.25 degrees, so the tolerance
    // of 1.5 allows for one frame more or less.
    EXPECT_NEAR(w->get_rotation_degrees(), 75, 1.5);
    // An arc of `speed` pixels over 75 degrees: its chord is speed x 2 sin(t / 2) / t.
    const double t = 75 * M_PI / 180;
    // With t about 1.309 the factor is about 0.93, so the straight distance is some 93 percent of
    // the speed, shorter than the path driven.
    EXPECT_NEAR((w->getPosition() - p0).length(), w->speed * 2 * std::sin(t / 2) / t, 1.5);
    EXPECT_GT(w->getPosition().x, p0.x) << "turned clockwise from up";
    EXPECT_LT(w->getPosition().y, p0.y) << "drove forward";
}

TEST_F(ControllerTest, TheRigidBodyTurnsWithoutAPushAndIsSetIdleInTheSameFrame) {
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/SpritePhysic");
    ASSERT_TRUE(packed);
    auto* s = dynamic_cast<SpritePhysic*>(packed->instance());
    ASSERT_TRUE(s);
    s->set_position(centre(10, 10));
    units()->add_child(s);
    auto* c = attach<Controller_SpritePhysic>(s);
    c->control_left_right_steering = true;
    frames(1);
    // A mark for the idle call: turning does not count as an action, so the controller must clear
    // it within the same frame.
    s->actionInProgress = "walk";
    press(mx::KEY_LEFT);
    frames(1);
    EXPECT_EQ(s->actionInProgress, Variant("")) << "a turn is no requested action";
    c->control_left_right_steering = false;
    // Left is still held and the action was empty, so the "walk" seen next was set by the push
    // itself.
    frames(1);
    EXPECT_EQ(s->actionInProgress, Variant("walk")) << "steering off: left pushes";
}

TEST_F(ControllerTest, ThePointerPlacesTheActorUnderItInTheWorldAndRaisesTheClickEvents) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10));
    auto* c = attach<Controller_mouse>(w);
    std::vector<String> events;
    for (const char* e : {"_on_LeftBtn_Click", "_on_LeftBtn_Release", "_on_RightBtn_Click", "_on_RightBtn_Release"})
        c->connect_fn(e, nullptr, [&events, e](const mx::Array&) { events.push_back(e); });
    frames(1);
    mx::Viewport* vp = mx::Viewport::get_singleton();
    // The viewport is a singleton shared with other tests, so its transform is kept here and put
    // back at the end.
    const mx::Transform2D saved = vp->get_canvas_transform();
    mx::Transform2D view;  // scrolled by (-100, -50) and zoomed in twice
    view.x = Vector2(2, 0);
    view.y = Vector2(0, 2);
    view.origin = Vector2(-100, -50);
    vp->set_canvas_transform(view);
    gv->GAME_PAUSE = true;  // the pointer runs on
    mx::Input::get_singleton()->move_mouse(Vector2(300, 250));
    frames(1);
    // The same point is sent twice: the first motion is stored and the second ends where that one
    // did, so the actor has not moved yet.
    mx::Input::get_singleton()->move_mouse(Vector2(300, 250));
    frames(1);
    const Vector2 first = w->getPosition();
    mx::Input::get_singleton()->move_mouse(Vector2(500, 250));
    frames(1);
    // The screen point is taken back through the view: (500 + 100) / 2 = 300 and (250 + 50) / 2 =
    // 150.
    EXPECT_EQ(w->getPosition(), Vector2(300, 150));
    // The actor is moved away by hand, so a controller that placed it again for an unchanged
    // pointer would be noticed.
    w->setPosition(Vector2(64, 64));
    mx::Input::get_singleton()->move_mouse(Vector2(500, 250));
    frames(1);
    EXPECT_EQ(w->getPosition(), Vector2(64, 64)) << "a motion ending where the last ended moves nothing";
    EXPECT_EQ(first, centre(10, 10)) << "the first event only stores the point";
    mx::Input::get_singleton()->press_mouse_button(mx::BUTTON_LEFT, Vector2(1, 1));
    mx::Input::get_singleton()->release_mouse_button(mx::BUTTON_LEFT, Vector2(1, 1));
    mx::Input::get_singleton()->press_mouse_button(mx::BUTTON_RIGHT, Vector2(1, 1));
    frames(1);
    // A press and a release within one frame both raise their events, in the order they were
    // queued. The right button is still down, so its release event is absent.
    EXPECT_EQ(events, (std::vector<String>{"_on_LeftBtn_Click", "_on_LeftBtn_Release", "_on_RightBtn_Click"}));
    vp->set_canvas_transform(saved);
}

}  // namespace
