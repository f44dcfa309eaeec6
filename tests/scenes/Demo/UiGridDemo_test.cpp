// The UI kit demo: its widgets answer clicks, keys and the stick in a headless tree, and
// the program's headless run saves a picture with every widget drawn in its place.
#include <gtest/gtest.h>

#include "engine/input/Keys.h"
#include "engine/ui/ColorRect.h"
#include "scenes/Demo/UiGridDemo.h"
#include "scenes/UI/Grid/Grid.h"
#include "tests/scenes/UI/WidgetFixture.h"
#include "tests/support/DemoRun.h"

using mx::Color;
using mx::Rect2;
using mx::Vector2;

namespace {

const char* DEMO = "scenes/Demo/UiGridDemo";

class UiGridDemoScene : public ui_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        use_project_actions();
    }
    UiGridDemo* start() {
        auto* d = instance<UiGridDemo>(DEMO);
        frames(2);  // the grid's start-up waits a frame
        return d;
    }
    static Vector2 centre(mx::Node* n) {
        Rect2 r = dynamic_cast<mx::Control*>(n)->get_global_rect();
        return r.position + r.size / 2;
    }
    static Vector2 markerAt(UiGridDemo* d) { return d->get_node_as<mx::Control>("Arena/Marker")->get_position(); }
};

TEST_F(UiGridDemoScene, WidgetsAnswerClicksKeysAndTheStick) {
    UiGridDemo* d = start();
    auto* grid = d->get_node_as<Grid>("Grid");
    ASSERT_EQ(grid->getRowCount(), UiGridDemo::ROWS);
    EXPECT_EQ(grid->getSelectedItemIndex(), 1);

    click(centre(d->get_node("Counter_Toolbar/HBoxContainer/Counter5")));
    EXPECT_EQ(d->status, "Toolbar: Counter5");
    EXPECT_EQ(d->get_node_as<mx::CanvasItem>("Counter_Toolbar/HBoxContainer/Counter5/Background")->get_modulate(),
              mx::Control::color_from(mx::Variant("#fbff00")));

    click(centre(grid->getListContainer()->get_child(3)));
    EXPECT_EQ(grid->getSelectedItemIndex(), 3);
    EXPECT_EQ(d->status, "Grid: picked row 3 Pikemen 1");

    click(centre(d->get_node("Inventory/HBoxContainer/Shield")));
    EXPECT_EQ(d->status, "Inventory: Shield");

    // The arrow key moves the marker right; X tints it red.
    Vector2 before = markerAt(d);
    mx::Input::get_singleton()->press_key(mx::KEY_RIGHT);
    mx::Input::get_singleton()->press_key(mx::KEY_X);
    frames(30);
    EXPECT_GT(markerAt(d).x, before.x + 40);
    EXPECT_EQ(markerAt(d).y, before.y);
    EXPECT_EQ(d->get_node_as<mx::ColorRect>("Arena/Marker")->get_frame_color(), Color(0.9, 0.2, 0.2, 1));
    mx::Input::get_singleton()->release_key(mx::KEY_RIGHT);
    mx::Input::get_singleton()->release_key(mx::KEY_X);
    frames();

    // The stick held down-left carries it down and to the left.
    before = markerAt(d);
    Vector2 knob = centre(d->get_node("JoypadController/Back/Stick"));
    press(knob);
    wait_ms(350);
    move(knob + Vector2(-20, 20));
    frames(20);
    EXPECT_LT(markerAt(d).x, before.x - 10);
    EXPECT_GT(markerAt(d).y, before.y + 10);
    release(knob + Vector2(-20, 20));

    // A swipe to the left on the touch screen.
    touch(0, true, Vector2(600, 300));
    touch(0, false, Vector2(500, 305));
    EXPECT_EQ(d->status, "Swipe (1, 0)");
}

// The picture the program saves headless: the toolbar with slot 3 tinted, the grid's rows
// with row 1 marked, the tree's rows, the marker, the inventory and the stick's knob.
TEST_F(UiGridDemoScene, HeadlessRunSavesItsPicture) {
    frame_ = mx::test::run_demo_screenshot(DEMO, 4);
    ASSERT_TRUE(frame_);
    ASSERT_EQ(frame_->get_width(), 1024);
    ASSERT_EQ(frame_->get_height(), 600);

    auto count = [&](Rect2 r, auto&& want) {
        int k = 0;
        for (int y = int(r.position.y); y < int(r.end().y); ++y)
            for (int x = int(r.position.x); x < int(r.end().x); ++x) k += want(frame_->get_pixel(x, y)) ? 1 : 0;
        return k;
    };
    auto yellow = [](Color c) { return c.r > 0.75 && c.g > 0.75 && c.b < 0.2; };
    auto blue = [](Color c) { return c.b > c.r + 0.25 && c.b > 0.35; };
    auto light = [](Color c) { return c.r > 0.6 && c.g > 0.6 && c.b > 0.6; };
    // Slot 3 of the toolbar (x 216 to 312) is yellow past its number, slots 1 and 4 are not.
    EXPECT_GT(count(Rect2(280, 38, 30, 28), yellow), 700);
    EXPECT_EQ(count(Rect2(80, 38, 30, 28), yellow), 0);
    EXPECT_EQ(count(Rect2(380, 38, 30, 28), yellow), 0);
    // The marked row of the grid (the second) is blue; the first is not.
    EXPECT_GT(count(Rect2(20, 140, 420, 26), blue), 4000);
    EXPECT_LT(count(Rect2(20, 106, 420, 26), blue), 800);
    // Texts in the grid's rows and in the tree's rows, none below the widgets' bottom.
    EXPECT_GT(count(Rect2(80, 104, 360, 270), light), 400);
    EXPECT_GT(count(Rect2(500, 104, 220, 270), light), 300);
    EXPECT_EQ(count(Rect2(16, 382, 990, 8), light), 0);
    // The white marker in the middle of the arena, the inventory's pictures and the knob.
    EXPECT_EQ(count(Rect2(868, 220, 20, 20), light), 400);
    EXPECT_GT(count(Rect2(16, 430, 160, 52), [](Color c) { return c.r > 0.7 && c.g < 0.3; }), 50);
    EXPECT_GT(count(Rect2(904, 490, 40, 40), light), 600);
}

}  // namespace
