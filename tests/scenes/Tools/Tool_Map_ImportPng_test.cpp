// The PNG map import: colours to terrain tiles in the geographic editor layer, deep water
// clearing, unmatched colours reported once, the scale's blocks, and the refusals.
#include "scenes/Tools/Tool_Map_ImportPng.h"

#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/TileMap.h"
#include "tests/scenes/Tools/ToolFixture.h"

namespace {

using mx::test::count_of;
using mx::test::printed_lines;

const char* HOST = "scenes/Tools/MapImportPng";

// Each host is a fresh instance of the scene with the in-editor switch on, so painted cells and
// changed settings do not carry over from one case to the next.
struct PngHost : mx::test::EditorScene {
    PngHost() : EditorScene(HOST) {}
    Tool_Map_ImportPng* tool() const { return at<Tool_Map_ImportPng>("Tools/Tool_Map_ImportPng"); }
    mx::TileMap* layer() const { return at<mx::TileMap>("World/Map/TileMap_Geo/TileMap_Editor"); }
    // Tiles are looked up by name in the layer's own tile set, so the tests do not depend on the
    // numbering.
    int id(const char* name) const { return layer()->get_tileset()->find_tile_by_name(name); }
    // The background becomes a picture of w x h pixels, every one `fill`, then `pixels`.
    void picture(int w, int h, uint32_t fill, const std::vector<std::tuple<int, int, uint32_t>>& pixels = {}) {
        auto img = mx::Image::create_image(w, h);
        auto put = [&](int x, int y, uint32_t c) {
            // Colours are written as 0xRRGGBBAA: 0xb3c2baff gives red 0xb3, green 0xc2, blue 0xba
            // and alpha 255.
            img->set_pixel(x, y, mx::Color((c >> 24) / 255.0, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0));
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put(x, y, fill);
        // Put after the fill so that they override it; of two entries for one pixel the later
        // wins.
        for (auto [x, y, c] : pixels) put(x, y, c);
        at<mx::Node>("World/Map/Background")->set("texture", mx::Variant(std::static_pointer_cast<mx::Object>(mx::ImageTexture::from_image(img))));
    }
};

TEST(Tool_Map_ImportPng, ColoursPaintTheirTilesDeepWaterClearsAndUnknownsAreReportedOnce) {
    PngHost h;
    ASSERT_TRUE(h.tool() && h.layer());
    // Column by column: the eight colours, the deep-water colour at alpha 128 (twice), another colour.
    const uint32_t colours[] = {0x98b3caff, 0xb3c2baff, 0xdddeb4ff, 0xbdc79cff, 0x9aab81ff,
                                0x7e8e6aff, 0x647154ff, 0xe8e7c9ff, 0x98b3ca80, 0x98b3ca80, 0x102030ff};
    // Runs parallel to the colours, and nullptr means the cell must end up empty. The deep-water
    // colour at half alpha gets the tile for unknown colours, so alpha takes part in the match.
    const char* tiles[] = {nullptr, "Water", "Grass", "Forest", "Hill", "Mountain", "MountainRocks", "Sand",
                           "GenericNotAccessible", "GenericNotAccessible", "GenericNotAccessible"};
    std::vector<std::tuple<int, int, uint32_t>> px;
    for (int x = 0; x < 11; ++x) px.push_back({x, 0, colours[x]});
    // Row 1 keeps the fill colour, which shows that the pixels of row 0 affect their own row only.
    h.picture(11, 2, 0xdddeb4ff, px);
    h.layer()->set_cell(0, 0, h.id("Forest"));   // cleared by deep water
    h.layer()->set_cell(30, 30, h.id("Forest"));  // outside the picture: kept
    // Setting the property does the whole import before it returns, so the cells and the printed
    // lines can be checked at once.
    auto lines = printed_lines([&] { h.tool()->set("run", true); });
    // get_cell gives -1 for an empty cell, which is what deep water has to leave at x = 0, where a
    // Forest tile stood.
    for (int x = 0; x < 11; ++x)
        EXPECT_EQ(h.layer()->get_cell(x, 0), tiles[x] ? h.id(tiles[x]) : -1) << x;
    EXPECT_EQ(h.layer()->get_cell(4, 1), h.id("Grass"));
    EXPECT_EQ(h.layer()->get_cell(30, 30), h.id("Forest"));
    EXPECT_EQ(count_of(lines, "Run tool on background (11, 2)"), 1);
    // The report puts alpha first, so pixel 0x98b3ca80 appears as 8098b3ca. It names the first
    // pixel of that colour, and (9, 0) is not reported again.
    EXPECT_EQ(count_of(lines, "UNKNOWN (8, 0) 8098b3ca"), 1);
    EXPECT_EQ(count_of(lines, "UNKNOWN (10, 0) ff102030"), 1);
    EXPECT_EQ(count_of(lines, "UNKNOWN (9, 0) 8098b3ca"), 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Stop tool");
    // The switch falls back to false by itself, ready for the next run.
    EXPECT_FALSE(h.tool()->run);
    EXPECT_TRUE(h.layer()->is_visible());
    // Unknown colours are reported but do not make the job a failure.
    EXPECT_FALSE(mx::EditorHost::take_job_failed());
    // The next run reports the colour again.
    lines = printed_lines([&] { h.tool()->set("run", true); });
    // The memory of reported colours lasts for one run only.
    EXPECT_EQ(count_of(lines, "UNKNOWN (8, 0) 8098b3ca"), 1);
}

TEST(Tool_Map_ImportPng, ColourSettingsAndTheirOrder) {
    struct Case {
        const char* setting;
        const char* value;
        uint32_t pixel;
        const char* tile;
    } cases[] = {
        {"COLOR_SAND", "dddeb4", 0xdddeb4ff, "Grass"},            // the earlier setting wins
        {"COLOR_MOUNTAINSROCKS", "ff647154", 0x647154ff, "MountainRocks"},
        {"COLOR_MOUNTAINSROCKS", "80647154", 0x64715480, "MountainRocks"},  // alpha first
        {"COLOR_WATER", "#102030", 0x102030ff, "Water"},
        {"COLOR_WATER", "not a colour", 0xb3c2baff, "GenericNotAccessible"},
    };
    // A new host for every case brings back the scene's own colours, so only the one setting under
    // test differs.
    for (const Case& c : cases) {
        PngHost h;
        // Settings with eight digits are read as AARRGGBB, unlike the pixels here: "80647154"
        // matches 0x64715480. Unreadable text leaves the setting without its former match, so the
        // usual water colour becomes unknown.
        h.tool()->set(c.setting, mx::String(c.value));
        h.picture(1, 1, c.pixel);
        printed_lines([&] { h.tool()->set("run", true); });
        EXPECT_EQ(h.layer()->get_cell(0, 0), h.id(c.tile)) << c.setting << "=" << c.value;
    }
}

TEST(Tool_Map_ImportPng, ScaleWritesBlocksAndNothingAtZero) {
    PngHost h;
    // A single odd pixel in the last corner shows whether the blocks reach the far edge.
    h.picture(100, 50, 0x9aab81ff, {{99, 49, 0x010203ff}});
    h.tool()->mapGeoNode_Scale = 2;
    printed_lines([&] { h.tool()->set("run", true); });
    EXPECT_EQ(h.layer()->get_used_rect(), mx::Rect2(0, 0, 200, 100));
    // The count matches the full rectangle, so there are no gaps between the blocks.
    EXPECT_EQ(h.layer()->get_used_cell_count(), 200 * 100);
    // At scale 2 pixel (98, 48) fills cells 196 to 197 by 96 to 97, and this is its last cell. The
    // odd pixel (99, 49) starts at (198, 98).
    EXPECT_EQ(h.layer()->get_cell(197, 97), h.id("Hill"));
    EXPECT_EQ(h.layer()->get_cell(198, 99), h.id("GenericNotAccessible"));

    for (int64_t scale : {0, -1}) {
        PngHost z;
        // An unknown colour on purpose: if the pixels were examined at all, an UNKNOWN line would
        // give it away.
        z.picture(4, 4, 0x010203ff);
        z.tool()->mapGeoNode_Scale = scale;
        auto lines = printed_lines([&] { z.tool()->set("run", true); });
        EXPECT_EQ(z.layer()->get_used_cell_count(), 0);
        for (const auto& l : lines) EXPECT_EQ(l.rfind("UNKNOWN", 0), std::string::npos) << l;
        EXPECT_FALSE(mx::EditorHost::take_job_failed());
    }
}

TEST(Tool_Map_ImportPng, RefusalsPaintNothing) {
    {  // more than 4,096 cells a side once scaled
        PngHost h;
        // 2049 * 2 = 4098 exceeds 4096 by the width alone, as the height comes to only 4 cells.
        h.picture(2049, 2, 0xdddeb4ff);
        h.tool()->mapGeoNode_Scale = 2;
        auto lines = printed_lines([&] { h.tool()->set("run", true); });
        EXPECT_EQ(h.layer()->get_used_cell_count(), 0);
        EXPECT_TRUE(mx::EditorHost::take_job_failed());
        EXPECT_EQ(count_of(lines, "Tool_Map_ImportPng: 2049 x 2 pixels at scale 2 exceed the map's 4096 x 4096 cells; nothing painted"), 1);
    }
    {  // no picture to read
        PngHost h;
        // An empty Variant takes the background's picture away. The job then counts as failed, yet
        // the closing line is still printed.
        h.at<mx::Node>("World/Map/Background")->set("texture", mx::Variant());
        auto lines = printed_lines([&] { h.tool()->set("run", true); });
        EXPECT_EQ(h.layer()->get_used_cell_count(), 0);
        EXPECT_TRUE(mx::EditorHost::take_job_failed());
        EXPECT_EQ(lines.back(), "Stop tool");
    }
    {  // switched off: only the end
        PngHost h;
        auto lines = printed_lines([&] { h.tool()->set("run", false); });
        EXPECT_EQ(h.layer()->get_used_cell_count(), 0);
        EXPECT_EQ(lines.back(), "Stop tool");
        EXPECT_EQ(count_of(lines, "Run tool on background (16, 9)"), 0);
    }
    {  // outside the editor nothing runs
        PngHost h;
        // Switched off after the scene is opened, because the host's constructor turns it on.
        mx::EditorHost::set_in_editor(false);
        auto lines = printed_lines([&] { h.tool()->set("run", true); });
        // Not even the closing line appears, unlike in the refusals above.
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(h.layer()->get_used_cell_count(), 0);
    }
}

}  // namespace
