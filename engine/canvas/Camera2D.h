// A 2D camera: the current one decides what part of the default canvas the screen shows.
// Zoom is a factor: 1 shows the world at its size, larger values show more of it.
#pragma once

#include "engine/canvas/Node2D.h"

namespace mx {

class Camera2D : public Node2D {
    MX_CLASS(Camera2D, Node2D)
public:
    enum AnchorMode { ANCHOR_MODE_FIXED_TOP_LEFT = 0, ANCHOR_MODE_DRAG_CENTER = 1 };
    static constexpr int LIMIT_NONE = 10000000;

    // Current: the camera the viewport looks through. Setting it before the camera is in
    // the tree takes effect when it enters.
    bool is_current() const;
    void set_current(bool on);
    void make_current() { set_current(true); }
    void clear_current() { set_current(false); }

    Vector2 get_offset() const { return offset_; }
    void set_offset(Vector2 o) { offset_ = o; }
    Vector2 get_zoom() const { return zoom_; }
    void set_zoom(Vector2 z);  // a zero component is refused (kept as it was)
    int get_anchor_mode() const { return anchor_mode_; }
    void set_anchor_mode(int m) { anchor_mode_ = m; }
    bool is_rotating() const { return rotating_; }
    void set_rotating(bool on) { rotating_ = on; }

    // Limits of the visible area in world pixels; the view is kept inside them.
    int get_limit_left() const { return limit_left_; }
    void set_limit_left(int v) { limit_left_ = v; }
    int get_limit_top() const { return limit_top_; }
    void set_limit_top(int v) { limit_top_ = v; }
    int get_limit_right() const { return limit_right_; }
    void set_limit_right(int v) { limit_right_ = v; }
    int get_limit_bottom() const { return limit_bottom_; }
    void set_limit_bottom(int v) { limit_bottom_ = v; }

    // Smoothing (off by default): the view follows the camera at `smoothing_speed` per second.
    bool is_follow_smoothing_enabled() const { return smoothing_enabled_; }
    void set_enable_follow_smoothing(bool on);
    real_t get_follow_smoothing() const { return smoothing_speed_; }
    void set_follow_smoothing(real_t speed) { smoothing_speed_ = speed; }
    void reset_smoothing();
    void force_update_scroll() { reset_smoothing(); }

    // The point the camera aims at (its global position, smoothed), before limits.
    Vector2 get_camera_position() const;
    // The world point at the centre of the screen, after zoom, offset and limits.
    Vector2 get_camera_screen_center() const;
    // The world rectangle the screen shows.
    Rect2 get_visible_world_rect() const;
    // The canvas transform this camera gives (world to screen).
    Transform2D get_camera_transform() const;
    // Conversions between screen points (of the viewport) and world points.
    Vector2 screen_to_world(Vector2 screen_point) const;
    Vector2 world_to_screen(Vector2 world_point) const;

private:
    void _enter_tree_camera();
    void _exit_tree_camera();
    void _process_camera(double delta);
    Vector2 screen_size() const;

    bool current_ = false;
    Vector2 offset_;
    Vector2 zoom_{1, 1};
    int anchor_mode_ = ANCHOR_MODE_DRAG_CENTER;
    bool rotating_ = false;
    int limit_left_ = -LIMIT_NONE, limit_top_ = -LIMIT_NONE, limit_right_ = LIMIT_NONE, limit_bottom_ = LIMIT_NONE;
    bool smoothing_enabled_ = false;
    real_t smoothing_speed_ = 5.0;
    Vector2 smoothed_;
    bool smoothed_valid_ = false;
};

}  // namespace mx
