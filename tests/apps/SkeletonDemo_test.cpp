// The skeleton demo run headless with --screenshot: at the start the toolbar shows the
// costs and no result; at the end of the opening the you-win panel is up.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

namespace {

using mx::test::rgb;
const mx::Color counter = rgb(219, 219, 230);

// Pixels of the you-win panel's dark green (drawn over the map, so a range, not one colour).
int panel_pixels(const mx::Image& img) {
    int n = 0;
    for (int y = 150; y < 420; ++y)
        for (int x = 302; x < 722; ++x) {
            const mx::Color p = img.get_pixel(x, y);
            n += p.r < 0.12 && p.g > 0.22 && p.g < 0.4 && p.b < 0.2;
        }
    return n;
}

TEST(SkeletonDemo, PictureShowsTheCostsAndTheWinOnlyAtTheEnd) {
    const mx::test::ProgramShot early = mx::test::run_program_screenshot("scenes/Demo/SkeletonDemo", 30, "skeleton_early");
    ASSERT_EQ(early.code, 0) << early.out;
    ASSERT_TRUE(early.image) << early.out;
    EXPECT_LT(panel_pixels(*early.image), 500);
    for (int x : {200, 300, 400}) EXPECT_GT(mx::test::colour_pixels_in(*early.image, x, 540, 96, 32, counter), 500) << x;

    const mx::test::ProgramShot end = mx::test::run_program_screenshot("scenes/Demo/SkeletonDemo", 780, "skeleton_end");
    ASSERT_EQ(end.code, 0) << end.out;
    ASSERT_TRUE(end.image) << end.out;
    EXPECT_GT(panel_pixels(*end.image), 40000) << "the you-win panel";
    EXPECT_GT(mx::test::light_pixels(*end.image, 440, 160, 150, 50), 100) << "its title";
    EXPECT_NE(end.out.find("SkeletonDemo: the tower drives off BlueScout"), std::string::npos) << end.out;
}

}  // namespace
