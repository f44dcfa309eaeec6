// The controller base through the input queue: one-shot buttons and buttons held at the
// start, the joypad merged into device 1 only, left and right together, the leash table,
// a device that does not exist, the command codes, parking on the actor's death and the pause.
#include <gtest/gtest.h>

#include "engine/canvas/Node2D.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadButtons.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadController.h"
#include "src/controllers/Controller_grid4D.h"
#include "tests/src/controllers/ControllerFixture.h"

using controller_test::ControllerTest;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// Drives a top-down controller with queued key presses and checks both what the controller records
// and what its actor then does. A poll fills the pressed table, whose row is the device number
// minus one, and the command code mapped to a pressed button then acts on the controlled actor.
// Where a test disables the controller, stepping frames still readies it, but polling and commands
// are called by hand. Timing matters throughout: a frame has to run between a release and the next
// press for a one-shot button to count again.
constexpr int FIGHT = Controller::FIGHT_BTN;

TEST_F(ControllerTest, AOneShotButtonCountsInTheFrameItsPressBeganAndNotWhenHeldAtTheStart) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10));
    // The press comes before the controller exists, so its first poll already finds the key down.
    // The right arrow is held the same way, to show that directions have no such start rule.
    press(mx::KEY_X);  // held before the controller's first poll
    press(mx::KEY_RIGHT);
    auto* c = attach<Controller_grid4D>(w);
    // The fight button is mapped to STOP so that the presses below raise the pressed flag without
    // starting a fight.
    c->UI_FIGHT = Controller::STOP;
    frames(1);
    EXPECT_FALSE(c->pressed[0][FIGHT]) << "held at the start: ignored until released once";
    EXPECT_TRUE(c->pressed[0][Controller::RIGHT]) << "a direction acts at once";
    EXPECT_GT(w->velocity_vec.x, 0);
    // The release needs a frame of its own: a poll has to see the key up before the next press can
    // count as a new one.
    release(mx::KEY_X);
    frames(1);
    press(mx::KEY_X);
    frames(1);
    EXPECT_TRUE(c->pressed[0][FIGHT]);
    frames(3);
    EXPECT_FALSE(c->pressed[0][FIGHT]) << "one-shot: only the first frame";
    EXPECT_TRUE(c->pressed[0][Controller::RIGHT]);
    release(mx::KEY_X);
    frames(1);
    press(mx::KEY_X);
    frames(1);
    EXPECT_TRUE(c->pressed[0][FIGHT]) << "pressed again, acts again";

    // A timeout of -1 counts while held; one of 100 ms for as long.
    c->press_fight_timeout = -1;
    // The key has been down since the last press and its one frame is long past, so a true flag
    // here comes from the timeout alone.
    frames(10);
    EXPECT_TRUE(c->pressed[0][FIGHT]);
    release(mx::KEY_X);
    frames(1);
    c->press_fight_timeout = 100;
    press(mx::KEY_X);
    // At 60 frames a second five frames are about 83 ms, inside the 100 ms window. Five more make
    // about 167 ms, and the flag has dropped although the key is still down.
    frames(5);
    EXPECT_TRUE(c->pressed[0][FIGHT]);
    frames(5);
    EXPECT_FALSE(c->pressed[0][FIGHT]);
}

TEST_F(ControllerTest, TheJoypadMergesIntoDeviceOneOnly) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10));
    auto* stick = new JoypadController();
    auto* pad = new JoypadButtons();
    scene->add_child(stick);
    scene->add_child(pad);
    // The controllers find the on-screen stick and buttons through these global pointers, so both
    // must be set before the first poll.
    gv->JoypadController = stick;
    gv->JoypadButtons = pad;
    auto* one = attach<Controller_grid4D>(w);
    auto* two = attach<Controller_grid4D>(w, "UnitController2");
    // Device 2 writes to row 1 of the pressed table, which is why its flags are read from
    // pressed[1] below.
    two->device = 2;
    one->disabled = two->disabled = true;  // polled by hand
    frames(1);
    one->checkUiActionPressed();  // the buttons' stamps leave 0 while released
    two->checkUiActionPressed();
    stick->ui_left = true;
    pad->button_X_pressed = pad->button_Y_pressed = pad->button_A_pressed = pad->button_B_pressed = true;
    one->checkUiActionPressed();
    two->checkUiActionPressed();
    // Left comes from the stick's flag and the other three from the pad's buttons, so both sources
    // are covered by one poll.
    for (int b : {int(Controller::LEFT), int(Controller::SELECT), FIGHT, int(Controller::FIGHT2_BTN)}) {
        EXPECT_TRUE(one->pressed[0][b]) << b;
        EXPECT_FALSE(two->pressed[1][b]) << b;
    }
    EXPECT_FALSE(one->pressed[0][Controller::CANCEL]) << "B is not read";
    // The stick's left flag and its analog deflection are separate: the flag alone yields a
    // direction of (-1, 0), while ui_vector stays zero and the intensity stays 1.
    EXPECT_EQ(one->ui_vector, Vector2()) << "the stick at rest";
    EXPECT_EQ(one->ui_intensity, 1);
    EXPECT_EQ(one->getUI_2DInputVector(), Vector2(-1, 0));
    EXPECT_EQ(two->getUI_2DInputVector(), Vector2());
    // The flags themselves stay set, so it is the disabled state that keeps left from being
    // pressed in the next poll.
    stick->disabled = pad->disabled = true;
    one->checkUiActionPressed();
    EXPECT_FALSE(one->pressed[0][Controller::LEFT]);
}

