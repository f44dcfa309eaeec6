// Line edits: the text, the caret and selection, typing, and the field's drawing.
#include "engine/ui/LineEdit.h"

#include <algorithm>
#include <cctype>

#include "engine/input/InputEvents.h"
#include "engine/ui/StyleBox.h"
#include "engine/ui/Utf32.h"

namespace mx {

// Holds one line of text as UTF-32, so that the caret, the selection and the length limit are
// plain indices into text_, and converts to UTF-8 for callers and for the font. Keys and mouse
// events enter through _gui_input, which turns them into insert, erase_range or move_caret; these
// update text, caret and selection together, then scroll and redraw. Typed edits finish in
// typed_change, which emits the signal. caret_at and _draw both work out where the text starts
// from scroll_px_ and the alignment, and the two formulas must stay the same or a click would land
// on the wrong character.
MX_REGISTER_CLASS(LineEdit)

void LineEdit::_bind(ClassBinder<LineEdit>& b) {
    b.property("text", &LineEdit::get_text, &LineEdit::set_text);
    b.property("placeholder_text", &LineEdit::get_placeholder, &LineEdit::set_placeholder);
    b.property("editable", &LineEdit::is_editable, &LineEdit::set_editable);
    b.property("secret", &LineEdit::is_secret, &LineEdit::set_secret);
    b.property("secret_character", &LineEdit::get_secret_character, &LineEdit::set_secret_character);
    b.property("max_length", &LineEdit::get_max_length, &LineEdit::set_max_length);
    b.property("align", &LineEdit::get_align, &LineEdit::set_align);
    b.property("caret_position", &LineEdit::get_cursor_position, &LineEdit::set_cursor_position);
    b.method("get_text", &LineEdit::get_text);
    b.method("set_text", &LineEdit::set_text);
    b.method("clear", &LineEdit::clear);
    b.method("append_at_cursor", &LineEdit::append_at_cursor);
    b.method("set_editable", &LineEdit::set_editable);
    b.method("is_editable", &LineEdit::is_editable);
    b.method("set_secret", &LineEdit::set_secret);
    b.method("is_secret", &LineEdit::is_secret);
    b.method("set_max_length", &LineEdit::set_max_length);
    b.method("get_max_length", &LineEdit::get_max_length);
    b.method("get_cursor_position", &LineEdit::get_cursor_position);
    b.method("set_cursor_position", &LineEdit::set_cursor_position);
    // The defaults repeat those in the header, so a call without arguments selects the whole text.
    b.method("select", &LineEdit::select, {0, -1});
    b.method("select_all", &LineEdit::select_all);
    b.method("deselect", &LineEdit::deselect);
    b.method("get_selected_text", &LineEdit::get_selected_text);
    b.method("delete_char_at_cursor", &LineEdit::delete_char_at_cursor);
    b.method("delete_text", &LineEdit::delete_text);
    b.method("get_placeholder", &LineEdit::get_placeholder);
    b.method("set_placeholder", &LineEdit::set_placeholder);
    b.method("get_secret_character", &LineEdit::get_secret_character);
    b.method("set_secret_character", &LineEdit::set_secret_character);
    b.method("get_align", &LineEdit::get_align);
    b.method("set_align", &LineEdit::set_align);
    b.method("get_text_length", &LineEdit::get_text_length);
    b.method("has_selection", &LineEdit::has_selection);
    b.method("get_selection_from", &LineEdit::get_selection_from);
    b.method("get_selection_to", &LineEdit::get_selection_to);
    b.signal("text_changed", {"new_text"});
    b.signal("text_entered", {"new_text"});
    b.signal("text_change_rejected");
}

LineEdit::LineEdit() {
    set_focus_mode(FOCUS_ALL);
    set_default_cursor_shape(1);  // the I-beam
}

String LineEdit::get_text() const { return u32_to_utf8(text_); }

void LineEdit::set_text(const String& text) {
    text_ = utf8_to_u32(text);
    // The cut counts characters after decoding, so it can't split a multi-byte UTF-8 sequence.
    if (max_length_ > 0 && int(text_.size()) > max_length_) text_.resize(size_t(max_length_));
    caret_ = int(text_.size());
    sel_from_ = sel_to_ = caret_;
    scroll_px_ = 0;
    scroll_to_caret();
    update();
}

void LineEdit::clear() { set_text(""); }

// Passes typed as true, so listeners hear of the change as they do for a key. editable_ is tested
// in _gui_input and not in insert, so this also works on a field the user can't edit.
void LineEdit::append_at_cursor(const String& text) { insert(utf8_to_u32(text), true); }

void LineEdit::set_placeholder(const String& text) {
    placeholder_ = text;
    update();
}

void LineEdit::set_editable(bool on) {
    editable_ = on;
    update();
}

void LineEdit::set_secret(bool on) {
    secret_ = on;
    update();
}

String LineEdit::get_secret_character() const {
    String s;
    append_utf8(s, secret_char_);
    return s;
}

void LineEdit::set_secret_character(const String& c) {
    std::u32string u = utf8_to_u32(c);
    // Exactly one code point is accepted, because shown() repeats it once per character of the
    // text. On an empty or longer string the old character stays.
    if (u.size() != 1) {
        print_error("LineEdit.set_secret_character(): one character expected, got \"" + c + "\"");
        return;
    }
    secret_char_ = u[0];
    update();
}

void LineEdit::set_max_length(int n) {
    max_length_ = std::max(0, n);
    if (max_length_ > 0 && int(text_.size()) > max_length_) {
        text_.resize(size_t(max_length_));
        // The caret is clamped before deselect() copies it into both selection ends; the other way
        // round, the selection would point past the cut text. With ten characters, the caret at 8
        // and a new limit of 5, all three end at 5.
        set_cursor_position(caret_);
        deselect();
    }
    update();
}

void LineEdit::set_align(int a) {
    align_ = std::clamp(a, 0, 3);
    update();
}

// Moves only the caret and leaves the selection as it is; move_caret is the one that keeps both in
// step.
void LineEdit::set_cursor_position(int pos) {
    caret_ = std::clamp(pos, 0, int(text_.size()));
    scroll_to_caret();
    update();
}

// Accepts the ends in either order and stores them sorted: on six characters, select(4, 2) gives
// 2..4. A negative or too large end means the end of the text. The caret doesn't move.
void LineEdit::select(int from, int to) {
    int n = int(text_.size());
    if (to < 0 || to > n) to = n;
    from = std::clamp(from, 0, n);
    if (from > to) std::swap(from, to);
    sel_from_ = from;
    sel_to_ = to;
    update();
}

void LineEdit::select_all() { select(0, -1); }

void LineEdit::deselect() {
    sel_from_ = sel_to_ = caret_;
    update();
}

String LineEdit::get_selected_text() const {
    return u32_to_utf8(text_.substr(size_t(get_selection_from()), size_t(get_selection_to() - get_selection_from())));
}

void LineEdit::delete_char_at_cursor() {
    if (caret_ < int(text_.size())) erase_range(caret_, caret_ + 1, false);
}

// Both ends are clamped here, so a negative one means 0 and not the end as in select():
// delete_text(0, -1) removes nothing.
void LineEdit::delete_text(int from, int to) {
    int n = int(text_.size());
    from = std::clamp(from, 0, n);
    to = std::clamp(to, 0, n);
    if (from > to) std::swap(from, to);
    erase_range(from, to, false);
}

// ---- editing ----------------------------------------------------------------------------------

void LineEdit::typed_change() {
    update();
    emit_signal("text_changed", get_text());
}

// Expects ends already within the text, since std::u32string::erase throws when the start lies
// beyond the end. An empty range returns early, without a redraw or a signal. The caret goes to
// the start of the gap wherever it was before.
void LineEdit::erase_range(int from, int to, bool typed) {
    if (from >= to) return;
    text_.erase(size_t(from), size_t(to - from));
    caret_ = from;
    sel_from_ = sel_to_ = caret_;
    scroll_to_caret();
    if (typed) typed_change();
    else update();
}

void LineEdit::insert(const std::u32string& s_in, bool typed) {
    std::u32string s;
    for (char32_t c : s_in)
        if (c >= 32 && c != 127) s.push_back(c);  // one line: no control characters
    bool had_sel = has_selection();
    // The selection is removed before the limit is checked, so the room it frees counts. With a
    // limit of 5 and "ell" selected in "hello", inserting "abcd" leaves "ho", has room for three,
    // gives "habco" with the caret at 4, and reports a rejection.
    if (had_sel) {
        int a = get_selection_from(), b = get_selection_to();
        text_.erase(size_t(a), size_t(b - a));
        caret_ = a;
        sel_from_ = sel_to_ = caret_;
    }
    bool rejected = false;
    if (max_length_ > 0 && int(text_.size() + s.size()) > max_length_) {
        s.resize(size_t(std::max(0, max_length_ - int(text_.size()))));
        rejected = true;
    }
    text_.insert(size_t(caret_), s);
    caret_ += int(s.size());
    sel_from_ = sel_to_ = caret_;
    scroll_to_caret();
    // A "text_changed" handler may free this field, so its id is taken beforehand and looked up
    // again before the second signal is emitted.
    ObjectID self = get_instance_id();
    // Replacing a selection counts as a change even if nothing was left to insert. When the field
    // is full and nothing was selected, only the rejection is emitted.
    if (typed && (!s.empty() || had_sel)) typed_change();
    else update();
    if (rejected && ObjectDB::get_instance(self)) emit_signal("text_change_rejected");
}

// With extend, sel_from_ is the fixed anchor and sel_to_ follows the caret. From caret 3, two
// steps right give 3..4 and then 3..5, and stepping back to 3 leaves no selection. The clamp lets
// callers pass -1 or one past the end.
void LineEdit::move_caret(int to, bool extend) {
    to = std::clamp(to, 0, int(text_.size()));
    if (extend) {
        if (!has_selection()) sel_from_ = caret_;
        sel_to_ = to;
    } else {
        sel_from_ = sel_to_ = to;
    }
    caret_ = to;
    scroll_to_caret();
    update();
}

// Everything above 127 counts as part of a word. Testing that first also keeps std::isalnum within
// the values it is defined for.
static bool is_word_char(char32_t c) { return c == '_' || c > 127 || std::isalnum(int(c)); }

void LineEdit::_gui_input(const InputEventRef& event) {
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get())) {
        if (mb->button_index != BUTTON_LEFT) return;
        if (!mb->pressed) {
            dragging_ = false;
            return;
        }
        accept_event();
        // The caret goes to the end so that a later Shift movement starts from there. Returning
        // before dragging_ is set keeps small motions after the double click from shrinking the
        // selection.
        if (mb->doubleclick) {
            select_all();
            caret_ = int(text_.size());
            return;
        }
        int at = caret_at(mb->position.x);
        move_caret(at, mb->shift);
        dragging_ = true;
        return;
    }
    if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(event.get())) {
        // The button mask is tested as well as dragging_, so that a release that never arrived
        // here doesn't leave the selection following the pointer.
        if (dragging_ && (mm->button_mask & BUTTON_MASK_LEFT)) move_caret(caret_at(mm->position.x), true);
        return;
    }
    auto* key = dynamic_cast<const InputEventKey*>(event.get());
    if (!key || !key->pressed) return;
    bool word = key->control;
    switch (key->scancode) {
        case KEY_ENTER:
        case KEY_KP_ENTER:
            accept_event();
            emit_signal("text_entered", get_text());
            return;
        case KEY_BACKSPACE:
            accept_event();
            // The key is accepted before this test, so a read-only field still consumes it.
            if (!editable_) return;
            if (has_selection()) erase_range(get_selection_from(), get_selection_to(), true);
            else if (caret_ > 0) {
                int from = caret_ - 1;
                // Steps back over separators, then to the start of the word before them. In "foo
                // bar" followed by two spaces, with the caret at 9, from goes 8, 7, 6 and then
                // down to 4, which leaves "foo ".
                if (word) {
                    while (from > 0 && !is_word_char(text_[size_t(from)])) --from;
                    while (from > 0 && is_word_char(text_[size_t(from - 1)])) --from;
                }
                erase_range(from, caret_, true);
            }
            return;
        case KEY_DELETE:
            accept_event();
            if (!editable_) return;
            if (has_selection()) erase_range(get_selection_from(), get_selection_to(), true);
            else if (caret_ < int(text_.size())) {
                int to = caret_ + 1;
                // Takes the separators after the caret first and then the word behind them: in
                // "foo  bar" with the caret at 3, to goes from 4 to 6 and then to 8, leaving
                // "foo".
                if (word) {
                    int n = int(text_.size());
                    while (to < n && !is_word_char(text_[size_t(to - 1)])) ++to;
                    while (to < n && is_word_char(text_[size_t(to)])) ++to;
                }
                erase_range(caret_, to, true);
            }
            return;
        case KEY_LEFT: {
            accept_event();
            // Without Shift, an arrow first collapses the selection to the edge on its side, not
            // one step beyond the caret.
            if (has_selection() && !key->shift) {
                move_caret(get_selection_from(), false);
                return;
            }
            int to = caret_ - 1;
            if (word) {
                while (to > 0 && !is_word_char(text_[size_t(to)])) --to;
                while (to > 0 && is_word_char(text_[size_t(to - 1)])) --to;
            }
            move_caret(to, key->shift);
            return;
        }
        case KEY_RIGHT: {
            accept_event();
            if (has_selection() && !key->shift) {
                move_caret(get_selection_to(), false);
                return;
            }
            int to = caret_ + 1;
            // Goes past the rest of the word and then the separators, so it stops at the start of
            // the next word: from 0 in "foo bar" it lands on 4. Control with Delete instead stops
            // at the end of a word.
            if (word) {
                int n = int(text_.size());
                while (to < n && is_word_char(text_[size_t(to - 1)])) ++to;
                while (to < n && !is_word_char(text_[size_t(to)])) ++to;
            }
            move_caret(to, key->shift);
            return;
        }
        case KEY_HOME:
            accept_event();
            move_caret(0, key->shift);
            return;
        case KEY_END:
            accept_event();
            move_caret(int(text_.size()), key->shift);
            return;
        case KEY_A:
            // Other presses of this key break out to the typing code below, so the plain letter is
            // still inserted.
            if (key->control && !key->alt) {
                accept_event();
                select_all();
                return;
            }
            break;
        default: break;
    }
    KeyTyping typing = key_typing(*key);
    // Keys that type nothing are left unaccepted. The rest are consumed even when the field can't
    // be edited.
    if (typing == KeyTyping::NONE) return;
    accept_event();
    if (typing == KeyTyping::CHARACTER && editable_) insert(std::u32string(1, char32_t(key->unicode)), true);
}

