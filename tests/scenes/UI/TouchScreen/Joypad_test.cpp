// The on-screen stick and buttons on their scenes: knob, vectors, flags, the project's
// input actions, press time-outs and the picture of the knob.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas/Camera2D.h"
#include "engine/ui/BaseButton.h"
#include "scenes/UI/TouchScreen/drag_detector/DragDetector.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadButtons.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadController.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadMoveButtonController.h"
#include "tests/scenes/UI/WidgetFixture.h"

using mx::Vector2;

namespace {

const char* STICK = "scenes/UI/TouchScreen/joypad_controller/JoypadController";
const char* BUTTONS = "scenes/UI/TouchScreen/joypad_controller/JoypadButtons";

class Joypad : public ui_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        use_project_actions();
    }
    // The stick at (100, 100); its base is 128 wide, the knob rests at (40, 40) in it.
    JoypadController* stick() {
        auto* j = instance<JoypadController>(STICK, Vector2(100, 100));
        frames();
        knob_ = j->get_node_as<mx::Control>("Back/Stick");
        return j;
    }
    // Presses the centre, holds past the drag start and moves by `by`.
    void dragBy(Vector2 by) {
        press(centre_);
        wait_ms(350);
        move(centre_ + by);
    }
    Vector2 centre_{164, 164};
    mx::Control* knob_ = nullptr;
    mx::Input* input() { return mx::Input::get_singleton(); }
};

TEST_F(Joypad, StickVectorFlagsAndActions) {
    JoypadController* j = stick();
    EXPECT_EQ(j->stickRestPosition, Vector2(40, 40));
    EXPECT_EQ(j->backHalfSize, Vector2(64, 64));
    dragBy(Vector2(10, -3));
    EXPECT_EQ(knob_->get_position(), Vector2(50, 37));
    EXPECT_TRUE(j->ui_right && j->ui_up);
    EXPECT_FALSE(j->ui_left || j->ui_down);
    EXPECT_NEAR(j->getVect().x, 0.958, 0.001);
    EXPECT_NEAR(j->getVect().y, -0.287, 0.001);
    EXPECT_NEAR(j->getIntensity(), std::sqrt(109.0) / 64, 1e-9);
    frames();  // the actions were raised through Input
    EXPECT_TRUE(input()->is_action_pressed("ui_right"));
    EXPECT_TRUE(input()->is_action_pressed("ui_up"));
    EXPECT_FALSE(input()->is_action_pressed("ui_left"));

    // Released: back to rest, flags and actions cleared.
    release(centre_ + Vector2(10, -3));
    frames();
    EXPECT_EQ(knob_->get_position(), Vector2(40, 40));
    EXPECT_FALSE(j->ui_right || j->ui_up);
    EXPECT_EQ(j->getVect(), Vector2());
    EXPECT_FALSE(input()->is_action_pressed("ui_right"));
    EXPECT_FALSE(input()->is_action_pressed("ui_up"));
}

TEST_F(Joypad, KnobStaysWithinTheBaseAndFollowsTheZoom) {
    JoypadController* j = stick();
    auto* cam = new mx::Camera2D();
    cam->set_zoom(Vector2(2, 2));
    tree_->get_root()->add_child(cam);
    gv_->current_camera = cam;
    dragBy(Vector2(10, 0));
    EXPECT_EQ(knob_->get_position(), Vector2(60, 40));  // twice the finger
    move(centre_ + Vector2(60, 0));  // would carry it 120 from rest
    EXPECT_EQ(knob_->get_position(), Vector2(60, 40));
    EXPECT_TRUE(j->ui_right);
    EXPECT_LE(j->getIntensity(), 1.0);
}