TEST_F(ControllerTest, DirectionsAndTheirVectorsLeftAndRightTogetherRightDecides) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10));
    auto* c = attach<Controller_grid4D>(w);
    press(mx::KEY_LEFT);
    press(mx::KEY_RIGHT);
    press(mx::KEY_UP);
    const Vector2 p0 = w->getPosition();
    frames(1);
    // The vector adds up the held directions: left and right give -1 + 1 = 0, and up gives -1. The
    // 3D form puts the same up on the z axis.
    EXPECT_EQ(c->getUI_2DInputVector(), Vector2(0, -1));
    EXPECT_EQ(c->getUI_3DInputVector(), mx::Vector3(0, 0, -1));
    // Velocity is not summed like the vector. The commands run one after another, and the right
    // one overwrites what left had set.
    EXPECT_EQ(w->velocity_vec.x, w->speed) << "right runs last";
    frames(5);
    EXPECT_GT(w->getPosition().x, p0.x);
    release(mx::KEY_LEFT);
    release(mx::KEY_UP);
    frames(1);
    EXPECT_EQ(c->getUI_3DInputVector(), mx::Vector3(1, 0, 0));

    // Device 2 reads its own keys; a device 3 never moves, though it idles.
    c->device = 2;
    // The right arrow is still down, so a zero vector shows that device 2 does not read device 1's
    // keys.
    frames(1);
    EXPECT_EQ(c->getUI_2DInputVector(), Vector2());
    EXPECT_EQ(w->actionInProgress, Variant("")) << "idled";
    press(mx::KEY_A);
    frames(1);
    EXPECT_EQ(c->getUI_2DInputVector(), Vector2(-1, 0));
    // A and the right arrow both stay held, so the stillness that follows is due to the device
    // number and not to a lack of input.
    c->device = 3;
    frames(1);  // the actor commits before its child controller idles it
    // The position is taken after the frame in which the device changed, because the actor still
    // moves once with its old velocity.
    const Vector2 p1 = w->getPosition();
    frames(5);
    EXPECT_EQ(w->getPosition(), p1);
    EXPECT_EQ(w->actionInProgress, Variant(""));
    EXPECT_EQ(c->getUI_2DInputVector(), Vector2());
}

TEST_F(ControllerTest, TheLeashBlocksTheMovesThatWidenTheDistanceAnExactTieBlocksRightOrDown) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10));
    Sprite* partner = actor(sprite_test::WALKER, "Partner", Vector2(10, 10));
    auto* c = attach<Controller_grid4D>(w);
    c->disabled = true;
    frames(1);
    // The leash length is half the project's vertical resolution, and it is in place once the
    // controller has run its first frame.
    EXPECT_EQ(c->screenMoveMaxFor2Players, gv->projectResolution.y / 2.0);
    c->limitMovementAccoringiToOtherHumanPlayer = true;
    // The partner is set directly, which leaves the choice of a leash actor to the next test.
    c->screenMoveMax_Sprite = partner;
    // All four keys stay down for the whole table, so a false flag can come from nothing but the
    // leash.
    press(mx::KEY_LEFT);
    press(mx::KEY_RIGHT);
    press(mx::KEY_UP);
    press(mx::KEY_DOWN);
    // Ten pixels past the limit, so one offset on either axis is enough to tighten the leash.
    const double far = c->screenMoveMaxFor2Players + 10;
    // Flags give the directions still allowed. With the partner at (far, far), left and up would
    // widen the gap and are blocked. At (0, far * 1.5) right is blocked although the horizontal
    // gap is zero, so the limit is not applied axis by axis.
    struct Case {
        Vector2 offset;  // partner minus actor
        bool left, right, up, down;
    } cases[] = {
        {Vector2(far, far), false, true, false, true},      // partner right and below
        {Vector2(-far, -far), true, false, true, false},    // left and above
        {Vector2(0, far * 1.5), true, false, false, true},  // exactly level: right is blocked
        {Vector2(far, 0), false, true, true, false},        // exactly level vertically: down is blocked
        {Vector2(10, 10), true, true, true, true},          // within the leash
    };
    for (const Case& k : cases) {
        partner->set_position(w->getPosition() + k.offset);
        c->checkUiActionPressed();
        EXPECT_EQ(c->pressed[0][Controller::LEFT], k.left) << mx::str(Variant(k.offset));
        EXPECT_EQ(c->pressed[0][Controller::RIGHT], k.right) << mx::str(Variant(k.offset));
        EXPECT_EQ(c->pressed[0][Controller::UP], k.up) << mx::str(Variant(k.offset));
        EXPECT_EQ(c->pressed[0][Controller::DOWN], k.down) << mx::str(Variant(k.offset));
    }
    // A dead partner stops restricting at once; a freed one reads as none.
    partner->set_position(w->getPosition() + Vector2(far, far));
    // The partner stays out of range and is not freed yet, so the move to the left comes back
    // because of its life points alone.
    partner->lifePoints = 0;
    c->checkUiActionPressed();
    EXPECT_TRUE(c->pressed[0][Controller::LEFT]);
    // The controller must not keep a dangling pointer: its reference reads null after the free,
    // and the next poll runs without a leash.
    partner->free();
    EXPECT_EQ(c->screenMoveMax_Sprite.get(), nullptr);
    c->checkUiActionPressed();
    EXPECT_TRUE(c->pressed[0][Controller::UP]);
}

