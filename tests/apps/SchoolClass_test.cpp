// The school class's level run headless with --screenshot after ten seconds: the teacher has
// opened the west door (the east one stays shut), the pupils have carried both apples off the
// floor, and the girl's love letter still lies by the player.
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

TEST(SchoolClass, HeadlessScreenshotShowsTheOpenedDoorAndTheFetchedApples) {
    const mx::test::ProgramShot run =
        mx::test::run_program_screenshot("scenes/AppGames/TopDown_Ludorium/SchoolClass/Scene_TopDown_Level1", 600, "school");
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_TRUE(run.image) << run.out;
    const mx::Color door = mx::test::rgb(150, 95, 45), coin = mx::test::rgb(240, 200, 40);
    const mx::test::ColourProbe probes[] = {
        {"the west door, opened", {198, 256}, door, false},
        {"the east door, shut", {951, 384}, door, true},
        {"the first apple's place", {560, 432}, coin, false},
        {"the second apple's place", {864, 176}, coin, false},
        {"the love letter", {272, 402}, mx::test::rgb(250, 240, 220), true},
        {"the north wall", {300, 72}, mx::test::rgb(140, 140, 153), true},
    };
    mx::test::expect_probes(*run.image, probes, 20);
    EXPECT_GT(mx::test::light_pixels(*run.image, 420, 86, 120, 24), 40) << "the teacher's words on the board";
}
