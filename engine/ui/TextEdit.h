// A multi-line text area: lines of text with a caret (line, column), a selection,
// vertical scrolling by lines, and a read-only switch.
//
// Keys (focused): characters insert at the caret (not when read-only), Enter breaks the
// line, Backspace and Delete join lines at their ends; the arrows, Home, End, Page Up and
// Page Down move the caret (Shift extends the selection; Control+Home/End go to the ends);
// Control+A selects all. Every change by typing emits "text_changed"; every caret move
// "cursor_changed". set_text() from code emits nothing. Columns count characters.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Control.h"

namespace mx {

class TextEdit : public Control {
    MX_CLASS(TextEdit, Control)
public:
    TextEdit();

    String get_text() const;  // lines joined with "\n"
    void set_text(const String& text);  // caret to the start, scroll to the top
    bool is_readonly() const { return readonly_; }
    void set_readonly(bool on);
    int get_line_count() const { return int(lines_.size()); }
    String get_line(int line) const;  // "" out of range
    void set_line(int line, const String& text);
    // Inserts at the caret as typing would, "\n" breaking lines (emits "text_changed").
    void insert_text_at_cursor(const String& text);

    int cursor_get_line() const { return line_; }
    int cursor_get_column() const { return col_; }
    void cursor_set_line(int line);    // clamped; the column is kept where it fits
    void cursor_set_column(int column);

    void select(int from_line, int from_column, int to_line, int to_column);
    void select_all();
    void deselect();
    bool is_selection_active() const;
    String get_selection_text() const;

    // The first line shown, and how many lines fit.
    int get_v_scroll() const { return scroll_line_; }
    void set_v_scroll(int line);
    int get_visible_rows() const;
    void center_viewport_to_cursor();

protected:
    void _draw() override;
    void _gui_input(const InputEventRef& event) override;

private:
    struct Pos {
        int line = 0, col = 0;
        bool operator<(const Pos& o) const { return line != o.line ? line < o.line : col < o.col; }
        bool operator==(const Pos& o) const { return line == o.line && col == o.col; }
    };
    Rect2 inner() const;
    real_t line_height() const;
    Pos pos_at(Vector2 local) const;
    Pos clamp(Pos p) const;
    void move_caret(Pos to, bool extend);
    void erase(Pos from, Pos to);
    void insert_at_caret(const std::u32string& s);
    void typed();
    void keep_caret_visible();

    std::vector<std::u32string> lines_{std::u32string()};
    bool readonly_ = false;
    int line_ = 0, col_ = 0;
    Pos anchor_;
    bool selecting_ = false;
    int scroll_line_ = 0;
    bool dragging_ = false;
};

}  // namespace mx
