// The space ranger's level run headless with --screenshot: the ship waits among the asteroids,
// and the on-screen Y button is switched off while the ranger touches no vehicle.
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

TEST(SpaceRanger, HeadlessScreenshotShowsTheShipAndTheYButtonSwitchedOff) {
    const mx::test::ProgramShot run =
        mx::test::run_program_screenshot("scenes/AppGames/TopDown_Ludorium/SpaceRanger/Scene_TopDown_Level1", 300, "ranger");
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_TRUE(run.image) << run.out;
    const mx::Image& img = *run.image;
    const mx::test::ColourProbe probes[] = {
        {"the ship's hull", {480, 286}, mx::test::rgb(190, 200, 215), true},
        {"no ship at the ranger's start", {224, 288}, mx::test::rgb(190, 200, 215), false},
    };
    mx::test::expect_probes(img, probes, 20);
    // The Y button's face is drawn unlike X's, A's and B's, which are alike.
    const mx::Color x = img.get_pixel(868, 478), y = img.get_pixel(918, 428), a = img.get_pixel(918, 528),
                    b = img.get_pixel(968, 478);
    EXPECT_EQ(x, a);
    EXPECT_EQ(x, b);
    EXPECT_NE(x, y);
}
