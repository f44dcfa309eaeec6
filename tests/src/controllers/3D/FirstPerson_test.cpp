// The first-person unit's head and legs: the look step (turn, clamped tilt, unbounded yaw,
// ignored while Shift is held, the pointer is free or the head is off), walking in the
// body's heading through the command codes, stopping at a wall of the level, and sprint only
// with the feet on the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/src/controllers/3D/FirstPersonFixture.h"

using fps_test::FirstPersonTest;
using mx::Vector2;
using mx::Vector3;

namespace {

TEST_F(FirstPersonTest, PointerMotionTurnsTheBodyAndTiltsOnlyTheHead) {
    Sprite3D* u = unit(Vector3(10, sprite3d_test::STAND_Y, 10));
    ASSERT_EQ(head_->spriteToControl.get(), u);
    // The look step needs a captured pointer; with a free one the motion below would be ignored.
    input()->set_mouse_mode(mx::Input::MOUSE_MODE_CAPTURED);
    // The body's yaw is written from the head's own rot.y rather than added to, so this 1.0 leaves
    // no trace: the result is -0.2 and not 0.8.
    u->set_rotation(Vector3(0, 1.0, 0));  // any other yaw is overwritten
    // 100 pixels right give 100 * 0.002 = 0.2 rad of yaw and 50 down give 0.1 rad of tilt, both
    // with the sign reversed.
    motion(Vector2(100, 50));
    EXPECT_DOUBLE_EQ(head_->rot.y, -0.2) << "0.002 rad per pixel; right turns right";
    EXPECT_DOUBLE_EQ(head_->rot.x, -0.1) << "down tilts down";
    EXPECT_DOUBLE_EQ(u->get_rotation().y, -0.2);
    EXPECT_DOUBLE_EQ(u->get_rotation().x, 0) << "the body does not tilt";
    EXPECT_DOUBLE_EQ(head_->get_rotation().x, -0.1);
    EXPECT_DOUBLE_EQ(head_->get_rotation().y, 0) << "the head turns with the body only";

    // A million pixels would be 2000 rad; the exact comparison shows that the tilt is clamped to
    // the limit and the excess is not kept, since the next motion starts from there.
    motion(Vector2(0, 1e6));
    EXPECT_EQ(head_->rot.x, -M_PI / 2) << "the tilt stops exactly at 90 degrees down";
    motion(Vector2(0, -3e6));
    EXPECT_EQ(head_->rot.x, M_PI / 2) << "and up";
    // Each motion adds 10000 * 0.002 = 20 rad, so ten of them add 200 to the -0.2 left from the
    // first motion.
    for (int i = 0; i < 10; ++i) motion(Vector2(-10000, 0));
    EXPECT_NEAR(head_->rot.y, 200 - 0.2, 1e-9) << "yaw has no limit";
}

TEST_F(FirstPersonTest, TheLookStepIgnoresMotionWithShiftAFreedPointerOrTheHeadOff) {
    unit(Vector3(10, sprite3d_test::STAND_Y, 10));
    struct Case {
        const char* name;
        // set puts the blocking condition in place and undo lifts it; the free pointer needs no
        // undo because the loop captures it again.
        std::function<void()> set, undo;
    } cases[] = {
        {"shift held", [] { input()->press_key(mx::KEY_SHIFT); }, [] { input()->release_key(mx::KEY_SHIFT); }},
        {"pointer free", [] { input()->set_mouse_mode(mx::Input::MOUSE_MODE_VISIBLE); }, [] {}},
        {"disabled", [this] { head_->disabled = true; }, [this] { head_->disabled = false; }},
    };
    for (const Case& c : cases) {
        input()->set_mouse_mode(mx::Input::MOUSE_MODE_CAPTURED);
        const Vector3 before = head_->rot;
        c.set();
        // A frame passes first so that the key or mode is in force before the motion arrives.
        frames(1);
        motion(Vector2(300, 300));
        EXPECT_EQ(head_->rot, before) << c.name;
        c.undo();
        frames(1);
        input()->set_mouse_mode(mx::Input::MOUSE_MODE_CAPTURED);
        // A small motion that does turn the head shows that the condition alone held it back, and
        // not a lasting change of state.
        motion(Vector2(10, 0));
        EXPECT_NE(head_->rot, before) << c.name << ": motion turns again afterwards";
    }
}

TEST_F(FirstPersonTest, TheLegsWalkInTheBodysHeadingThroughTheCommandCodes) {
    struct Case {
        const char* name;
        int key;
        double yaw;
        Vector3 dir;  // the expected world direction
    } cases[] = {
        {"up ahead", mx::KEY_UP, 0, Vector3(0, 0, -1)},
        {"down back", mx::KEY_DOWN, 0, Vector3(0, 0, 1)},
        {"left", mx::KEY_LEFT, 0, Vector3(-1, 0, 0)},
        {"right", mx::KEY_RIGHT, 0, Vector3(1, 0, 0)},
        {"up after turning right", mx::KEY_UP, -M_PI / 2, Vector3(1, 0, 0)},
    };
    for (const Case& c : cases) {
        Sprite3D* u = unit(Vector3(16, sprite3d_test::STAND_Y, 16));
        input()->set_mouse_mode(mx::Input::MOUSE_MODE_CAPTURED);
        // The wanted yaw is turned back into pixels: -pi/2 needs about 785 to the right, and a yaw
        // of 0 sends an empty motion.
        motion(Vector2(-c.yaw / 0.002, 0));
        // The start is read after the motion, which runs a frame of its own.
        const Vector3 from = u->getPosition();
        input()->press_key(c.key);
        frames(30);
        input()->release_key(c.key);
        const Vector3 moved = u->getPosition() - from;
        EXPECT_GT(moved.dot(c.dir), 2.0) << c.name;
        // Taking away the part along dir leaves sideways and vertical drift, which must be nil.
        EXPECT_NEAR((moved - c.dir * moved.dot(c.dir)).length(), 0, 1e-6) << c.name << ": only that way";
        EXPECT_TRUE(u->is_on_floor()) << c.name;
        // The unit is removed so that the next case starts from the same free place; unit() then
        // points head_ and legs_ at the new parts.
        u->free();
        frames(1);
    }
}

TEST_F(FirstPersonTest, AWallOfTheLevelStopsTheWalk) {
    // Cells are two units wide, so column 6 spans x = 12 to 14, and rows 0 to 15 cover the
    // walker's z of 10.
    map_->fill(Vector3(6, 1, 0), Vector3(6, 1, 15), 0);  // a wall from x = 12 to 14
    Sprite3D* u = unit(Vector3(8, sprite3d_test::STAND_Y, 10));
    input()->press_key(mx::KEY_RIGHT);
    frames(120);
    // The box reaches 0.5 from its centre, so its centre can come no nearer than 12 - 0.5 = 11.5.
    EXPECT_LE(u->getPosition().x, 11.5 + 1e-6) << "the box stays before the wall";
    EXPECT_GT(u->getPosition().x, 11.0) << "it walked up to it";
    EXPECT_NEAR(u->getPosition().z, 10, 1e-6);
}

TEST_F(FirstPersonTest, SprintDoublesTheDefaultSpeedOnlyOnTheFloor) {
    Sprite3D* u = unit(Vector3(16, sprite3d_test::STAND_Y, 16));
    const double normal = u->speedDefault;
    ASSERT_GT(normal, 0);
    input()->press_key(mx::KEY_UP);
    frames(2);
    EXPECT_EQ(u->speed, normal);
    input()->press_key(mx::KEY_SHIFT);
    frames(1);
    EXPECT_TRUE(legs_->can_sprint());
    EXPECT_EQ(u->speed, 2 * normal) << "Shift on the floor";
    input()->release_key(mx::KEY_SHIFT);
    frames(1);
    EXPECT_EQ(u->speed, normal) << "back at the next tick";

    input()->press_key(mx::KEY_SPACE);  // jump, then Shift in the air
    frames(2);
    input()->release_key(mx::KEY_SPACE);
    ASSERT_FALSE(u->is_on_floor());
    // Shift stays down from here through the landing, so the sprint after it comes without a new
    // key press.
    input()->press_key(mx::KEY_SHIFT);
    frames(1);
    EXPECT_FALSE(legs_->can_sprint());
    EXPECT_EQ(u->speed, normal) << "no sprint in the air";
    // The count ends the wait after 1200 ticks if the unit never comes down; the assertion below
    // then fails.
    int ticks = 0;
    while (!u->is_on_floor() && ticks++ < 1200) frames(1);
    ASSERT_TRUE(u->is_on_floor()) << "it lands";
    frames(1);
    EXPECT_EQ(u->speed, 2 * normal) << "landing with Shift held sprints";

    // Shift is still held and the unit is on the floor, so the switch alone takes the sprint away.
    legs_->enable_sprint = false;
    frames(1);
    EXPECT_FALSE(legs_->can_sprint());
    EXPECT_EQ(u->speed, normal);
}

}  // namespace
