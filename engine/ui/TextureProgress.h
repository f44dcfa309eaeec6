// A progress bar made of textures: "under" drawn first, then the share of "progress" the
// value fills (linear from a side, from the middle, or radial around a centre), then "over".
// Textures are drawn at their size unless nine_patch_stretch stretches them to the rect.
#pragma once

#include "engine/ui/Range.h"

namespace mx {

class Texture;

class TextureProgress : public Range {
    MX_CLASS(TextureProgress, Range)
public:
    enum FillMode {
        FILL_LEFT_TO_RIGHT = 0, FILL_RIGHT_TO_LEFT = 1, FILL_TOP_TO_BOTTOM = 2, FILL_BOTTOM_TO_TOP = 3,
        FILL_CLOCKWISE = 4, FILL_COUNTER_CLOCKWISE = 5, FILL_BILINEAR_LEFT_AND_RIGHT = 6,
        FILL_BILINEAR_TOP_AND_BOTTOM = 7, FILL_CLOCKWISE_AND_COUNTER_CLOCKWISE = 8
    };

    TextureProgress();

    Ref<Texture> get_under_texture() const { return under_; }
    void set_under_texture(const Ref<Texture>& t);
    Ref<Texture> get_progress_texture() const { return progress_; }
    void set_progress_texture(const Ref<Texture>& t);
    Ref<Texture> get_over_texture() const { return over_; }
    void set_over_texture(const Ref<Texture>& t);
    int get_fill_mode() const { return fill_mode_; }
    void set_fill_mode(int m);
    Color get_tint_under() const { return tint_under_; }
    void set_tint_under(Color c);
    Color get_tint_progress() const { return tint_progress_; }
    void set_tint_progress(Color c);
    Color get_tint_over() const { return tint_over_; }
    void set_tint_over(Color c);
    bool get_nine_patch_stretch() const { return nine_patch_; }
    void set_nine_patch_stretch(bool on);
    int get_stretch_margin(int margin) const;
    void set_stretch_margin(int margin, int value);
    // Radial fills: the start angle in degrees (0 is up, clockwise), the sweep of a full
    // bar, and the centre's offset from the middle.
    real_t get_radial_initial_angle() const { return radial_start_; }
    void set_radial_initial_angle(real_t deg);
    real_t get_fill_degrees() const { return radial_fill_; }
    void set_fill_degrees(real_t deg);
    Vector2 get_radial_center_offset() const { return radial_offset_; }
    void set_radial_center_offset(Vector2 off);

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;

private:
    int get_sml_() const { return margins_[0]; }
    int get_smt_() const { return margins_[1]; }
    int get_smr_() const { return margins_[2]; }
    int get_smb_() const { return margins_[3]; }
    void set_sml_(int v) { set_stretch_margin(0, v); }
    void set_smt_(int v) { set_stretch_margin(1, v); }
    void set_smr_(int v) { set_stretch_margin(2, v); }
    void set_smb_(int v) { set_stretch_margin(3, v); }
    Variant get_tint_under_v_() const { return tint_under_; }
    void set_tint_under_v_(const Variant& v);
    Variant get_tint_progress_v_() const { return tint_progress_; }
    void set_tint_progress_v_(const Variant& v);
    Variant get_tint_over_v_() const { return tint_over_; }
    void set_tint_over_v_(const Variant& v);
    void draw_layer(const Ref<Texture>& t, Color tint);
    void draw_radial(Rect2 dst, real_t ratio);

    Ref<Texture> under_, progress_, over_;
    int fill_mode_ = FILL_LEFT_TO_RIGHT;
    Color tint_under_{1, 1, 1, 1}, tint_progress_{1, 1, 1, 1}, tint_over_{1, 1, 1, 1};
    bool nine_patch_ = false;
    int margins_[4] = {0, 0, 0, 0};
    real_t radial_start_ = 0, radial_fill_ = 360;
    Vector2 radial_offset_;
};

}  // namespace mx
