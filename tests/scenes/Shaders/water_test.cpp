// The water picture: the aspect ratio it hands its shader, its scene, and the shader's
// strips read back from the drawn frame.
#include "scenes/Shaders/water.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "scenes/Shaders/WaterShader.h"
#include "tests/support/CanvasFixture.h"

namespace {

using mx::Color;
using mx::Vector2;

class WaterTest : public mx::test::CanvasFixture {
protected:
    // Scale and material are set before the node joins the tree, so the first ratio a test reads
    // comes from the node's own start-up. The root holds the node from then on.
    water* make_water(Vector2 scale) {
        auto* w = new water();
        w->set_scale(scale);
        auto m = std::make_shared<mx::ShaderMaterial>();
        m->set_shader(water_shader::NAME);
        w->set_material(m);
        root()->add_child(w);
        return w;
    }
    // Reads the parameter back from the material, which is also where the drawing code gets its
    // wave settings.
    double ratio(water* w) { return w->get_material()->get_shader_param(water::ASPECT_RATIO).to_real(); }
};

TEST_F(WaterTest, TheShaderGetsTheVerticalOverTheHorizontalScale) {
    struct Case {
        Vector2 scale;
        double ratio;
    };
    // The ratio is y / x with its sign kept: (4, 0.5) gives 0.5 / 4 = 0.125 and (-2, 1) gives
    // -0.5.
    for (Case c : {Case{{2, 1}, 0.5}, Case{{1, 2}, 2}, Case{{3, 3}, 1}, Case{{-2, 1}, -0.5}, Case{{4, 0.5}, 0.125}}) {
        water* w = make_water(c.scale);
        EXPECT_DOUBLE_EQ(ratio(w), c.ratio) << mx::str(mx::Variant(c.scale));
        w->queue_free();
    }
    // Again on the handlers the scene wires.
    water* w = make_water(Vector2(2, 1));
    w->set_scale(Vector2(1, 3));
    // Called by name, as a scene connection would do it. The expected ratio moves from 0.5 to 3
    // and then to 1, so each handler has to write a new value.
    w->call("_on_item_rect_changed");
    EXPECT_DOUBLE_EQ(ratio(w), 3);
    w->set_scale(Vector2(2, 2));
    w->call("_on_TextureRect_resized");
    EXPECT_DOUBLE_EQ(ratio(w), 1);
}

TEST_F(WaterTest, TheSceneBuildsItsMaterialAndPictureAndRedrawsEachFrame) {
    auto scene = std::dynamic_pointer_cast<mx::PackedScene>(mx::ResourceLoader::load("scenes/Shaders/water"));
    ASSERT_TRUE(scene);
    auto* w = dynamic_cast<water*>(scene->instance());
    ASSERT_TRUE(w);
    w->set_scale(Vector2(2, 1));
    root()->add_child(w);
    ASSERT_TRUE(w->get_material());
    EXPECT_EQ(w->get_material()->get_shader(), water_shader::NAME);
    EXPECT_TRUE(w->get_material()->get_shader_fn());
    EXPECT_DOUBLE_EQ(ratio(w), 0.5);
    ASSERT_TRUE(w->get_texture());
    EXPECT_EQ(w->get_texture()->get_size(), Vector2(128, 64));
    render();
    // Drawing uses up the pending redraw, and a frame step must ask for another; without that the
    // wave would stand still.
    EXPECT_FALSE(w->is_update_pending());
    tree_->step_frames(1);
    EXPECT_TRUE(w->is_update_pending());
}

TEST_F(WaterTest, EachStripShowsThePictureShiftedByTheWaveAndWrappedRound) {
    // Texel x is coded in red, texel y in green: the frame tells which texel each pixel shows.
    auto tex = make_texture(32, 16, [](int x, int y) { return Color(x * 8 / 255.0, y * 16 / 255.0, 0, 1); });
    water* w = make_water(Vector2(2, 3));  // 64 x 48: the whole screen; aspect 1.5
    w->set_texture(tex);
    // The sprite is drawn around its position, so (32, 24) makes its 64 x 48 pixels start at the
    // screen's corner.
    w->set_position(Vector2(32, 24));
    auto m = w->get_material();
    m->set_shader_param("strips", 16);  // one texel row a strip, 3 pixels high
    // A white tint and no shine leave the red and green codes of the texels unchanged in the
    // frame.
    m->set_shader_param("tint", Color(1, 1, 1, 1));
    m->set_shader_param("shine", 0.0);
    m->set_shader_param("wave_amplitude", 0.2);
    render();
    // The wave depends on time, so the clock must not be stepped between the drawing and this
    // read.
    double t = mx::Clock::ticks_usec() / 1e6;
    // The expected shift uses the shader's own wave formula; what is tested is where each strip
    // lands and how it wraps, not the formula.
    water_shader::Wave wave = water_shader::Wave::from(*m);
    ASSERT_DOUBLE_EQ(wave.aspect_ratio, 1.5);
    int wrapped = 0;
    // Samples the middle pixel line of each 3-pixel strip: y = 1 is row 0, y = 4 is row 1, y = 46
    // is row 15.
    for (int y = 1; y < H; y += 3) {
        int row = y / 3;
        // The wave is taken at the strip's centre as a fraction of the height, and its result is a
        // fraction of the width: 0.1 * 32 = 3.2 becomes 3 texels.
        int shift = int(std::floor(wave.shift((row + 0.5) / 16, t) * 32));  // whole texels
        for (int x = 0; x < W; ++x) {
            Color c = frame_->get_pixel(x, y);
            EXPECT_EQ(int(std::lround(c.g * 255 / 16)), row) << x << "," << y;
            // At scale 2 two neighbouring pixels show one texel, hence x / 2. With a shift of 3,
            // pixel 60 shows (3 + 30) % 32 = texel 1.
            EXPECT_EQ(int(std::lround(c.r * 255 / 8)), (shift + x / 2) % 32) << x << "," << y;
            if (shift + x / 2 >= 32) ++wrapped;
        }
    }
    EXPECT_GT(wrapped, 0);  // some strips show their left part wrapped round at the right
}

TEST_F(WaterTest, WithoutAKnownShaderItIsAPlainSprite) {
    auto tex = make_texture(8, 8, [](int, int) { return Color(1, 0, 0, 1); });
    water* w = make_water(Vector2(1, 1));
    w->set_texture(tex);
    w->set_position(Vector2(10, 10));
    testing::internal::CaptureStderr();
    // Replaces the valid name set by make_water. The complaint comes from this call, so the
    // capture surrounds it and not the drawing.
    w->get_material()->set_shader("scenes/Shaders/none");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no canvas shader \"scenes/Shaders/none\""), std::string::npos);
    render();
    // The 8 x 8 picture centred on (10, 10) covers this pixel, while (20, 10) lies outside it and
    // shows the black background.
    EXPECT_EQ(px(10, 10), 0xff0000ffu);
    EXPECT_EQ(px(20, 10), 0x000000ffu);
}

}  // namespace
