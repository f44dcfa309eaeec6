// Camera2D: the view of the default canvas, its zoom, limits and screen/world conversion.
#include "engine/canvas/Camera2D.h"

#include <algorithm>
#include <cstdio>

#include "engine/canvas/Viewport.h"
#include "engine/scene/SceneTree.h"

namespace mx {

// Turns the camera's position, zoom, offset and limits into the world-to-screen transform.
// get_visible_world_rect() does the placing, and get_camera_transform() and the point conversions
// build on its result. The viewport singleton holds the camera in use, while current_ remembers
// the wish of a camera outside the tree. _process_camera() is the step that moves the smoothed
// position; the getters only read it.
MX_REGISTER_CLASS(Camera2D)

void Camera2D::_bind(ClassBinder<Camera2D>& b) {
    b.property("current", &Camera2D::is_current, &Camera2D::set_current);
    b.property("offset", &Camera2D::get_offset, &Camera2D::set_offset);
    b.property("zoom", &Camera2D::get_zoom, &Camera2D::set_zoom);
    b.property("anchor_mode", &Camera2D::get_anchor_mode, &Camera2D::set_anchor_mode);
    b.property("rotating", &Camera2D::is_rotating, &Camera2D::set_rotating);
    b.property("limit_left", &Camera2D::get_limit_left, &Camera2D::set_limit_left);
    b.property("limit_top", &Camera2D::get_limit_top, &Camera2D::set_limit_top);
    b.property("limit_right", &Camera2D::get_limit_right, &Camera2D::set_limit_right);
    b.property("limit_bottom", &Camera2D::get_limit_bottom, &Camera2D::set_limit_bottom);
    b.property("smoothing_enabled", &Camera2D::is_follow_smoothing_enabled, &Camera2D::set_enable_follow_smoothing);
    b.property("smoothing_speed", &Camera2D::get_follow_smoothing, &Camera2D::set_follow_smoothing);
    b.method("make_current", &Camera2D::make_current);
    b.method("clear_current", &Camera2D::clear_current);
    b.method("is_current", &Camera2D::is_current);
    b.method("get_zoom", &Camera2D::get_zoom);
    b.method("set_zoom", &Camera2D::set_zoom);
    b.method("get_offset", &Camera2D::get_offset);
    b.method("set_offset", &Camera2D::set_offset);
    b.method("get_camera_position", &Camera2D::get_camera_position);
    b.method("get_camera_screen_center", &Camera2D::get_camera_screen_center);
    b.method("reset_smoothing", &Camera2D::reset_smoothing);
    b.method("force_update_scroll", &Camera2D::force_update_scroll);
    b.method("screen_to_world", &Camera2D::screen_to_world);
    b.method("world_to_screen", &Camera2D::world_to_screen);
    b.enter_tree(&Camera2D::_enter_tree_camera);
    b.exit_tree(&Camera2D::_exit_tree_camera);
    b.process(&Camera2D::_process_camera);
}

bool Camera2D::is_current() const {
    if (!is_inside_tree()) return current_;
    return Viewport::get_singleton()->get_camera() == this;
}

void Camera2D::set_current(bool on) {
    current_ = on;
    if (!is_inside_tree()) return;
    Viewport* vp = Viewport::get_singleton();
    if (on) {
        Camera2D* prev = vp->get_camera();
        // The old camera's flag is cleared directly; left set, that camera would take the view
        // back on entering the tree again.
        if (prev && prev != this) prev->current_ = false;
        vp->_camera_set_current(this);
    } else {
        vp->_camera_gone(this);
    }
}

void Camera2D::set_zoom(Vector2 z) {
    // get_camera_transform() divides by both components, so zero or non-finite values would ruin
    // the matrix and its inverse.
    if (z.x == 0 || z.y == 0 || !std::isfinite(z.x) || !std::isfinite(z.y)) {
        std::fprintf(stderr, "Camera2D.set_zoom(): zoom (%g, %g) refused; it must be non-zero\n", z.x, z.y);
        return;
    }
    zoom_ = z;
}

void Camera2D::set_enable_follow_smoothing(bool on) {
    smoothing_enabled_ = on;
    reset_smoothing();
}

// Until the next process step snaps to the target, get_camera_position() falls back to the real
// global position.
void Camera2D::reset_smoothing() { smoothed_valid_ = false; }

void Camera2D::_enter_tree_camera() {
    smoothed_valid_ = false;
    // While outside the tree set_current() only stored the flag, so the viewport is told now.
    if (current_) set_current(true);
}

// A camera that leaves keeps its `current` flag, so a scene taken off the tree and put back
// looks through its own camera again; meanwhile no camera is current.
void Camera2D::_exit_tree_camera() { Viewport::get_singleton()->_camera_gone(this); }

void Camera2D::_process_camera(double delta) {
    if (!smoothing_enabled_) return;
    Vector2 target = get_global_position();
    if (!smoothed_valid_) {
        smoothed_ = target;
        smoothed_valid_ = true;
        return;
    }
    // Share of the remaining gap closed in this step: speed 5 and a delta of 0.02 give 0.1, so a
    // gap of 100 shrinks to 90. The clamp keeps a long frame from overshooting the target.
    real_t c = std::clamp(smoothing_speed_ * delta, 0.0, 1.0);
    smoothed_ = smoothed_ + (target - smoothed_) * c;
}

Vector2 Camera2D::screen_size() const { return Viewport::get_singleton()->get_size(); }

Vector2 Camera2D::get_camera_position() const {
    if (smoothing_enabled_ && smoothed_valid_) return smoothed_;
    return get_global_position();
}

Rect2 Camera2D::get_visible_world_rect() const {
    // With an 800 by 600 screen, zoom 2 and a centred camera at (1000, 500), the view is 1600 by
    // 1200 and starts at (200, -100).
    Vector2 view = screen_size() * zoom_;
    Vector2 pos = get_camera_position() + offset_;
    Vector2 top_left = anchor_mode_ == ANCHOR_MODE_DRAG_CENTER ? pos - view * 0.5 : pos;
    // Keep the view inside the limits; when the limits are narrower than the view, the
    // left/top limit wins.
    if (top_left.x + view.x > limit_right_) top_left.x = limit_right_ - view.x;
    // Tested after the right limit so that it wins: with limits 0 and 1000 and a view 1600 wide,
    // the right limit gives -600 and this line brings it to 0.
    if (top_left.x < limit_left_) top_left.x = limit_left_;
    if (top_left.y + view.y > limit_bottom_) top_left.y = limit_bottom_ - view.y;
    if (top_left.y < limit_top_) top_left.y = limit_top_;
    return Rect2(top_left, view);
}

Vector2 Camera2D::get_camera_screen_center() const {
    Rect2 r = get_visible_world_rect();
    return r.position + r.size * 0.5;
}

Transform2D Camera2D::get_camera_transform() const {
    Rect2 r = get_visible_world_rect();
    // screen = (world - top_left) / zoom
    Transform2D t(Vector2(1.0 / zoom_.x, 0), Vector2(0, 1.0 / zoom_.y), Vector2());
    // Sends the view's top-left corner to screen (0, 0).
    t.origin = -t.basis_xform(r.position);
    if (rotating_) {
        Vector2 center = screen_size() * 0.5;
        Transform2D rot = Transform2D(-get_global_rotation(), Vector2());
        // Applied right to left: world to screen, centre to origin, turn against the camera's
        // rotation, and back. The screen centre stays fixed, so get_camera_screen_center() holds
        // with rotation as well; the limits are applied before the turn.
        t = Transform2D(0, center) * rot * Transform2D(0, -center) * t;
    }
    return t;
}

Vector2 Camera2D::screen_to_world(Vector2 p) const { return get_camera_transform().affine_inverse().xform(p); }
Vector2 Camera2D::world_to_screen(Vector2 p) const { return get_camera_transform().xform(p); }

}  // namespace mx