TEST_F(ControllerTest, TheLeashActorIsTheFirstUnitOfTheOtherHumanSide) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10), "P2");
    Sprite* h = actor(sprite_test::WALKER, "H", Vector2(12, 10), "P1");
    // The controller sits under the unit container and not under an actor, so the tests set
    // spriteToControl by hand.
    auto* c = attach<Controller_grid4D>(units(), "UnitController1");
    c->disabled = true;
    frames(1);
    c->spriteToControl = w;
    c->choosePlayerSpriteToLimitMovements();
    EXPECT_EQ(c->screenMoveMax_Sprite.get(), nullptr) << "leash off";
    c->limitMovementAccoringiToOtherHumanPlayer = true;
    // The choice prints a line naming the chosen actor, and the output is captured to check that
    // name.
    testing::internal::CaptureStdout();
    c->choosePlayerSpriteToLimitMovements();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("H"), String::npos);
    EXPECT_EQ(c->screenMoveMax_Sprite.get(), h);
    // The previous choice was H, so the null below also shows that a new choice clears the old one
    // when no unit qualifies.
    c->spriteToControl = h;  // its own side is not its leash; P2 is the computer's
    c->choosePlayerSpriteToLimitMovements();
    EXPECT_EQ(c->screenMoveMax_Sprite.get(), nullptr);
}

TEST_F(ControllerTest, CommandCodesAndTheirNames) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10));
    auto* c = attach<Controller_grid4D>(w);
    c->disabled = true;
    frames(1);
    // A pending target gives STOP something to clear; the command must reset it to nil.
    w->setTargetPos(w->getPosition() + Vector2(128, 0));
    EXPECT_TRUE(c->exec_ui_cmd(Controller::STOP, 0));
    EXPECT_TRUE(w->fkTargetPos.is_nil());
    EXPECT_TRUE(c->exec_ui_cmd(Controller::MOVE_DOWN, 0));
    EXPECT_EQ(w->velocity_vec, Vector2(0, w->speed));
    // These codes have nothing to act on here. The velocity from MOVE_DOWN is compared again
    // afterwards, to show that none of them stopped or turned the actor.
    for (int64_t code : {int64_t(Controller::PICKUP_OBJECT), int64_t(Controller::USE_OBJECT),
                         int64_t(Controller::DROP_OBJECT), int64_t(Controller::INTERACT_SPRITE), int64_t(13),
                         int64_t(-1), int64_t(99)})
        EXPECT_TRUE(c->exec_ui_cmd(code, 0)) << code << ": nothing to do, still true";
    EXPECT_EQ(w->velocity_vec, Vector2(0, w->speed));

    // A code setting by name; an unknown name keeps the code with one line.
    c->set("UI_UP", Variant("JUMP"));
    EXPECT_EQ(c->UI_UP, Controller::JUMP);
    // The property takes a number as well as a name, so values stored in either form can be set.
    c->set("UI_UP", Variant(int64_t(Controller::STOP)));
    EXPECT_EQ(c->UI_UP, Controller::STOP);
    testing::internal::CaptureStdout();
    c->set("UI_FIGHT", Variant("KICK"));
    const String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c->UI_FIGHT, Controller::FIGHT);
    EXPECT_NE(out.find("KICK"), String::npos);
    // Counting line ends pins the report to exactly one line, not merely to some output that
    // contains the name.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST_F(ControllerTest, TheControllerParksWhenItsActorDiesAndAttachesOnSelection) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10), "P1");
    Sprite* next = actor(sprite_test::WALKER, "Next", Vector2(12, 10), "P1");
    auto* c = attach<Controller_grid4D>(w);
    frames(1);
    EXPECT_EQ(c->spriteToControl.get(), w);
    // The controller has to be in this session list while it drives an actor, so that it can be
    // told of the actor's death.
    EXPECT_TRUE(session()->spriteDeadListeners.has(Variant(static_cast<mx::Object*>(c))));
    testing::internal::CaptureStdout();
    // The controller is a child of this actor and is used again below, so it must be moved to the
    // unit container before the actor goes.
    w->mem_free();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c->get_parent(), gv->unitNodeContainer.get());
    EXPECT_EQ(c->spriteToControl.get(), nullptr);
    frames(1);
    // Selecting a unit moves the parked controller under it and makes it the controlled actor; no
    // new controller is created.
    gv->setController(next);
    EXPECT_EQ(c->get_parent(), next);
    EXPECT_EQ(c->spriteToControl.get(), next);
    press(mx::KEY_DOWN);
    frames(2);
    EXPECT_GT(next->velocity_vec.y, 0);
}

