// Parallax scrolling: a ParallaxBackground (a canvas layer behind the world) follows the
// current camera; each ParallaxLayer below it moves by its motion_scale of that scroll and
// can repeat its content every `mirroring` pixels.
#pragma once

#include "engine/canvas/CanvasLayer.h"
#include "engine/canvas/Node2D.h"

namespace mx {

class ParallaxBackground : public CanvasLayer {
    MX_CLASS(ParallaxBackground, CanvasLayer)
public:
    ParallaxBackground();  // layer -100

    // The scroll (the negated top-left of the camera view, in screen units); set by the camera
    // each frame unless scroll_ignore_camera_zoom / manual scrolling is used.
    Vector2 get_scroll_offset() const { return scroll_offset_; }
    void set_scroll_offset(Vector2 o);
    Vector2 get_scroll_base_offset() const { return base_offset_; }
    void set_scroll_base_offset(Vector2 o);
    Vector2 get_scroll_base_scale() const { return base_scale_; }
    void set_scroll_base_scale(Vector2 s);
    Vector2 get_limit_begin() const { return limit_begin_; }
    void set_limit_begin(Vector2 v) { limit_begin_ = v; }
    Vector2 get_limit_end() const { return limit_end_; }
    void set_limit_end(Vector2 v) { limit_end_ = v; }
    bool is_ignore_camera_zoom() const { return ignore_camera_zoom_; }
    void set_ignore_camera_zoom(bool on) { ignore_camera_zoom_ = on; }

    // Takes the scroll from the viewport's canvas transform and places the layers. Each frame
    // does so only when that transform changed since the last time.
    void follow_camera();

private:
    void _process_parallax(double delta);
    void place_layers();

    Vector2 scroll_offset_, base_offset_, base_scale_{1, 1};
    Vector2 limit_begin_, limit_end_;
    Vector2 scroll_scale_{1, 1};
    bool ignore_camera_zoom_ = false;
    Transform2D last_transform_;
    bool followed_ = false;
};

class ParallaxLayer : public Node2D {
    MX_CLASS(ParallaxLayer, Node2D)
public:
    Vector2 get_motion_scale() const { return motion_scale_; }
    void set_motion_scale(Vector2 s);
    Vector2 get_motion_offset() const { return motion_offset_; }
    void set_motion_offset(Vector2 o);
    // Repeat period of the content in pixels (0: no repeat on that axis).
    Vector2 get_mirroring() const { return mirroring_; }
    void set_mirroring(Vector2 m);

    // Placed by the background for a scroll offset and scale.
    void set_base_offset_and_scale(Vector2 offset, Vector2 scale);

private:
    Vector2 motion_scale_{1, 1}, motion_offset_, mirroring_;
};

}  // namespace mx
