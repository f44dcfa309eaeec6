// A texture (or a region of it) drawn as nine patches: corners at their size, edges and
// centre stretched or tiled to the rectangle.
#pragma once

#include "engine/ui/Control.h"

namespace mx {

// Keeps the nine-patch settings as plain fields: getters read them directly, while setters go
// through code that can clamp, redraw and measure again. The private accessors give each side's
// margin a getter and setter pair of its own over one shared array.
class Texture;

class NinePatchRect : public Control {
    MX_CLASS(NinePatchRect, Control)
public:
    // The values fill the 0 to 2 range that the stretch setters clamp to, so a mode added here
    // needs that limit raised too.
    enum AxisStretchMode { AXIS_STRETCH_MODE_STRETCH = 0, AXIS_STRETCH_MODE_TILE = 1, AXIS_STRETCH_MODE_TILE_FIT = 2 };

    Ref<Texture> get_texture() const { return texture_; }
    void set_texture(const Ref<Texture>& t);
    Rect2 get_region_rect() const { return region_; }
    void set_region_rect(Rect2 r);
    int get_patch_margin(int margin) const;
    void set_patch_margin(int margin, int value);
    bool is_draw_center_enabled() const { return draw_center_; }
    void set_draw_center(bool on);
    int get_h_axis_stretch_mode() const { return stretch_h_; }
    void set_h_axis_stretch_mode(int m);
    int get_v_axis_stretch_mode() const { return stretch_v_; }
    void set_v_axis_stretch_mode(int m);

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;

private:
    int get_pl_() const { return margins_[0]; }
    int get_pt_() const { return margins_[1]; }
    int get_pr_() const { return margins_[2]; }
    int get_pb_() const { return margins_[3]; }
    // Going through set_patch_margin() keeps the clamp at zero and the redraw for each side.
    void set_pl_(int v) { set_patch_margin(0, v); }
    void set_pt_(int v) { set_patch_margin(1, v); }
    void set_pr_(int v) { set_patch_margin(2, v); }
    void set_pb_(int v) { set_patch_margin(3, v); }

    Ref<Texture> texture_;
    Rect2 region_;
    // Left, top, right, bottom: the index is the margin argument of get_patch_margin().
    int margins_[4] = {0, 0, 0, 0};
    bool draw_center_ = true;
    int stretch_h_ = AXIS_STRETCH_MODE_STRETCH, stretch_v_ = AXIS_STRETCH_MODE_STRETCH;
};

}  // namespace mx
