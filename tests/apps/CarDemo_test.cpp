// The car demo run headless with --screenshot: the car's picture at its start on the track,
// turned with its body, and after ten seconds on the virtual clock somewhere else.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestEnv.h"

namespace {

using mx::test::colour_pixels;

mx::Ref<mx::Image> shot_after(int frames) {
    static const std::string project = mx::test::make_temp_project();
    const std::string shot = mx::test::make_temp_dir("carshot") + "/car.png";
    int code = -1;
    std::string out = mx::test::run_command(MOTORIX_BINARY_DIR "/motorix --headless --frames " + std::to_string(frames) +
                                                " --scene scenes/Demo/CarDemo --res-dir " + project + " --user-dir " +
                                                mx::test::make_temp_dir("cardemo") + " --screenshot " + shot,
                                            &code);
    EXPECT_EQ(code, 0) << out;
    mx::Ref<mx::Image> img = mx::Image::load_from_file(shot);
    EXPECT_TRUE(img) << out;
    return img;
}

const mx::Color BODY(230 / 255.0, 140 / 255.0, 30 / 255.0);
const mx::Color GLASS(70 / 255.0, 150 / 255.0, 230 / 255.0);
const mx::Color TRACK(1, 1, 1);

}  // namespace

TEST(CarDemo, HeadlessScreenshotShowsTheCarOnItsTrack) {
    mx::Ref<mx::Image> start = shot_after(3);
    ASSERT_TRUE(start);
    EXPECT_EQ(colour_pixels(*start, {224, 96}, BODY), 81);
    // Nose to the right: the windscreen lies right of the centre, not above it.
    EXPECT_GT(colour_pixels(*start, {224 + 10, 96}, GLASS), 20);
    EXPECT_EQ(colour_pixels(*start, {224, 96 - 10}, GLASS), 0);
    EXPECT_GT(colour_pixels(*start, {928, 300}, TRACK), 20);
    mx::Ref<mx::Image> later = shot_after(600);
    ASSERT_TRUE(later);
    EXPECT_EQ(colour_pixels(*later, {224, 96}, BODY), 0);
    EXPECT_GT(colour_pixels(*later, {928, 300}, TRACK), 20);
}
