// The drag, pinch and swipe detectors on their scenes, fed pointer and touch events.
#include <gtest/gtest.h>

#include "engine/canvas/Camera2D.h"
#include "engine/ui/Control.h"
#include "scenes/UI/TouchScreen/drag_detector/DragDetector.h"
#include "scenes/UI/TouchScreen/pinch_detector/PinchDetector.h"
#include "scenes/UI/TouchScreen/swipe_detector/SwipeDetector.h"
#include "tests/scenes/UI/WidgetFixture.h"

using mx::Vector2;

namespace {

class Gestures : public ui_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        use_project_actions();
    }
    // A 200x200 panel at (100, 50) with a drag detector serving it.
    DragDetector* dragPanel() {
        served_ = new mx::Control();
        served_->set_position(Vector2(100, 50));
        served_->set_size(Vector2(200, 200));
        ui_layer()->add_child(served_);
        auto* d = instance<DragDetector>("scenes/UI/TouchScreen/drag_detector/DragDetector", Vector2(), served_);
        frames();
        return d;
    }
    mx::Control* served_ = nullptr;
};

TEST_F(Gestures, DragStartsOnlyAfterAHeldPress) {
    DragDetector* d = dragPanel();
    auto& emitted = record(d, "drag_emitted");
    // A quick stroke: moved at 200 ms, released at 250 ms.
    press(Vector2(150, 100));
    wait_ms(200);
    move(Vector2(160, 100));
    EXPECT_FALSE(d->isDragging);
    wait_ms(50);
    release(Vector2(160, 100));
    EXPECT_EQ(emitted.size(), 1u);
    EXPECT_FALSE(d->isDraggingJustFinished);

    // Held for 400 ms, then moved: a drag, finished at the release.
    press(Vector2(150, 100));
    wait_ms(400);
    move(Vector2(150, 120));
    EXPECT_TRUE(d->isDragging);
    EXPECT_EQ(d->getAbsoluteDragDistance(), Vector2(0, 20));
    release(Vector2(150, 130));
    EXPECT_FALSE(d->isDragging);
    EXPECT_TRUE(d->isDraggingJustFinished);
    EXPECT_EQ(emitted.size(), 2u);
    EXPECT_EQ(d->lastEventDistance, Vector2(0, 30));

    // A release outside while no drag is on clears the finished flag.
    release(Vector2(10, 10));
    EXPECT_FALSE(d->isDraggingJustFinished);
}

TEST_F(Gestures, SecondButtonAndOutsidePressesStartNothing) {
    DragDetector* d = dragPanel();
    auto& emitted = record(d, "drag_emitted");
    press(Vector2(150, 100));
    press(Vector2(150, 100), mx::BUTTON_RIGHT);  // resets the detection
    release(Vector2(150, 100), mx::BUTTON_RIGHT);
    release(Vector2(150, 100));
    EXPECT_TRUE(emitted.empty());
    press(Vector2(20, 20));  // outside the served panel
    EXPECT_EQ(d->timeStartMs, 0);
    wait_ms(400);
    move(Vector2(30, 30));
    EXPECT_FALSE(d->isDragging);
    release(Vector2(30, 30));
    EXPECT_TRUE(emitted.empty());
}

TEST_F(Gestures, DragDistanceIsReadOnceAndScaledByTheCameraZoom) {
    DragDetector* d = dragPanel();
    press(Vector2(150, 100));
    wait_ms(400);
    move(Vector2(160, 100));
    EXPECT_EQ(d->getLastDragDistance(), Vector2(10, 0));
    EXPECT_EQ(d->getLastDragDistance(), Vector2());
    auto* cam = new mx::Camera2D();
    cam->set_zoom(Vector2(2, 2));
    tree_->get_root()->add_child(cam);
    gv_->current_camera = cam;
    move(Vector2(170, 100));
    EXPECT_EQ(d->getLastDragDistance(), Vector2(20, 0));
    release(Vector2(170, 100));
    EXPECT_EQ(d->getLastDragDistance(), Vector2());
}

TEST_F(Gestures, DisabledDetectorEnablesItselfAtTheNextEvent) {
    DragDetector* d = dragPanel();
    d->disabled = true;
    move(Vector2(5, 5));
    EXPECT_FALSE(d->disabled);
    // A hidden served node switches it off.
    served_->set_visible(false);
    press(Vector2(150, 100));
    EXPECT_TRUE(d->disabled);
    EXPECT_EQ(d->timeStartMs, 0);
}

