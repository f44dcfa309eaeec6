// The water shader's drawing.
#include "scenes/Shaders/WaterShader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/canvas/CanvasItem.h"

namespace water_shader {

namespace {
// The comma expression exists for its side effect: initialising this constant registers draw()
// under NAME during static initialisation, with no call from elsewhere.
const bool registered = (mx::ShaderMaterial::register_canvas_shader(NAME, &draw), true);
}

Wave Wave::from(const mx::ShaderMaterial& m) {
    // A default-built Wave supplies the fallbacks, so a parameter the material does not set keeps
    // the struct's initial value.
    Wave w;
    w.aspect_ratio = m.get_shader_param_real("aspect_ratio", w.aspect_ratio);
    w.amplitude = m.get_shader_param_real("wave_amplitude", w.amplitude);
    w.frequency = m.get_shader_param_real("wave_frequency", w.frequency);
    w.speed = m.get_shader_param_real("wave_speed", w.speed);
    w.shine = std::clamp(m.get_shader_param_real("shine", w.shine), 0.0, 1.0);
    // Clamped before the conversion to int, so there is at least one strip and at most 256, which
    // also bounds the draw calls.
    w.strips = int(std::clamp(m.get_shader_param_real("strips", w.strips), 1.0, 256.0));
    mx::Variant tint = m.get_shader_param("tint");
    if (tint.get_type() == mx::Variant::COLOR) w.tint = tint.to_color();
    return w;
}

double Wave::phase(double v, double t) const {
    return 2 * std::numbers::pi * frequency * v * aspect_ratio + t * speed;
}

double Wave::shift(double v, double t) const {
    double s = amplitude * std::sin(phase(v, t));
    // Subtracting the floor wraps negative shifts: -0.25 becomes 0.75. A tiny negative value can
    // round up to exactly 1, which the next line folds back to 0.
    s -= std::floor(s);
    return s >= 1 ? 0 : s;
}

mx::Color Wave::colour(double v, double t) const {
    // The brightness is 1 at phase 0 and falls to 1 - shine at half a turn, so a shine of 0.25
    // gives 0.75 there. Alpha is left alone.
    double light = 1 - shine * (1 - std::cos(phase(v, t))) / 2;
    return mx::Color(tint.r * light, tint.g * light, tint.b * light, tint.a);
}

void draw(mx::CanvasItem& item, const mx::CanvasShaderInput& in, const mx::ShaderMaterial& material) {
    if (!in.texture || in.src.size.x <= 0 || in.src.size.y <= 0) return;
    Wave w = Wave::from(material);
    const mx::Rect2& r = in.rect;
    const mx::Rect2& s = in.src;
    double sx = r.size.x / s.size.x, sy = r.size.y / s.size.y;
    // Strips start on whole texel rows: a part of a texel row would leave a seam.
    int rows = std::max(1, int(s.size.y));
    // With no more strips than texel rows, no strip is empty.
    int strips = std::min(w.strips, rows);
    for (int j = 0; j < strips; ++j) {
        // Integer division spreads the rows: 10 rows in 4 strips start at 0, 2, 5 and 7. Each
        // strip ends where the next begins.
        int row0 = j * rows / strips, row1 = (j + 1) * rows / strips;
        double vm = (row0 + row1) / 2.0 / rows;
        double y = r.position.y + row0 * sy, h = (row1 - row0) * sy;
        double ty = s.position.y + row0, th = row1 - row0;
        // For example, a shift of 0.25 on a source 64 texels wide starts at texel 16: 48 texels
        // are drawn first, then the remaining 16.
        double shift = std::floor(w.shift(vm, in.time) * s.size.x);  // whole texels, for the same reason
        mx::Color c = w.colour(vm, in.time);
        // The right part of the source first, then its left part wrapped round after it.
        double rest = s.size.x - shift;
        item.draw_texture_rect_region(in.texture, mx::Rect2(r.position.x, y, rest * sx, h),
                                      mx::Rect2(s.position.x + shift, ty, rest, th), c);
        if (shift > 0)
            item.draw_texture_rect_region(in.texture, mx::Rect2(r.position.x + rest * sx, y, shift * sx, h),
                                          mx::Rect2(s.position.x, ty, shift, th), c);
    }
}

}  // namespace water_shader
