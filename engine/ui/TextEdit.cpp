// Text edits: lines, caret and selection, typing and scrolling, and the area's drawing.
#include "engine/ui/TextEdit.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEvents.h"
#include "engine/ui/StyleBox.h"
#include "engine/ui/Utf32.h"

namespace mx {

// Edits text held as a list of UTF-32 lines, with a caret (line_, col_), a selection running from
// anchor_ to the caret, and scroll_line_ as the first line shown. Input in _gui_input() ends in
// move_caret() for navigation, or in erase() and insert_at_caret() followed by typed() for
// changes. Those two leave redrawing and the text_changed signal to their caller. Mouse positions
// and drawing share inner() and line_height(), so a click lands on the row that was painted there.
// The code relies on lines_ holding at least one line, even for empty text.
MX_REGISTER_CLASS(TextEdit)

void TextEdit::_bind(ClassBinder<TextEdit>& b) {
    b.property("text", &TextEdit::get_text, &TextEdit::set_text);
    b.property("readonly", &TextEdit::is_readonly, &TextEdit::set_readonly);
    b.property("scroll_vertical", &TextEdit::get_v_scroll, &TextEdit::set_v_scroll);
    b.method("get_text", &TextEdit::get_text);
    b.method("set_text", &TextEdit::set_text);
    b.method("set_readonly", &TextEdit::set_readonly);
    b.method("is_readonly", &TextEdit::is_readonly);
    b.method("get_line_count", &TextEdit::get_line_count);
    b.method("get_line", &TextEdit::get_line);
    b.method("set_line", &TextEdit::set_line);
    b.method("insert_text_at_cursor", &TextEdit::insert_text_at_cursor);
    b.method("cursor_get_line", &TextEdit::cursor_get_line);
    b.method("cursor_get_column", &TextEdit::cursor_get_column);
    b.method("cursor_set_line", &TextEdit::cursor_set_line);
    b.method("cursor_set_column", &TextEdit::cursor_set_column);
    b.method("select", &TextEdit::select);
    b.method("select_all", &TextEdit::select_all);
    b.method("deselect", &TextEdit::deselect);
    b.method("is_selection_active", &TextEdit::is_selection_active);
    b.method("get_selection_text", &TextEdit::get_selection_text);
    b.method("get_v_scroll", &TextEdit::get_v_scroll);
    b.method("set_v_scroll", &TextEdit::set_v_scroll);
    b.method("get_visible_rows", &TextEdit::get_visible_rows);
    b.method("center_viewport_to_cursor", &TextEdit::center_viewport_to_cursor);
    b.signal("text_changed");
    b.signal("cursor_changed");
}

TextEdit::TextEdit() {
    set_focus_mode(FOCUS_ALL);
    // Clipping matters to _draw(), which paints one row more than fits.
    set_clip_contents(true);
    set_default_cursor_shape(1);
}

String TextEdit::get_text() const {
    String out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        // Breaks go between lines, not after the last, so text survives a round trip through
        // set_text().
        if (i) out.push_back('\n');
        out += u32_to_utf8(lines_[i]);
    }
    return out;
}

void TextEdit::set_text(const String& text) {
    // Starting from one empty line keeps the list from being empty for "" and makes "a\n" two
    // lines. Dropping '\r' turns CRLF into a single break. No text_changed is sent from here.
    lines_.assign(1, std::u32string());
    for (char32_t c : utf8_to_u32(text)) {
        if (c == '\r') continue;
        if (c == '\n') lines_.emplace_back();
        else lines_.back().push_back(c);
    }
    line_ = col_ = 0;
    selecting_ = false;
    scroll_line_ = 0;
    update();
}

void TextEdit::set_readonly(bool on) {
    readonly_ = on;
    update();
}

String TextEdit::get_line(int line) const {
    return line >= 0 && line < int(lines_.size()) ? u32_to_utf8(lines_[size_t(line)]) : String();
}

