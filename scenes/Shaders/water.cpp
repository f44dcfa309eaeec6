// The water picture's script.
#include "scenes/Shaders/water.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Print.h"

using mx::Variant;

MX_REGISTER_CLASS(water)
void water::_bind(mx::ClassBinder<water>& b) {
    b.ready(&water::_ready);
    b.process(&water::_process);
    b.property("material", &water::get_material_variant, &water::set_material_variant);
    b.method("_on_item_rect_changed", &water::_on_item_rect_changed);
    b.method("_on_TextureRect_resized", &water::_on_TextureRect_resized);
    b.method("update_aspect_ratio", &water::update_aspect_ratio);
}

Variant water::get_material_variant() const {
    return material_ ? Variant(std::static_pointer_cast<mx::Object>(material_)) : Variant();
}

void water::set_material_variant(const Variant& v) {
    // Nil removes the material. A value that cannot be turned into a shader material leaves the
    // current one in place.
    if (v.is_nil()) {
        set_material(nullptr);
        return;
    }
    if (auto m = mx::ShaderMaterial::from_variant(v, "water \"" + get_name() + "\"")) set_material(m);
}

void water::set_material(const mx::Ref<mx::ShaderMaterial>& m) {
    material_ = m;
    update();
}

void water::_ready() { update_aspect_ratio(); }
void water::_on_item_rect_changed() { update_aspect_ratio(); }
void water::_on_TextureRect_resized() { update_aspect_ratio(); }

void water::update_aspect_ratio() {
    if (!material_) return;
    mx::Vector2 s = get_scale();
    double ratio = s.y / s.x;
    // The division is done first and judged here, so an unusable scale is reported and the shader
    // keeps its last ratio. A scale of (2, 1) gives 0.5.
    if (s.x == 0 || !std::isfinite(ratio)) {
        mx::print_error("water \"" + get_name() + "\": no aspect ratio for the scale " + mx::str(Variant(s)));
        return;
    }
    material_->set_shader_param(ASPECT_RATIO, ratio);
    update();
}

void water::_process(double) {
    // Without a shader function the picture does not change with time, so no redraw is requested
    // each frame.
    if (material_ && material_->get_shader_fn()) update();
}

void water::_draw_self() {
    mx::Ref<mx::Texture> tex = get_texture();
    // If the material, texture or shader function is missing, the plain sprite drawing takes over.
    if (!material_ || !tex || !material_->get_shader_fn()) {
        Sprite2D::_draw_self();
        return;
    }
    mx::CanvasShaderInput in;
    in.texture = tex;
    in.rect = get_rect();
    if (is_region()) {
        in.src = get_region_rect();
    } else {
        // The source is one frame of the sheet: a 128 by 64 texture with 4 by 2 frames has cells
        // of 32 by 32, and frame (1, 1) starts at (32, 32).
        mx::Vector2 cell(tex->get_width() / double(get_hframes()), tex->get_height() / double(get_vframes()));
        mx::Vector2 at = get_frame_coords();
        in.src = mx::Rect2(at.x * cell.x, at.y * cell.y, cell.x, cell.y);
    }
    // Microseconds become seconds, because the wave speed is given in radians a second.
    in.time = mx::Clock::ticks_usec() / 1e6;
    // Region and frame have already been resolved into in.src, so the shader sees just a source
    // and a target rectangle.
    material_->draw(*this, in);
}
