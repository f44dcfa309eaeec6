// Parallax background and layers: layers move by a fraction of the camera's scroll.
#include "engine/canvas/Parallax.h"

#include <cmath>

#include "engine/canvas/Viewport.h"

namespace mx {

MX_REGISTER_CLASS(ParallaxBackground)
MX_REGISTER_CLASS(ParallaxLayer)

void ParallaxBackground::_bind(ClassBinder<ParallaxBackground>& b) {
    b.property("scroll_offset", &ParallaxBackground::get_scroll_offset, &ParallaxBackground::set_scroll_offset);
    b.property("scroll_base_offset", &ParallaxBackground::get_scroll_base_offset,
               &ParallaxBackground::set_scroll_base_offset);
    b.property("scroll_base_scale", &ParallaxBackground::get_scroll_base_scale,
               &ParallaxBackground::set_scroll_base_scale);
    b.property("scroll_limit_begin", &ParallaxBackground::get_limit_begin, &ParallaxBackground::set_limit_begin);
    b.property("scroll_limit_end", &ParallaxBackground::get_limit_end, &ParallaxBackground::set_limit_end);
    b.property("scroll_ignore_camera_zoom", &ParallaxBackground::is_ignore_camera_zoom,
               &ParallaxBackground::set_ignore_camera_zoom);
    b.method("follow_camera", &ParallaxBackground::follow_camera);
    b.process(&ParallaxBackground::_process_parallax);
}

ParallaxBackground::ParallaxBackground() { set_layer(-100); }

void ParallaxBackground::set_scroll_offset(Vector2 o) {
    scroll_offset_ = o;
    place_layers();
}
void ParallaxBackground::set_scroll_base_offset(Vector2 o) {
    base_offset_ = o;
    place_layers();
}
void ParallaxBackground::set_scroll_base_scale(Vector2 s) {
    base_scale_ = s;
    place_layers();
}

// Only a camera that moved (or zoomed) sets the scroll, so a scroll given by a script stays
// while the view stands still.
void ParallaxBackground::_process_parallax(double) {
    Transform2D ct = Viewport::get_singleton()->get_canvas_transform();
    if (followed_ && ct == last_transform_) return;
    follow_camera();
}

void ParallaxBackground::follow_camera() {
    Transform2D ct = Viewport::get_singleton()->get_canvas_transform();
    last_transform_ = ct;
    followed_ = true;
    Vector2 s = ct.get_scale();
    scroll_scale_ = ignore_camera_zoom_ ? Vector2(1, 1) : s;
    Vector2 ofs = ct.get_origin();
    if (ignore_camera_zoom_ && s.x != 0 && s.y != 0) {
        // The scroll as if the camera were not zoomed, around the screen centre.
        Vector2 half = Viewport::get_singleton()->get_size() * 0.5;
        ofs = (ofs - half) / s + half;
    }
    // Limits bound the scroll when begin < end on an axis.
    Vector2 view = Viewport::get_singleton()->get_size();
    if (limit_begin_.x < limit_end_.x) {
        if (ofs.x > -limit_begin_.x) ofs.x = -limit_begin_.x;
        if (ofs.x < -limit_end_.x + view.x) ofs.x = -limit_end_.x + view.x;
    }
    if (limit_begin_.y < limit_end_.y) {
        if (ofs.y > -limit_begin_.y) ofs.y = -limit_begin_.y;
        if (ofs.y < -limit_end_.y + view.y) ofs.y = -limit_end_.y + view.y;
    }
    scroll_offset_ = ofs;
    place_layers();
}

void ParallaxBackground::place_layers() {
    for (Node* c : get_children())
        if (auto* l = dynamic_cast<ParallaxLayer*>(c))
            l->set_base_offset_and_scale(scroll_offset_ + base_offset_, scroll_scale_ * base_scale_);
}

void ParallaxLayer::_bind(ClassBinder<ParallaxLayer>& b) {
    b.property("motion_scale", &ParallaxLayer::get_motion_scale, &ParallaxLayer::set_motion_scale);
    b.property("motion_offset", &ParallaxLayer::get_motion_offset, &ParallaxLayer::set_motion_offset);
    b.property("motion_mirroring", &ParallaxLayer::get_mirroring, &ParallaxLayer::set_mirroring);
    b.property("mirroring", &ParallaxLayer::get_mirroring, &ParallaxLayer::set_mirroring);
}

void ParallaxLayer::set_motion_scale(Vector2 s) { motion_scale_ = s; }
void ParallaxLayer::set_motion_offset(Vector2 o) { motion_offset_ = o; }
void ParallaxLayer::set_mirroring(Vector2 m) { mirroring_ = Vector2(m.x < 0 ? 0 : m.x, m.y < 0 ? 0 : m.y); }

void ParallaxLayer::set_base_offset_and_scale(Vector2 offset, Vector2 scale) {
    // A world point p of the layer shows at p * scale + offset * motion_scale + motion_offset * scale.
    Vector2 pos = offset * motion_scale_ + motion_offset_ * scale;
    // With mirroring the layer is kept within one period left/up of the origin; the
    // renderer repeats it across the screen.
    if (mirroring_.x > 0) {
        real_t m = mirroring_.x * scale.x;
        pos.x -= m * std::ceil(pos.x / m);
    }
    if (mirroring_.y > 0) {
        real_t m = mirroring_.y * scale.y;
        pos.y -= m * std::ceil(pos.y / m);
    }
    set_position(pos);
    set_scale(scale);
}

}  // namespace mx