// ---- geometry and drawing ------------------------------------------------------------------------

std::u32string LineEdit::shown() const { return secret_ ? std::u32string(text_.size(), secret_char_) : text_; }

// The "normal" style is used even with the focus, so the text doesn't shift when a "focus" style
// has other margins. The fallback of 4 pixels a side matches the (8, 8) padding in
// _get_minimum_size.
Rect2 LineEdit::inner() const {
    Rect2 r(Vector2(), get_size());
    if (Ref<StyleBox> s = get_stylebox("normal")) return s->content_rect(r);
    return r.grow(-4);
}

// Measures the prefix of shown(), so a secret field is laid out by the width of its secret
// character. shown() has as many characters as text_, so one index fits both.
real_t LineEdit::text_x(int chars) const {
    Ref<Font> font = get_font("font");
    if (!font || chars <= 0) return 0;
    return font->get_string_size(u32_to_utf8(shown().substr(0, size_t(chars)))).x;
}

// Returns the caret position nearest to local_x by comparing it with the middle of each character.
// With characters 10 wide, x = 12 lies below the middle of the second (15) and gives 1, while 17
// gives 2. Points left of the text give 0, points past it the length.
int LineEdit::caret_at(real_t local_x) const {
    Rect2 in = inner();
    real_t full = text_x(int(text_.size()));
    real_t start = in.position.x - scroll_px_;
    if (align_ == ALIGN_CENTER && full < in.size.x) start = in.position.x + (in.size.x - full) * 0.5;
    if (align_ == ALIGN_RIGHT && full < in.size.x) start = in.end().x - full;
    real_t x = local_x - start;
    int n = int(text_.size());
    real_t prev = 0;
    for (int i = 1; i <= n; ++i) {
        real_t w = text_x(i);
        if (x < (prev + w) * 0.5) return i - 1;
        prev = w;
    }
    return n;
}

