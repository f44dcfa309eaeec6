// The war march demo run headless with --screenshot, in turns and in real time: at the start
// Alesia flies the Celtic flag and the guards stand in their line; once the march is over
// the city flies the Roman flag with the legion in it and the leader stands beyond the
// forest; in real time there is no guard line.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

namespace {

using mx::test::colour_pixels_in;
using mx::test::rgb;
const mx::Color roman = rgb(200, 40, 40), celtic = rgb(40, 150, 60), forest = rgb(30, 110, 40);

// Pixels of a colour in the cell (x = column, y = row), or in the city's flag box.
int in_cell(const mx::Image& img, int col, int row, mx::Color c) { return colour_pixels_in(img, col * 64, row * 64, 64, 64, c); }
int on_city_flag(const mx::Image& img, mx::Color c) { return colour_pixels_in(img, 14 * 64 + 3, 4 * 64 + 2, 30, 20, c); }

TEST(WarMarchDemo, PictureShowsTheCityTakenAndTheMarchEnded) {
    const mx::test::ProgramShot start = mx::test::run_program_screenshot("scenes/Demo/WarMarchDemo", 5, "march_start");
    ASSERT_EQ(start.code, 0) << start.out;
    ASSERT_TRUE(start.image) << start.out;
    EXPECT_GT(on_city_flag(*start.image, celtic), 150) << "Alesia is Celtic";
    EXPECT_EQ(on_city_flag(*start.image, roman), 0);
    for (int row : {3, 4, 5}) EXPECT_GT(in_cell(*start.image, 10, row, roman), 100) << "the guard in row " << row;
    EXPECT_GT(colour_pixels_in(*start.image, 320, 0, 192, 192, forest), 20000) << "the forest";

    const mx::test::ProgramShot end = mx::test::run_program_screenshot("scenes/Demo/WarMarchDemo", 600, "march_end");
    ASSERT_EQ(end.code, 0) << end.out;
    ASSERT_TRUE(end.image) << end.out;
    const mx::Image& a = *end.image;
    EXPECT_GT(on_city_flag(a, roman), 150) << "Alesia is Roman";
    EXPECT_EQ(on_city_flag(a, celtic), 0);
    EXPECT_GT(in_cell(a, 14, 4, roman), 400) << "the legion in the city";
    EXPECT_GT(in_cell(a, 13, 1, roman), 200) << "the leader beyond the forest";
    EXPECT_EQ(in_cell(a, 1, 4, roman), 0) << "the legion's start is empty";
    EXPECT_GT(mx::test::light_pixels(a, 8, 580, 300, 18), 60) << "the turn line";

    const mx::test::ProgramShot live = mx::test::run_program_screenshot("scenes/Demo/WarMarchDemoRealtime", 300, "march_live");
    ASSERT_EQ(live.code, 0) << live.out;
    ASSERT_TRUE(live.image) << live.out;
    EXPECT_GT(on_city_flag(*live.image, roman), 150);
    EXPECT_GT(in_cell(*live.image, 14, 4, roman), 400);
    for (int row : {3, 4, 5}) EXPECT_EQ(in_cell(*live.image, 10, row, roman), 0) << "no guard in real time";
}

}  // namespace
