// The text boxes headless: the line scroller's cutting, colour lines and roll on the
// virtual clock, pause by click, the rich text box's tween, the editor box, bad texts,
// and where the lines are drawn.
#include "scenes/UI/TextBox/InputTextBox.h"
#include "scenes/UI/TextBox/TextBox.h"
#include "scenes/UI/TextBox/TextBoxPlus.h"

#include <fstream>

#include "engine/ui/Label.h"
#include "engine/ui/RichTextLabel.h"
#include "tests/scenes/UI/WidgetFixture.h"
#include "tests/support/TestEnv.h"

namespace ui_test {
namespace {

using mx::String;
using mx::Vector2;

class TextBoxTest : public WidgetTest {
protected:
    TextBoxPlus* plus(bool autoScroll = true) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/TextBox/TextBoxPlus");
        auto* box = dynamic_cast<TextBoxPlus*>(packed->instance());
        box->scrolling_auto = autoScroll;
        box->set_position(Vector2(20, 30));
        ui_layer()->add_child(box);
        frames(1);  // the box starts after one idle frame
        return box;
    }
    static std::vector<mx::Label*> lines(TextBoxPlus* box) {
        std::vector<mx::Label*> out;
        for (mx::Node* n : box->lineContainer()->get_children())
            if (n->get_name() != "LineModel" && !n->is_queued_for_deletion()) out.push_back(dynamic_cast<mx::Label*>(n));
        return out;
    }
    static double y_of(TextBoxPlus* box) { return dynamic_cast<mx::Control*>(box->lineContainer())->get_position().y; }
};

TEST_F(TextBoxTest, LinesAreCutAndColoured) {
    TextBoxPlus* box = plus();
    EXPECT_EQ(box->lineContainer_default_y, 240);
    ASSERT_EQ(lines(box).size(), 1u);  // no file: an empty text, one empty line
    struct Case { String text; std::vector<String> shown; };
    String s120(120, 'a'), s50(50, 'b');
    std::vector<Case> cases = {
        {s120, {String(50, 'a'), String(50, 'a'), String(20, 'a')}},
        {s50, {s50}},
        {"one\n\nthree", {"one", "", "three"}},
        {"", {""}},
        {"#no-blank-here", {"#no-blank-here"}},
        {"#ff0000 " + String(60, 'r'), {String(42, 'r'), String(18, 'r')}},
        {"x" + String(49, 'y') + "#00ff00 tail", {"x" + String(49, 'y'), "tail"}},
    };
    for (const Case& c : cases) {
        box->setText(c.text);
        std::vector<String> shown;
        for (mx::Label* l : lines(box)) shown.push_back(l->get_text());
        EXPECT_EQ(shown, c.shown) << c.text;
    }
    // The last case: the second piece began with "#", so it is a colour line.
    auto ls = lines(box);
    mx::Color plain = box->get_node_as<mx::Label>("LineContainer/LineModel")->get_font_color();
    EXPECT_EQ(ls[0]->get_font_color(), plain);
    EXPECT_EQ(ls[1]->get_font_color(), mx::Color(0, 1, 0, 1));
    // Slots two line heights apart, empty lines included.
    box->setText("a\n\nc");
    ls = lines(box);
    ASSERT_EQ(ls.size(), 3u);
    EXPECT_EQ(ls[1]->get_position().y, 32);
    EXPECT_EQ(ls[2]->get_position().y, 64);
    EXPECT_EQ(box->lineContainer()->get("rect_size").to_vector2().y, 80);
    // Eight hexadecimal digits carry the alpha first.
    box->setText("#80ff0000 half red");
    EXPECT_EQ(lines(box)[0]->get_font_color(), mx::Color(1, 0, 0, 128 / 255.0));
}

TEST_F(TextBoxTest, BadColoursAndTexts) {
    TextBoxPlus* box = plus();
    mx::Color plain = box->get_node_as<mx::Label>("LineContainer/LineModel")->get_font_color();
    for (String code : {"#GGG", "#", "#12345"}) {
        Capture cap;
        box->setText(code + " shown");
        std::string out = cap.take();
        EXPECT_EQ(count_of(out, "bad colour"), 1) << out;
        ASSERT_EQ(lines(box).size(), 1u);
        EXPECT_EQ(lines(box)[0]->get_font_color(), plain) << code;
        EXPECT_EQ(lines(box)[0]->get_text(), "shown");
    }
    box->setText(String("ok \xE2\x82") + "\n\xFF");
    EXPECT_EQ(lines(box)[0]->get_text(), "ok \xEF\xBF\xBD");
    EXPECT_EQ(lines(box)[1]->get_text(), "\xEF\xBF\xBD");
    box->setText(String(100000, 'z'));
    EXPECT_EQ(lines(box).size(), 2000u);
    run_ms(200);
    render();
    box->setText("");
    frames(1);
    EXPECT_EQ(lines(box).size(), 1u);
}

TEST_F(TextBoxTest, RollsOnTheClockPausesByClickAndRestarts) {
    TextBoxPlus* box = plus();
    box->setText("a\nb");  // 3 slots: height 48
    EXPECT_EQ(y_of(box), 240);
    run_ms(1000);
    EXPECT_NEAR(y_of(box), 200, 1.0);
    // A click inside toggles the pause; a click outside does nothing.
    auto click = [&](Vector2 p) {
        mx::Input::get_singleton()->press_mouse_button(mx::BUTTON_LEFT, p);
        mx::Input::get_singleton()->release_mouse_button(mx::BUTTON_LEFT, p);
        frames(1);
    };
    click(Vector2(100, 100));
    EXPECT_TRUE(box->scrolling_pause);
    double held = y_of(box);
    run_ms(1000);
    EXPECT_EQ(y_of(box), held);
    click(Vector2(395, 5));
    EXPECT_TRUE(box->scrolling_pause);
    gv_->uxModalMode = true;
    click(Vector2(100, 100));
    EXPECT_TRUE(box->scrolling_pause);
    gv_->uxModalMode = false;
    click(Vector2(100, 100));
    EXPECT_FALSE(box->scrolling_pause);
    // Lines hide above the top and below the bottom edge.
    EXPECT_FALSE(lines(box)[0]->is_visible() && y_of(box) > 240 - 16);
    run_ms(7000);  // 199 + 48 pixels at 40 px/s: the roll has begun again
    EXPECT_GT(y_of(box), 0);
    EXPECT_LE(y_of(box), 240);

    // Without automatic rolling the text starts at the top and stays there.
    TextBoxPlus* still = plus(false);
    still->setText("x\ny");
    run_ms(2000);
    EXPECT_EQ(y_of(still), 0);
    EXPECT_TRUE(lines(still)[0]->is_visible());
}

TEST_F(TextBoxTest, LinesAreDrawnInsideTheBox) {
    TextBoxPlus* box = plus(false);
    box->setText("#ff2020 RED LINE HERE\nplain");
    frames(1);
    render();
    mx::Color red(1, 0.125, 0.125);
    EXPECT_GT(count_near(mx::Rect2(28, 30, 200, 16), red, 0.2), 10);
    EXPECT_EQ(count_near(mx::Rect2(28, 46, 200, 100), red, 0.2), 0);
    EXPECT_GT(count_drawn(mx::Rect2(28, 62, 100, 16)), 5);  // "plain", two slots down
    EXPECT_EQ(count_drawn(mx::Rect2(0, 0, 400, 30)), 0);
    EXPECT_EQ(count_drawn(mx::Rect2(0, 0, 20, 300)), 0);
    // Rolling in from the bottom edge: nothing is drawn below the box.
    TextBoxPlus* rolling = plus(true);
    rolling->setText(String("long line of text\n") + String(400, 'q'));
    run_ms(3000);
    render();
    EXPECT_EQ(count_drawn(mx::Rect2(0, 271, 400, 29)), 0);
}

TEST_F(TextBoxTest, RichTextBoxTweenAndEditorBox) {
    String dir = mx::test::make_temp_dir("textbox");
    String file = dir + "/story.txt";
    {
        std::ofstream f(file);
        for (int i = 0; i < 100; ++i) f << "line " << i << "\n";
    }
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/TextBox/TextBox");
    auto* box = dynamic_cast<TextBox*>(packed->instance());
    box->scrolling_auto = true;
    box->textFileImport = file;
    root()->add_child(box);
    auto* body = box->get_node_as<mx::RichTextLabel>("RichTextLabel");
    EXPECT_EQ(body->get_position().y, 24);
    EXPECT_EQ(body->get_size().y, 176);
    EXPECT_EQ(body->get_line_count(), 101);
    EXPECT_EQ(body->get_scroll_row(), 0);
    run_ms(5000);
    int mid = body->get_scroll_row();
    EXPECT_GT(mid, 0);
    // A new, shorter body: the running tween keeps the old line count, then restarts.
    box->setText("short\ntext");
    run_ms(5200);
    EXPECT_EQ(body->get_scroll_row(), body->get_max_scroll_row());
    box->setLabel("Story");
    EXPECT_EQ(box->get("label").to_string(), "Story");
    box->setText(mx::String(100000, 'k'));
    render();

    auto* input = load<InputTextBox>("scenes/UI/TextBox/InputTextBox");
    input->setLabel("Description");
    input->setText("two\nlines");
    input->setText(mx::Variant());
    EXPECT_EQ(input->getLabel(), "Description");
    EXPECT_EQ(input->getText(), "two\nlines");
    input->set("text", String("bad \xFE"));
    EXPECT_EQ(input->getText(), "bad \xEF\xBF\xBD");
}

}  // namespace
}  // namespace ui_test
