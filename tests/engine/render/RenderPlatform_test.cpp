// The demo scene run headless with --screenshot: the picture is written, has the project's
// size, shows what the scene holds (ground, tiles, UI), and is the same on every run.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/io/ResourceLoader.h"
#include "engine/main/MainLoop.h"
#include "engine/render/Image.h"
#include "tests/support/TestEnv.h"

namespace mx {
namespace {

// The repository's scenes and pictures under a project of their own, without the titles'
// singletons (which this test program does not hold).
String demo_project() {
    static String dir = [] {
        String d = test::make_temp_dir("demores");
        std::filesystem::create_directory_symlink(String(MOTORIX_SOURCE_DIR) + "/scenes", d + "/scenes");
        std::filesystem::create_directory_symlink(String(MOTORIX_SOURCE_DIR) + "/assets", d + "/assets");
        FileAccess::write_file_atomic(d + "/project.cfg", String("[application]\nconfig/name=\"DemoTest\"\n"));
        return d;
    }();
    return dir;
}

Ref<Image> run_demo(const String& shot) {
    RunOptions o;
    o.headless = true;
    o.frames = 3;
    o.scene = "scenes/Demo/EngineDemo";
    o.res_dir = demo_project();
    o.user_dir = test::make_temp_dir("demouser");
    o.screenshot = shot;
    testing::internal::CaptureStdout();
    int code = run_main(o);
    String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("Screenshot saved to " + shot), String::npos) << out;
    return Image::load_from_file(shot);
}

// The runs of the main loop change the paths, the viewport and the settings; the
// fixture puts them back.
class RenderPlatform : public testing::Test {
    test::MainRunGuard restore_;
};

TEST_F(RenderPlatform, DemoScreenshotHeadlessIsTheSameEachRun) {
    String dir = test::make_temp_dir("shots");
    Ref<Image> a = run_demo(dir + "/a.png");
    Ref<Image> b = run_demo(dir + "/b.png");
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
