// The car race's level run headless with --screenshot: the white track round the valley and the
// computer cars off their starting points.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

TEST(CarRacing, HeadlessScreenshotShowsTheTrackAndTheCarsUnderWay) {
    const mx::test::ProgramShot run =
        mx::test::run_program_screenshot("scenes/AppGames/TopDown_Ludorium/CarRacing/Scene_TopDown_Level1", 300, "cars");
    const std::string& out = run.out;
    ASSERT_EQ(run.code, 0) << out;
    const mx::Ref<mx::Image>& img = run.image;
    ASSERT_TRUE(img) << out;
    EXPECT_GT(mx::test::light_pixels(*img, 560, 93, 40, 6), 150) << "the track's top straight";
    EXPECT_GT(mx::test::light_pixels(*img, 925, 300, 6, 40), 150) << "the track's right side";
    // The starting points are bare ground again: the cars have driven on.
    const mx::Color ground = img->get_pixel(300, 200);
    EXPECT_EQ(mx::test::colour_pixels(*img, {224, 105}, ground), 81) << "blue's start, under the track";
    EXPECT_EQ(mx::test::colour_pixels(*img, {704, 522}, ground), 81) << "red's start, under the track";
}
