// The AI pet's level run headless with --screenshot after 35 seconds: its bowls, toy, bed and
// trash bin stand where the level puts them, waste of both kinds lies on the meadow, and the
// pet's humour icon shows beside it.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

namespace {

using mx::test::rgb;

// Pixels of any of the colours in the rectangle.
int any_of(const mx::Image& img, int x, int y, int w, int h, std::initializer_list<mx::Color> colours) {
    int n = 0;
    for (const mx::Color& c : colours) n += mx::test::colour_pixels_in(img, x, y, w, h, c);
    return n;
}

TEST(PetFriend, HeadlessScreenshotShowsThePetsThingsItsWasteAndItsHumour) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot(
        "scenes/AppGames/TopDown_Ludorium/AI_PetFriend/Scene_TopDown_Level1", 60 * 35, "pet");
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_TRUE(run.image) << run.out;
    const mx::Image& img = *run.image;
    EXPECT_NE(run.out.find("Behavior_AIbrain: learned DRINK"), std::string::npos);
    EXPECT_NE(run.out.find("Behavior_AIbrain: learned EAT"), std::string::npos);
    const mx::test::ColourProbe probes[] = {
        {"the food bowl", {700, 174}, rgb(240, 150, 40), true},
        {"the water bowl", {820, 174}, rgb(60, 140, 240), true},
        {"the toy", {784, 320}, rgb(235, 80, 150), true},
        {"the bed's blanket", {928, 236}, rgb(60, 90, 200), true},
        {"the trash bin", {690, 420}, rgb(150, 155, 160), true},
    };
    mx::test::expect_probes(img, probes, 8);
    // The meadow around the pet's home.
    EXPECT_GT(mx::test::colour_pixels_in(img, 600, 100, 400, 280, rgb(110, 70, 30)), 30) << "solid waste";
    const mx::Color grass = img.get_pixel(620, 60), liquid = rgb(230, 210, 40);
    const double a = 220 / 255.0;
    const mx::Color puddle(liquid.r * a + grass.r * (1 - a), liquid.g * a + grass.g * (1 - a),
                           liquid.b * a + grass.b * (1 - a));
    EXPECT_GT(mx::test::colour_pixels_in(img, 600, 100, 400, 280, puddle), 30) << "liquid waste";
    EXPECT_GT(any_of(img, 600, 100, 400, 280,
                     {rgb(250, 210, 40), rgb(240, 110, 170), rgb(90, 200, 240), rgb(110, 210, 90), rgb(250, 140, 30),
                      rgb(110, 130, 220), rgb(220, 50, 40), rgb(170, 170, 170), rgb(150, 110, 190), rgb(130, 100, 70)}),
              60)
        << "the humour icon";
}

}  // namespace
