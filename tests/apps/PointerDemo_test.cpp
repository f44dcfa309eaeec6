// The pointer demo run headless with --screenshot: before its opening clicks no actor is
// marked; after them the yellow frame marks the red fighter away from where it stood.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

namespace {

const mx::Color MARKER(1, 0.9, 0);

int marker_pixels(const mx::Ref<mx::Image>& img, int x0, int y0, int w, int h) {
    return mx::test::colour_pixels_in(*img, x0, y0, w, h, MARKER);
}

mx::Ref<mx::Image> shot_after(int frames) {
    mx::test::ProgramShot s = mx::test::run_program_screenshot("scenes/Demo/PointerDemo", frames, "pointer");
    EXPECT_EQ(s.code, 0) << s.out;
    EXPECT_TRUE(s.image) << s.out;
    return s.image;
}

}  // namespace

TEST(PointerDemo, HeadlessScreenshotShowsTheSelectedFighterMarkedWhereItWent) {
    mx::Ref<mx::Image> before = shot_after(15);
    mx::Ref<mx::Image> after = shot_after(240);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(marker_pixels(before, 0, 0, 1024, 600), 0);
    EXPECT_GT(marker_pixels(after, 0, 0, 1024, 600), 100);
    // The fighter started at (224, 160); it has left, and its frame with it.
    EXPECT_EQ(marker_pixels(after, 224 - 40, 160 - 40, 80, 80), 0);
}
