// The war tactics demo run headless with --screenshot: the two sides' wings as panels, the
// Roman side choosing "Flank Attack Left" and sending its wings: after 15 frames the panels
// stand where the wings start and no tactic icon shows; after 150 the Roman left wing's panel
// has moved round the Celtic flank with the flank icon, and its other wings show the
// follow icons.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

namespace {

using mx::test::colour_pixels_in;
using mx::test::light_pixels;
using mx::test::rgb;
// The icons' arrows: the wing that leads the tactic and the wings that follow it.
const mx::Color lead = rgb(200, 30, 30), follow = rgb(230, 140, 30);

TEST(WarTacticsDemo, PictureShowsTheWingsAndTheFlankAttack) {
    const mx::test::ProgramShot early = mx::test::run_program_screenshot("scenes/Demo/WarTacticsDemo", 15, "tactics_early");
    ASSERT_EQ(early.code, 0) << early.out;
    ASSERT_TRUE(early.image) << early.out;
    const mx::Image& a = *early.image;
    EXPECT_EQ(colour_pixels_in(a, 0, 0, 1024, 576, lead), 0) << "no tactic yet";
    EXPECT_EQ(colour_pixels_in(a, 0, 0, 1024, 576, follow), 0);
    EXPECT_GT(light_pixels(a, 96, 352, 128, 18), 100) << "the Roman left wing's panel where it starts";
    EXPECT_EQ(light_pixels(a, 184, 128, 80, 18), 0);
    EXPECT_NE(early.out.find("MapTacticalModel:init() ENEMY("), std::string::npos) << early.out;

    const mx::test::ProgramShot later = mx::test::run_program_screenshot("scenes/Demo/WarTacticsDemo", 150, "tactics_later");
    ASSERT_EQ(later.code, 0) << later.out;
    ASSERT_TRUE(later.image) << later.out;
    const mx::Image& b = *later.image;
    EXPECT_GT(colour_pixels_in(b, 0, 0, 384, 288, lead), 150) << "the flank icon, north-west";
    EXPECT_EQ(colour_pixels_in(b, 0, 320, 1024, 256, lead), 0);
    EXPECT_GT(colour_pixels_in(b, 0, 288, 1024, 288, follow), 150) << "the centre and right wing follow";
    EXPECT_GT(light_pixels(b, 184, 128, 80, 18), 100) << "the left wing's panel on the Celtic flank";
    EXPECT_GT(light_pixels(b, 8, 580, 600, 18), 300) << "the turn line";
    EXPECT_EQ(later.out.find("class_mapping_dict not has"), std::string::npos) << later.out;
}

}  // namespace
