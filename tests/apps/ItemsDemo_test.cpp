// The items demo run headless with --screenshot after the walker's walk: the inventory bar
// shows the potion and the sword it carries, the coin it collected is gone, and the trap and
// the coin off its way still lie on the map.
#include <gtest/gtest.h>

#include "tests/support/PictureChecks.h"

TEST(ItemsDemo, PictureShowsTheCarriedItemsInTheBarAndTheOthersOnTheMap) {
    mx::Ref<mx::Image> img = mx::test::run_program_screenshot("scenes/Demo/ItemsDemo", 300);
    ASSERT_TRUE(img);
    auto rgb = [](int r, int g, int b) { return mx::Color(r / 255.0, g / 255.0, b / 255.0); };
    const mx::Color gold = rgb(240, 200, 40), red = rgb(220, 40, 50), blade = rgb(210, 215, 230),
                    spikes = rgb(170, 170, 185);
    mx::test::expect_probes(*img,
                            {
                                {"potion in the first slot", {34, 36}, red, true},
                                {"sword in the second slot", {86, 32}, blade, true},
                                {"the collected coin", {160, 416}, gold, false},
                                {"the carried potion", {224, 416}, red, false},
                                {"the coin aside", {288, 544}, gold, true},
                                {"the trap", {224, 540}, spikes, true},
                            },
                            4);
}
