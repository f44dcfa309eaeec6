// The sight demo run headless with --screenshot: the guard's sight circle grey before it has
// spotted the intruder, yellow with the line to its target after.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/TestEnv.h"

namespace {

// Whether a pixel has the colour, within 3 of 255 a channel.
bool near(mx::Color p, mx::Color c) {
    return std::abs(p.r - c.r) * 255 <= 3 && std::abs(p.g - c.g) * 255 <= 3 && std::abs(p.b - c.b) * 255 <= 3;
}

// Pixels of the colour in the whole picture.
int count(const mx::Ref<mx::Image>& img, mx::Color c) {
    int n = 0;
    for (int y = 0; y < img->get_height(); ++y)
        for (int x = 0; x < img->get_width(); ++x) n += near(img->get_pixel(x, y), c);
    return n;
}

mx::Ref<mx::Image> shot_after(int frames) {
    static const std::string project = mx::test::make_temp_project();
    const std::string shot = mx::test::make_temp_dir("sightshot") + "/sight.png";
    int code = -1;
    std::string out = mx::test::run_command(MOTORIX_BINARY_DIR "/motorix --headless --frames " + std::to_string(frames) +
                                                " --scene scenes/Demo/SightDemo --res-dir " + project + " --user-dir " +
                                                mx::test::make_temp_dir("sightdemo") + " --screenshot " + shot,
                                            &code);
    EXPECT_EQ(code, 0) << out;
    mx::Ref<mx::Image> img = mx::Image::load_from_file(shot);
    EXPECT_TRUE(img) << out;
    return img;
}

}  // namespace

TEST(SightDemo, HeadlessScreenshotShowsTheGuardsSightBeforeAndAfterItSpotsTheIntruder) {
    const mx::Color calm(0.75, 0.75, 0.75), alert(1, 0.85, 0);
    mx::Ref<mx::Image> before = shot_after(30);
    mx::Ref<mx::Image> after = shot_after(150);
    ASSERT_TRUE(before && after);
    EXPECT_GT(count(before, calm), 500);
    EXPECT_EQ(count(before, alert), 0);
    EXPECT_GT(count(after, alert), 600);  // the circle and the line to the target
    EXPECT_LT(count(after, calm), 50);
    // Before: the circle around the guard's post (288, 224) of radius 256, at its left.
    int at_left = 0;
    for (int x = 288 - 256 - 4; x <= 288 - 256 + 4; ++x) at_left += near(before->get_pixel(x, 224), calm);
    EXPECT_GT(at_left, 0);
}
