// The scene template's gesture detectors, counter toolbars, inventory and joypad: the real
// widgets, bound by global_var, shown by the UI modes and answering the pointer.
#include <gtest/gtest.h>

#include "scenes/UI/Counter/Counter.h"
#include "scenes/UI/Counter/Counter_Toolbar.h"
#include "scenes/UI/Inventory/InventoryHorizontal.h"
#include "scenes/UI/TouchScreen/drag_detector/DragDetector.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadButtons.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadController.h"
#include "scenes/UI/TouchScreen/pinch_detector/PinchDetector.h"
#include "scenes/UI/TouchScreen/swipe_detector/SwipeDetector.h"
#include "tests/scenes/UI/WidgetFixture.h"

using mx::Node;
using mx::Rect2;
using mx::Vector2;

namespace {

class SceneTemplateInput : public ui_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        use_project_actions();
    }
    Node* start() {
        mx::Viewport::get_singleton()->set_size(Vector2(1024, 600));  // the template's own layout
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/Template/SceneTemplate");
        EXPECT_TRUE(packed);
        Node* scene = packed->instance();
        tree_->get_root()->add_child(scene);  // the last child: the current scene
        frames();
        return scene;
    }
    static Rect2 rect(Node* n) { return dynamic_cast<mx::Control*>(n)->get_global_rect(); }
    static Vector2 centre(Node* n) { return rect(n).position + rect(n).size / 2; }
};

TEST_F(SceneTemplateInput, WidgetsAreBoundShownAndAnswer) {
    Node* scene = start();
    EXPECT_TRUE(dynamic_cast<DragDetector*>(gv_->dragDetector.get()));
    EXPECT_TRUE(dynamic_cast<SwipeDetector*>(gv_->swipeDetector.get()));
    EXPECT_TRUE(dynamic_cast<PinchDetector*>(gv_->pinchDetector.get()));
    for (Node* bar : {gv_->counter_Toolbar.get(), gv_->counter_Toolbar2.get(), gv_->counter_Toolbar3.get()})
        EXPECT_TRUE(dynamic_cast<Counter_Toolbar*>(bar));
    auto* inv = dynamic_cast<InventoryHorizontal*>(gv_->inventory_node.get());
    auto* stick = dynamic_cast<JoypadController*>(gv_->JoypadController.get());
    auto* buttons = dynamic_cast<JoypadButtons*>(gv_->JoypadButtons.get());
    ASSERT_TRUE(inv && stick && buttons);
    EXPECT_EQ(gv_->dragDetector.get()->get_parent(), scene->get_node("World/Position2D"));

    gv_->CONTROLLER_JOY = true;
    gv_->prepareUIfor_GameStart();
    gv_->GAME_PAUSE = false;
    auto* bar = dynamic_cast<Counter_Toolbar*>(gv_->counter_Toolbar.get());
    for (Node* n : std::initializer_list<Node*>{bar, inv, stick, buttons})
        EXPECT_TRUE(n->get("visible").to_bool()) << n->get_name();
    frames();

    // The toolbar's slot and the inventory's slot answer a click.
    auto& slotClicks = record(bar, "_on_Click");
    click(centre(bar->getSlot(2)));
    ASSERT_EQ(slotClicks.size(), 1u);
    auto* item = new mx::Node2D();
    item->set_name("Torch");
    scene->get_node("World/Objects")->add_child(item);
    inv->add(item);
    frames();
    auto& picked = record(inv, "_on_click");
    click(centre(inv->get_node("HBoxContainer")->get_child(0)));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(inv->current_selected_obj.get(), item);

    // A held drag on the stick pushes the knob right and raises "ui_right".
    Vector2 knob = centre(stick->get_node("Back/Stick"));
    press(knob);
    wait_ms(350);
    move(knob + Vector2(12, 0));
    frames();
    EXPECT_TRUE(stick->ui_right);
    EXPECT_TRUE(mx::Input::get_singleton()->is_action_pressed("ui_right"));
    release(knob + Vector2(12, 0));
    frames();
    EXPECT_FALSE(mx::Input::get_singleton()->is_action_pressed("ui_right"));

    // The pointer-input node's drag detector drags anywhere on the world.
    auto* drag = dynamic_cast<DragDetector*>(gv_->dragDetector.get());
    press(Vector2(500, 300));
    wait_ms(350);
    move(Vector2(520, 310));
    EXPECT_TRUE(drag->isDragging);
    release(Vector2(520, 310));
    EXPECT_TRUE(drag->isDraggingJustFinished);
}

// In the game mode the toolbar and the joypad are drawn where the template puts them.
TEST_F(SceneTemplateInput, GameModePicture) {
    start();
    gv_->CONTROLLER_JOY = true;
    gv_->prepareUIfor_GameStart();
    frames();
    renderer_ = mx::Renderer::create_headless(1024, 600);
    ASSERT_TRUE(renderer_);
    mx::Viewport::get_singleton()->render(tree_->get_root(), renderer_.get());
    frame_ = renderer_->read_pixels();
    ASSERT_TRUE(frame_);
    EXPECT_GT(count_drawn(rect(gv_->counter_Toolbar.get())), 3000);
    EXPECT_GT(count_drawn(rect(gv_->JoypadController.get())), 5000);
    EXPECT_GT(count_drawn(rect(gv_->JoypadButtons.get())), 5000);
    EXPECT_EQ(count_drawn(rect(gv_->counter_Toolbar2.get())), 0);  // hidden until a title shows it
}

}  // namespace
