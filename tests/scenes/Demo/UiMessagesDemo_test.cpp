// The UI kit's demo scene in a headless tree, answering the mouse, the keyboard and touch:
// the question with its follow-up, the scrolling box's guards, the greeting on Enter, the
// you-win panel, and the date-time label's pause.
#include "scenes/Demo/UiMessagesDemo.h"

#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "scenes/UI/MsgBox/InputMsgBox.h"
#include "tests/scenes/UI/WidgetFixture.h"

namespace ui_test {
namespace {

using mx::Vector2;

class UiDemoTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        mx::Viewport::get_singleton()->set_size(Vector2(1024, 600));
        scene_ = load<mx::Node>("scenes/Demo/UiMessagesDemo");
        ASSERT_TRUE(scene_);
        demo_ = scene_->get_node_as<UiMessagesDemo>("UserInterface/DemoLayer/UiMessagesDemo");
        ASSERT_TRUE(demo_);
        frames(2);
    }
    // A node of the demo, or of the scene (the template's boxes).
    mx::Node* at(const mx::String& path) {
        mx::Node* n = demo_->get_node(path);
        return n ? n : scene_->get_node(path);
    }
    void click(const mx::String& path) { WidgetTest::click(at(path)); }
    void tap(const mx::String& path) { WidgetTest::tap(centre(at(path))); }
    mx::String message() { return gv_->msgBox.get()->call("getText").to_string(); }
    mx::Node* scene_ = nullptr;
    UiMessagesDemo* demo_ = nullptr;
};

TEST_F(UiDemoTest, QuestionFollowUpAndMessagesByMouseAndTouch) {
    EXPECT_TRUE(gv_->msgBox.get()->get("visible").to_bool());
    EXPECT_EQ(message(), UiMessagesDemo::WELCOME);
    EXPECT_FALSE(gv_->GAME_PAUSE);
    click("UserInterface/UserInterfaceCanvasLayer/MsgBox/Close_Button");
    EXPECT_FALSE(gv_->msgBox.get()->get("visible").to_bool());

    auto* question = demo_->get_node_as<InputMsgBox>("Question");
    tap("ButtonQuestion/TextureButton");
    EXPECT_TRUE(question->is_visible());
    EXPECT_EQ(question->getText(), "Save the game?");
    click("Question/Yes");
    EXPECT_TRUE(question->is_visible());  // the follow-up stays on screen
    EXPECT_EQ(question->getText(), "A saved game exists. Overwrite it?");
    tap("Question/Yes");
    EXPECT_FALSE(question->is_visible());
    EXPECT_EQ(message(), "Game saved.");

    click("ButtonMessage/TextureButton");
    EXPECT_EQ(message(), "A message box: its text is replaced by the next message.");
}

TEST_F(UiDemoTest, ScrollingBoxGuardsGreetingPanelAndPause) {
    click("ButtonLongText/TextureButton");
    auto* scroll = demo_->get_node_as<mx::Control>("MsgBoxTextScrolling");
    EXPECT_TRUE(scroll->is_visible());
    EXPECT_TRUE(gv_->uxModalMode);
    EXPECT_TRUE(gv_->uxDisableZoom);
    click("MsgBoxTextScrolling/Exit");
    EXPECT_FALSE(scroll->is_visible());
    EXPECT_FALSE(gv_->uxModalMode);
    EXPECT_FALSE(gv_->uxDisableZoom);

    // Enter in the name line greets.
    click("InputBox/LineEdit");
    mx::Input::get_singleton()->parse_input_event(mx::InputEventKey::make(mx::KEY_ENTER, true));
    mx::Input::get_singleton()->parse_input_event(mx::InputEventKey::make(mx::KEY_ENTER, false));
    frames(1);
    EXPECT_EQ(message(), "Hello, Marcus!");

    click("ButtonGameOver/TextureButton");
    EXPECT_TRUE(gv_->screenYouWin.get()->get("visible").to_bool());
    EXPECT_TRUE(gv_->uxModalMode);
    click("UserInterface/UserInterfaceCanvasLayer/YouWin/Exit");
    EXPECT_FALSE(gv_->uxModalMode);

    // A press on the date pauses the game: its clock stops.
    run_ms(1000);
    int64_t t = demo_->gameTimeMs;
    EXPECT_GT(t, 0);
    Vector2 p = centre(at("LabelDateTime"));
    mx::Input::get_singleton()->press_mouse_button(mx::BUTTON_LEFT, p);
    frames(1);
    mx::Input::get_singleton()->release_mouse_button(mx::BUTTON_LEFT, p);
    EXPECT_TRUE(gv_->GAME_PAUSE);
    t = demo_->gameTimeMs;
    run_ms(1000);
    EXPECT_EQ(demo_->gameTimeMs, t);
}

}  // namespace
}  // namespace ui_test
