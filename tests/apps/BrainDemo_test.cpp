// The sprite brain demo run headless with --screenshot: early, the manifest lists the EAT
// the walker's tree answered for the apple it saw and both apples lie on the grass; later
// the apple is eaten and learned, the queue is empty and the walker has left its start.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

namespace {

// Pixels of the 9 x 9 square around a point that are not the colour `c`.
int other_pixels(const mx::Image& img, mx::Vector2 at, mx::Color c) {
    return 81 - mx::test::colour_pixels(img, at, c);
}

TEST(BrainDemo, HeadlessScreenshotsShowTheQueuedMealThenTheEmptyQueue) {
    const mx::test::ProgramShot early = mx::test::run_program_screenshot("scenes/Demo/BrainDemo", 90, "brain_early");
    ASSERT_EQ(early.code, 0) << early.out;
    ASSERT_TRUE(early.image) << early.out;
    const mx::Color grass = early.image->get_pixel(250, 40);
    EXPECT_NE(early.out.find("Behavior_AIbrain: planned [PLANNED]:EAT"), std::string::npos) << early.out;
    EXPECT_GT(mx::test::light_pixels(*early.image, 466, 526, 544, 60), 100);  // the manifest's lines
    EXPECT_GT(other_pixels(*early.image, {288, 352}, grass), 20);             // the second apple
    EXPECT_GT(other_pixels(*early.image, {352, 224}, grass), 20);             // the first, not yet eaten

    const mx::test::ProgramShot late = mx::test::run_program_screenshot("scenes/Demo/BrainDemo", 600, "brain_late");
    ASSERT_EQ(late.code, 0) << late.out;
    ASSERT_TRUE(late.image) << late.out;
    EXPECT_NE(late.out.find("Behavior_AIbrain: learned EAT"), std::string::npos) << late.out;
    EXPECT_EQ(mx::test::light_pixels(*late.image, 466, 526, 544, 60), 0);   // the queue is empty
    EXPECT_EQ(other_pixels(*late.image, {224, 160}, grass), 0);              // the walker left its start
    EXPECT_GT(other_pixels(*late.image, {288, 352}, grass), 20);
}

}  // namespace
