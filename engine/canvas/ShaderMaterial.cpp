// Shader materials and the registry of canvas shaders.
#include "engine/canvas/ShaderMaterial.h"

#include <map>

#include "engine/core/Print.h"
#include "engine/physics2d/ResourceFromVariant.h"

namespace mx {

// Connects a material to a drawing function through a shared table keyed by shader name. The
// material stores only the name and its parameters; draw() looks the function up on each call, so
// one registered later is still found.
MX_REGISTER_CLASS(ShaderMaterial)

namespace {
std::map<String, CanvasShaderFn>& shaders() {
    // Built on first use, so registration during static initialisation does not depend on the
    // order of source files.
    static std::map<String, CanvasShaderFn> table;
    return table;
}
}  // namespace

void ShaderMaterial::_bind(ClassBinder<ShaderMaterial>& b) {
    b.property("shader", &ShaderMaterial::get_shader, &ShaderMaterial::set_shader);
    b.property("params", &ShaderMaterial::get_params, &ShaderMaterial::set_params);
    b.method("set_shader_param", &ShaderMaterial::set_shader_param);
    b.method("get_shader_param", &ShaderMaterial::get_shader_param);
    b.signal("changed");
}

void ShaderMaterial::set_shader(const String& name) {
    if (name == shader_) return;
    shader_ = name;
    // An unknown name is reported but kept; an empty one means no shader and stays silent.
    if (!name.empty() && !get_shader_fn()) print_error("ShaderMaterial: no canvas shader \"" + name + "\"");
    emit_signal("changed");
}

void ShaderMaterial::set_shader_param(const String& name, const Variant& value) {
    // The has() test separates a missing parameter from one that holds null, so a first null is
    // still stored.
    if (params_.has(name) && params_.get(name, Variant()) == value) return;
    params_[name] = value;
    emit_signal("changed");
}

double ShaderMaterial::get_shader_param_real(const String& name, double fallback) const {
    Variant v = get_shader_param(name);
    return v.is_num() ? v.to_real() : fallback;
}

void ShaderMaterial::set_params(const Dictionary& params) {
    // The shallow copy detaches the top level from the caller's dictionary.
    params_ = params.duplicate(false);
    emit_signal("changed");
}

CanvasShaderFn ShaderMaterial::get_shader_fn() const {
    auto it = shaders().find(shader_);
    return it == shaders().end() ? nullptr : it->second;
}

// False means that nothing was drawn here.
bool ShaderMaterial::draw(CanvasItem& item, const CanvasShaderInput& in) const {
    CanvasShaderFn fn = get_shader_fn();
    if (!fn) return false;
    fn(item, in, *this);
    return true;
}

// Registering a name again replaces its function.
void ShaderMaterial::register_canvas_shader(const String& name, CanvasShaderFn fn) { shaders()[name] = fn; }

Ref<ShaderMaterial> ShaderMaterial::from_variant(const Variant& v, const String& who) {
    return resource_from_variant_as<ShaderMaterial>(v, "ShaderMaterial", who);
}

}  // namespace mx