void LineEdit::scroll_to_caret() {
    Rect2 in = inner();
    real_t cx = text_x(caret_);
    real_t full = text_x(int(text_.size()));
    if (full <= in.size.x) {
        scroll_px_ = 0;
        return;
    }
    // One pixel is kept free for the caret line. In a field 100 wide with text 250 wide, a caret
    // at 180 sets the scroll to 81 and shows at 99; at the end of the text the scroll is 151, also
    // the upper limit of the clamp below.
    if (cx - scroll_px_ > in.size.x - 1) scroll_px_ = cx - in.size.x + 1;
    if (cx - scroll_px_ < 0) scroll_px_ = cx;
    scroll_px_ = std::clamp<real_t>(scroll_px_, 0, std::max<real_t>(0, full - in.size.x + 1));
}

// Depends on the font and the style but not on the text, so typing never makes the field ask for
// more room.
Vector2 LineEdit::_get_minimum_size() const {
    Ref<Font> font = get_font("font");
    real_t h = font ? font->get_height() : 16;
    Vector2 pad(8, 8);
    if (Ref<StyleBox> s = get_stylebox("normal")) pad = s->get_minimum_size();
    real_t w = font ? font->get_string_size("M").x * 4 : 40;
    return Vector2(w, h) + pad;
}

