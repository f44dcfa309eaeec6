// The editor tools run by the tool runner (build/motorix --tool), and their saved scenes
// shown headless with --screenshot: the map painted from the PNG, the scenario imported
// from XML, the knight animated from the cut sprite sheet. Also the runner's exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Image.h"
#include "tests/scenes/Tools/ToolFixture.h"
#include "tests/support/TestEnv.h"

namespace {

using mx::test::run_command;

struct Runs {
    std::string project = mx::test::make_tool_project("tools_app", {"assets/images/SPRITES/Tools"});
    std::string out = mx::test::make_temp_dir("tools_out");
    std::string user = mx::test::make_temp_dir("tools_user");
    std::string motorix(const std::string& args, int* code) const {
        return run_command(std::string(MOTORIX_BINARY_DIR "/motorix --res-dir ") + project + " --user-dir " + user + " " + args + " 2>&1", code);
    }
    std::string tool(const std::string& scene, const std::string& node, const std::string& sw, const std::string& save,
                     int* code) const {
        return motorix("--tool " + scene + " " + node + " " + sw + (save.empty() ? "" : " --save " + save), code);
    }
    mx::Ref<mx::Image> shot(const std::string& scene, int frames, std::string* printed = nullptr) const {
        const std::string file = out + "/" + std::filesystem::path(scene).stem().string() + ".png";
        int code = -1;
        std::string o = motorix("--headless --frames " + std::to_string(frames) + " --scene " + scene + " --screenshot " + file, &code);
        if (printed) *printed = o;
        EXPECT_EQ(code, 0) << o;
        return mx::Image::load_from_file(file);
    }
};

uint32_t rgb(const mx::Image& img, int x, int y) { return img.get_pixel_rgba32(x, y) >> 8; }

TEST(EditorTools, RunnerExitCodesAndFilesLeftAsTheyWere) {
    Runs r;
    int code = -1;
    const std::string saved = r.out + "/saved.scene";
    struct Bad {
        const char *scene, *node, *sw;
    } bad[] = {{"scenes/Tools/NoSuchScene", "Tools/Tool_Map_ImportPng", "run"},
               {"scenes/Tools/MapImportPng", "Tools/NoSuchTool", "run"},
               {"scenes/Tools/MapImportPng", "Tools/Tool_Map_ImportPng", "mapGeoNode_Scale"},
               {"scenes/Tools/MapImportPng", "Tools/Tool_Map_ImportPng", "nothing"}};
    for (const Bad& b : bad) {
        std::string o = r.tool(b.scene, b.node, b.sw, saved, &code);
        EXPECT_EQ(code, 2) << o;
        EXPECT_FALSE(std::filesystem::exists(saved)) << o;
    }
    std::string o = r.motorix("--tool scenes/Tools/MapImportPng Tools/Tool_Map_ImportPng", &code);
    EXPECT_EQ(code, 2) << o;

    // A job that fails (a picture too large for the map at this scale) saves nothing and
    // leaves the scene's own file as it was; one that runs rewrites it.
    std::string text = mx::test::read_file(std::string(MOTORIX_SOURCE_DIR) + "/scenes/Tools/MapImportPng.scene");
    const std::string own = mx::test::write_file(r.out + "/own.scene", text + "mapGeoNode_Scale = 300\n");
    o = r.tool(own, "Tools/Tool_Map_ImportPng", "run", "", &code);
    EXPECT_EQ(code, 1) << o;
    EXPECT_NE(o.find("exceed the map's 4096 x 4096 cells"), std::string::npos) << o;
    EXPECT_EQ(mx::test::read_file(own), text + "mapGeoNode_Scale = 300\n");
    const std::string good = mx::test::write_file(r.out + "/good.scene", text);
    o = r.tool(good, "Tools/Tool_Map_ImportPng", "run", "", &code);
    EXPECT_EQ(code, 0) << o;
    EXPECT_NE(o.find("Stop tool"), std::string::npos) << o;
    EXPECT_NE(mx::test::read_file(good).find("tile_data = ["), std::string::npos);
}

TEST(EditorTools, PngImportSavedSceneShowsThePaintedMap) {
    Runs r;
    int code = -1;
    const std::string saved = r.out + "/MapImportPng.scene";
    std::string o = r.tool("scenes/Tools/MapImportPng", "Tools/Tool_Map_ImportPng", "run", saved, &code);
    ASSERT_EQ(code, 0) << o;
    EXPECT_NE(o.find("UNKNOWN (12, 6) ffc82828"), std::string::npos) << o;
    EXPECT_NE(o.find("UNKNOWN (15, 0) 8098b3ca"), std::string::npos) << o;
    auto shot = r.shot(saved, 3);
    ASSERT_TRUE(shot);
    auto painted = mx::Image::load_from_file(std::string(MOTORIX_SOURCE_DIR) + "/assets/images/MAPS/Tools/painted_map.png");
    auto tiles = mx::Image::load_from_file(std::string(MOTORIX_SOURCE_DIR) + "/assets/images/map/map_tiles.png");
    ASSERT_TRUE(painted && tiles);
    // The tool's default colours and the ids of their tiles in map_tiles.tileset.
    const std::pair<uint32_t, int> kinds[] = {{0xb3c2ba, 1}, {0xdddeb4, 2}, {0xbdc79c, 3}, {0x9aab81, 4},
                                              {0x7e8e6a, 5}, {0x647154, 6}, {0xe8e7c9, 8}};
    int checked = 0, water = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint32_t rgba = painted->get_pixel_rgba32(x, y), c = rgba >> 8;
            int id = 10;  // GenericNotAccessible
            for (auto [colour, tile] : kinds)
                if (c == colour) id = tile;
            const int sx = x * 64 + 20, sy = y * 64 + 20;
            if (rgba == 0x98b3caff) {  // deep water: the cell stays empty
                EXPECT_NE(rgb(*shot, sx, sy), rgb(*tiles, 20, 20)) << x << "," << y;
                ++water;
                continue;
            }
            EXPECT_EQ(rgb(*shot, sx, sy), rgb(*tiles, id * 64 + 20, 20)) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 60);
    EXPECT_GT(water, 40);
}

