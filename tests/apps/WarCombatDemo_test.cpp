// The war combat demo run headless with --screenshot: after 120 frames the first turn's
// blows show (damage labels, the panic markers of the hard-hit Celtic line, the flank marker
// of the unit the horseman struck); after 400 frames two Celtic units lie as corpses, drawn
// without a wound tint, while the wounded living keep theirs.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

namespace {

using mx::test::colour_pixels_in;
using mx::test::rgb;
const mx::Color panic = rgb(255, 217, 0), flank = rgb(255, 115, 0), celtic = rgb(40, 150, 60);

// Pixels of a colour on the cell (x = column, y = row).
int on_cell(const mx::Image& img, int col, int row, mx::Color c) { return colour_pixels_in(img, col * 64, row * 64, 64, 64, c); }

TEST(WarCombatDemo, PictureShowsTheBlowsThenTheCorpses) {
    const mx::test::ProgramShot early = mx::test::run_program_screenshot("scenes/Demo/WarCombatDemo", 120, "combat_early");
    ASSERT_EQ(early.code, 0) << early.out;
    ASSERT_TRUE(early.image) << early.out;
    const mx::Image& a = *early.image;
    EXPECT_GT(colour_pixels_in(a, 448, 128, 256, 256, panic), 200) << "panic markers on the Celtic line";
    EXPECT_GT(colour_pixels_in(a, 448, 128, 256, 256, flank), 60) << "the flank marker";
    EXPECT_GT(mx::test::light_pixels(a, 448, 64, 256, 320), 60) << "the damage labels";
    EXPECT_EQ(on_cell(a, 8, 3, celtic), 0) << "the wounded keep their tint";

    const mx::test::ProgramShot later = mx::test::run_program_screenshot("scenes/Demo/WarCombatDemo", 400, "combat_later");
    ASSERT_EQ(later.code, 0) << later.out;
    ASSERT_TRUE(later.image) << later.out;
    const mx::Image& b = *later.image;
    EXPECT_GT(on_cell(b, 8, 3, celtic), 800) << "a corpse, its tint gone";
    EXPECT_GT(on_cell(b, 8, 4, celtic), 800) << "a corpse";
    EXPECT_EQ(on_cell(b, 8, 5, celtic), 0) << "a wounded living unit";
    for (const char* dead : {"Arverni died", "Aedui died"}) EXPECT_NE(later.out.find(dead), std::string::npos) << later.out;
    EXPECT_GT(mx::test::light_pixels(b, 8, 580, 300, 18), 60) << "the turn line";
}

}  // namespace