void LineEdit::_draw() {
    bool focused = has_focus();
    Ref<StyleBox> style = get_stylebox(focused ? "focus" : "normal");
    if (!style && focused) style = get_stylebox("normal");
    draw_edit_frame(*this, style, has_color_override("bg_color") ? get_color("bg_color") : Color(0.12, 0.12, 0.14, 1),
                    focused);
    Ref<Font> font = get_font("font");
    if (!font) return;
    Rect2 in = inner();
    real_t line_h = font->get_height();
    // Centres the line vertically, then adds the ascent to get the baseline. With an inner top of
    // 4, height 24, line height 16 and ascent 12, the baseline is 4 + 4 + 12 = 20.
    real_t base = in.position.y + (in.size.y - line_h) * 0.5 + font->get_ascent();
    std::u32string s = shown();
    real_t full = text_x(int(s.size()));
    real_t start = in.position.x - scroll_px_;
    // ALIGN_FILL has no branch, so it is drawn like ALIGN_LEFT. Text as wide as the field or wider
    // ignores the alignment and follows the scroll.
    if (align_ == ALIGN_CENTER && full < in.size.x) start = in.position.x + (in.size.x - full) * 0.5;
    if (align_ == ALIGN_RIGHT && full < in.size.x) start = in.end().x - full;
    if (s.empty() && !placeholder_.empty()) {
        Color pc = get_color("font_color");
        pc.a *= 0.6;
        // The placeholder starts at the left edge whatever the alignment, in the font colour at
        // 60% of its opacity.
        draw_string(font, Vector2(in.position.x, base), placeholder_, pc, int(in.size.x));
    }
    if (has_selection()) {
        // Both ends are cut to the inner rectangle; a selection scrolled wholly out of view gives
        // b <= a and isn't drawn.
        real_t a = std::max(in.position.x, start + text_x(get_selection_from()));
        real_t b = std::min(in.end().x, start + text_x(get_selection_to()));
        if (b > a) {
            Color sc = has_color_override("selection_color") ? get_color("selection_color") : Color(0.3, 0.45, 0.7, 1);
            draw_rect(Rect2(a, in.position.y + (in.size.y - line_h) * 0.5, b - a, line_h), sc);
        }
    }
    if (!s.empty()) {
        // Characters that start before the left edge are skipped, the rest clipped at the right.
        int first = 0;
        while (first < int(s.size()) && start + text_x(first + 1) <= in.position.x) ++first;
        // first is the first character whose right edge lies past the inner left edge, so x can
        // fall slightly left of it. The width passed below is measured from x to keep the right
        // limit in place.
        real_t x = start + text_x(first);
        Color tc = editable_ ? get_color("font_color") : get_color("font_color_uneditable");
        draw_string(font, Vector2(x, base), u32_to_utf8(s.substr(size_t(first))), tc, int(in.end().x - x));
    }
    if (focused && editable_) {
        real_t cx = start + text_x(caret_);
        // The pixel of tolerance on each side keeps the caret visible when it sits exactly on an
        // edge.
        if (cx >= in.position.x - 1 && cx <= in.end().x + 1)
            draw_rect(Rect2(cx, in.position.y + (in.size.y - line_h) * 0.5, 1, line_h), get_color("cursor_color"));
    }
}

}  // namespace mx