TEST_F(ControllerTest, BoardingAndLeavingAVehicleFreezeTheOtherForOneSecond) {
    Sprite* car = vehicle("Car", Vector2(12, 1));
    mx::Node* seats = car->get_node("VehiclePassengers");
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    auto* c = attach<Controller_grid4D>(w);
    // Space is the select key, so this mapping makes it board and leave vehicles.
    c->UI_SEL = Controller::INTERACT_SPRITE;
    frames(1);
    // The interaction takes its target from the last collider, set here directly so that the
    // walker need not run into the car.
    w->last_collider = Variant(static_cast<mx::Object*>(car));
    testing::internal::CaptureStdout();
    press(mx::KEY_SPACE);
    tree()->step_frames(1);
    EXPECT_EQ(w->get_parent(), seats) << "boarded";
    EXPECT_EQ(c->get_parent(), car);
    EXPECT_TRUE(car->disabled) << "the vehicle is held still";
    release(mx::KEY_SPACE);
    // With the boarding frame this makes 51 frames, about 850 ms, so the car is still frozen. The
    // next 15 bring it to 66 frames, about 1100 ms, past the one-second freeze.
    tree()->step_frames(50);
    EXPECT_TRUE(car->disabled);
    tree()->step_frames(15);
    EXPECT_FALSE(car->disabled) << "free again after 1000 ms";
    press(mx::KEY_SPACE);
    tree()->step_frames(1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(w->get_parent(), units()) << "left the vehicle";
    EXPECT_EQ(c->get_parent(), w);
    // The walker is put down 200 pixels to the right of the car, and the controller goes back
    // under it.
    EXPECT_EQ(w->getPosition(), car->getPosition() + Vector2(200, 0));
}

TEST_F(ControllerTest, PausedTheKeyboardControllerStopsAndAParentThatIsNoActorDrivesNothing) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10));
    auto* c = attach<Controller_grid4D>(w);
    auto* loose = attach<Controller_grid4D>(units(), "UnitController3");
    frames(1);
    EXPECT_EQ(loose->spriteToControl.get(), nullptr);
    gv->GAME_PAUSE = true;
    press(mx::KEY_RIGHT);
    const Vector2 p0 = w->getPosition();
    frames(3);
    EXPECT_FALSE(c->pressed[0][Controller::RIGHT]) << "not even polled";
    // The right arrow was pressed during the pause and is still held, so the actor starts moving
    // without a new press.
    gv->GAME_PAUSE = false;
    frames(3);
    EXPECT_GT(w->getPosition().x, p0.x);
}

}  // namespace

namespace {

TEST(ControllerScenes, TheTemplatesUnitControllerIsATopDownController) {
    testing::internal::CaptureStdout();
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/Template/SceneTemplate");
    // A failed load gives null here instead of a crash, so the capture is closed before the
    // assertion can leave the test.
    mx::Node* root = packed ? packed->instance() : nullptr;
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(root);
    // The cast yields null for a missing node as well as for another controller type, so this
    // checks the path and the class together.
    EXPECT_TRUE(dynamic_cast<Controller_grid4D*>(root->get_node("World/SelectedUnitControls/UnitController")));
    // The instance was never added to a tree, so the test owns it and has to free it.
    root->free();
}

}  // namespace
