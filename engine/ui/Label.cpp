// Labels: text laid out in lines, aligned and optionally wrapped.
#include "engine/ui/Label.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/render/Font.h"

namespace mx {

// Splits a label's text into lines, measures them and draws them aligned. Setters that affect
// lines or size go through text_changed(), which marks the line cache stale; those that affect
// only placement or how many characters show just ask for a redraw. Measuring, counting and
// drawing all read lines(), which rebuilds the cache on demand, so its fields change inside const
// methods. lines() in turn depends on get_label_font() for wrapping and, with autowrap, on the
// control's current width.
MX_REGISTER_CLASS(Label)

void Label::_bind(ClassBinder<Label>& b) {
    b.property("text", &Label::get_text, &Label::set_text);
    b.property("align", &Label::get_align, &Label::set_align);
    b.property("valign", &Label::get_valign, &Label::set_valign);
    b.property("autowrap", &Label::has_autowrap, &Label::set_autowrap);
    b.property("clip_text", &Label::is_clipping_text, &Label::set_clip_text);
    b.property("uppercase", &Label::is_uppercase, &Label::set_uppercase);
    b.property("font_size", &Label::get_font_size, &Label::set_font_size);
    b.property("visible_characters", &Label::get_visible_characters, &Label::set_visible_characters);
    b.property("percent_visible", &Label::get_percent_visible, &Label::set_percent_visible);
    b.property("lines_skipped", &Label::get_lines_skipped, &Label::set_lines_skipped);
    b.property("max_lines_visible", &Label::get_max_lines_visible, &Label::set_max_lines_visible);
    b.method("get_text", &Label::get_text);
    b.method("set_text", &Label::set_text);
    b.method("get_line_count", &Label::get_line_count);
    b.method("get_visible_line_count", &Label::get_visible_line_count);
    b.method("get_line_height", &Label::get_line_height);
    b.method("get_total_character_count", &Label::get_total_character_count);
    b.method("set_font_color", &Label::set_font_color);
    b.method("get_font_color", &Label::get_font_color);
}

Label::Label() { set_mouse_filter(MOUSE_FILTER_IGNORE); }
Label::Label(const String& text) : Label() { set_text(text); }

namespace {

String upper(const String& s) {
    String out = s;
    // toupper() is undefined for negative values, hence the cast. Working byte by byte keeps the
    // string's length.
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Counts UTF-8 lead bytes by skipping continuation bytes (10xxxxxx), and leaves out newlines.
// "é\n" is three bytes but counts as 1.
int count_chars(const String& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80 && c != '\n') ++n;
    return n;
}

// The first `n` characters of `s` (UTF-8).
String first_chars(const String& s, int n) {
    size_t i = 0;
    while (i < s.size() && n > 0) {
        Font::next_codepoint(s, i);
        --n;
    }
    return s.substr(0, i);
}

}  // namespace

void Label::text_changed() {
    // Set before the calls below, so that a measurement they lead to rebuilds the lines instead of
    // reading old ones.
    lines_dirty_ = true;
    update();
    minimum_size_changed();
}

void Label::set_text(const String& text) {
    if (text == text_) return;
    text_ = text;
    text_changed();
}

void Label::set_align(int a) {
    align_ = std::clamp(a, 0, 3);
    update();
}

void Label::set_valign(int a) {
    valign_ = std::clamp(a, 0, 3);
    update();
}

void Label::set_autowrap(bool on) {
    if (on == autowrap_) return;
    autowrap_ = on;
    text_changed();
}

void Label::set_clip_text(bool on) {
    clip_text_ = on;
    text_changed();
}

void Label::set_uppercase(bool on) {
    uppercase_ = on;
    text_changed();
}

void Label::set_font_size(int size) {
    font_size_ = std::max(0, size);
    // get_label_font() compares only the font path of the cached font, not its size, so without
    // this reset the old size would stay in use.
    sized_font_.reset();
    text_changed();
}

void Label::set_visible_characters(int n) {
    // Any negative value is stored as -1, meaning no limit. The minimum size ignores this count,
    // so text can be revealed gradually without moving the layout.
    visible_chars_ = n < 0 ? -1 : n;
    update();
}

real_t Label::get_percent_visible() const {
    int total = get_total_character_count();
    // No limit counts as fully visible, and so does empty text, which would otherwise divide by
    // zero.
    if (visible_chars_ < 0 || total == 0) return 1.0;
    return std::min<real_t>(1.0, real_t(visible_chars_) / total);
}

void Label::set_percent_visible(real_t p) {
    // The fraction is stored as a whole count, rounded down: 0.5 of 9 characters gives 4, which
    // reads back as about 0.44. A later change of text keeps the count, not the fraction.
    if (p >= 1) set_visible_characters(-1);
    else set_visible_characters(int(std::max<real_t>(0, p) * get_total_character_count()));
}

void Label::set_lines_skipped(int n) {
    lines_skipped_ = std::max(0, n);
    text_changed();
}

void Label::set_max_lines_visible(int n) {
    max_lines_ = n < 0 ? -1 : n;
    text_changed();
}

Ref<Font> Label::get_label_font() const {
    Ref<Font> f = get_font("font");
    if (!f || font_size_ <= 0 || f->get_size() == font_size_) return f;
    if (!sized_font_ || sized_font_->get_font_path() != f->get_font_path())
        sized_font_ = f->with_size(font_size_);
    return sized_font_;
}

const std::vector<String>& Label::lines() const {
    // Without autowrap the width is taken as 0, so resizing doesn't invalidate the cache.
    real_t width = autowrap_ ? get_size().x : 0;
    if (!lines_dirty_ && width == wrapped_width_) return lines_;
    lines_dirty_ = false;
    wrapped_width_ = width;
    lines_.clear();
    String t = uppercase_ ? upper(text_) : text_;
    Ref<Font> f = get_label_font();
    if (autowrap_ && f && width > 0) {
        lines_ = f->wrap_lines(t, width);
    } else {
        size_t start = 0;
        while (true) {
            size_t nl = t.find('\n', start);
            lines_.push_back(t.substr(start, nl == String::npos ? String::npos : nl - start));
            if (nl == String::npos) break;
            start = nl + 1;
        }
    }
    // The split above yields one empty string for empty text; dropping it makes the line count 0
    // and the minimum height 0.
    if (t.empty()) lines_.clear();
    return lines_;
}

std::vector<String> Label::get_lines() const { return lines(); }
int Label::get_line_count() const { return int(lines().size()); }

int Label::get_line_height() const {
    Ref<Font> f = get_label_font();
    return f ? int(std::ceil(f->get_height())) : 0;
}

int Label::get_visible_line_count() const {
    int n = std::max(0, get_line_count() - lines_skipped_);
    if (max_lines_ >= 0) n = std::min(n, max_lines_);
    int h = get_line_height(), sp = get_constant("line_spacing");
    if (h > 0 && !(valign_ == VALIGN_FILL)) {
        // n lines need n * h + (n - 1) * sp, so one extra sp is added before dividing. With h 20,
        // sp 4 and a height of 70, 74 / 24 gives 3 lines, which take 68.
        int fit = int((get_size().y + sp) / (h + sp));
        if (clip_text_ || autowrap_) n = std::min(n, std::max(fit, 0));
    }
    return n;
}

int Label::get_total_character_count() const { return count_chars(text_); }

Vector2 Label::_get_minimum_size() const {
    Ref<Font> f = get_label_font();
    if (!f) return Vector2();
    int count = std::max(0, get_line_count() - lines_skipped_);
    if (max_lines_ >= 0) count = std::min(count, max_lines_);
    real_t h = f->get_height(), sp = get_constant("line_spacing");
    real_t height = count > 0 ? count * h + (count - 1) * sp : 0;
    // A wrapped label asks for almost no width, since its lines adapt to whatever it gets; only
    // the height follows from the wrapped lines.
    if (autowrap_) return Vector2(1, clip_text_ ? 1 : height);
    if (clip_text_) return Vector2(1, height);
    real_t w = 0;
    for (const String& l : lines()) w = std::max(w, f->get_string_size(l).x);
    return Vector2(std::ceil(w), std::ceil(height));
}

void Label::_notification(int what) {
    Control::_notification(what);
    // Wrapped text follows the width: the height it needs may change with it.
    if (what == NOTIFICATION_RESIZED && autowrap_) {
        // Must be read before lines(), which may rebuild this same vector for the new width.
        size_t before = lines_.size();
        if (lines().size() != before) minimum_size_changed();
    }
}

void Label::_draw() {
    Ref<Font> f = get_label_font();
    if (!f) return;
    const std::vector<String>& ls = lines();
    int first = std::min<int>(lines_skipped_, int(ls.size()));
    int count = get_visible_line_count();
    if (!(clip_text_ || autowrap_)) count = std::min<int>(count, int(ls.size()) - first);
    if (count <= 0) return;
    real_t h = f->get_height(), sp = get_constant("line_spacing");
    real_t total = count * h + (count - 1) * sp;
    Vector2 size = get_size();
    real_t y = 0;
    if (valign_ == VALIGN_CENTER) y = std::floor((size.y - total) / 2);
    else if (valign_ == VALIGN_BOTTOM) y = size.y - total;
    else if (valign_ == VALIGN_FILL && count > 1) sp = (size.y - count * h) / (count - 1);
    Color color = get_color("font_color");
    Color shadow = get_color("font_color_shadow");
    // Negative means unlimited, so the subtractions below stop at 0; going under would reveal all
    // the remaining text.
    int budget = visible_chars_;
    // Characters of the skipped lines count against visible_characters too.
    for (int i = 0; i < first && budget >= 0; ++i) budget = std::max(0, budget - count_chars(ls[size_t(i)]));
    for (int i = 0; i < count; ++i) {
        String line = ls[size_t(first + i)];
        if (budget >= 0) {
            int n = count_chars(line);
            // With a budget of 7 and lines of 5 and 4 characters, the first is drawn whole, the
            // second shows 2, and later lines come out empty.
            if (budget < n) line = first_chars(line, budget);
            budget = std::max(0, budget - n);
        }
        // Measured on the full line, not the shortened one, so centered or right-aligned text
        // doesn't shift as more characters appear.
        real_t w = f->get_string_size(ls[size_t(first + i)]).x;
        real_t x = 0;
        if (align_ == ALIGN_CENTER) x = std::floor((size.x - w) / 2);
        else if (align_ == ALIGN_RIGHT) x = size.x - w;
        // A line wider than the control would get a negative x; starting at 0 keeps its beginning
        // visible and cuts the end.
        if (clip_text_) x = std::max<real_t>(0, x);
        Vector2 pos(x, y + f->get_ascent());
        int clip = clip_text_ ? int(size.x - x) : -1;
        // Drawn before the text so that the text covers it; a fully transparent shadow color skips
        // it.
        if (shadow.a > 0) draw_string(f, pos + Vector2(1, 1), line, shadow, clip);
        draw_string(f, pos, line, color, clip);
        y += h + sp;
    }
}

}  // namespace mx
