// The items demo run headless with --screenshot after the walker's walk: the inventory bar
// shows the potion and the sword it carries, the coin it collected is gone, and the trap and
// the coin off its way still lie on the map.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

TEST(ItemsDemo, PictureShowsTheCarriedItemsInTheBarAndTheOthersOnTheMap) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot("scenes/Demo/ItemsDemo", 300, "items");
    const std::string& out = run.out;
    ASSERT_EQ(run.code, 0) << out;
    const mx::Ref<mx::Image>& img = run.image;
    ASSERT_TRUE(img) << out;
    using mx::test::rgb;
    const mx::Color gold = rgb(240, 200, 40), red = rgb(220, 40, 50), blade = rgb(210, 215, 230),
                    spikes = rgb(170, 170, 185);
    const mx::test::ColourProbe probes[] = {
        {"potion in the first slot", {34, 36}, red, true},
        {"sword in the second slot", {86, 32}, blade, true},
        {"the collected coin", {160, 416}, gold, false},
        {"the carried potion", {224, 416}, red, false},
        {"the coin aside", {288, 544}, gold, true},
        {"the trap", {224, 540}, spikes, true},
    };
    mx::test::expect_probes(*img, probes, 4);
}

