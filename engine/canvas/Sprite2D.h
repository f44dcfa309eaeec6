// A textured sprite: a whole texture, one frame of a sheet (hframes x vframes), or a region.
#pragma once

#include "engine/canvas/Node2D.h"
#include "engine/render/Texture.h"

namespace mx {

class Sprite2D : public Node2D {
    MX_CLASS(Sprite2D, Node2D)
public:
    Ref<Texture> get_texture() const { return texture_; }
    void set_texture(const Ref<Texture>& t);  // emits "texture_changed"
    bool is_centered() const { return centered_; }
    void set_centered(bool on);
    Vector2 get_offset() const { return offset_; }
    void set_offset(Vector2 o);
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_h(bool on);
    bool is_flipped_v() const { return flip_v_; }
    void set_flip_v(bool on);

    // Sheet frames, numbered row by row from the top left. Out-of-range frames are refused.
    int get_hframes() const { return hframes_; }
    void set_hframes(int n);
    int get_vframes() const { return vframes_; }
    void set_vframes(int n);
    int get_frame() const { return frame_; }
    void set_frame(int f);  // emits "frame_changed"
    Vector2 get_frame_coords() const;
    void set_frame_coords(Vector2 c);

    bool is_region() const { return region_enabled_; }
    void set_region(bool on);
    Rect2 get_region_rect() const { return region_rect_; }
    void set_region_rect(Rect2 r);

    // The drawn rectangle in local space (before flips).
    Rect2 get_rect() const;
    // True when the local point falls on a pixel with alpha > 0.
    bool is_pixel_opaque(Vector2 local_point) const;

protected:
    void _draw_self() override;

private:
    Rect2 source_rect() const;

    Ref<Texture> texture_;
    bool centered_ = true;
    Vector2 offset_;
    bool flip_h_ = false, flip_v_ = false;
    int hframes_ = 1, vframes_ = 1, frame_ = 0;
    bool region_enabled_ = false;
    Rect2 region_rect_;
};

}  // namespace mx
