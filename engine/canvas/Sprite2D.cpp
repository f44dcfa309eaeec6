// Sprite2D: a texture, a sheet frame or a region, centred or not, flipped or not.
#include "engine/canvas/Sprite2D.h"

#include <cstdio>

namespace mx {

// Works out which part of a texture a sprite shows and where it lands in local space.
// source_rect() finds the texture part from the region and the sheet frame, and get_rect() places
// a rectangle of that size; drawing and the opaque-pixel test both start from these two. Setters
// store the value and ask for a redraw with update(). The frame is checked against the current
// sheet, so hframes and vframes must be set before a frame that needs the larger sheet.
MX_REGISTER_CLASS(Sprite2D)

void Sprite2D::_bind(ClassBinder<Sprite2D>& b) {
    b.property("texture", &Sprite2D::get_texture, &Sprite2D::set_texture);
    b.property("centered", &Sprite2D::is_centered, &Sprite2D::set_centered);
    b.property("offset", &Sprite2D::get_offset, &Sprite2D::set_offset);
    b.property("flip_h", &Sprite2D::is_flipped_h, &Sprite2D::set_flip_h);
    b.property("flip_v", &Sprite2D::is_flipped_v, &Sprite2D::set_flip_v);
    b.property("hframes", &Sprite2D::get_hframes, &Sprite2D::set_hframes);
    b.property("vframes", &Sprite2D::get_vframes, &Sprite2D::set_vframes);
    b.property("frame", &Sprite2D::get_frame, &Sprite2D::set_frame);
    b.property("frame_coords", &Sprite2D::get_frame_coords, &Sprite2D::set_frame_coords);
    b.property("region_enabled", &Sprite2D::is_region, &Sprite2D::set_region);
    b.property("region_rect", &Sprite2D::get_region_rect, &Sprite2D::set_region_rect);
    b.method("get_texture", &Sprite2D::get_texture);
    b.method("set_texture", &Sprite2D::set_texture);
    b.method("get_frame", &Sprite2D::get_frame);
    b.method("set_frame", &Sprite2D::set_frame);
    b.method("get_rect", &Sprite2D::get_rect);
    b.method("is_pixel_opaque", &Sprite2D::is_pixel_opaque);
    b.signal("texture_changed");
    b.signal("frame_changed");
}

void Sprite2D::set_texture(const Ref<Texture>& t) {
    if (t == texture_) return;
    texture_ = t;
    update();
    emit_signal("texture_changed");
}

void Sprite2D::set_centered(bool on) { centered_ = on; update(); }
void Sprite2D::set_offset(Vector2 o) { offset_ = o; update(); }
void Sprite2D::set_flip_h(bool on) { flip_h_ = on; update(); }
void Sprite2D::set_flip_v(bool on) { flip_v_ = on; update(); }

void Sprite2D::set_hframes(int n) {
    if (n < 1) { std::fprintf(stderr, "Sprite2D.set_hframes(): %d refused; at least 1\n", n); return; }
    hframes_ = n;
    // A smaller sheet may no longer hold the current frame. Going from 4x2 to 2x2 with frame 6
    // leaves only 0..3, so the frame returns to 0.
    if (frame_ >= hframes_ * vframes_) frame_ = 0;
    update();
}

void Sprite2D::set_vframes(int n) {
    if (n < 1) { std::fprintf(stderr, "Sprite2D.set_vframes(): %d refused; at least 1\n", n); return; }
    vframes_ = n;
    if (frame_ >= hframes_ * vframes_) frame_ = 0;
    update();
}

void Sprite2D::set_frame(int f) {
    if (f < 0 || f >= hframes_ * vframes_) {
        std::fprintf(stderr, "Sprite2D.set_frame(): frame %d out of 0..%d\n", f, hframes_ * vframes_ - 1);
        return;
    }
    if (f == frame_) return;
    frame_ = f;
    update();
    emit_signal("frame_changed");
}

Vector2 Sprite2D::get_frame_coords() const { return Vector2(frame_ % hframes_, frame_ / hframes_); }

void Sprite2D::set_frame_coords(Vector2 c) {
    int x = int(c.x), y = int(c.y);
    // Each axis is checked by itself: in a 4x2 sheet, column 5 of row 0 would otherwise pass as
    // frame 5, which is column 1 of row 1.
    if (x < 0 || y < 0 || x >= hframes_ || y >= vframes_) {
        std::fprintf(stderr, "Sprite2D.set_frame_coords(): (%d, %d) outside the sheet\n", x, y);
        return;
    }
    set_frame(y * hframes_ + x);
}

void Sprite2D::set_region(bool on) { region_enabled_ = on; update(); }
void Sprite2D::set_region_rect(Rect2 r) { region_rect_ = r; update(); }

// The part of the texture shown, in texture pixels.
Rect2 Sprite2D::source_rect() const {
    if (!texture_) return Rect2();
    Rect2 base = region_enabled_ ? region_rect_ : Rect2(Vector2(), texture_->get_size());
    // The grid divides the region when one is enabled, else the whole texture. A 128x64 base in
    // 4x2 frames gives 32x32 pieces, and frame 5 starts at (32, 32).
    Vector2 fs(base.size.x / hframes_, base.size.y / vframes_);
    return Rect2(base.position + Vector2(frame_ % hframes_, frame_ / hframes_) * fs, fs);
}

Rect2 Sprite2D::get_rect() const {
    Rect2 src = source_rect();
    Vector2 ofs = offset_;
    // Half the size is floored so that an odd size adds no half pixel: 33 wide starts at -16, not
    // -16.5.
    if (centered_) ofs -= (src.size * 0.5).floor();
    return Rect2(ofs, src.size);
}

bool Sprite2D::is_pixel_opaque(Vector2 p) const {
    if (!texture_) return false;
    Rect2 r = get_rect();
    if (!r.has_point(p)) return false;
    Vector2 q = p - r.position;
    // Undoes the flip: in a sprite 32 wide, x 0 shows column 31.
    if (flip_h_) q.x = r.size.x - q.x - 1;
    if (flip_v_) q.y = r.size.y - q.y - 1;
    Rect2 src = source_rect();
    Rect2 dst, base_src;
    const ImageTexture* base = texture_->get_rect_region(Rect2(Vector2(), src.size), src, dst, base_src);
    if (!base || !base->get_data()) return false;
    if (!dst.has_point(q)) return false;
    // Carries the point over from dst to the base image: q (10, 4) with dst at (2, 0) and base_src
    // at (100, 50) reads pixel (108, 54).
    Vector2 ip = base_src.position + (q - dst.position);
    return base->get_data()->get_pixel(int(ip.x), int(ip.y)).a > 0.01;
}

void Sprite2D::_draw_self() {
    if (!texture_) return;
    Rect2 src = source_rect();
    Rect2 dst = get_rect();
    // A flip is passed on as a negative source size; the destination stays as it is.
    if (flip_h_) src.size.x = -src.size.x;
    if (flip_v_) src.size.y = -src.size.y;
    draw_texture_rect_region(texture_, dst, src);
}

}  // namespace mx
