// The generated-terrain demo run headless with --screenshot: the view shows the noise land
// of its seed around the camera, cell by cell, and the minimap the same land at its own scale
// inside its frame in the top-right corner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Image.h"
#include "src/lib/Lib_Map.h"
#include "tests/support/ProgramRun.h"

namespace {

// The generator's colour of each terrain kind (assets/images/map/terrain_tiles.png).
const uint32_t PALETTE[8] = {0x143278ff, 0x2864beff, 0x5aaa46ff, 0x1e6428ff, 0x968246ff, 0x786e64ff, 0x5a5550ff, 0xe6d28cff};

// The kind the demo's seed gives a cell at a scale (cells per world unit) and offset.
struct Land {
    Lib_Map gen;
    Land(double scale) {
        gen.procgen_build = true;
        gen.procgen_scale = scale;
        gen.procgen_octaves = 5;
        gen.procgen_set_seed(2026);
    }
    int kind(int x, int y, int ox = 0, int oy = 0) {
        gen.tile_offset_x = ox;
        gen.tile_offset_y = oy;
        return std::min(int(std::floor(std::abs(gen.noise_value(x, y)) * 10.5)), 7);
    }
};

TEST(TerrainDemo, HeadlessScreenshotShowsTheSeedsLandAndTheMinimap) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot("scenes/Demo/TerrainDemo", 4, "terrain");
    const std::string& out = run.out;
    ASSERT_EQ(run.code, 0) << out;
    EXPECT_NE(out.find("Map\\TileMap_Geo:LibMap:procgen_seed -> 2026"), std::string::npos) << out;
    EXPECT_NE(out.find("MiniMapGeo\\TileMap_Geo:LibMap:procgen_seed -> 2026"), std::string::npos) << out;
    const mx::Ref<mx::Image>& a = run.image;
    ASSERT_TRUE(a) << out;
    ASSERT_EQ(a->get_size(), mx::Vector2(1024, 600));

    // The camera stands at (0, 0) in the middle of the view; cells are 16 px at 2 a world unit.
    Land main(2.0);
    int matched = 0, probes = 0, kinds = 0;
    bool seen[8] = {};
    for (int sy = 56; sy < 600; sy += 48)
        for (int sx = 8; sx < 800; sx += 40) {
            int cx = int(std::floor((sx - 512) / 16.0)), cy = int(std::floor((sy - 300) / 16.0));
            int k = main.kind(cx, cy);
            ++probes;
            matched += a->get_pixel_rgba32(sx, sy) == PALETTE[k];
            if (!seen[k]) seen[k] = true, ++kinds;
        }
    EXPECT_EQ(matched, probes);
    EXPECT_GE(kinds, 3);

    // The minimap at (822, 10): 4 px cells at 1 a world unit, centred on the view's world
    // point (0, 0), so its offsets are -24; its frame covers the outer 4 px.
    Land mini(1.0);
    matched = probes = 0;
    for (int py = 10; py < 182; py += 14)
        for (int px = 10; px < 182; px += 14) {
            int k = mini.kind(px / 4, py / 4, -24, -24);
            ++probes;
            matched += a->get_pixel_rgba32(822 + px, 10 + py) == PALETTE[k];
        }
    EXPECT_EQ(matched, probes);
    EXPECT_EQ(a->get_pixel_rgba32(822 + 1, 10 + 100), 0xc8aa5aff);  // the frame
}

}  // namespace
