// Texture buttons.
#include "engine/ui/TextureButton.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/TextureRect.h"

namespace mx {

// Draws a button as one texture chosen from its current look, with an optional focus texture on
// top. The setters store their value and ask for a redraw; those for the normal and pressed
// textures and for expand also report a changed minimum size. At draw time get_current_texture()
// picks the image, and TextureRect::place() works out where it goes, so both classes share one set
// of layout rules.
MX_REGISTER_CLASS(TextureButton)

void TextureButton::_bind(ClassBinder<TextureButton>& b) {
    b.property("texture_normal", &TextureButton::get_normal_texture, &TextureButton::set_normal_texture);
    b.property("texture_pressed", &TextureButton::get_pressed_texture, &TextureButton::set_pressed_texture);
    b.property("texture_hover", &TextureButton::get_hover_texture, &TextureButton::set_hover_texture);
    b.property("texture_disabled", &TextureButton::get_disabled_texture, &TextureButton::set_disabled_texture);
    b.property("texture_focused", &TextureButton::get_focused_texture, &TextureButton::set_focused_texture);
    b.property("expand", &TextureButton::get_expand, &TextureButton::set_expand);
    b.property("stretch_mode", &TextureButton::get_stretch_mode, &TextureButton::set_stretch_mode);
    b.property("flip_h", &TextureButton::is_flipped_h, &TextureButton::set_flip_h);
    b.property("flip_v", &TextureButton::is_flipped_v, &TextureButton::set_flip_v);
    b.method("get_normal_texture", &TextureButton::get_normal_texture);
    b.method("set_normal_texture", &TextureButton::set_normal_texture);
    b.method("get_pressed_texture", &TextureButton::get_pressed_texture);
    b.method("set_pressed_texture", &TextureButton::set_pressed_texture);
    b.method("get_hover_texture", &TextureButton::get_hover_texture);
    b.method("set_hover_texture", &TextureButton::set_hover_texture);
    b.method("get_disabled_texture", &TextureButton::get_disabled_texture);
    b.method("set_disabled_texture", &TextureButton::set_disabled_texture);
}

void TextureButton::set_normal_texture(const Ref<Texture>& t) {
    normal_ = t;
    update();
    minimum_size_changed();
}

void TextureButton::set_pressed_texture(const Ref<Texture>& t) {
    pressed_tex_ = t;
    update();
    minimum_size_changed();
}

void TextureButton::set_hover_texture(const Ref<Texture>& t) {
    hover_ = t;
    update();
}

void TextureButton::set_disabled_texture(const Ref<Texture>& t) {
    disabled_tex_ = t;
    update();
}

void TextureButton::set_focused_texture(const Ref<Texture>& t) {
    focused_ = t;
    update();
}

void TextureButton::set_expand(bool on) {
    expand_ = on;
    update();
    minimum_size_changed();
}

// Out-of-range modes are clamped, so 9 becomes 6. The range is one shorter than TextureRect's 0 to
// 7 because _draw() adds 1 before calling place(): 6 here becomes 7 there.
void TextureButton::set_stretch_mode(int m) {
    stretch_mode_ = std::clamp(m, 0, 6);
    update();
}

void TextureButton::set_flip_h(bool on) {
    flip_h_ = on;
    update();
}

void TextureButton::set_flip_v(bool on) {
    flip_v_ = on;
    update();
}

// A pressed look without its own texture tries the hover texture first, but only while the pointer
// is over the button, and then the normal one. The result is null when the chosen fallback is
// unset too, which _draw() accepts.
Ref<Texture> TextureButton::get_current_texture() const {
    switch (get_draw_mode()) {
        case DRAW_DISABLED: return disabled_tex_ ? disabled_tex_ : normal_;
        case DRAW_PRESSED:
        case DRAW_HOVER_PRESSED: return pressed_tex_ ? pressed_tex_ : (hover_ && is_hovered() ? hover_ : normal_);
        case DRAW_HOVER: return hover_ ? hover_ : normal_;
        default: return normal_;
    }
}

// With expand on, the texture sets no lower limit on the size. Otherwise the first texture set in
// the order normal, pressed, hover decides alone; sizes are not combined.
Vector2 TextureButton::_get_minimum_size() const {
    if (expand_) return Vector2();
    if (normal_) return normal_->get_size();
    if (pressed_tex_) return pressed_tex_->get_size();
    if (hover_) return hover_->get_size();
    return Vector2();
}

void TextureButton::_draw() {
    Ref<Texture> tex = get_current_texture();
    Vector2 size = get_size();
    auto draw_one = [&](const Ref<Texture>& t) {
        if (!t) return;
        Vector2 ts = t->get_size();
        // place() divides by the texture size in its aspect modes, so an empty texture must stop
        // here.
        if (ts.x <= 0 || ts.y <= 0) return;
        // The button's modes are the rectangle's after its scale-on-expand; without expand
        // the texture keeps its size.
        auto [dst, src, tile] =
            TextureRect::place(expand_ ? stretch_mode_ + 1 : TextureRect::STRETCH_KEEP, true, size, ts);
        if (tile) {
            draw_texture_rect(t, dst, true);
            return;
        }
        // A negative source size mirrors the image on that axis; the destination stays where it
        // was.
        if (flip_h_) src.size.x = -src.size.x;
        if (flip_v_) src.size.y = -src.size.y;
        draw_texture_rect_region(t, dst, src);
    };
    // The focus texture is drawn second so that it lies over the current one, and it is placed by
    // its own size.
    draw_one(tex);
    if (has_focus() && focused_) draw_one(focused_);
}

}  // namespace mx
