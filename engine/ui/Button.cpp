// Text buttons, check boxes and check buttons.
#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/StyleBox.h"

namespace mx {

// Measures and paints text buttons, and the check boxes and switches built on them. Setters store
// a value and ask for a redraw; those that alter the measured size also call minimum_size_changed.
// _get_minimum_size and _draw walk the same parts (mark, icon, caption, style box), so a change to
// the spacing in one has to be matched in the other. The toggle classes plug in through
// _mark_width, _draw_mark and _mark_on_left and leave the rest to Button::_draw.
MX_REGISTER_CLASS(Button)
MX_REGISTER_CLASS(CheckBox)
MX_REGISTER_CLASS(CheckButton)

void Button::_bind(ClassBinder<Button>& b) {
    b.property("text", &Button::get_text, &Button::set_text);
    b.property("icon", &Button::get_button_icon, &Button::set_button_icon);
    b.property("flat", &Button::is_flat, &Button::set_flat);
    b.property("clip_text", &Button::get_clip_text, &Button::set_clip_text);
    b.property("align", &Button::get_text_align, &Button::set_text_align);
    b.property("expand_icon", &Button::is_expand_icon, &Button::set_expand_icon);
    b.property("font_size", &Button::get_font_size, &Button::set_font_size);
    b.method("get_text", &Button::get_text);
    b.method("set_text", &Button::set_text);
    b.method("get_button_icon", &Button::get_button_icon);
    b.method("set_button_icon", &Button::set_button_icon);
}

void CheckBox::_bind(ClassBinder<CheckBox>&) {}
void CheckButton::_bind(ClassBinder<CheckButton>&) {}

Button::Button() = default;
Button::Button(const String& text) { set_text(text); }

void Button::set_text(const String& text) {
    // An unchanged caption returns early, which spares a new layout of this control and its
    // parent.
    if (text == text_) return;
    text_ = text;
    update();
    minimum_size_changed();
}

void Button::set_button_icon(const Ref<Texture>& icon) {
    icon_ = icon;
    update();
    minimum_size_changed();
}

void Button::set_flat(bool on) {
    // A redraw is enough: _get_minimum_size counts the normal style box for flat buttons too.
    flat_ = on;
    update();
}

void Button::set_clip_text(bool on) {
    clip_text_ = on;
    update();
    minimum_size_changed();
}

void Button::set_text_align(int a) {
    align_ = std::clamp(a, 0, 2);
    update();
}

void Button::set_expand_icon(bool on) {
    expand_icon_ = on;
    update();
    minimum_size_changed();
}

void Button::set_font_size(int size) {
    font_size_ = std::max(0, size);
    // The cached font was built for the old size, and get_button_font compares just the font path,
    // so it has to be dropped here.
    sized_font_.reset();
    update();
    minimum_size_changed();
}

Ref<Font> Button::get_button_font() const {
    Ref<Font> f = get_font("font");
    // The looked-up font is returned as it is when no size is set or the size already matches.
    // Otherwise one resized font is cached, and rebuilt when the font path changes.
    if (!f || font_size_ <= 0 || f->get_size() == font_size_) return f;
    if (!sized_font_ || sized_font_->get_font_path() != f->get_font_path()) sized_font_ = f->with_size(font_size_);
    return sized_font_;
}

Ref<StyleBox> Button::current_style() const {
    switch (get_draw_mode()) {
        case DRAW_DISABLED: return get_stylebox("disabled");
        case DRAW_PRESSED:
        // There is no built-in "hover_pressed" style, so it is used only when an override exists
        // and the pointer is over the button.
        case DRAW_HOVER_PRESSED: return get_stylebox(has_stylebox_override("hover_pressed") && is_hovered()
                                                         ? "hover_pressed"
                                                         : "pressed");
        case DRAW_HOVER: return get_stylebox("hover");
        default: return get_stylebox("normal");
    }
}

Color Button::current_font_color() const {
    switch (get_draw_mode()) {
        case DRAW_DISABLED: return get_color("font_color_disabled");
        case DRAW_PRESSED:
        case DRAW_HOVER_PRESSED: return get_color("font_color_pressed");
        case DRAW_HOVER: return get_color("font_color_hover");
        default: return get_color("font_color");
    }
}

Vector2 Button::_get_minimum_size() const {
    Vector2 m;
    Ref<Font> f = get_button_font();
    // With clip_text the caption adds no width, so the button may become narrower than its text;
    // the line height still counts.
    if (f && !clip_text_) m.x = std::ceil(f->get_string_size(text_).x);
    if (f) m.y = std::ceil(f->get_height());
    int sep = get_constant("hseparation");
    if (icon_ && !expand_icon_) {
        Vector2 is = icon_->get_size();
        m.x += is.x + (text_.empty() ? 0 : sep);
        m.y = std::max(m.y, is.y);
    }
    // A 40 pixel caption with a 14 pixel mark and a separation of 4 comes to 58 before the style
    // box is added. Without a caption the gap is left out.
    if (real_t mark = _mark_width(); mark > 0) m.x += mark + (text_.empty() ? 0 : sep);
    if (Ref<StyleBox> s = get_stylebox("normal")) m += s->get_minimum_size();
    return m;
}

void Button::_draw() {
    Vector2 size = get_size();
    Ref<StyleBox> style = current_style();
    if (!flat_ && style) style->draw(this, Rect2(Vector2(), size));
    if (has_focus())
        if (Ref<StyleBox> fs = get_stylebox("focus")) fs->draw(this, Rect2(Vector2(), size));
    Ref<StyleBox> normal = get_stylebox("normal");
    // The content area comes from the normal style whatever the current look, so the caption does
    // not shift between hover and pressed.
    Rect2 content = normal ? normal->content_rect(Rect2(Vector2(), size)) : Rect2(Vector2(), size);
    int sep = get_constant("hseparation");
    if (real_t mark = _mark_width(); mark > 0) {
        _draw_mark(content);
        if (_mark_on_left()) content.position.x += mark + sep;
        content.size.x = std::max<real_t>(0, content.size.x - mark - sep);
    }
    Color color = current_font_color();
    if (icon_) {
        Vector2 is = icon_->get_size();
        Rect2 ir;
        if (expand_icon_ && is.y > 0) {
            real_t h = content.size.y;
            // The height fills the content and the width keeps the ratio: a 32 by 16 icon in a 24
            // high area is drawn 48 wide.
            ir = Rect2(content.position, Vector2(is.x * h / is.y, h));
        } else {
            ir = Rect2(Vector2(content.position.x, content.position.y + std::floor((content.size.y - is.y) / 2)), is);
        }
        Color tint = is_disabled() ? Color(1, 1, 1, 0.4) : Color(1, 1, 1, 1);
        draw_texture_rect(icon_, ir, false, tint);
        real_t used = ir.size.x + (text_.empty() ? 0 : sep);
        content.position.x += used;
        content.size.x = std::max<real_t>(0, content.size.x - used);
    }
    Ref<Font> f = get_button_font();
    if (!f || text_.empty()) return;
    real_t w = f->get_string_size(text_).x;
    real_t x = content.position.x;
    if (align_ == ALIGN_CENTER) x += std::floor((content.size.x - w) / 2);
    else if (align_ == ALIGN_RIGHT) x += content.size.x - w;
    // A caption wider than the area would start to the left of it when centred or right-aligned;
    // this pins it to the left edge.
    x = std::max(x, content.position.x);
    // y is the text baseline, hence the ascent added to the top of the centred line.
    real_t y = content.position.y + std::floor((content.size.y - f->get_height()) / 2) + f->get_ascent();
    draw_string(f, Vector2(x, y), text_, color, clip_text_ ? int(content.end().x - x) : -1);
}

// ---- check box and check button -------------------------------------------------------------

CheckBox::CheckBox() {
    set_toggle_mode(true);
    set_text_align(ALIGN_LEFT);
    set_flat(true);
}

// set_text runs in this class rather than through Button(text), because virtual calls made by a
// base constructor reach Button::_mark_width, which is 0.
CheckBox::CheckBox(const String& text) : CheckBox() { set_text(text); }

real_t CheckBox::_mark_width() const { return BOX_SIZE; }

void CheckBox::_draw_mark(Rect2 content) {
    real_t y = content.position.y + std::floor((content.size.y - BOX_SIZE) / 2);
    Rect2 box(content.position.x, y, BOX_SIZE, BOX_SIZE);
    Color edge = is_disabled() ? get_color("font_color_disabled") : get_color("font_color");
    bool on = get_draw_mode() == DRAW_PRESSED || get_draw_mode() == DRAW_HOVER_PRESSED;
    if (is_radio()) {
        Vector2 c = box.position + box.size / 2;
        draw_arc(c, BOX_SIZE / 2.0 - 1, 0, 2 * MX_PI, 24, edge, 1.5, true);
        if (on) draw_circle(c, BOX_SIZE / 2.0 - 4, edge);
        return;
    }
    draw_rect(box.grow(-0.5), edge, false, 1.0);
    if (on) draw_rect(box.grow(-3), edge);
}

CheckButton::CheckButton() {
    set_toggle_mode(true);
    set_text_align(ALIGN_LEFT);
    set_flat(true);
}

void CheckButton::_draw_mark(Rect2 content) {
    // The switch sits at the right end; the caption stays on the left.
    real_t w = _mark_width(), h = 16;
    // Measured from the full size, not the content area: in a control 200 wide the track spans x
    // 162 to 196.
    Rect2 track(get_size().x - w - 4, content.position.y + std::floor((content.size.y - h) / 2), w, h);
    bool on = get_draw_mode() == DRAW_PRESSED || get_draw_mode() == DRAW_HOVER_PRESSED;
    Color off_c(0.35, 0.35, 0.4, 1), on_c(0.35, 0.6, 0.85, 1);
    if (is_disabled()) off_c.a = on_c.a = 0.4;
    draw_rect(track, on ? on_c : off_c);
    // For that track the 16 pixel knob starts at 180 when on and at 162 when off.
    Rect2 knob(on ? track.end().x - h : track.position.x, track.position.y, h, h);
    draw_rect(knob.grow(-2), get_color("font_color"));
}

}  // namespace mx
