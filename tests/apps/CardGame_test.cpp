// The card table run headless with --screenshot: the deck and the discard area at the sides,
// the outer cards showing their backs and the middle card its face.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

TEST(CardGame, HeadlessScreenshotShowsTheTableWithItsDeckDiscardAreaAndCards) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot("scenes/AppGames/Examples/CardGame", 30, "cards");
    const std::string& out = run.out;
    ASSERT_EQ(run.code, 0) << out;
    const mx::Ref<mx::Image>& img = run.image;
    ASSERT_TRUE(img) << out;
    using mx::test::rgb;
    const mx::Color face = rgb(204, 51, 51), back = rgb(51, 102, 204), deck = rgb(204, 204, 153), trash = rgb(102, 102, 102);
    EXPECT_EQ(mx::test::colour_pixels(*img, {140, 300}, deck), 81) << "the deck on the left";
    EXPECT_EQ(mx::test::colour_pixels(*img, {884, 300}, trash), 81) << "the discard area on the right";
    EXPECT_EQ(mx::test::colour_pixels(*img, {380, 300}, back), 81);
    EXPECT_EQ(mx::test::colour_pixels(*img, {512, 300}, face), 81) << "the middle card face up";
    EXPECT_EQ(mx::test::colour_pixels(*img, {512, 300}, back), 0);
    EXPECT_EQ(mx::test::colour_pixels(*img, {644, 300}, back), 81);
}
