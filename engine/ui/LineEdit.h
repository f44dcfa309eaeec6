// A one-line text field: typing at a caret while it has the focus, a selection, a
// placeholder, secret (password) display and a length limit.
//
// Keys (focused and editable): characters (a key event's unicode) insert at the caret,
// replacing the selection; Backspace and Delete (with Control: a word); Left, Right, Home
// and End move the caret (with Shift they extend the selection); Control+A selects all;
// Enter emits "text_entered" (text). Every change made by typing emits "text_changed"
// (text); set_text() from code emits nothing. A press places the caret; dragging selects.
// Carets and selections count characters, not bytes.
#pragma once

#include <string>

#include "engine/ui/Control.h"

namespace mx {

class LineEdit : public Control {
    MX_CLASS(LineEdit, Control)
public:
    enum Align { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2, ALIGN_FILL = 3 };

    LineEdit();

    String get_text() const;
    void set_text(const String& text);  // cut to max_length; the caret goes to the end
    void clear();
    // Inserts at the caret as typing would (emits "text_changed" when something went in).
    void append_at_cursor(const String& text);
    String get_placeholder() const { return placeholder_; }
    void set_placeholder(const String& text);
    bool is_editable() const { return editable_; }
    void set_editable(bool on);
    bool is_secret() const { return secret_; }
    void set_secret(bool on);
    String get_secret_character() const;
    void set_secret_character(const String& c);
    // 0: no limit. Typing past it stops and emits "text_change_rejected".
    int get_max_length() const { return max_length_; }
    void set_max_length(int n);
    int get_align() const { return align_; }
    void set_align(int a);

    int get_cursor_position() const { return caret_; }
    void set_cursor_position(int pos);  // clamped to 0..length
    int get_text_length() const { return int(text_.size()); }
    void select(int from = 0, int to = -1);  // to -1: the end
    void select_all();
    void deselect();
    bool has_selection() const { return sel_from_ != sel_to_; }
    int get_selection_from() const { return std::min(sel_from_, sel_to_); }
    int get_selection_to() const { return std::max(sel_from_, sel_to_); }
    String get_selected_text() const;
    void delete_char_at_cursor();
    void delete_text(int from, int to);

protected:
    void _draw() override;
    void _gui_input(const InputEventRef& event) override;
    Vector2 _get_minimum_size() const override;

private:
    std::u32string shown() const;  // secret characters or the text
    real_t text_x(int chars) const;  // pen offset of a caret position from the text start
    int caret_at(real_t local_x) const;
    Rect2 inner() const;
    void scroll_to_caret();
    void insert(const std::u32string& s, bool typed);
    void erase_range(int from, int to, bool typed);
    void typed_change();
    void move_caret(int to, bool extend);

    std::u32string text_;
    String placeholder_;
    bool editable_ = true;
    bool secret_ = false;
    char32_t secret_char_ = U'*';
    int max_length_ = 0;
    int align_ = ALIGN_LEFT;
    int caret_ = 0;
    int sel_from_ = 0, sel_to_ = 0;  // anchor and moving end
    real_t scroll_px_ = 0;
    bool dragging_ = false;
};

}  // namespace mx
