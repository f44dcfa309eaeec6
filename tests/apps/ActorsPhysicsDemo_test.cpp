// The physics demo run headless with --screenshot a little after six seconds: the archer and
// the gunner at their places, the gunner's shots in flight along its row, the crates knocked
// off their places, a coin at the coin spawner and the first blue walker just spawned.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestEnv.h"

TEST(ActorsPhysicsDemo, PictureShowsShotsInFlightKnockedCratesACoinAndTheFirstWalker) {
    static const std::string project = mx::test::make_temp_project();
    const std::string shot = mx::test::make_temp_dir("physicsshot") + "/physics.png";
    int code = -1;
    std::string out = mx::test::run_command(MOTORIX_BINARY_DIR "/motorix --headless --frames 370 --scene scenes/Demo/ActorsPhysicsDemo --res-dir " +
                                                project + " --user-dir " + mx::test::make_temp_dir("physicsdemo") +
                                                " --screenshot " + shot,
                                            &code);
    ASSERT_EQ(code, 0) << out;
    mx::Ref<mx::Image> img = mx::Image::load_from_file(shot);
    ASSERT_TRUE(img) << out;
    auto rgb = [](int r, int g, int b) { return mx::Color(r / 255.0, g / 255.0, b / 255.0); };
    const mx::Color archer = rgb(60, 90, 200), crate = rgb(140, 89, 38), shot_yellow = rgb(255, 217, 51),
                    walker = rgb(31, 93, 80);
    struct Probe {
        const char* what;
        mx::Vector2 at;
        mx::Color colour;
        bool shown;
    } probes[] = {
        {"the archer", {224, 160}, archer, true},
        {"the gunner", {224, 352}, archer, true},
        {"the archer's arrow", {406, 172}, shot_yellow, true},
        {"the gunner's shot", {420, 352}, shot_yellow, true},
        {"the crate where it stood", {480, 352}, crate, false},
        {"the crates knocked east", {518, 350}, crate, true},
        {"the walker at the spawner", {846, 224}, walker, true},
    };
    for (const Probe& p : probes) {
        const int n = mx::test::colour_pixels(*img, p.at, p.colour);
        if (p.shown) EXPECT_GT(n, 2) << p.what;
        else EXPECT_EQ(n, 0) << p.what;
    }
    // The coin at the coin spawner: gold around its mark.
    int gold = 0;
    for (int y = 214; y <= 234; ++y)
        for (int x = 790; x <= 810; ++x) {
            mx::Color c = img->get_pixel(x, y);
            gold += c.r > 0.85 && c.g > 0.65 && c.g < 0.85 && c.b < 0.3;
        }
    EXPECT_GT(gold, 40);
}
