// The physics demo run headless with --screenshot a little after six seconds: the archer and
// the gunner at their places, the gunner's shots in flight along its row, the crates knocked
// off their places, a coin at the coin spawner and the first blue walker just spawned.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

TEST(ActorsPhysicsDemo, PictureShowsShotsInFlightKnockedCratesACoinAndTheFirstWalker) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot("scenes/Demo/ActorsPhysicsDemo", 370, "physics");
    const std::string& out = run.out;
    ASSERT_EQ(run.code, 0) << out;
    const mx::Ref<mx::Image>& img = run.image;
    ASSERT_TRUE(img) << out;
    using mx::test::rgb;
    const mx::Color archer = rgb(60, 90, 200), crate = rgb(140, 89, 38), shot_yellow = rgb(255, 217, 51),
                    walker = rgb(31, 93, 80);
    const mx::test::ColourProbe probes[] = {
        {"the archer", {224, 160}, archer, true},
        {"the gunner", {224, 352}, archer, true},
        {"the archer's arrow", {406, 172}, shot_yellow, true},
        {"the gunner's shot", {420, 352}, shot_yellow, true},
        {"the crate where it stood", {480, 352}, crate, false},
        {"the crates knocked east", {518, 350}, crate, true},
        {"the walker at the spawner", {846, 224}, walker, true},
    };
    mx::test::expect_probes(*img, probes, 2);
    // The coin at the coin spawner: gold around its mark.
    int gold = 0;
    for (int y = 214; y <= 234; ++y)
        for (int x = 790; x <= 810; ++x) {
            mx::Color c = img->get_pixel(x, y);
            gold += c.r > 0.85 && c.g > 0.65 && c.g < 0.85 && c.b < 0.3;
        }
    EXPECT_GT(gold, 40);
}
