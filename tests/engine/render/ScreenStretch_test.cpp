// The stretch setting of project.cfg: names read into modes, bad values falling back with a
// line, and a headless run whose frame (and screenshot) takes the base size over the shrink.
#include "engine/render/ScreenStretch.h"

#include <gtest/gtest.h>

#include "engine/canvas/Viewport.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/io/ResourceLoader.h"
#include "engine/main/MainLoop.h"
#include "engine/render/Image.h"
#include "tests/support/TestEnv.h"

namespace mx {
namespace {

// Feeds project.cfg texts to the ProjectSettings singleton and checks the values read from them,
// then runs the main loop headless and measures the viewport and the saved picture. The table test
// parses into shared settings and resets them once its rows are done, while the run test leaves
// the restoring to its fixture.
TEST(ScreenStretch, ProjectSettingsTable) {
    struct Case {
        const char* display;
        int mode, aspect;
        real_t shrink;
    };
    // The last row holds an unknown mode name, a number where the aspect takes a name, and a
    // shrink below 1. It expects the same result as the empty first row: 2D, KEEP and 1.
    const Case cases[] = {
        {"", Viewport::STRETCH_MODE_2D, Viewport::STRETCH_ASPECT_KEEP, 1},
        {"window/stretch/mode=\"viewport\"\nwindow/stretch/aspect=\"expand\"\n", Viewport::STRETCH_MODE_VIEWPORT,
         Viewport::STRETCH_ASPECT_EXPAND, 1},
        {"window/stretch/mode=\"disabled\"\nwindow/stretch/aspect=\"ignore\"\nwindow/stretch/shrink=2\n",
         Viewport::STRETCH_MODE_DISABLED, Viewport::STRETCH_ASPECT_IGNORE, 2},
        {"window/stretch/mode=\"3d\"\nwindow/stretch/aspect=4\nwindow/stretch/shrink=0.5\n", Viewport::STRETCH_MODE_2D,
         Viewport::STRETCH_ASPECT_KEEP, 1},
    };
    ProjectSettings& ps = ProjectSettings::get_singleton();
    for (const Case& c : cases) {
        // The row's text follows the height line directly, so its keys land in the same [display]
        // section.
        ASSERT_EQ(ps.parse(String("[display]\nwindow/width=640\nwindow/height=360\n") + c.display), OK);
        ScreenStretch s = read_screen_stretch(ps);
        EXPECT_EQ(s.mode, c.mode) << c.display;
        EXPECT_EQ(s.aspect, c.aspect) << c.display;
        EXPECT_EQ(s.shrink, c.shrink) << c.display;
        EXPECT_EQ(s.base_size, Vector2(640, 360));
    }
    ps.reset();
}

// A run of the main loop changes the paths, the viewport and the settings; the fixture
// puts them back.
class ScreenStretchRun : public testing::Test {
    // As a fixture member it is destroyed after the test body, also when a failed ASSERT leaves
    // the body early.
    test::MainRunGuard restore_;
};

TEST_F(ScreenStretchRun, HeadlessFrameTakesTheShrunkBaseSize) {
    String res = test::make_temp_dir("stretchres");
    FileAccess::write_file_atomic(res + "/project.cfg",
                                  String("[application]\nconfig/name=\"StretchTest\"\n[display]\nwindow/width=320\n"
                                         "window/height=200\nwindow/stretch/shrink=2\n"));
    FileAccess::write_file_atomic(res + "/Empty.scene", String("[node name=\"Root\" class=\"Node2D\"]\n"));
    RunOptions o;
    o.headless = true;
    o.frames = 1;
    o.scene = "Empty";
    o.res_dir = res;
    o.user_dir = test::make_temp_dir("stretchuser");
    o.screenshot = res + "/shot.png";
    // Captured and dropped, so the run's own output stays out of the test report.
    testing::internal::CaptureStdout();
    int code = run_main(o);
    testing::internal::GetCapturedStdout();
    // The singleton still holds the run's size here: 320x200 over a shrink of 2 gives 160x100.
    Vector2 size = Viewport::get_singleton()->get_size();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(size, Vector2(160, 100));
    Ref<Image> shot = Image::load_from_file(res + "/shot.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->get_size(), Vector2(160, 100));
}

}  // namespace
}  // namespace mx
