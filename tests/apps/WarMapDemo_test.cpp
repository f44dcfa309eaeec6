// The war map demo run headless with --screenshot: the picture shows the first battle's
// river with its bridges, Rome's red units on the west bank, the Celts' green and the
// Germans' brown ones on the east.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/ProgramRun.h"

namespace {

int channel(double v) { return int(v * 255); }
bool reddish(mx::Color c) { return channel(c.r) > 150 && channel(c.g) < 90 && channel(c.b) < 90; }
bool bluish(mx::Color c) { return channel(c.b) > channel(c.r) + 80 && channel(c.b) > channel(c.g) + 40; }

// Pixels of one kind within a block of cells [col0, col1) x [row0, row1).
template <class F>
int count_in(const mx::Ref<mx::Image>& a, int col0, int col1, int row0, int row1, F kind) {
    int n = 0;
    for (int y = row0 * 64; y < row1 * 64 && y < 600; ++y)
        for (int x = col0 * 64; x < col1 * 64; ++x) n += kind(a->get_pixel(x, y));
    return n;
}

}  // namespace

TEST(WarMapDemo, HeadlessScreenshotShowsTheFirstBattle) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot("scenes/Demo/WarMapDemo", 3, "warmap");
    const std::string& out = run.out;
    ASSERT_EQ(run.code, 0) << out;
    EXPECT_NE(out.find("WarMap:build 12x16 array_full_defined=True"), std::string::npos) << out;
    const mx::Ref<mx::Image>& a = run.image;
    ASSERT_TRUE(a) << out;
    EXPECT_EQ(a->get_size(), mx::Vector2(1024, 600));
    // The river at column 8, crossed by the bridges at rows 3 and 8.
    for (int row : {0, 2, 5, 7}) EXPECT_TRUE(bluish(a->get_pixel(8 * 64 + 32, row * 64 + 32))) << row;
    for (int row : {3, 8}) EXPECT_FALSE(bluish(a->get_pixel(8 * 64 + 32, row * 64 + 32))) << row;
    // A Roman legion on its cell, and red only west of the river.
    EXPECT_GT(count_in(a, 5, 6, 4, 5, reddish), 100);
    EXPECT_GT(count_in(a, 0, 8, 0, 10, reddish), 2000);
    EXPECT_EQ(count_in(a, 9, 16, 0, 10, reddish), 0);
    // The Celtic and German units east of it differ from the grass.
    const mx::Color grass = a->get_pixel(3 * 64 + 40, 3 * 64 + 50);
    auto unlike_grass = [&](mx::Color c) {
        return std::abs(channel(c.r) - channel(grass.r)) + std::abs(channel(c.g) - channel(grass.g)) +
                   std::abs(channel(c.b) - channel(grass.b)) > 60;
    };
    EXPECT_GT(count_in(a, 10, 11, 2, 3, unlike_grass), 300);  // Arverni
    EXPECT_GT(count_in(a, 10, 11, 7, 8, unlike_grass), 300);  // Cherusci
}
