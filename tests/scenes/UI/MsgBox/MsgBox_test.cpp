// The message boxes headless: answers and the follow-up question, what closes a box, the
// UI guards, bad texts, and where the text is drawn.
#include "scenes/UI/MsgBox/InputMsgBox.h"
#include "scenes/UI/MsgBox/MsgBox.h"
#include "scenes/UI/MsgBox/MsgBoxTextScrolling.h"

#include "engine/ui/Label.h"
#include "engine/ui/RichTextLabel.h"
#include "tests/scenes/UI/WidgetFixture.h"

namespace ui_test {

// A screen that asks a question and, on Yes, asks a second one from inside its handler.
class AskingScreen : public mx::Node {
    MX_CLASS(AskingScreen, mx::Node)
public:
    std::vector<int> answers;
    void _on_InputMsgBox_YesNo__on_InputSelected(int index) {
        answers.push_back(index);
        global_var* g = get_global_var();
        if (index == g->msgBoxInputYesNo.get()->get("INPUT_YES").to_int() && answers.size() == 1)
            g->alertInputWindow_YesNo("Delete it for good?");
    }
};
MX_REGISTER_CLASS(AskingScreen)
void AskingScreen::_bind(mx::ClassBinder<AskingScreen>& b) {
    b.method("_on_InputMsgBox_YesNo__on_InputSelected", &AskingScreen::_on_InputMsgBox_YesNo__on_InputSelected);
}

namespace {

using mx::Vector2;

class MsgBoxTest : public WidgetTest {};

TEST_F(MsgBoxTest, FollowUpQuestionStaysAndOnlyTheButtonsClose) {
    auto* yesno = load<InputMsgBox>("scenes/UI/MsgBox/InputMsgBox");
    yesno->set_position(Vector2(10, 10));
    auto* screen = add<AskingScreen>(root(), "Screen");
    yesno->connect("_on_InputSelected", screen, "_on_InputMsgBox_YesNo__on_InputSelected");
    gv_->msgBoxInputYesNo = yesno;
    gv_->uxModalMode = true;  // set by some opener: the box leaves it alone
    gv_->alertInputWindow_YesNo("Delete the scenario?");
    EXPECT_TRUE(yesno->is_visible());
    EXPECT_EQ(yesno->getText(), "Delete the scenario?");
    // A click outside does nothing; time passing does nothing.
    click(Vector2(395, 295));
    run_ms(5000);
    EXPECT_TRUE(yesno->is_visible());
    EXPECT_TRUE(screen->answers.empty());

    click(centre(yesno->get_node("Yes")));
    EXPECT_EQ(screen->answers, (std::vector<int>{InputMsgBox::INPUT_YES}));
    EXPECT_TRUE(yesno->is_visible());  // the follow-up question is on screen
    EXPECT_EQ(yesno->getText(), "Delete it for good?");
    click(centre(yesno->get_node("No")));
    EXPECT_EQ(screen->answers, (std::vector<int>{InputMsgBox::INPUT_YES, InputMsgBox::INPUT_NO}));
    EXPECT_FALSE(yesno->is_visible());
    EXPECT_EQ(yesno->getText(), "Delete it for good?");  // hiding keeps the text
    EXPECT_TRUE(gv_->uxModalMode);
}

TEST_F(MsgBoxTest, MessageBoxShowsTheLastAlertAndScrollingBoxClearsGuards) {
    auto* box = load<MsgBox>("scenes/UI/MsgBox/MsgBox");
    gv_->msgBox = box;
    gv_->alertWindow("first");
    gv_->alertWindow("second");
    EXPECT_EQ(box->getText(), "second");
    EXPECT_EQ(box->node_label.to_object(), box->get_node("Label"));
    EXPECT_EQ(box->node_smallimage.to_object(), box->get_node("TextureRect"));
    click(centre(box->get_node("Close_Button")));
    EXPECT_FALSE(box->is_visible());

    auto* scroll = load<MsgBoxTextScrolling>("scenes/UI/MsgBox/MsgBoxTextScrolling");
    scroll->setLabel("Last games");
    scroll->setLabel(mx::Variant());  // none leaves the title
    EXPECT_EQ(scroll->getLabel(), "Last games");
    EXPECT_EQ(scroll->get("label").to_string(), "Last games");
    mx::String text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    scroll->setText(text);
    auto* body = scroll->get_node_as<mx::RichTextLabel>("RichTextLabel");
    body->set_scroll_row(50);
    scroll->setText(text);
    EXPECT_EQ(body->get_scroll_row(), 0);
    scroll->call("show");
    EXPECT_TRUE(scroll->is_visible());
    int exits = 0;
    scroll->connect_fn("_on_MsgBoxTextScrolling_Exit_Button", nullptr, [&](const mx::Array&) { ++exits; });
    gv_->uxModalMode = true;
    gv_->uxDisableZoom = true;
    click(centre(scroll->get_node("Exit")));
    EXPECT_FALSE(scroll->is_visible());
    EXPECT_FALSE(gv_->uxModalMode);
    EXPECT_FALSE(gv_->uxDisableZoom);
    EXPECT_EQ(exits, 1);
}

TEST_F(MsgBoxTest, BadTextsAndThePicture) {
    auto* box = load<MsgBox>("scenes/UI/MsgBox/MsgBox");
    box->set_position(Vector2(10, 60));
    box->show();
    // Invalid UTF-8 becomes replacement characters.
    box->setText(mx::String("caf\xC3") + "\xFF" + "e");
    EXPECT_EQ(box->getText(), "caf\xEF\xBF\xBD\xEF\xBF\xBD" "e");
    box->setText(mx::String(100000, 'w'));
    render();
    box->setText("");
    render();
    EXPECT_EQ(box->getText(), "");
    auto* scroll = load<MsgBoxTextScrolling>("scenes/UI/MsgBox/MsgBoxTextScrolling");
    scroll->setText(mx::String(100000, 'x') + "\n\xC0\x80");
    EXPECT_NE(scroll->getText().find("\xEF\xBF\xBD"), mx::String::npos);
    root()->remove_child(scroll);
    scroll->free();

    box->setText("Hello there");
    render();
    auto* label = box->get_node_as<mx::Control>("Label");
    mx::Rect2 lr = label->get_global_rect();
    mx::Color panel(0.12, 0.14, 0.22);
    // The panel fills the box; the text is drawn in the label's area, at its top left.
    EXPECT_GT(count_near(mx::Rect2(box->get_global_rect().position + Vector2(70, 130), Vector2(60, 20)), panel),
              1000);
    int ink = 0;
    for (int y = int(lr.position.y); y < int(lr.position.y) + 24; ++y)
        for (int x = int(lr.position.x); x < int(lr.position.x) + 120; ++x) {
            mx::Color p = px(x, y);
            if (p.r > 0.5 && p.g > 0.5) ++ink;
        }
    EXPECT_GT(ink, 20);
    // Nothing is drawn outside the box (the rest of the screen stays the clear colour).
    EXPECT_EQ(count_drawn(mx::Rect2(0, 0, 400, 58)), 0);
    EXPECT_EQ(count_drawn(mx::Rect2(0, 232, 400, 68)), 0);
    box->hide();
    render();
    EXPECT_EQ(count_drawn(mx::Rect2(0, 0, 400, 300)), 0);
}

}  // namespace
}  // namespace ui_test