void TextEdit::set_line(int line, const String& text) {
    if (line < 0 || line >= int(lines_.size())) {
        print_error("TextEdit.set_line(): line " + std::to_string(line) + " out of 0.." +
                    std::to_string(int(lines_.size()) - 1));
        return;
    }
    std::u32string u;
    // Line breaks are dropped so the call replaces exactly one line and the line count holds.
    for (char32_t c : utf8_to_u32(text))
        if (c != '\n' && c != '\r') u.push_back(c);
    lines_[size_t(line)] = u;
    // The caret may not stand past the end of its line: at column 8, a new text of 5 characters
    // moves it to 5.
    if (line_ == line) col_ = std::min(col_, int(u.size()));
    update();
}

void TextEdit::insert_text_at_cursor(const String& text) {
    // Replaces an active selection. The read-only flag isn't tested here but in _gui_input(), so
    // code can still insert into a read-only edit.
    insert_at_caret(utf8_to_u32(text));
    typed();
}

TextEdit::Pos TextEdit::clamp(Pos p) const {
    // The line is settled first because the column limit depends on it. The column may equal the
    // line's length, which is the place after its last character.
    p.line = std::clamp(p.line, 0, int(lines_.size()) - 1);
    p.col = std::clamp(p.col, 0, int(lines_[size_t(p.line)].size()));
    return p;
}

// Keeps the column as far as the new line allows: column 20 on a line of 5 becomes 5. Any
// selection is dropped.
void TextEdit::cursor_set_line(int line) { move_caret(clamp(Pos{line, col_}), false); }
void TextEdit::cursor_set_column(int column) { move_caret(clamp(Pos{line_, column}), false); }

void TextEdit::select(int from_line, int from_column, int to_line, int to_column) {
    // The ends may come in either order; the caret goes to the second one, and later shift moves
    // extend from the first. This neither scrolls nor emits cursor_changed.
    anchor_ = clamp(Pos{from_line, from_column});
    Pos to = clamp(Pos{to_line, to_column});
    line_ = to.line;
    col_ = to.col;
    selecting_ = !(anchor_ == to);
    update();
}

void TextEdit::select_all() {
    int last = int(lines_.size()) - 1;
    select(0, 0, last, int(lines_[size_t(last)].size()));
}

void TextEdit::deselect() {
    selecting_ = false;
    update();
}

// selecting_ can be set while the anchor and caret coincide, as after shift+right then shift+left.
// Nothing is selected then, but the anchor is kept for further extending.
bool TextEdit::is_selection_active() const { return selecting_ && !(anchor_ == Pos{line_, col_}); }

String TextEdit::get_selection_text() const {
    if (!is_selection_active()) return "";
    Pos a = std::min(anchor_, Pos{line_, col_}), b = std::max(anchor_, Pos{line_, col_});
    std::u32string out;
    for (int l = a.line; l <= b.line; ++l) {
        const std::u32string& s = lines_[size_t(l)];
        int from = l == a.line ? a.col : 0, to = l == b.line ? b.col : int(s.size());
        out += s.substr(size_t(from), size_t(to - from));
        if (l != b.line) out.push_back('\n');
    }
    return u32_to_utf8(out);
}

// ---- editing ----------------------------------------------------------------------------------

void TextEdit::typed() {
    // Called once the lines and caret have their final values, so handlers of the signal read the
    // finished edit.
    update();
    emit_signal("text_changed");
}

void TextEdit::erase(Pos a, Pos b) {
    if (b < a) std::swap(a, b);
    if (a == b) return;
    // The tail is copied before the cut because both ends may be on one line: erasing columns 1 to
    // 4 of "abcdef" saves "ef", cuts to "a" and joins "aef". Across lines, the same join removes
    // the breaks, and the lines after a up to and including b go.
    std::u32string tail = lines_[size_t(b.line)].substr(size_t(b.col));
    lines_[size_t(a.line)].resize(size_t(a.col));
    lines_[size_t(a.line)] += tail;
    lines_.erase(lines_.begin() + a.line + 1, lines_.begin() + b.line + 1);
    line_ = a.line;
    col_ = a.col;
    selecting_ = false;
}

