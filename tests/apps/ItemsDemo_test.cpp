// The items demo run headless with --screenshot after the walker's walk: the inventory bar
// shows the potion and the sword it carries, the coin it collected is gone, and the trap and
// the coin off its way still lie on the map.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestEnv.h"

TEST(ItemsDemo, PictureShowsTheCarriedItemsInTheBarAndTheOthersOnTheMap) {
    static const std::string project = mx::test::make_temp_project();
    const std::string shot = mx::test::make_temp_dir("itemshot") + "/items.png";
    int code = -1;
    std::string out = mx::test::run_command(MOTORIX_BINARY_DIR "/motorix --headless --frames 300 --scene scenes/Demo/ItemsDemo --res-dir " +
                                                project + " --user-dir " + mx::test::make_temp_dir("itemsdemo") +
                                                " --screenshot " + shot,
                                            &code);
    ASSERT_EQ(code, 0) << out;
    mx::Ref<mx::Image> img = mx::Image::load_from_file(shot);
    ASSERT_TRUE(img) << out;
    auto rgb = [](int r, int g, int b) { return mx::Color(r / 255.0, g / 255.0, b / 255.0); };
    const mx::Color gold = rgb(240, 200, 40), red = rgb(220, 40, 50), blade = rgb(210, 215, 230),
                    spikes = rgb(170, 170, 185);
    struct Probe {
        const char* what;
        mx::Vector2 at;
        mx::Color colour;
        bool shown;
    } probes[] = {
        {"potion in the first slot", {34, 36}, red, true},
        {"sword in the second slot", {86, 32}, blade, true},
        {"the collected coin", {160, 416}, gold, false},
        {"the carried potion", {224, 416}, red, false},
        {"the coin aside", {288, 544}, gold, true},
        {"the trap", {224, 540}, spikes, true},
    };
    for (const Probe& p : probes) {
        const int n = mx::test::colour_pixels(*img, p.at, p.colour);
        if (p.shown) EXPECT_GT(n, 4) << p.what;
        else EXPECT_EQ(n, 0) << p.what;
    }
}

