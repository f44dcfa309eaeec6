// The session demo run headless with --screenshot: after two seconds the date has moved and
// no result is shown; after seven the month has paid each side its income (the counters)
// and the banner says red won, blue's fighter having been freed.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

namespace {

using mx::test::rgb;
const mx::Color banner = rgb(204, 26, 26), counter = rgb(219, 219, 230);

TEST(SessionDemo, PictureShowsTheDateTheCountersAndRedsWinOnlyAtTheEnd) {
    const mx::test::ProgramShot early = mx::test::run_program_screenshot("scenes/Demo/SessionDemo", 120, "session_early");
    ASSERT_EQ(early.code, 0) << early.out;
    ASSERT_TRUE(early.image) << early.out;
    EXPECT_EQ(mx::test::colour_pixels_in(*early.image, 312, 272, 400, 64, banner), 0);
    EXPECT_GT(mx::test::light_pixels(*early.image, 8, 8, 160, 20), 40) << "the date label";

    const mx::test::ProgramShot end = mx::test::run_program_screenshot("scenes/Demo/SessionDemo", 420, "session_end");
    ASSERT_EQ(end.code, 0) << end.out;
    ASSERT_TRUE(end.image) << end.out;
    const mx::Image& img = *end.image;
    EXPECT_GT(mx::test::colour_pixels_in(img, 312, 272, 400, 64, banner), 15000) << "the result banner";
    EXPECT_GT(mx::test::light_pixels(img, 330, 285, 360, 30), 100) << "the banner's text";
    for (int x : {8, 112, 920}) EXPECT_GT(mx::test::colour_pixels_in(img, x, 40, 96, 32, counter), 500) << x;
    EXPECT_NE(end.out.find("GameSession:activatePlayerSprite RedFighter Red"), std::string::npos) << end.out;
    EXPECT_NE(end.out.find("Sprite BlueFighter called mem_free()!!!"), std::string::npos) << end.out;
}

}  // namespace