TEST_F(Gestures, PinchOnTouchScreen) {
    gv_->OS_TYPE = "Mobile";
    auto* p = instance<PinchDetector>("scenes/UI/TouchScreen/pinch_detector/PinchDetector");
    touch(0, true, Vector2(100, 100));
    touch(1, true, Vector2(100, 150));
    EXPECT_EQ(p->getLastPichDistance(), Vector2());
    touch_drag(1, Vector2(100, 160));  // moving apart
    EXPECT_TRUE(p->isPinching);
    EXPECT_EQ(p->getLastPichDistance(), Vector2(0, -10));
    touch_drag(1, Vector2(100, 170));
    EXPECT_EQ(p->getLastPichDistance(), Vector2(0, -10));
    touch_drag(0, Vector2(100, 90));  // the first finger's movement is not read
    EXPECT_EQ(p->getLastPichDistance(), Vector2(0, -10));
    touch(0, false, Vector2(100, 100));  // lifting either finger ends it
    EXPECT_FALSE(p->isPinching);
    EXPECT_TRUE(p->isPinchingJustFinished);
    EXPECT_EQ(p->getLastPichDistance(), Vector2());

    // The first finger below the second: apart is still negative.
    touch(0, true, Vector2(100, 200));
    touch(1, true, Vector2(100, 150));
    touch_drag(1, Vector2(100, 140));
    EXPECT_EQ(p->getLastPichDistance(), Vector2(0, -10));
    // Mouse events do not pinch on a mobile device.
    touch(1, false, Vector2());
    press(Vector2(10, 10));
    press(Vector2(10, 10), mx::BUTTON_RIGHT);
    move(Vector2(10, 30));
    EXPECT_FALSE(p->isPinching);
}

TEST_F(Gestures, PinchWithTwoMouseButtonsOnDesktop) {
    auto* p = instance<PinchDetector>("scenes/UI/TouchScreen/pinch_detector/PinchDetector");
    press(Vector2(100, 100));
    move(Vector2(100, 90));
    EXPECT_FALSE(p->isPinching);  // one button is no pinch
    press(Vector2(100, 90), mx::BUTTON_RIGHT);
    move(Vector2(100, 80));  // up from the first press: positive y
    EXPECT_EQ(p->getLastPichDistance(), Vector2(0, 20));
    move(Vector2(100, 95));
    EXPECT_EQ(p->getLastPichDistance(), Vector2(0, -15));
    // The wheel is no finger.
    press(Vector2(100, 95), mx::BUTTON_WHEEL_UP);
    EXPECT_EQ(p->touchCount, 2);
    release(Vector2(100, 95), mx::BUTTON_RIGHT);
    EXPECT_TRUE(p->isPinchingJustFinished);
    EXPECT_EQ(p->touchCount, 0);
}

TEST_F(Gestures, SwipeDirectionsSlopeAndTimeout) {
    auto* s = instance<SwipeDetector>("scenes/UI/TouchScreen/swipe_detector/SwipeDetector");
    auto& swipes = record(s, "swipe_emitted");
    auto& canceled = record(s, "swipe_canceled");
    struct Case {
        Vector2 to;
        const char* raised;  // "" for none
    } cases[] = {
        {Vector2(260, 200), "[(-1, 0)]"},  // to the right
        {Vector2(140, 200), "[(1, 0)]"},
        {Vector2(200, 280), "[(0, -1)]"},  // down the screen
        {Vector2(200, 120), "[(0, 1)]"},
        {Vector2(200 + 86.6, 200 - 50), ""},  // 30 degrees from the horizontal
        {Vector2(200, 200), ""},              // released where pressed
    };
    for (const auto& c : cases) {
        swipes.clear();
        touch(0, true, Vector2(200, 200));
        wait_ms(100);
        touch(0, false, c.to);
        if (*c.raised) {
            ASSERT_EQ(swipes.size(), 1u) << c.to.x << "," << c.to.y;
            EXPECT_EQ(swipes[0], c.raised);
        } else {
            EXPECT_TRUE(swipes.empty()) << c.to.x << "," << c.to.y;
        }
    }
    EXPECT_TRUE(canceled.empty());
    swipes.clear();
    touch(0, true, Vector2(200, 200));
    wait_ms(600);  // past the scene's 0.5 s
    touch(0, false, Vector2(300, 200));
    EXPECT_TRUE(swipes.empty());
    ASSERT_EQ(canceled.size(), 1u);
    EXPECT_EQ(canceled[0], "[(200, 200)]");
    // Mouse strokes never swipe.
    press(Vector2(200, 200));
    release(Vector2(300, 200));
    EXPECT_TRUE(swipes.empty());
    // A slope of 1.5 lets the 30-degree stroke through.
    s->max_diagonal_slope = 1.5;
    touch(0, true, Vector2(200, 200));
    touch(0, false, Vector2(200 + 86.6, 150));
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0], "[(-1, 0)]");
}

}  // namespace
