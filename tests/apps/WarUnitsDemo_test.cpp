// The war units demo run headless with --screenshot: the first battle's field, the two
// sides' units with their flags, and the booking cursor moving from unit to unit: after
// 150 frames on the third Roman unit, after 400 on the second Celtic one.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

namespace {

using mx::test::colour_pixels_in;
using mx::test::rgb;
const mx::Color cursor = rgb(255, 230, 26), water = rgb(60, 110, 200), roman = rgb(200, 40, 40),
                celtic = rgb(40, 150, 60);

// Cursor pixels on the frame of the cell (x = column, y = row).
int cursor_at(const mx::Image& img, int col, int row) { return colour_pixels_in(img, col * 64, row * 64, 64, 64, cursor); }

TEST(WarUnitsDemo, PictureShowsTheFieldTheSidesAndTheBookingMovingOn) {
    const mx::test::ProgramShot early = mx::test::run_program_screenshot("scenes/Demo/WarUnitsDemo", 150, "war_early");
    ASSERT_EQ(early.code, 0) << early.out;
    ASSERT_TRUE(early.image) << early.out;
    const mx::Image& a = *early.image;
    EXPECT_GT(colour_pixels_in(a, 448, 0, 128, 576, water), 40000) << "the river";
    EXPECT_GT(colour_pixels_in(a, 0, 0, 448, 576, roman), 2000) << "the Roman units";
    EXPECT_GT(colour_pixels_in(a, 576, 0, 448, 576, celtic), 2000) << "the Celtic units";
    EXPECT_GT(cursor_at(a, 4, 4), 600) << "the third Roman unit holds the booking";
    EXPECT_EQ(cursor_at(a, 12, 2), 0);
    EXPECT_GT(mx::test::light_pixels(a, 8, 580, 300, 18), 60) << "the turn line";

    const mx::test::ProgramShot later = mx::test::run_program_screenshot("scenes/Demo/WarUnitsDemo", 400, "war_later");
    ASSERT_EQ(later.code, 0) << later.out;
    ASSERT_TRUE(later.image) << later.out;
    EXPECT_GT(cursor_at(*later.image, 12, 2), 600) << "the second Celtic unit holds the booking";
    EXPECT_EQ(cursor_at(*later.image, 4, 4), 0);
    EXPECT_EQ(later.out.find("class_mapping_dict not has"), std::string::npos) << later.out;
}

}  // namespace
