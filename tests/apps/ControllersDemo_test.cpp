// The controllers demo run headless with --screenshot: the keyboard-driven walker drawn two
// cells right of where it started, the wandering fighter near its start.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

TEST(ControllersDemo, HeadlessScreenshotShowsTheWalkerMovedByTheKeys) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot("scenes/Demo/ControllersDemo", 90, "controllers");
    const std::string& out = run.out;
    ASSERT_EQ(run.code, 0) << out;
    const mx::Ref<mx::Image>& img = run.image;
    ASSERT_TRUE(img) << out;
    using mx::test::rgb;
    const mx::Color walker = rgb(70, 170, 80), fighter = rgb(200, 60, 60);
    EXPECT_GT(mx::test::colour_pixels(*img, {216, 416}, walker), 20) << "moved right by the Right key";
    EXPECT_EQ(mx::test::colour_pixels(*img, {96, 416}, walker), 0) << "no longer where it started";
    int red = 0;
    for (int dx = -96; dx <= 96; dx += 32)
        for (int dy = -96; dy <= 96; dy += 32) red += mx::test::colour_pixels(*img, {224.0f + dx, 160.0f + dy}, fighter);
    EXPECT_GT(red, 20) << "the fighter wanders near its start";
}