void TextEdit::insert_at_caret(const std::u32string& s) {
    // Erasing also moves the caret to the start of the selection, where the new text then goes.
    if (is_selection_active()) erase(anchor_, Pos{line_, col_});
    selecting_ = false;
    for (char32_t c : s) {
        if (c == '\r') continue;
        if (c == '\n') {
            // Splits the line at the caret. Inserting "x\ny" into "abcd" at column 2 gives "abx"
            // and "ycd", with the caret at column 1 of the second line.
            std::u32string tail = lines_[size_t(line_)].substr(size_t(col_));
            lines_[size_t(line_)].resize(size_t(col_));
            lines_.insert(lines_.begin() + line_ + 1, tail);
            ++line_;
            col_ = 0;
        } else if (c >= 32 || c == '\t') {
            lines_[size_t(line_)].insert(size_t(col_), 1, c);
            ++col_;
        }
    }
    keep_caret_visible();
}

void TextEdit::move_caret(Pos to, bool extend) {
    to = clamp(to);
    if (extend && !selecting_) {
        // The anchor is set from the old caret on the first extending move only; later ones keep
        // it, so the selection grows or shrinks from a fixed end. This must come before the caret
        // is changed.
        anchor_ = Pos{line_, col_};
        selecting_ = true;
    } else if (!extend) {
        selecting_ = false;
    }
    bool moved = !(to == Pos{line_, col_});
    line_ = to.line;
    col_ = to.col;
    keep_caret_visible();
    update();
    if (moved) emit_signal("cursor_changed");
}

// ---- scrolling ------------------------------------------------------------------------------

Rect2 TextEdit::inner() const {
    Rect2 r(Vector2(), get_size());
    // The "normal" box sets the text area even while _draw() paints the focus or read-only one, so
    // text doesn't shift when the state changes.
    if (Ref<StyleBox> s = get_stylebox("normal")) return s->content_rect(r);
    return r.grow(-4);
}

real_t TextEdit::line_height() const {
    Ref<Font> font = get_font("font");
    int spacing = has_constant_override("line_spacing") ? get_constant("line_spacing") : 2;
    // Must stay above zero, as get_visible_rows() and pos_at() divide by it. With no font and no
    // override it is 16 + 2 = 18.
    return (font ? font->get_height() : 16) + spacing;
}

// Counts whole rows, and at least one so that paging always has a step: 100 pixels at 18 per line
// give 5.
int TextEdit::get_visible_rows() const { return std::max(1, int(std::floor(inner().size.y / line_height()))); }

void TextEdit::set_v_scroll(int line) {
    int nv = std::clamp(line, 0, std::max(0, int(lines_.size()) - 1));
    if (nv == scroll_line_) return;
    scroll_line_ = nv;
    update();
}

void TextEdit::keep_caret_visible() {
    int rows = get_visible_rows();
    if (line_ < scroll_line_) scroll_line_ = line_;
    else if (line_ >= scroll_line_ + rows) scroll_line_ = line_ - rows + 1;
}

void TextEdit::center_viewport_to_cursor() { set_v_scroll(line_ - get_visible_rows() / 2); }

TextEdit::Pos TextEdit::pos_at(Vector2 p) const {
    Rect2 in = inner();
    // floor() makes a point just above the area row -1 rather than 0, so dragging upward out of
    // the view reaches the previous line and scrolls to it.
    int line = scroll_line_ + int(std::floor((p.y - in.position.y) / line_height()));
    line = std::clamp(line, 0, int(lines_.size()) - 1);
    Ref<Font> font = get_font("font");
    const std::u32string& s = lines_[size_t(line)];
    real_t x = p.x - in.position.x, prev = 0;
    for (int i = 1; font && i <= int(s.size()); ++i) {
        real_t w = font->get_string_size(u32_to_utf8(s.substr(0, size_t(i)))).x;
        // The caret goes to the nearer edge of a character. With prefix widths of 10 and 20, x = 4
        // gives column 0 and x = 6 gives column 1. Without a font the loop is skipped and the
        // line's end is returned.
        if (x < (prev + w) * 0.5) return Pos{line, i - 1};
        prev = w;
    }
    return Pos{line, int(s.size())};
}

