// The geographic minimap: waiting for the main geo layer, copying its source once, recentring
// on a world point so the minimap shows the same land, re-seeding after a change, and clicks
// turned into world points.
#include "scenes/MapGenerators/MiniMapGeo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas/CanvasLayer.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"
#include "src/lib/Lib_Map.h"
#include "tests/support/TestEnv.h"

namespace {

using mx::Variant;
using mx::Vector2;

class WorldPoints : public mx::Node {
    MX_CLASS(WorldPoints, mx::Node)
public:
    std::vector<Vector2> points;
    void got(Vector2 p) { points.push_back(p); }
};

}  // namespace

MX_REGISTER_CLASS(WorldPoints)
void WorldPoints::_bind(mx::ClassBinder<WorldPoints>& b) { b.method("got", &WorldPoints::got); }

namespace {

class MiniMapGeoTest : public testing::Test {
protected:
    void SetUp() override {
        mx::Input::get_singleton()->release_all();
        gv = new global_var();
        gv->set_name("global_var");
        tree.get_root()->add_child(gv);
        layer = new mx::CanvasLayer();
        layer->set_name("UserInterfaceCanvasLayer");
        tree.get_root()->add_child(layer);
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/MapGenerators/MiniMapGeo");
        ASSERT_TRUE(packed);
        mini = dynamic_cast<MiniMapGeo*>(packed->instance());
        ASSERT_TRUE(mini);
        mini->set_position(Vector2(600, 20));
        layer->add_child(mini);
        geo = mini->tileMapGeo.get();
        ASSERT_TRUE(geo);
        events = new WorldPoints();
        tree.get_root()->add_child(events);
        mini->connect("_on_worldPointClick", events, "got");
        // The main geo layer: 16 px cells at 2 cells per world unit; not in the tree yet.
        main = new Lib_Map();
        main->set_name("TileMap_Geo");
        main->set_tileset(geo->get_tileset());
        main->set_cell_size(Vector2(16, 16));
        main->force_screenRes_size = false;
        main->draw_map_useQuadrantPivotPointRef = false;
        main->procgen_build = true;
        main->procgen_seed = 321;
        main->procgen_octaves = 4;
        main->cell_quadrant_size = 4;
        main->create_tmp_update_matrix = false;
        gv->mapGeoNode = main;
    }
    void TearDown() override {
        if (!main->get_parent()) delete main;
        mx::Input::get_singleton()->release_all();
    }
    mx::SceneTree tree;
    global_var* gv = nullptr;
    mx::CanvasLayer* layer = nullptr;
    MiniMapGeo* mini = nullptr;
    Lib_Map *geo = nullptr, *main = nullptr;
    WorldPoints* events = nullptr;
};

TEST_F(MiniMapGeoTest, CopiesTheMainSourceOnceAndShowsTheSameLand) {
    EXPECT_EQ(geo->cell_quadrant_size, 48);  // the panel's 192 px in 4 px cells
    EXPECT_TRUE(geo->disabled);
    // Before the main layer is ready nothing changes, not even the offsets.
    mini->updateTileMapAll(Vector2(30, 40));
    EXPECT_EQ(geo->tile_offset_x, 0);
    EXPECT_TRUE(geo->get_used_cells().empty());
    tree.get_root()->add_child(main);
    ASSERT_TRUE(main->inited);
    mini->updateTileMapAll(Vector2(30, 40));
    EXPECT_FALSE(geo->disabled);
    EXPECT_TRUE(geo->procgen_build);
    EXPECT_EQ(geo->procgen_seed, 321);
    EXPECT_EQ(geo->procgen_octaves, 4);
    // The point lies at the block's centre: offset = floor(p x 1) - 24.
    EXPECT_EQ(geo->tile_offset_x, 30 - 24);
    EXPECT_EQ(geo->tile_offset_y, 40 - 24);
    EXPECT_EQ(geo->get_used_cells().size(), 48 * 48);
    // Same land at the same world point w = (u, v): main cell (2u, 2v) at its scale of 2,
    // minimap cell (u, v) less its offsets at its scale of 1.
    for (int u = 10; u < 40; u += 3)
        for (int v = 20; v < 50; v += 3) {
            int mc = u - geo->tile_offset_x, mr = v - geo->tile_offset_y;
            EXPECT_EQ(geo->get_cell(mc, mr), main->updateTileMap(2 * u, 2 * v)) << u << "," << v;
        }
    // A later call with the same seed only recentres: a cell outside the block survives.
    geo->TileMap::set_cell(200, 200, 3);
    mini->updateTileMapAll(Vector2(0, 0));
    EXPECT_EQ(geo->TileMap::get_cell(200, 200), 3);
    EXPECT_EQ(geo->tile_offset_x, -24);
    // After the main seed changes: reset (the outside cell goes), re-seeded, drawn anew.
    main->procgen_set_seed(777);
    mini->updateTileMapAll(Vector2(0, 0));
    EXPECT_EQ(geo->TileMap::get_cell(200, 200), -1);
    EXPECT_EQ(geo->procgen_get_seed(), 777);
    EXPECT_EQ(geo->get_used_cells().size(), 48 * 48);
    // With no point after a change: reset and re-seeded, nothing drawn.
    main->procgen_set_seed(778);
    mini->updateTileMapAll(Variant());
    EXPECT_EQ(geo->procgen_seed, 778);
    EXPECT_TRUE(geo->get_used_cells().empty());
}

TEST_F(MiniMapGeoTest, ALeftClickReportsTheWorldPointUnderIt) {
    tree.get_root()->add_child(main);
    mini->updateTileMapAll(Vector2(30, 40));
    auto press = [&](int button, Vector2 at, bool pressed) {
        mx::Input::get_singleton()->parse_input_event(mx::InputEventMouseButton::make(button, pressed, at));
        tree.step_frames(1);
    };
    // The panel's top-left pixel is tile (tile_offset_x, tile_offset_y): those over the scale.
    press(mx::BUTTON_LEFT, Vector2(600, 20), true);
    press(mx::BUTTON_LEFT, Vector2(600, 20), false);
    ASSERT_EQ(events->points.size(), 1u);
    EXPECT_EQ(events->points[0], Vector2(geo->tile_offset_x / 1.0, geo->tile_offset_y / 1.0));
    // Pixel (100, 9) of the panel: tile (25, 2) plus the offsets.
    press(mx::BUTTON_LEFT, Vector2(700, 29), true);
    press(mx::BUTTON_LEFT, Vector2(700, 29), false);
    ASSERT_EQ(events->points.size(), 2u);
    EXPECT_EQ(events->points[1], Vector2((25 + geo->tile_offset_x) / 1.0, (2 + geo->tile_offset_y) / 1.0));
    // A right click or a release raises nothing.
    press(mx::BUTTON_RIGHT, Vector2(700, 29), true);
    press(mx::BUTTON_RIGHT, Vector2(700, 29), false);
    EXPECT_EQ(events->points.size(), 2u);
}

}  // namespace
