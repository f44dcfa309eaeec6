// Texture progress bars: linear, two-sided and radial fills.
#include "engine/ui/TextureProgress.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/StyleBox.h"

namespace mx {

// Draws a bar as three tinted layers, where the middle one shows only the share given by the
// range's ratio. Setters store clamped or checked values and request a redraw, and _draw() reads
// them all afresh. Linear modes cut a rectangle out of the progress texture, while radial modes
// build a fan of triangles around a centre. The nine-patch switch changes the target from the
// texture's own size to the control's whole rectangle, and the minimum size follows from the
// margins instead of the textures.
MX_REGISTER_CLASS(TextureProgress)

void TextureProgress::_bind(ClassBinder<TextureProgress>& b) {
    b.property("texture_under", &TextureProgress::get_under_texture, &TextureProgress::set_under_texture);
    b.property("texture_progress", &TextureProgress::get_progress_texture, &TextureProgress::set_progress_texture);
    b.property("texture_over", &TextureProgress::get_over_texture, &TextureProgress::set_over_texture);
    b.property("fill_mode", &TextureProgress::get_fill_mode, &TextureProgress::set_fill_mode);
    b.property("tint_under", &TextureProgress::get_tint_under_v_, &TextureProgress::set_tint_under_v_);
    b.property("tint_progress", &TextureProgress::get_tint_progress_v_, &TextureProgress::set_tint_progress_v_);
    b.property("tint_over", &TextureProgress::get_tint_over_v_, &TextureProgress::set_tint_over_v_);
    b.property("nine_patch_stretch", &TextureProgress::get_nine_patch_stretch, &TextureProgress::set_nine_patch_stretch);
    // The four margin properties share one array, indexed 0 left, 1 top, 2 right, 3 bottom. Their
    // setters go through set_stretch_margin(), so its clamping and redraw apply here too.
    b.property("stretch_margin_left", &TextureProgress::get_sml_, &TextureProgress::set_sml_);
    b.property("stretch_margin_top", &TextureProgress::get_smt_, &TextureProgress::set_smt_);
    b.property("stretch_margin_right", &TextureProgress::get_smr_, &TextureProgress::set_smr_);
    b.property("stretch_margin_bottom", &TextureProgress::get_smb_, &TextureProgress::set_smb_);
    b.property("radial_initial_angle", &TextureProgress::get_radial_initial_angle,
               &TextureProgress::set_radial_initial_angle);
    b.property("radial_fill_degrees", &TextureProgress::get_fill_degrees, &TextureProgress::set_fill_degrees);
    b.property("radial_center_offset", &TextureProgress::get_radial_center_offset,
               &TextureProgress::set_radial_center_offset);
    b.method("get_under_texture", &TextureProgress::get_under_texture);
    b.method("set_under_texture", &TextureProgress::set_under_texture);
    b.method("get_progress_texture", &TextureProgress::get_progress_texture);
    b.method("set_progress_texture", &TextureProgress::set_progress_texture);
    b.method("get_over_texture", &TextureProgress::get_over_texture);
    b.method("set_over_texture", &TextureProgress::set_over_texture);
    b.method("get_fill_mode", &TextureProgress::get_fill_mode);
    b.method("set_fill_mode", &TextureProgress::set_fill_mode);
    b.method("get_tint_under", &TextureProgress::get_tint_under);
    // Bound to the Variant setter, not the Color one, so that a value that is no colour is
    // reported and the old tint stays.
    b.method("set_tint_under", &TextureProgress::set_tint_under_v_);
    b.method("get_tint_progress", &TextureProgress::get_tint_progress);
    b.method("set_tint_progress", &TextureProgress::set_tint_progress_v_);
    b.method("get_tint_over", &TextureProgress::get_tint_over);
    b.method("set_tint_over", &TextureProgress::set_tint_over_v_);
    b.method("get_nine_patch_stretch", &TextureProgress::get_nine_patch_stretch);
    b.method("set_nine_patch_stretch", &TextureProgress::set_nine_patch_stretch);
    b.method("get_radial_initial_angle", &TextureProgress::get_radial_initial_angle);
    b.method("set_radial_initial_angle", &TextureProgress::set_radial_initial_angle);
    b.method("get_fill_degrees", &TextureProgress::get_fill_degrees);
    b.method("set_fill_degrees", &TextureProgress::set_fill_degrees);
    b.method("get_radial_center_offset", &TextureProgress::get_radial_center_offset);
    b.method("set_radial_center_offset", &TextureProgress::set_radial_center_offset);
    b.method("set_stretch_margin", &TextureProgress::set_stretch_margin);
    b.method("get_stretch_margin", &TextureProgress::get_stretch_margin);
}

// A step of 0.01 lets the value rest between whole numbers, so the fill can move in finer amounts.
TextureProgress::TextureProgress() {
    set_step(0.01);
    set_mouse_filter(MOUSE_FILTER_PASS);
}

void TextureProgress::set_under_texture(const Ref<Texture>& t) {
    under_ = t;
    update();
    minimum_size_changed();
}

void TextureProgress::set_progress_texture(const Ref<Texture>& t) {
    progress_ = t;
    update();
    minimum_size_changed();
}

void TextureProgress::set_over_texture(const Ref<Texture>& t) {
    over_ = t;
    update();
    minimum_size_changed();
}

// Clamped to the FillMode values, so 12 becomes 8, the two-way radial fill.
void TextureProgress::set_fill_mode(int m) {
    fill_mode_ = std::clamp(m, 0, 8);
    update();
}

void TextureProgress::set_tint_under(Color c) { tint_under_ = c, update(); }
void TextureProgress::set_tint_progress(Color c) { tint_progress_ = c, update(); }
void TextureProgress::set_tint_over(Color c) { tint_over_ = c, update(); }

namespace {
// Writes to out only when the conversion succeeds. On failure it prints the property name and the
// value and returns false, so the callers keep the old tint and skip the redraw.
bool tint_from(const Variant& v, Color& out, const char* what) {
    bool ok = false;
    Color c = Control::color_from(v, &ok);
    if (!ok) {
        print_error(String("TextureProgress.") + what + ": not a colour: " + v.to_string());
        return false;
    }
    out = c;
    return true;
}
}  // namespace

void TextureProgress::set_tint_under_v_(const Variant& v) {
    if (tint_from(v, tint_under_, "tint_under")) update();
}
void TextureProgress::set_tint_progress_v_(const Variant& v) {
    if (tint_from(v, tint_progress_, "tint_progress")) update();
}
void TextureProgress::set_tint_over_v_(const Variant& v) {
    if (tint_from(v, tint_over_, "tint_over")) update();
}

void TextureProgress::set_nine_patch_stretch(bool on) {
    nine_patch_ = on;
    update();
    minimum_size_changed();
}

// An index outside 0 to 3 reads as 0 without a message, while the setter reports it and changes
// nothing.
int TextureProgress::get_stretch_margin(int margin) const { return margin >= 0 && margin < 4 ? margins_[margin] : 0; }

void TextureProgress::set_stretch_margin(int margin, int value) {
    if (margin < 0 || margin >= 4) {
        print_error("TextureProgress.set_stretch_margin(): margin " + std::to_string(margin) + " out of range");
        return;
    }
    margins_[margin] = std::max(0, value);
    update();
    minimum_size_changed();
}

// fmod keeps the sign, so 450 becomes 90 and -90 stays -90. The start therefore lies strictly
// between -360 and 360, which draw_radial() relies on when it looks for corners. NaN and infinity
// become 0.
void TextureProgress::set_radial_initial_angle(real_t deg) {
    radial_start_ = std::isfinite(deg) ? std::fmod(deg, 360.0) : 0;
    update();
}

// Limited to one full turn, so the fan never overlaps itself; a value that is not finite means the
// full 360.
void TextureProgress::set_fill_degrees(real_t deg) {
    radial_fill_ = std::isfinite(deg) ? std::clamp<real_t>(deg, 0, 360) : 360;
    update();
}

void TextureProgress::set_radial_center_offset(Vector2 off) {
    radial_offset_ = off;
    update();
}

// A nine-patch needs room for its margins only: 8, 4, 8, 4 gives 16 by 8. Otherwise width and
// height are maximised separately, so layers of 100x20 and 80x30 ask for 100x30.
Vector2 TextureProgress::_get_minimum_size() const {
    if (nine_patch_) return Vector2(margins_[0] + margins_[2], margins_[1] + margins_[3]);
    Vector2 m;
    for (const Ref<Texture>& t : {under_, progress_, over_})
        if (t) m = Vector2(std::max(m.x, t->get_size().x), std::max(m.y, t->get_size().y));
    return m;
}

void TextureProgress::draw_layer(const Ref<Texture>& t, Color tint) {
    if (!t) return;
    if (nine_patch_) {
        real_t m[4] = {real_t(margins_[0]), real_t(margins_[1]), real_t(margins_[2]), real_t(margins_[3])};
        draw_nine_patch(this, t, Rect2(), Rect2(Vector2(), get_size()), m, true, tint);
    } else {
        draw_texture(t, Vector2(), tint);
    }
}

// Covers the swept part of dst with triangles that run from the centre to the rectangle's outline.
// The caller must have checked that progress_ is set.
void TextureProgress::draw_radial(Rect2 dst, real_t ratio) {
    Vector2 ts = progress_->get_size();
    if (ts.x <= 0 || ts.y <= 0 || dst.size.x <= 0 || dst.size.y <= 0) return;
    // The ratio scales the sweep, not the start: 360 degrees at a ratio of 0.25 gives 90.
    real_t sweep = radial_fill_ * ratio;
    if (sweep <= 0) return;
    // The sweep is always stored as a rising range a0 to a1. With start 0 and sweep 90, clockwise
    // gives 0 to 90, counter-clockwise -90 to 0, and the two-way mode -45 to 45.
    real_t a0 = radial_start_, a1 = radial_start_ + sweep;
    if (fill_mode_ == FILL_COUNTER_CLOCKWISE) a0 = radial_start_ - sweep, a1 = radial_start_;
    if (fill_mode_ == FILL_CLOCKWISE_AND_COUNTER_CLOCKWISE) a0 = radial_start_ - sweep / 2, a1 = radial_start_ + sweep / 2;
    Vector2 c = dst.position + dst.size / 2 + radial_offset_;
    // Angles (degrees, 0 up, clockwise) of the sweep's ends, steps of at most 5 degrees and
    // the rectangle's corners, so each pair of neighbours lies on one edge.
    std::vector<real_t> angles;
    for (real_t a = a0; a < a1; a += 5) angles.push_back(a);
    // The loop stops short of a1, so the exact end is added here; a sweep from 0 to 12 gives 0, 5,
    // 10 and 12.
    angles.push_back(a1);
    Vector2 corners[4] = {dst.position, Vector2(dst.end().x, dst.position.y), dst.end(), Vector2(dst.position.x, dst.end().y)};
    for (Vector2 k : corners) {
        Vector2 d = k - c;
        // Swapping the arguments and negating y, which grows downwards, puts 0 at the top: right
        // gives 90 and left gives -90.
        real_t a = rad2deg(std::atan2(d.x, -d.y));
        // atan2 returns -180 to 180, but the sweep can lie anywhere from -720 to 720, so each
        // corner is tried at whole turns. A corner at -45 is found as 315 in a sweep from 270 to
        // 360. The strict comparison keeps corners from repeating the ends.
        for (real_t turn = -720; turn <= 720; turn += 360)
            if (a + turn > a0 && a + turn < a1) angles.push_back(a + turn);
    }
    // Corners were appended last; without sorting, neighbours in the list would not be neighbours
    // on the outline.
    std::sort(angles.begin(), angles.end());
    // Follows a ray from the centre and stops at the nearest side it heads for. In a 100x100
    // rectangle centred on (50, 50), 90 degrees gives t = 50 and the point (100, 50). The 1e-9
    // limits skip sides the ray runs parallel to, which would mean dividing by almost zero.
    auto edge_point = [&](real_t deg) {
        real_t r = deg2rad(deg);
        Vector2 d(std::sin(r), -std::cos(r));
        real_t t = 1e30;
        if (d.x > 1e-9) t = std::min(t, (dst.end().x - c.x) / d.x);
        if (d.x < -1e-9) t = std::min(t, (dst.position.x - c.x) / d.x);
        if (d.y > 1e-9) t = std::min(t, (dst.end().y - c.y) / d.y);
        if (d.y < -1e-9) t = std::min(t, (dst.position.y - c.y) / d.y);
        if (t < 0 || t > 1e29) t = 0;  // a centre outside the rectangle
        return c + d * t;
    };
    // Maps a destination point to texture pixels, so a 64-wide texture on a 128-wide rectangle has
    // x = 32 read from 16.
    auto uv_of = [&](Vector2 p) {
        return Vector2((p.x - dst.position.x) * ts.x / dst.size.x, (p.y - dst.position.y) * ts.y / dst.size.y);
    };
    std::vector<Vector2> pts, uvs;
    std::vector<Color> colors;
    Vector2 cc(std::clamp(c.x, dst.position.x, dst.end().x), std::clamp(c.y, dst.position.y, dst.end().y));
    // Each pair of neighbouring angles makes one triangle, so n angles give n - 1. The three
    // arrays must grow together, one entry per corner. A corner that falls on a 5-degree step only
    // adds a triangle without area.
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        Vector2 p = edge_point(angles[i]), q = edge_point(angles[i + 1]);
        for (Vector2 v : {cc, p, q}) {
            pts.push_back(v);
            uvs.push_back(uv_of(v));
            colors.push_back(tint_progress_);
        }
    }
    draw_triangles(pts, colors, uvs, progress_);
}

