// Texture rectangles.
#include "engine/ui/TextureRect.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace mx {

// Shows one texture inside a control, fitted by a stretch mode and optionally mirrored. place()
// holds the geometry and uses only its arguments, which lets TextureButton call it as well.
// _draw() checks the sizes, asks place() for the destination, source and tile flag, and then
// either repeats the texture or draws one region.
MX_REGISTER_CLASS(TextureRect)

void TextureRect::_bind(ClassBinder<TextureRect>& b) {
    b.property("texture", &TextureRect::get_texture, &TextureRect::set_texture);
    b.property("expand", &TextureRect::has_expand, &TextureRect::set_expand);
    b.property("stretch_mode", &TextureRect::get_stretch_mode, &TextureRect::set_stretch_mode);
    b.property("flip_h", &TextureRect::is_flipped_h, &TextureRect::set_flip_h);
    b.property("flip_v", &TextureRect::is_flipped_v, &TextureRect::set_flip_v);
    b.method("get_texture", &TextureRect::get_texture);
    b.method("set_texture", &TextureRect::set_texture);
    b.signal("texture_changed");
}

TextureRect::TextureRect() { set_mouse_filter(MOUSE_FILTER_PASS); }

// Setting the same texture again does nothing, so no signal is sent. Otherwise the signal goes out
// last, when get_texture() already returns the new one.
void TextureRect::set_texture(const Ref<Texture>& t) {
    if (t == texture_) return;
    texture_ = t;
    update();
    minimum_size_changed();
    emit_signal("texture_changed");
}

void TextureRect::set_expand(bool on) {
    expand_ = on;
    update();
    minimum_size_changed();
}

void TextureRect::set_stretch_mode(int m) {
    stretch_mode_ = std::clamp(m, 0, 7);
    update();
}

void TextureRect::set_flip_h(bool on) {
    flip_h_ = on;
    update();
}

void TextureRect::set_flip_v(bool on) {
    flip_v_ = on;
    update();
}

Vector2 TextureRect::_get_minimum_size() const {
    if (expand_ || !texture_) return Vector2();
    return texture_->get_size();
}

// Starts from the whole texture over the whole rectangle, and each mode changes only what differs.
// Both parts of ts must be above zero, since the aspect modes divide by them.
TextureRect::Placement TextureRect::place(int stretch_mode, bool expand, Vector2 size, Vector2 ts) {
    Placement p{Rect2(Vector2(), size), Rect2(Vector2(), ts)};
    switch (stretch_mode) {
        case STRETCH_SCALE_ON_EXPAND:
            if (!expand) p.dst.size = ts;
            break;
        case STRETCH_SCALE: break;
        case STRETCH_TILE: p.tile = true; break;
        case STRETCH_KEEP: p.dst.size = ts; break;
        // Rounding down keeps the texture on whole pixels: 64 in a width of 101 starts at 18, not
        // 18.5. A larger texture gets a negative start and overhangs on both sides.
        case STRETCH_KEEP_CENTERED: p.dst = Rect2(((size - ts) / 2).floor(), ts); break;
        case STRETCH_KEEP_ASPECT:
        case STRETCH_KEEP_ASPECT_CENTERED: {
            // The smaller factor makes both sides fit: a 50x50 texture in 200x100 scales by 2 to
            // 100x100, and centring puts it at x = 50.
            real_t f = std::min(size.x / ts.x, size.y / ts.y);
            Vector2 s = ts * f;
            p.dst = Rect2(stretch_mode == STRETCH_KEEP_ASPECT ? Vector2() : (size - s) / 2, s);
            break;
        }
        case STRETCH_KEEP_ASPECT_COVERED: {
            // Fills the rectangle; the texture's overflow is cut from its middle.
            real_t f = std::max(size.x / ts.x, size.y / ts.y);
            // Here the larger factor is used, and the cut is measured in texture pixels: the same
            // 50x50 texture in 200x100 gives a factor of 4 and a 50x25 source starting at y =
            // 12.5.
            Vector2 cut = size / f;
            p.src = Rect2((ts - cut) / 2, cut);
            break;
        }
    }
    return p;
}

void TextureRect::_draw() {
    if (!texture_) return;
    Vector2 size = get_size(), ts = texture_->get_size();
    // Besides the divisions in place(), the tiling loops below step by this size and would never
    // end at zero.
    if (ts.x <= 0 || ts.y <= 0) return;
    auto [dst, src, tile] = place(stretch_mode_, expand_, size, ts);
    if (tile) {
        if (flip_h_ || flip_v_) {
            // Mirrored tiles: draw each copy with a mirrored source.
            for (real_t y = 0; y < size.y; y += ts.y)
                for (real_t x = 0; x < size.x; x += ts.x) {
                    // Copies at the right and bottom are trimmed to the rectangle; 64-wide tiles
                    // in a width of 150 come out 64, 64 and 22 wide.
                    real_t w = std::min(ts.x, size.x - x), h = std::min(ts.y, size.y - y);
                    Rect2 s(0, 0, flip_h_ ? -w : w, flip_v_ ? -h : h);
                    draw_texture_rect_region(texture_, Rect2(x, y, w, h), s);
                }
        } else {
            draw_texture_rect(texture_, dst, true);
        }
        return;
    }
    if (flip_h_) src.size.x = -src.size.x;
    if (flip_v_) src.size.y = -src.size.y;
    draw_texture_rect_region(texture_, dst, src);
}

}  // namespace mx
