// The car demo run headless with --screenshot: the car's picture at its start on the track,
// turned with its body, and after ten seconds on the virtual clock somewhere else.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

namespace {

using mx::test::colour_pixels;

mx::Ref<mx::Image> shot_after(int frames) {
    mx::test::ProgramShot s = mx::test::run_program_screenshot("scenes/Demo/CarDemo", frames, "car");
    EXPECT_EQ(s.code, 0) << s.out;
    EXPECT_TRUE(s.image) << s.out;
    return s.image;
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
