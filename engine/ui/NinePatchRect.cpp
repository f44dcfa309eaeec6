// Nine-patch rectangles.
#include "engine/ui/NinePatchRect.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/ui/StyleBox.h"

namespace mx {

// Holds the settings of a stretchable frame and hands them to draw_nine_patch() when the control
// is drawn. The setters store a value and call update() for a redraw; those for the texture and
// the margins also call minimum_size_changed(). The minimum size is worked out from the margins
// alone, so the texture's own size plays no part in it.
MX_REGISTER_CLASS(NinePatchRect)

void NinePatchRect::_bind(ClassBinder<NinePatchRect>& b) {
    b.property("texture", &NinePatchRect::get_texture, &NinePatchRect::set_texture);
    b.property("region_rect", &NinePatchRect::get_region_rect, &NinePatchRect::set_region_rect);
    b.property("patch_margin_left", &NinePatchRect::get_pl_, &NinePatchRect::set_pl_);
    b.property("patch_margin_top", &NinePatchRect::get_pt_, &NinePatchRect::set_pt_);
    b.property("patch_margin_right", &NinePatchRect::get_pr_, &NinePatchRect::set_pr_);
    b.property("patch_margin_bottom", &NinePatchRect::get_pb_, &NinePatchRect::set_pb_);
    b.property("draw_center", &NinePatchRect::is_draw_center_enabled, &NinePatchRect::set_draw_center);
    b.property("axis_stretch_horizontal", &NinePatchRect::get_h_axis_stretch_mode,
               &NinePatchRect::set_h_axis_stretch_mode);
    b.property("axis_stretch_vertical", &NinePatchRect::get_v_axis_stretch_mode,
               &NinePatchRect::set_v_axis_stretch_mode);
    b.method("get_patch_margin", &NinePatchRect::get_patch_margin);
    b.method("set_patch_margin", &NinePatchRect::set_patch_margin);
    b.signal("texture_changed");
}

void NinePatchRect::set_texture(const Ref<Texture>& t) {
    // Setting the texture it already has does nothing, so listeners hear texture_changed only for
    // a real change, once the new texture is stored.
    if (t == texture_) return;
    texture_ = t;
    update();
    minimum_size_changed();
    emit_signal("texture_changed");
}

void NinePatchRect::set_region_rect(Rect2 r) {
    region_ = r;
    update();
}

int NinePatchRect::get_patch_margin(int margin) const { return margin >= 0 && margin < 4 ? margins_[margin] : 0; }

void NinePatchRect::set_patch_margin(int margin, int value) {
    if (margin < 0 || margin >= 4) {
        print_error("NinePatchRect.set_patch_margin(): margin " + std::to_string(margin) + " out of range");
        return;
    }
    // A negative margin is kept as 0 without a message, so it cannot pull the minimum size below
    // zero: -5 becomes 0.
    margins_[margin] = std::max(0, value);
    update();
    minimum_size_changed();
}

void NinePatchRect::set_draw_center(bool on) {
    draw_center_ = on;
    update();
}

void NinePatchRect::set_h_axis_stretch_mode(int m) {
    // An unknown mode is clamped quietly: 7 becomes 2 and -1 becomes 0.
    stretch_h_ = std::clamp(m, 0, 2);
    update();
}

void NinePatchRect::set_v_axis_stretch_mode(int m) {
    stretch_v_ = std::clamp(m, 0, 2);
    update();
}

Vector2 NinePatchRect::_get_minimum_size() const {
    // The indices run left, top, right, bottom, so the width adds 0 and 2 and the height 1 and 3:
    // margins 8, 4, 8, 6 give 16 by 10.
    return Vector2(margins_[0] + margins_[2], margins_[1] + margins_[3]);
}

void NinePatchRect::_draw() {
    real_t m[4] = {real_t(margins_[0]), real_t(margins_[1]), real_t(margins_[2]), real_t(margins_[3])};
    draw_nine_patch(this, texture_, region_, Rect2(Vector2(), get_size()), m, draw_center_, Color(1, 1, 1, 1),
                    stretch_h_ != AXIS_STRETCH_MODE_STRETCH, stretch_v_ != AXIS_STRETCH_MODE_STRETCH);
}

}  // namespace mx
