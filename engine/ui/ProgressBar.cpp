// Progress bars.
#include "engine/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/ui/StyleBox.h"

namespace mx {

// Draws a ratio as a filled bar, with an optional percentage on top. _draw() layers the bg box,
// then the fg box over get_fill_rect(), then the text, so the order of those steps decides what
// covers what. The fill mode picks the side the fill grows from, and set_fill_mode() keeps it
// within the four modes.
MX_REGISTER_CLASS(ProgressBar)

void ProgressBar::_bind(ClassBinder<ProgressBar>& b) {
    b.property("percent_visible", &ProgressBar::is_percent_visible, &ProgressBar::set_percent_visible);
    b.property("fill_mode", &ProgressBar::get_fill_mode, &ProgressBar::set_fill_mode);
    b.method("is_percent_visible", &ProgressBar::is_percent_visible);
    b.method("set_percent_visible", &ProgressBar::set_percent_visible);
    b.method("get_fill_mode", &ProgressBar::get_fill_mode);
    b.method("set_fill_mode", &ProgressBar::set_fill_mode);
}

ProgressBar::ProgressBar() {
    set_step(0.01);
    set_mouse_filter(MOUSE_FILTER_PASS);
}

void ProgressBar::set_percent_visible(bool on) {
    percent_visible_ = on;
    update();
    minimum_size_changed();
}

void ProgressBar::set_fill_mode(int m) {
    fill_mode_ = std::clamp(m, 0, 3);
    update();
}

Vector2 ProgressBar::_get_minimum_size() const {
    Vector2 m;
    if (Ref<StyleBox> bg = get_stylebox("bg")) m = bg->get_minimum_size();
    // The two boxes overlap, so the larger one counts on each axis rather than their sum.
    if (Ref<StyleBox> fg = get_stylebox("fg")) m = Vector2(std::max(m.x, fg->get_minimum_size().x), std::max(m.y, fg->get_minimum_size().y));
    // The text can only raise the height; its width is not counted.
    if (percent_visible_)
        if (Ref<Font> f = get_font("font")) m.y = std::max(m.y, std::ceil(f->get_height()));
    return m;
}

Rect2 ProgressBar::get_fill_rect() const {
    Vector2 s = get_size();
    double r = get_as_ratio();
    switch (fill_mode_) {
        case FILL_END_TO_BEGIN: {
            real_t w = std::round(s.x * r);
            // Placing the rounded width from the far edge keeps the fill touching it: 200 wide at
            // 0.333 gives w 67 and x 133.
            return Rect2(s.x - w, 0, w, s.y);
        }
        case FILL_TOP_TO_BOTTOM: return Rect2(0, 0, s.x, std::round(s.y * r));
        case FILL_BOTTOM_TO_TOP: {
            real_t h = std::round(s.y * r);
            return Rect2(0, s.y - h, s.x, h);
        }
        default: return Rect2(0, 0, std::round(s.x * r), s.y);
    }
}

void ProgressBar::_draw() {
    Vector2 s = get_size();
    if (Ref<StyleBox> bg = get_stylebox("bg")) bg->draw(this, Rect2(Vector2(), s));
    Rect2 fill = get_fill_rect();
    // A ratio that rounds to no pixels draws no foreground: 100 wide at 0.004 gives 0.
    if (fill.size.x > 0 && fill.size.y > 0)
        if (Ref<StyleBox> fg = get_stylebox("fg")) fg->draw(this, fill);
    if (!percent_visible_) return;
    Ref<Font> f = get_font("font");
    if (!f) return;
    // Rounded to the nearest whole number, so 0.996 already reads 100%.
    String text = std::to_string(int(std::round(get_as_ratio() * 100))) + "%";
    Vector2 ts = f->get_string_size(text);
    // The ascent moves y from the top of the text to its baseline: height 20, font height 16 and
    // ascent 12 give 14.
    Vector2 p(std::floor((s.x - ts.x) / 2), std::floor((s.y - f->get_height()) / 2) + f->get_ascent());
    draw_string(f, p, text, get_color("font_color"));
}

}  // namespace mx
