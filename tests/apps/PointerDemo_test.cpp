// The pointer demo run headless with --screenshot: before its opening clicks no actor is
// marked; after them the yellow frame marks the red fighter away from where it stood.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestEnv.h"

namespace {

const mx::Color MARKER(1, 0.9, 0);

int marker_pixels(const mx::Ref<mx::Image>& img, int x0, int y0, int w, int h) {
    return mx::test::colour_pixels_in(*img, x0, y0, w, h, MARKER);
}

mx::Ref<mx::Image> shot_after(int frames) {
    static const std::string project = mx::test::make_temp_project();
    const std::string shot = mx::test::make_temp_dir("pointershot") + "/pointer.png";
    int code = -1;
    std::string out = mx::test::run_command(MOTORIX_BINARY_DIR "/motorix --headless --frames " + std::to_string(frames) +
                                                " --scene scenes/Demo/PointerDemo --res-dir " + project +
                                                " --user-dir " + mx::test::make_temp_dir("pointerdemo") +
                                                " --screenshot " + shot,
                                            &code);
    EXPECT_EQ(code, 0) << out;
    mx::Ref<mx::Image> img = mx::Image::load_from_file(shot);
    EXPECT_TRUE(img) << out;
    return img;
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