TEST_F(Joypad, StickWaitsForTheDragDetector) {
    JoypadController* j = stick();
    press(centre_);
    wait_ms(100);
    move(centre_ + Vector2(20, 0));
    EXPECT_EQ(knob_->get_position(), Vector2(40, 40));
    EXPECT_FALSE(j->ui_right);
    release(centre_);
    // A disabled detector is enabled again by the stick.
    auto* d = dynamic_cast<DragDetector*>(j->dragDetectorNode.get());
    ASSERT_TRUE(d);
    d->disabled = true;
    frames();
    EXPECT_FALSE(d->disabled);
    // A disabled stick does nothing.
    j->disabled = true;
    dragBy(Vector2(10, 0));
    EXPECT_EQ(knob_->get_position(), Vector2(40, 40));
    EXPECT_FALSE(j->ui_right);
}

TEST_F(Joypad, ButtonsRaiseActionsAndTimeOut) {
    auto* b = instance<JoypadButtons>(BUTTONS, Vector2(200, 100));
    frames();
    // X sits at (0, 50) in the widget, 50 square.
    Vector2 x(225, 175);
    press(x);
    EXPECT_TRUE(b->button_X_pressed);
    frames();
    EXPECT_TRUE(input()->is_action_pressed("ui_fight"));
    release(x);
    EXPECT_FALSE(b->button_X_pressed);
    frames();
    EXPECT_FALSE(input()->is_action_pressed("ui_fight"));

    // Held for a second with a 200 ms limit: pressed for the first 200 ms only.
    b->press_button_timeout = 200;
    press(x);
    int64_t start = now();
    int64_t lastPressed = start;
    for (int i = 0; i < 100; ++i) {
        wait_ms(10);
        if (b->button_X_pressed) lastPressed = now();
    }
    EXPECT_GE(lastPressed - start, 180);
    EXPECT_LT(lastPressed - start, 220);
    EXPECT_FALSE(b->button_X_pressed);
    frames();
    EXPECT_FALSE(input()->is_action_pressed("ui_fight"));
    release(x);

    // setEnable while Y is held clears it at once; the disabled button ignores presses.
    b->press_button_timeout = -1;
    Vector2 y(275, 125);
    press(y);
    EXPECT_TRUE(b->button_Y_pressed);
    b->setEnable(true, false, true, true);
    EXPECT_FALSE(b->button_Y_pressed);
    release(y);
    press(y);
    EXPECT_FALSE(b->button_Y_pressed);
    release(y);
    EXPECT_TRUE(b->get_node_as<mx::BaseButton>("joypad_Y")->is_disabled());
    EXPECT_FALSE(b->get_node_as<mx::BaseButton>("joypad_A")->is_disabled());
}

TEST_F(Joypad, DirectionButtonsStandInForTheStick) {
    auto* m = instance<JoypadMoveButtonController>("scenes/UI/TouchScreen/joypad_controller/JoypadMoveButtonController",
                                                   Vector2(0, 0));
    frames();
    press(Vector2(125, 75));  // RIGHT
    EXPECT_TRUE(m->ui_right);
    EXPECT_EQ(m->getVect(), Vector2(1, 0));
    EXPECT_EQ(m->getIntensity(), 1.0);
    EXPECT_FALSE(m->dragDetectorNode.get());
    release(Vector2(125, 75));
    EXPECT_FALSE(m->ui_right);
    EXPECT_EQ(m->getIntensity(), 0.0);
}

// The knob is drawn where the drag put it: its light pixels move with it.
TEST_F(Joypad, KnobPicture) {
    stick();
    render();
    // At rest the knob covers the base's centre (164, 164).
    mx::Color rest = px(164, 164);
    EXPECT_GT(rest.r, 0.8);
    EXPECT_GT(count_drawn(mx::Rect2(100, 100, 128, 128)), 128 * 128 / 2);
    EXPECT_EQ(count_drawn(mx::Rect2(0, 0, 90, 90)), 0);
    dragBy(Vector2(30, 0));
    render();
    EXPECT_GT(px(194, 164).r, 0.8);  // the knob's new centre
    EXPECT_LT(px(150, 164).r, 0.5);  // left of it only the dark base
}

}  // namespace