// ---- input -------------------------------------------------------------------------------------

void TextEdit::_gui_input(const InputEventRef& event) {
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get())) {
        if (!mb->pressed) {
            if (mb->button_index == BUTTON_LEFT) dragging_ = false;
            return;
        }
        if (mb->button_index == BUTTON_WHEEL_UP || mb->button_index == BUTTON_WHEEL_DOWN) {
            // Three lines per notch, scaled by the factor and never less than one: 0.2 gives
            // int(0.6) = 0, raised to 1. The caret stays where it is.
            int step = std::max(1, int(3 * (mb->factor > 0 ? mb->factor : 1)));
            set_v_scroll(scroll_line_ + (mb->button_index == BUTTON_WHEEL_UP ? -step : step));
            accept_event();
            return;
        }
        if (mb->button_index != BUTTON_LEFT) return;
        accept_event();
        // A plain press clears the selection, so the first drag motion puts the anchor at the
        // pressed position; with shift, the existing anchor is kept.
        move_caret(pos_at(mb->position), mb->shift);
        dragging_ = true;
        return;
    }
    if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(event.get())) {
        // The button mask is checked too, so a motion without the left button held doesn't extend
        // the selection even if dragging_ is still set.
        if (dragging_ && (mm->button_mask & BUTTON_MASK_LEFT)) move_caret(pos_at(mm->position), true);
        return;
    }
    auto* key = dynamic_cast<const InputEventKey*>(event.get());
    if (!key || !key->pressed) return;
    Pos cur{line_, col_};
    int rows = get_visible_rows();
    switch (key->scancode) {
        case KEY_ENTER:
        case KEY_KP_ENTER:
            accept_event();
            if (readonly_) return;
            insert_at_caret(U"\n");
            typed();
            return;
        case KEY_TAB:
            if (readonly_) return;  // lets focus moves through
            accept_event();
            insert_at_caret(U"\t");
            typed();
            return;
        case KEY_BACKSPACE:
            accept_event();
            if (readonly_) return;
            // Without a selection this removes the character before the caret, or at column 0 the
            // line break, by erasing from the end of the previous line. At the very start nothing
            // changes, so it returns without a signal.
            if (is_selection_active()) erase(anchor_, cur);
            else if (col_ > 0) erase(Pos{line_, col_ - 1}, cur);
            else if (line_ > 0) erase(Pos{line_ - 1, int(lines_[size_t(line_ - 1)].size())}, cur);
            else return;
            keep_caret_visible();
            typed();
            return;
        case KEY_DELETE:
            accept_event();
            if (readonly_) return;
            if (is_selection_active()) erase(anchor_, cur);
            else if (col_ < int(lines_[size_t(line_)].size())) erase(cur, Pos{line_, col_ + 1});
            else if (line_ + 1 < int(lines_.size())) erase(cur, Pos{line_ + 1, 0});
            else return;
            typed();
            return;
        case KEY_LEFT:
            accept_event();
            if (col_ > 0) move_caret(Pos{line_, col_ - 1}, key->shift);
            else if (line_ > 0) move_caret(Pos{line_ - 1, int(lines_[size_t(line_ - 1)].size())}, key->shift);
            return;
        case KEY_RIGHT:
            accept_event();
            if (col_ < int(lines_[size_t(line_)].size())) move_caret(Pos{line_, col_ + 1}, key->shift);
            else if (line_ + 1 < int(lines_.size())) move_caret(Pos{line_ + 1, 0}, key->shift);
            return;
        case KEY_UP:
            accept_event();
            // The target may be line -1 or a column past the line's end; move_caret() clamps it.
            // The cut column isn't remembered for the next move.
            move_caret(Pos{line_ - 1, col_}, key->shift);
            return;
        case KEY_DOWN:
            accept_event();
            move_caret(Pos{line_ + 1, col_}, key->shift);
            return;
        case KEY_PAGEUP:
            accept_event();
            move_caret(Pos{line_ - rows, col_}, key->shift);
            return;
        case KEY_PAGEDOWN:
            accept_event();
            move_caret(Pos{line_ + rows, col_}, key->shift);
            return;
        case KEY_HOME:
            accept_event();
            move_caret(key->control ? Pos{0, 0} : Pos{line_, 0}, key->shift);
            return;
        case KEY_END:
            accept_event();
            if (key->control) {
                int last = int(lines_.size()) - 1;
                move_caret(Pos{last, int(lines_[size_t(last)].size())}, key->shift);
            } else {
                move_caret(Pos{line_, int(lines_[size_t(line_)].size())}, key->shift);
            }
            return;
        case KEY_A:
            if (key->control && !key->alt) {
                accept_event();
                select_all();
                return;
            }
            // A plain "a" goes on to the typing code below.
            break;
        default: break;
    }
    KeyTyping typing = key_typing(*key);
    if (typing == KeyTyping::NONE) return;
    // Typing keys are accepted in a read-only edit as well, though nothing is inserted.
    accept_event();
    if (typing == KeyTyping::CHARACTER && !readonly_) {
        insert_at_caret(std::u32string(1, char32_t(key->unicode)));
        typed();
    }
}

