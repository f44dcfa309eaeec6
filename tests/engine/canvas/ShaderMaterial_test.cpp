// Shader materials: parameters and their change signal, materials from scene-file
// dictionaries, and drawing through a registered canvas shader.
#include "engine/canvas/ShaderMaterial.h"

#include <gtest/gtest.h>

#include "engine/canvas/CanvasItem.h"

namespace mx {
namespace {

// Checks that a shader material reports a change only when a parameter's value differs, and that a
// draw reaches the function registered under its shader name. probe_shader counts its calls in
// drawn and keeps the rectangle in drawn_rect, which the drawing test reads after each draw. Both
// are globals, so the test sets the counter to 0 before its first draw.
int drawn = 0;
Rect2 drawn_rect;
void probe_shader(CanvasItem&, const CanvasShaderInput& in, const ShaderMaterial& m) {
    ++drawn;
    drawn_rect = in.rect;
    EXPECT_EQ(m.get_shader_param("k").to_int(), 7);
}

TEST(ShaderMaterialTest, ParametersSignalOnlyRealChanges) {
    ShaderMaterial m;
    int changes = 0;
    m.connect_fn("changed", nullptr, [&](const Array&) { ++changes; });
    EXPECT_TRUE(m.get_shader_param("aspect_ratio").is_nil());
    EXPECT_EQ(m.get_shader_param_real("aspect_ratio", 1.0), 1.0);
    m.set_shader_param("aspect_ratio", 0.5);
    // An equal value is no change, so the signal count stays at 1.
    m.set_shader_param("aspect_ratio", 0.5);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m.get_shader_param_real("aspect_ratio", 1.0), 0.5);
    m.set_shader_param("aspect_ratio", "wide");  // not a number: the fallback
    EXPECT_EQ(m.get_shader_param_real("aspect_ratio", 1.0), 1.0);
    // The text replaced 0.5 and so counts as a change, even though the numeric reader cannot use
    // it and returns 1.0.
    EXPECT_EQ(changes, 2);
}

TEST(ShaderMaterialTest, FromASceneDictionaryAndDrawingThroughTheShader) {
    ShaderMaterial::register_canvas_shader("tests/probe", &probe_shader);
    Dictionary params;
    params["k"] = 7;
    Dictionary d;
    d["type"] = "ShaderMaterial";
    d["shader"] = "tests/probe";
    d["params"] = params;
    Ref<ShaderMaterial> m = ShaderMaterial::from_variant(Variant(d), "test");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->get_shader(), "tests/probe");
    m->set_shader_param("j", 1);
    EXPECT_FALSE(params.has("j"));  // the scene's dictionary is not shared with the material

    CanvasItem item;
    CanvasShaderInput in;
    in.rect = Rect2(1, 2, 3, 4);
    drawn = 0;
    EXPECT_TRUE(m->draw(item, in));
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(drawn_rect, in.rect);

    testing::internal::CaptureStderr();
    // The unknown name is reported here, inside the capture, and the later draw returns false
    // without calling the probe, so drawn stays at 1.
    m->set_shader("tests/none");
    Dictionary bad;
    bad["type"] = "Shape2D";
    EXPECT_FALSE(ShaderMaterial::from_variant(Variant(bad), "Water"));
    String err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no canvas shader \"tests/none\""), String::npos);
    EXPECT_NE(err.find("Water: unknown ShaderMaterial type \"Shape2D\""), String::npos);
    EXPECT_FALSE(m->draw(item, in));
    EXPECT_EQ(drawn, 1);
}

}  // namespace
}  // namespace mx