TEST(EditorTools, XmlImportSavedSceneShowsTheScenario) {
    Runs r;
    int code = -1;
    const std::string saved = r.out + "/MapImportXml.scene";
    std::string o = r.tool("scenes/Tools/MapImportXml", "Tools/Tool_Map_ImportXml", "run", saved, &code);
    ASSERT_EQ(code, 0) << o;
    // Every node the import added is in the saved file, sub-scenes as instances.
    const std::string text = mx::test::read_file(saved);
    for (const char* node : {"[node name=\"ROMAN\" parent=\"World/Players\" instance=",
                             "[node name=\"CELTIC\" parent=\"World/Players\" instance=",
                             "[node name=\"Legio_I\" parent=\"World/Units\" instance=",
                             "[node name=\"Caesar\" parent=\"World/Units\" instance=",
                             "[node name=\"Celts_I\" parent=\"World/Units\" instance=",
                             "[node name=\"Tower1\" parent=\"World/Map/TileMap/MapBuildings\" instance="})
        EXPECT_NE(text.find(node), std::string::npos) << node << "\n" << text;
    auto shot = r.shot(saved, 3);
    ASSERT_TRUE(shot);
    auto tiles = mx::Image::load_from_file(std::string(MOTORIX_SOURCE_DIR) + "/assets/images/map/map_tiles.png");
    // The river (Water, id 1) down column 7, the list's sand border (id 8), grass between.
    for (int row = 1; row < 8; ++row) EXPECT_EQ(rgb(*shot, 7 * 64 + 10, row * 64 + 10), rgb(*tiles, 64 + 10, 10)) << row;
    EXPECT_EQ(rgb(*shot, 10, 200), rgb(*tiles, 8 * 64 + 10, 10));
    EXPECT_EQ(rgb(*shot, 5 * 64 + 10, 3 * 64 + 10), rgb(*tiles, 2 * 64 + 10, 10));
    // Rome's red units on their cells west of the river, the Celts' green one east of it.
    auto count = [&](int col, int row, auto kind) {
        int n = 0;
        for (int y = row * 64; y < row * 64 + 64; ++y)
            for (int x = col * 64; x < col * 64 + 64; ++x) n += kind(shot->get_pixel(x, y));
        return n;
    };
    auto red = [](mx::Color c) { return c.r > 0.6 && c.g < 0.35 && c.b < 0.35; };
    auto green = [](mx::Color c) { return c.g > 0.45 && c.r < 0.3 && c.b < 0.3; };
    EXPECT_GT(count(3, 4, red), 100);
    EXPECT_GT(count(3, 5, red), 100);
    EXPECT_GT(count(11, 4, green), 30);
}

TEST(EditorTools, SpriteSheetSavedSceneAnimatesTheKnight) {
    Runs r;
    int code = -1;
    const std::string saved = r.out + "/SpriteSheet.scene";
    std::string o = r.tool("scenes/Tools/SpriteSheet", "Knight/AnimatedSprite", "runExport", saved, &code);
    ASSERT_EQ(code, 0) << o;
    EXPECT_NE(o.find("Stop run_exportFramesPng"), std::string::npos) << o;
    o = r.tool(saved, "Knight/AnimatedSprite", "run", saved, &code);
    ASSERT_EQ(code, 0) << o;
    EXPECT_NE(mx::test::read_file(saved).find("\"__atlas__\": Res( \"assets/images/SPRITES/Tools/Knight/pack_Up_Left.png\" )"),
              std::string::npos);
    // Two moments of "Move_Up_Left": the bar of the strip's frame grows with the frame.
    auto bar = [&](int frames) {
        auto shot = r.shot(saved, frames);
        int n = 0;
        // The animated sprite: 16 x 16 frames at 8 times, centred at (760, 300).
        for (int y = 236; y < 364; ++y)
            for (int x = 696; x < 824; ++x) n += rgb(*shot, x, y) == 0xe69628;
        return n;
    };
    const int early = bar(2), later = bar(50);
    EXPECT_GT(early, 100);
    EXPECT_GT(later, early);
}

}  // namespace
