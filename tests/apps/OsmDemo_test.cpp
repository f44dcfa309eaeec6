// The imported-tile demo run headless with --screenshot: four tiles of map data near the
// Colosseum converted from the shipped cache and drawn in their colours where the data puts
// them, inside the province's land colour.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnv.h"

TEST(OsmDemo, HeadlessScreenshotShowsTheImportedTiles) {
    const std::string user = mx::test::make_temp_dir("osmuser");
    const mx::test::ProgramShot run = mx::test::run_program_screenshot("scenes/Demo/OsmDemo", 3, "osm", user);
    const std::string& out = run.out;
    ASSERT_EQ(run.code, 0) << out;
    EXPECT_EQ(out.find("download_tile"), std::string::npos) << out;  // everything came from the cache
    const mx::Ref<mx::Image>& a = run.image;
    ASSERT_TRUE(a) << out;
    ASSERT_EQ(a->get_size(), mx::Vector2(1024, 600));
    // The camera looks at pixel (256, 256) of the layer: screen = layer pixel + (256, 44).
    // Layer pixels of the data: a fraction (u, v) of the 2 x 2 tiles is (512 u, 512 v).
    struct Probe {
        const char* what;
        double u, v;
        uint32_t colour;
    } probes[] = {
        {"forest", 0.75, 0.25, 0x585d40ff}, {"park", 0.30, 0.40, 0xc6d8b2ff},  {"pond", 0.20, 0.70, 0x99b3ccff},
        {"beach", 0.40, 0.65, 0xffcc00ff},  {"quarry", 0.40, 0.85, 0x6d4227ff}, {"palazzo", 0.12, 0.12, 0xd8c294ff},
        {"pedestrian area", 0.65, 0.65, 0xc6d8b2ff}, {"land between", 0.9, 0.9, 0xfff5ccff},
        {"province beyond the tiles", 1.35, 0.5, 0xfff5ccff}, {"province above", 0.5, -0.05, 0xfff5ccff},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(a->get_pixel_rgba32(int(512 * p.u) + 256, int(512 * p.v) + 44), p.colour) << p.what;
    // The cache now holds the converted tiles and the province, the relation's XML converted away.
    for (const char* f : {"osm_tile_16_35042_24352.json", "osm_tile_16_35043_24353.json", "osm_relation_41485.json"})
        EXPECT_TRUE(mx::test::read_file(user + "/" + f).size() > 100) << f;
}
