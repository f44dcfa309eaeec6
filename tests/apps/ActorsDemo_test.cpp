// The actors demo run headless with --screenshot: each actor's body colour where it starts,
// drawn over the demo scenario's map.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestEnv.h"

TEST(ActorsDemo, HeadlessScreenshotShowsTheActorsOnTheMap) {
    static const std::string project = mx::test::make_temp_project();
    const std::string shot = mx::test::make_temp_dir("actorshot") + "/actors.png";
    int code = -1;
    std::string out = mx::test::run_command(MOTORIX_BINARY_DIR "/motorix --headless --frames 3 --scene scenes/Demo/ActorsDemo --res-dir " +
                                                project + " --user-dir " + mx::test::make_temp_dir("actorsdemo") +
                                                " --screenshot " + shot,
                                            &code);
    ASSERT_EQ(code, 0) << out;
    mx::Ref<mx::Image> img = mx::Image::load_from_file(shot);
    ASSERT_TRUE(img) << out;
    auto rgb = [](int r, int g, int b) { return mx::Color(r / 255.0, g / 255.0, b / 255.0); };
    struct Probe {
        const char* who;
        mx::Vector2 at;
        mx::Color body;
    } probes[] = {
        {"walker", {96, 416}, rgb(70, 170, 80)},
        {"red fighter", {224, 160}, rgb(200, 60, 60)},
        {"blue fighter", {544, 160}, rgb(90, 33, 60)},  // the sheet's red under the blue tint
        {"archer", {160, 352}, rgb(60, 90, 200)},
    };
    for (const Probe& p : probes) EXPECT_GT(mx::test::colour_pixels(*img, p.at, p.body), 20) << p.who;
    // The map around them: the river at column 6.
    EXPECT_EQ(mx::test::colour_pixels(*img, {6 * 64 + 32, 100}, rgb(200, 60, 60)), 0);
}
