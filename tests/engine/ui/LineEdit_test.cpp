// Line and text edits driven by injected clicks and typing: focus, caret moves, editing
// keys, Enter, limits, read-only fields and multi-line text.
#include "engine/ui/LineEdit.h"

#include "engine/ui/TextEdit.h"
#include "tests/support/UiInput.h"

namespace mx {
namespace {

class LineEditTestKeyProbe : public Node {
    MX_CLASS(LineEditTestKeyProbe, Node)
public:
    int presses = 0;
    void on_unhandled(const InputEventRef& e) {
        if (e->is_pressed()) ++presses;
    }
};
MX_REGISTER_CLASS(LineEditTestKeyProbe)
void LineEditTestKeyProbe::_bind(ClassBinder<LineEditTestKeyProbe>& b) {
    b.unhandled_input(&LineEditTestKeyProbe::on_unhandled);
}

class LineEditTest : public test::UiInputTest {};

TEST_F(LineEditTest, TypingStaysInTheField) {
    // Letter keys typed into a focused field do not reach the scene's unhandled input.
    auto* probe = new LineEditTestKeyProbe();
    tree.get_root()->add_child(probe);
    auto* line = add<LineEdit>(Rect2(10, 10, 200, 30));
    auto* area = add<TextEdit>(Rect2(10, 50, 200, 100));
    for (Control* field : {static_cast<Control*>(line), static_cast<Control*>(area)}) {
        field->grab_focus();
        probe->presses = 0;
        key(KEY_F);
        type("f");
        key(KEY_F, false, true);  // Control+F is a shortcut, not typing
        EXPECT_EQ(probe->presses, 1) << field->get_class();
        field->release_focus();
        key(KEY_F);
        EXPECT_EQ(probe->presses, 2) << field->get_class();
    }
    EXPECT_EQ(line->get_text(), "f");
    EXPECT_EQ(area->get_text(), "f");
}

TEST_F(LineEditTest, TypingEditingAndEnter) {
    auto* edit = add<LineEdit>(Rect2(10, 10, 200, 30));
    auto& changed = record(edit, "text_changed");
    auto& entered = record(edit, "text_entered");

    type("abc");  // no focus yet: the keys go nowhere
    EXPECT_EQ(edit->get_text(), "");
    click(Vector2(100, 25));
    EXPECT_TRUE(edit->has_focus());
    type("Héllo");
    EXPECT_EQ(edit->get_text(), "Héllo");
    EXPECT_EQ(edit->get_cursor_position(), 5);  // characters, not bytes
    EXPECT_EQ(changed.size(), 5u);
    EXPECT_EQ(changed.back(), "[Héllo]");

    key(KEY_BACKSPACE);
    key(KEY_LEFT);
    key(KEY_LEFT);
    type("y");  // between the second and third character of "Héll"
    EXPECT_EQ(edit->get_text(), "Héyll");
    EXPECT_EQ(edit->get_cursor_position(), 3);
    key(KEY_HOME);
    key(KEY_DELETE);
    EXPECT_EQ(edit->get_text(), "éyll");
    key(KEY_END, true);  // Shift+End selects to the end
    EXPECT_EQ(edit->get_selected_text(), "éyll");
    type("ok");  // typing replaces the selection
    EXPECT_EQ(edit->get_text(), "ok");

    key(KEY_ENTER);
    EXPECT_EQ(entered, std::vector<String>{"[ok]"});

    // Code changes emit nothing; Control+A then Backspace clears by typing.
    size_t n = changed.size();
    edit->set_text("from code");
    EXPECT_EQ(changed.size(), n);
    EXPECT_EQ(edit->get_cursor_position(), 9);
    key(KEY_A, false, true);
    key(KEY_BACKSPACE);
    EXPECT_EQ(edit->get_text(), "");
    EXPECT_EQ(changed.back(), "[]");

    // A click places the caret: at the far left of the text it goes to 0.
    edit->set_text("wide text");
    click(Vector2(12, 25));
    EXPECT_EQ(edit->get_cursor_position(), 0);
}

TEST_F(LineEditTest, LimitsAndReadOnly) {
    auto* edit = add<LineEdit>(Rect2(10, 10, 200, 30));
    auto& rejected = record(edit, "text_change_rejected");
    edit->set_max_length(3);
    edit->grab_focus();
    type("abcd");
    EXPECT_EQ(edit->get_text(), "abc");
    EXPECT_EQ(rejected.size(), 1u);
    edit->set_text("toolong");
    EXPECT_EQ(edit->get_text(), "too");

    auto& changed = record(edit, "text_changed");
    edit->set_editable(false);
    type("x");
    key(KEY_BACKSPACE);
    EXPECT_EQ(edit->get_text(), "too");
    EXPECT_TRUE(changed.empty());
    // Enter still reports, and the caret still moves.
    auto& entered = record(edit, "text_entered");
    key(KEY_HOME);
    EXPECT_EQ(edit->get_cursor_position(), 0);
    key(KEY_ENTER);
    EXPECT_EQ(entered.size(), 1u);

    // Properties by name, as scene files set them; a secret shows no text but keeps it.
    EXPECT_TRUE(edit->set("secret", true));
    EXPECT_TRUE(edit->set("placeholder_text", String("Password")));
    EXPECT_EQ(edit->get("text").to_string(), "too");
    edit->set_secret_character("ab");  // refused: one character
    EXPECT_EQ(edit->get_secret_character(), "*");
}

TEST_F(LineEditTest, TextEditLinesAndReadOnly) {
    auto* edit = add<TextEdit>(Rect2(10, 10, 300, 200));
    auto& changed = record(edit, "text_changed");
    click(Vector2(50, 50));
    type("one");
    key(KEY_ENTER);
    type("two");
    EXPECT_EQ(edit->get_text(), "one\ntwo");
    EXPECT_EQ(edit->get_line_count(), 2);
    EXPECT_EQ(edit->cursor_get_line(), 1);
    EXPECT_EQ(edit->cursor_get_column(), 3);
    EXPECT_EQ(changed.size(), 7u);

    key(KEY_HOME);
    key(KEY_BACKSPACE);  // joins the lines
    EXPECT_EQ(edit->get_text(), "onetwo");
    EXPECT_EQ(edit->cursor_get_column(), 3);
    key(KEY_LEFT, true);
    key(KEY_LEFT, true);
    EXPECT_EQ(edit->get_selection_text(), "ne");

    edit->set_text("a\nb\nc");
    EXPECT_EQ(edit->get_line(2), "c");
    EXPECT_EQ(edit->get_line(5), "");
    edit->set_line(1, "B");
    EXPECT_EQ(edit->get_text(), "a\nB\nc");
    edit->cursor_set_line(2);
    edit->cursor_set_column(9);
    EXPECT_EQ(edit->cursor_get_column(), 1);

    edit->set_readonly(true);
    size_t n = changed.size();
    type("zz");
    key(KEY_ENTER);
    EXPECT_EQ(edit->get_text(), "a\nB\nc");
    EXPECT_EQ(changed.size(), n);
    key(KEY_UP);  // moving is still allowed
    EXPECT_EQ(edit->cursor_get_line(), 1);

    // Many lines scroll with the caret.
    edit->set_readonly(false);
    String many;
    for (int i = 0; i < 50; ++i) many += "line " + std::to_string(i) + "\n";
    edit->set_text(many);
    key(KEY_END, false, true);
    EXPECT_EQ(edit->cursor_get_line(), 50);
    EXPECT_GT(edit->get_v_scroll(), 0);
    EXPECT_LE(edit->cursor_get_line(), edit->get_v_scroll() + edit->get_visible_rows());
}

}  // namespace
}  // namespace mx
