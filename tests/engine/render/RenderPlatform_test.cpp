// The demo scene run headless with --screenshot: the picture is written, has the project's
// size, shows what the scene holds (ground, tiles, UI), and is the same on every run.
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "tests/support/DemoRun.h"
#include "tests/support/TestEnv.h"

namespace mx {
namespace {

// The runs of the main loop change the paths, the viewport and the settings; the
// fixture puts them back.
class RenderPlatform : public testing::Test {
    test::MainRunGuard restore_;
};

TEST_F(RenderPlatform, DemoScreenshotHeadlessIsTheSameEachRun) {
    Ref<Image> a = test::run_demo_screenshot("scenes/Demo/EngineDemo", 3);
    Ref<Image> b = test::run_demo_screenshot("scenes/Demo/EngineDemo", 3);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->get_size(), Vector2(1024, 600));
    EXPECT_EQ(a->get_format(), Image::FORMAT_RGB8);
    EXPECT_TRUE(*a == *b);
    // The ground polygon's brown, and the on-screen bar's dark tint over the sky.
    EXPECT_EQ(a->get_pixel_rgba32(500, 590), Color(0.42, 0.3, 0.18).to_rgba32() | 0xff);
    Color bar = a->get_pixel(600, 5);
    EXPECT_LT(bar.r + bar.g + bar.b, 0.7);
    // The tile map's named tiles, drawn from the sheet: the camera shows world x - 40.
    Ref<Image> sheet = Image::load_from_file(String(MOTORIX_SOURCE_DIR) + "/assets/images/demo/tiles.png");
    ASSERT_TRUE(sheet);
    struct Probe { int sx, sy, tx, ty; };
    for (Probe p : {Probe{45, 533, 5, 5}, Probe{110, 540, 38, 12}, Probe{180, 550, 76, 22}, Probe{60, 570, 116, 10}})
        EXPECT_EQ(a->get_pixel_rgba32(p.sx, p.sy), sheet->get_pixel_rgba32(p.tx, p.ty) | 0xff) << p.sx << "," << p.sy;
    // The UI panel on the screen layer: its colour swatch.
    EXPECT_EQ(a->get_pixel_rgba32(900, 200), Color(0.8, 0.2, 0.3).to_rgba32() | 0xff);
}

}  // namespace
}  // namespace mx
