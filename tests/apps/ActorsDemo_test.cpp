// The actors demo run headless with --screenshot: each actor's body colour where it starts,
// drawn over the demo scenario's map.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

TEST(ActorsDemo, HeadlessScreenshotShowsTheActorsOnTheMap) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot("scenes/Demo/ActorsDemo", 3, "actors");
    const std::string& out = run.out;
    ASSERT_EQ(run.code, 0) << out;
    const mx::Ref<mx::Image>& img = run.image;
    ASSERT_TRUE(img) << out;
    using mx::test::rgb;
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
