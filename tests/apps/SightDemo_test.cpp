// The sight demo run headless with --screenshot: the guard's sight circle grey before it has
// spotted the intruder, yellow with the line to its target after.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

namespace {

mx::Ref<mx::Image> shot_after(int frames) {
    mx::test::ProgramShot s = mx::test::run_program_screenshot("scenes/Demo/SightDemo", frames, "sight");
    EXPECT_EQ(s.code, 0) << s.out;
    EXPECT_TRUE(s.image) << s.out;
    return s.image;
}

int everywhere(const mx::Ref<mx::Image>& img, mx::Color c) {
    return mx::test::colour_pixels_in(*img, 0, 0, img->get_width(), img->get_height(), c);
}

}  // namespace

TEST(SightDemo, HeadlessScreenshotShowsTheGuardsSightBeforeAndAfterItSpotsTheIntruder) {
    const mx::Color calm(0.75, 0.75, 0.75), alert(1, 0.85, 0);
    mx::Ref<mx::Image> before = shot_after(30);
    mx::Ref<mx::Image> after = shot_after(150);
    ASSERT_TRUE(before && after);
    EXPECT_GT(everywhere(before, calm), 500);
    EXPECT_EQ(everywhere(before, alert), 0);
    EXPECT_GT(everywhere(after, alert), 600);  // the circle and the line to the target
    EXPECT_LT(everywhere(after, calm), 50);
    // Before: the circle around the guard's post (288, 224) of radius 256, at its left.
    EXPECT_GT(mx::test::colour_pixels_in(*before, 288 - 256 - 4, 224, 9, 1, calm), 0);
}
