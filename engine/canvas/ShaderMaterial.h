// Shader materials of canvas items: a named canvas shader and its parameters. A canvas
// shader is a drawing routine (registered by name) that draws a texture into an item's
// rectangle with the engine's draw calls, reading the material's parameters.
#pragma once

#include "engine/core/Variant.h"
#include "engine/io/Resource.h"
#include "engine/render/Texture.h"

namespace mx {

class CanvasItem;
class ShaderMaterial;

// What a canvas shader draws: the texture's `src` part (texture pixels) into `rect` (the
// item's space), at `time` seconds of the engine clock.
struct CanvasShaderInput {
    Ref<Texture> texture;
    Rect2 rect, src;
    double time = 0;
};

// Called inside the item's draw step.
using CanvasShaderFn = void (*)(CanvasItem& item, const CanvasShaderInput& in, const ShaderMaterial& material);

class ShaderMaterial : public Resource {
    MX_CLASS(ShaderMaterial, Resource)
public:
    // The name of the canvas shader ("scenes/Shaders/water"); "" draws nothing special.
    const String& get_shader() const { return shader_; }
    void set_shader(const String& name);
    // Emits "changed" when the value differs from the one held.
    void set_shader_param(const String& name, const Variant& value);
    // Nil for a parameter never set.
    Variant get_shader_param(const String& name) const { return params_.get(name, Variant()); }
    // Read as a number, `fallback` when unset or not a number.
    double get_shader_param_real(const String& name, double fallback) const;
    Dictionary get_params() const { return params_; }
    void set_params(const Dictionary& params);

    // The registered routine of the shader, nullptr when none has that name.
    CanvasShaderFn get_shader_fn() const;
    // Draws through the shader; false (nothing drawn) without a registered routine.
    bool draw(CanvasItem& item, const CanvasShaderInput& in) const;

    static void register_canvas_shader(const String& name, CanvasShaderFn fn);
    // A material given in a scene file: a ShaderMaterial, or a dictionary with "type"
    // "ShaderMaterial", "shader" and "params". Null, and one printed line, for anything else.
    static Ref<ShaderMaterial> from_variant(const Variant& v, const String& who);

private:
    String shader_;
    Dictionary params_;
};

}  // namespace mx
