// The map demo run headless with --screenshot: the picture shows the demo scenario's
// terrain tiles, the overlay's grid and coordinates, and the building cells.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/ProgramRun.h"

namespace {

int brightness(mx::Color c) { return int((c.r + c.g + c.b) * 255); }

}  // namespace

TEST(MapDemo, HeadlessScreenshotShowsTilesGridAndCells) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot("scenes/Demo/MapDemo", 3, "map");
    const std::string& out = run.out;
    ASSERT_EQ(run.code, 0) << out;
    EXPECT_NE(out.find("Map\\TileMap:Map:time_build_ms:"), std::string::npos) << out;
    const mx::Ref<mx::Image>& a = run.image;
    ASSERT_TRUE(a) << out;
    EXPECT_EQ(a->get_size(), mx::Vector2(1024, 600));

    // Terrain tiles from the sheet: the river at column 6, the deep sea at column 14, the road at row 4.
    mx::Ref<mx::Image> sheet = mx::Image::load_from_file(MOTORIX_SOURCE_DIR "/assets/images/map/map_tiles.png");
    ASSERT_TRUE(sheet);
    struct Probe {
        int col, row, sheet_x;
    } probes[] = {{6, 0, 64}, {14, 0, 0}, {3, 4, 448}, {12, 7, 320}};
    for (Probe p : probes)
        EXPECT_EQ(a->get_pixel_rgba32(p.col * 64 + 40, p.row * 64 + 50), sheet->get_pixel_rgba32(p.sheet_x + 40, 50) | 0xff)
            << p.col << "," << p.row;

    // A blank cell shows the colour rectangle behind the layers; the grid line at its left
    // edge and its coordinate text are lighter.
    const mx::Color ground = a->get_pixel(3 * 64 + 40, 2 * 64 + 50);
    EXPECT_EQ(a->get_pixel_rgba32(3 * 64 + 40, 2 * 64 + 50), mx::Color(0.31, 0.63, 0.24).to_rgba32() | 0xff);
    EXPECT_GT(brightness(a->get_pixel(3 * 64, 2 * 64 + 50)), brightness(ground) + 40);
    int lit = 0;
    for (int y = 2 * 64 + 16; y < 2 * 64 + 32; ++y)
        for (int x = 3 * 64 + 10; x < 3 * 64 + 30; ++x) lit += brightness(a->get_pixel(x, y)) > brightness(ground) + 80;
    EXPECT_GT(lit, 10);  // "3,2"

    // The camp's picture on its cell (48 pixels, centred at (32, 30) of the cell).
    mx::Ref<mx::Image> house = mx::Image::load_from_file(MOTORIX_SOURCE_DIR "/assets/images/map/building.png");
    ASSERT_TRUE(house);
    EXPECT_EQ(a->get_pixel_rgba32(2 * 64 + 8 + 24, 3 * 64 + 6 + 30), house->get_pixel_rgba32(24, 30) | 0xff);
    EXPECT_EQ(a->get_pixel_rgba32(8 * 64 + 8 + 24, 6 * 64 + 6 + 30), house->get_pixel_rgba32(24, 30) | 0xff);
}