void TextureProgress::_draw() {
    draw_layer(under_, tint_under_);
    if (progress_) {
        real_t r = real_t(get_as_ratio());
        Vector2 ts = progress_->get_size();
        // In radial modes the progress texture is stretched over this rectangle as a whole; the
        // margins play no part there.
        Rect2 full = nine_patch_ ? Rect2(Vector2(), get_size()) : Rect2(Vector2(), ts);
        if (fill_mode_ == FILL_CLOCKWISE || fill_mode_ == FILL_COUNTER_CLOCKWISE ||
            fill_mode_ == FILL_CLOCKWISE_AND_COUNTER_CLOCKWISE) {
            draw_radial(full, r);
        } else if (r > 0) {
            // The filled part as a share of the full rectangle, in destination and in source pixels.
            auto part = [&](Rect2 whole) {
                Rect2 p = whole;
                switch (fill_mode_) {
                    // The size must shrink before the position is worked out from it. At a ratio
                    // of 0.25 a 200-wide rectangle becomes 50 wide at x = 150, and the
                    // left-and-right mode below puts it at x = 75.
                    case FILL_RIGHT_TO_LEFT: p.size.x *= r; p.position.x = whole.end().x - p.size.x; break;
                    case FILL_TOP_TO_BOTTOM: p.size.y *= r; break;
                    case FILL_BOTTOM_TO_TOP: p.size.y *= r; p.position.y = whole.end().y - p.size.y; break;
                    case FILL_BILINEAR_LEFT_AND_RIGHT:
                        p.size.x *= r; p.position.x += (whole.size.x - p.size.x) / 2; break;
                    case FILL_BILINEAR_TOP_AND_BOTTOM:
                        p.size.y *= r; p.position.y += (whole.size.y - p.size.y) / 2; break;
                    default: p.size.x *= r; break;
                }
                return p;
            };
            Rect2 dst = part(full);
            if (nine_patch_) {
                real_t m[4] = {real_t(margins_[0]), real_t(margins_[1]), real_t(margins_[2]), real_t(margins_[3])};
                // The nine-patch is laid out inside the filled part, rather than cropped to it as
                // the plain texture is.
                draw_nine_patch(this, progress_, Rect2(), dst, m, true, tint_progress_);
            } else {
                // Source and destination are cut by the same share, so the image is revealed at
                // its own scale instead of being squeezed.
                draw_texture_rect_region(progress_, dst, part(Rect2(Vector2(), ts)), tint_progress_);
            }
        }
    }
    draw_layer(over_, tint_over_);
}

}  // namespace mx