// ---- drawing -----------------------------------------------------------------------------------

void TextEdit::_draw() {
    bool focused = has_focus();
    Ref<StyleBox> style = get_stylebox(readonly_ ? "read_only" : (focused ? "focus" : "normal"));
    if (!style) style = get_stylebox("normal");
    draw_edit_frame(*this, style,
                    has_color_override("background_color") ? get_color("background_color") : Color(0.12, 0.12, 0.14, 1),
                    focused);
    Ref<Font> font = get_font("font");
    if (!font) return;
    Rect2 in = inner();
    real_t lh = line_height();
    Color tc = readonly_ ? get_color("font_color_readonly") : get_color("font_color");
    // The read-only colour counts only when overridden; otherwise the normal font colour is used.
    if (readonly_ && !has_color_override("font_color_readonly")) tc = get_color("font_color");
    Color sc = has_color_override("selection_color") ? get_color("selection_color") : Color(0.3, 0.45, 0.7, 1);
    bool sel = is_selection_active();
    Pos a = std::min(anchor_, Pos{line_, col_}), b = std::max(anchor_, Pos{line_, col_});
    auto width_to = [&](const std::u32string& s, int n) {
        return n <= 0 ? 0.0 : font->get_string_size(u32_to_utf8(s.substr(0, size_t(n)))).x;
    };
    // The extra row fills the partly visible space at the bottom.
    int rows = get_visible_rows() + 1;
    for (int i = 0; i < rows && scroll_line_ + i < int(lines_.size()); ++i) {
        int l = scroll_line_ + i;
        const std::u32string& s = lines_[size_t(l)];
        real_t y = in.position.y + i * lh;
        if (sel && l >= a.line && l <= b.line) {
            int from = l == a.line ? a.col : 0, to = l == b.line ? b.col : int(s.size());
            // The 4 extra pixels stand for a selected line break, which also makes empty lines
            // inside a selection visible. The band is painted before the text so that it lies
            // behind it.
            real_t x0 = width_to(s, from), x1 = width_to(s, to) + (l != b.line ? 4 : 0);
            if (x1 > x0) draw_rect(Rect2(in.position.x + x0, y, x1 - x0, lh), sc);
        }
        if (!s.empty())
            draw_string(font, Vector2(in.position.x, y + font->get_ascent()), u32_to_utf8(s), tc, int(in.size.x));
        if (focused && !readonly_ && l == line_)
            draw_rect(Rect2(in.position.x + width_to(s, col_), y, 1, font->get_height()), get_color("cursor_color"));
    }
}

}  // namespace mx
