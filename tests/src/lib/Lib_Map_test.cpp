// The terrain generator: noise bands and shared world coordinates, seeds, origin and pivot
// windows, the count matrix (also when the window grows), the autotile sub-layers, the
// editor source, points of interest, the debug buttons, and what the main map's build takes.
#include "src/lib/Lib_Map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/canvas/Node2D.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Map.h"
#include "src/global_var.h"

using mx::Array;
using mx::Dictionary;
using mx::Variant;
using mx::Vector2;

namespace {

class LibMapTest : public testing::Test {
protected:
    void SetUp() override {
        gv = new global_var();
        gv->set_name("global_var");
        tree.get_root()->add_child(gv);
        main = new mx::TileMap();
        main->set_name("TileMap");
        main->set_cell_size(Vector2(64, 64));
        tree.get_root()->add_child(main);
        gv->map = main;
        set = std::make_shared<mx::TileSet>();
        int id = 0;
        for (const char* n : Lib_Map::BASE_TILE_NAMES) add_tile(id++, n);
        for (const char* n : {"autotile_water", "autotile_grass", "autotile_forest", "autotile_hill", "autotile_mountain", "autotile_sand"})
            add_tile(id++, n);
    }
    void add_tile(int id, const char* name) {
        set->create_tile(id);
        set->tile_set_name(id, name);
    }
    // A generator in origin mode with a window of `q` cells of 16 px, not yet in the tree.
    Lib_Map* make(int q = 16, bool autotile = false) {
        auto* m = new Lib_Map();
        m->set_name("TileMap_Geo");
        m->set_tileset(set);
        m->set_cell_size(Vector2(16, 16));
        m->force_screenRes_size = false;
        m->draw_map_useQuadrantPivotPointRef = false;
        m->draw_visibleTiles_mode = true;
        m->procgen_build = true;
        m->procgen_seed = 42;
        m->cell_quadrant_size = q;
        m->draw_autotile_mode = autotile;
        if (autotile)
            for (const char* n : {"TileMap_Water", "TileMap_Grass", "TileMap_Forest", "TileMap_Hill", "TileMap_Mountain"}) {
                auto* s = new mx::TileMap();
                s->set_name(n);
                s->set_tileset(set);
                m->add_child(s);
            }
        return m;
    }
    Lib_Map* ready(Lib_Map* m) {
        tree.get_root()->add_child(m);
        return m;
    }
    static int id(const char* name, const mx::Ref<mx::TileSet>& s) { return s->find_tile_by_name(name); }
    mx::SceneTree tree;
    global_var* gv = nullptr;
    mx::TileMap* main = nullptr;
    mx::Ref<mx::TileSet> set;
};

TEST_F(LibMapTest, NoiseBandsAreDeterministicAndSharedAcrossScales) {
    Lib_Map* a = ready(make(32));
    EXPECT_TRUE(a->inited);
    // Every cell holds the band of its noise value: |noise| x 10.5, Sand from 7 up.
    std::set<int> kinds;
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y) {
            int k = std::min(int(std::floor(std::abs(a->noise_value(x, y)) * 10.5)), 7);
            ASSERT_EQ(a->get_cell(x, y), k) << x << "," << y;  // the base tiles have ids 0 to 7
            kinds.insert(k);
        }
    EXPECT_GE(kinds.size(), 3u);  // the window shows several kinds of land
    // Another instance with the same seed and octaves at twice the scale, offset by 10 cells,
    // shows the same land at the same world points.
    Lib_Map* b = make(64);
    b->set_name("Other");
    b->procgen_scale = 4;
    b->tile_offset_x = 10;
    ready(b);
    for (int x = 0; x < 27; ++x)
        for (int y = 0; y < 30; ++y) {
            // a: world (x / 2, y / 2); b: world ((u + 10) / 4, v / 4)  =>  u = 2x - 10, v = 2y.
            if (2 * x - 10 < 0) continue;
            EXPECT_EQ(b->get_cell(2 * x - 10, 2 * y), a->get_cell(x, y)) << x << "," << y;
        }
    // The same seed gives the same tiles and points; another seed other land.
    Lib_Map* c = make(32);
    c->set_name("Again");
    ready(c);
    Lib_Map* d = make(32);
    d->set_name("Seed7");
    d->procgen_seed = 7;
    ready(d);
    int differ = 0;
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y) {
            EXPECT_EQ(c->get_cell(x, y), a->get_cell(x, y));
            differ += d->get_cell(x, y) != a->get_cell(x, y);
        }
    EXPECT_GT(differ, 50);
    EXPECT_EQ(c->pointOfInterest_Forest, a->pointOfInterest_Forest);
    EXPECT_EQ(c->pointOfInterest_Water, a->pointOfInterest_Water);
    // Points lie in their kind's windows of v, once each.
    for (const Variant& p : a->pointOfInterest_Forest) {
        Vector2 v = p.to_vector2();
        double val = std::abs(a->noise_value(int(v.x), int(v.y))) * 10.5;
        EXPECT_TRUE((val >= 3.25 && val < 3.26) || (val >= 3.45 && val < 3.47)) << val;
    }
}

TEST_F(LibMapTest, SeedsFromReadyFromTheBattleDictionaryAndFromCalls) {
    Lib_Map* r = make();
    r->procgen_seed = -1;
    ready(r);
    EXPECT_GE(r->procgen_seed, 0);
    EXPECT_LE(r->procgen_seed, 10000);
    EXPECT_EQ(r->procgen_get_seed(), r->procgen_seed);

    Dictionary content;
    content["geoMap_procgen_build"] = true;
    content["geoMap_procgen_seed"] = 1234.0;  // read back from JSON as a real
    content["geoMap_octaves"] = 3.0;
    content["geoMap_tile_offset_x"] = 2.7;  // main cells, cut toward zero: 2 x 64 px = 8 cells
    content["geoMap_tile_offset_y"] = -1.2;
    Dictionary meta;
    meta["Content"] = content;
    gv->sharedMemoryDictionary["GAME_METADATA"] = meta;
    Lib_Map* b = make();
    b->set_name("Battle");
    b->procgen_build = false;
    b->tile_offset_x = 1;
    ready(b);
    EXPECT_TRUE(b->procgen_build);
    EXPECT_EQ(b->procgen_seed, 1234);
    EXPECT_EQ(b->procgen_octaves, 3);
    EXPECT_EQ(b->tile_offset_x, 9);  // the offset held so far included
    EXPECT_EQ(b->tile_offset_y, -4);
    b->procgen_set_seed(99);
    EXPECT_EQ(b->procgen_seed, 99);
    EXPECT_EQ(b->procgen_get_seed(), 99);
}

TEST_F(LibMapTest, BothSourcesOffEmptyTheWindowAndCountNothing) {
    Lib_Map* m = make(8);
    m->procgen_build = false;
    m->set_cell(3, 3, 2);
    ready(m);
    EXPECT_TRUE(m->get_used_cells().empty());
    EXPECT_EQ(m->matrix_side(), 2);  // 8 cells of 16 px over main cells of 64 px
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(m->getMapCellTypeCount(i, j), Variant(Array{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(m->pointOfInterest_Grass.empty() && m->pointOfInterest_Water.empty());
}

TEST_F(LibMapTest, OriginWindowCountsWholeMainCellsAndTheMatrixFollowsAGrowingWindow) {
    Lib_Map* m = ready(make(8));
    EXPECT_EQ(m->map_tileset_globMap_startRelative, Variant(Vector2(0, 0)));
    EXPECT_EQ(m->map_tileset_globMap_endRelative, Variant(Vector2(2, 2)));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            Array counts = m->getMapCellTypeCount(i, j).to_array();
            int64_t sum = 0, expect_k = 0;
            for (const Variant& c : counts) sum += c.to_int();
            EXPECT_EQ(sum, 16);  // floor(64 / 16)^2: the whole main cell
            // The counts agree with the tiles of that main cell.
            for (int x = i * 4; x < i * 4 + 4; ++x)
                for (int y = j * 4; y < j * 4 + 4; ++y) expect_k += m->get_cell(x, y) == 2;
            EXPECT_EQ(counts[2].to_int(), expect_k);
        }
    // A window made larger after ready: the matrix grows with it, and every main cell between
    // the window bounds has its entry.
    m->cell_quadrant_size = 24;
    m->initQuadrantSize();
    m->updateTileMapAll();
    EXPECT_EQ(m->matrix_side(), 6);
    Vector2 end = m->map_tileset_globMap_endRelative.to_vector2();
    EXPECT_EQ(end, Vector2(6, 6));
    for (int i = 0; i < int(end.x); ++i)
        for (int j = 0; j < int(end.y); ++j) EXPECT_EQ(m->getMapCellTypeCount(i, j).get_type(), Variant::ARRAY);
    EXPECT_TRUE(m->getMapCellTypeCount(6, 0).is_nil());
    EXPECT_TRUE(m->getMapCellTypeCount(-1, 0).is_nil());
    // Counts outside the matrix are dropped.
    m->updateMapCellTypeCountMatrix(2, 6, 0);
    m->updateMapCellTypeCountMatrix(2, 0, -1);
    EXPECT_EQ(m->matrix_side(), 6);
}

TEST_F(LibMapTest, PivotWindowSpansTheDoubledSideOnceperMainCell) {
    Lib_Map* m = make(20);
    m->draw_map_useQuadrantPivotPointRef = true;
    auto* pivot = new mx::Node2D();
    pivot->set_position(Vector2(1000, 520));  // cell (62, 32) of the layer, main cell (15, 8)
    tree.get_root()->add_child(pivot);
    m->quadrantPivot = pivot;
    ready(m);
    EXPECT_EQ(m->cell_quadrant_size, 40);
    EXPECT_EQ(m->halfCell_quadrant_size, 20);
    Array used = m->get_used_cells();
    EXPECT_EQ(used.size(), 40 * 40);
    Vector2 lo(1e9, 1e9), hi(-1e9, -1e9);
    for (const Variant& c : used) {
        lo = Vector2(std::min(lo.x, c.to_vector2().x), std::min(lo.y, c.to_vector2().y));
        hi = Vector2(std::max(hi.x, c.to_vector2().x), std::max(hi.y, c.to_vector2().y));
    }
    EXPECT_EQ(lo, Vector2(62 - 20, 32 - 20));
    EXPECT_EQ(hi, Vector2(62 + 19, 32 + 19));
    EXPECT_EQ(m->map_tileset_globMap_startRelative, Variant(Vector2(std::floor((1000 - 320) / 64.0), std::floor((520 - 320) / 64.0))));
    EXPECT_EQ(m->updatedMapQuadrants, (Array{Vector2(15, 8)}));
    // Again in the same main cell: nothing drawn or counted, the bounds stay empty.
    pivot->set_position(Vector2(1010, 530));
    m->clear();
    m->updateTileMapAll();
    EXPECT_TRUE(m->get_used_cells().empty());
    EXPECT_TRUE(m->map_tileset_globMap_startRelative.is_nil());
    // reset() forgets the drawn pivot cells, tiles and points, not the seed.
    m->reset();
    EXPECT_TRUE(m->updatedMapQuadrants.empty());
    m->updateTileMapAll();
    EXPECT_EQ(m->get_used_cells().size(), 40 * 40);
    EXPECT_EQ(m->procgen_seed, 42);
}

TEST_F(LibMapTest, AutotileSubLayersFromTheEditorSource) {
    Lib_Map* m = make(8, true);
    m->procgen_build = false;
    m->editorgen_build = true;
    m->create_pointOfInterest_array = false;
    auto* editor = new mx::TileMap();
    editor->set_name("TileMap_Editor");
    editor->set_tileset(set);
    m->add_child(editor);
    // Kinds 0..7 along x on the editor layer; x = 8 is left empty (reads as WaterSea).
    for (int k = 0; k < 8; ++k) editor->set_cell(k, 0, k);
    ready(m);
    const char* W = "autotile_water";
    const char* G = "autotile_grass";
    const char* F = "autotile_forest";
    const char* H = "autotile_hill";
    const char* M = "autotile_mountain";
    const char* O = nullptr;
    struct { const char *water, *grass, *forest, *hill, *mountain; } want[] = {
        {O, O, O, O, O}, {W, O, O, O, O}, {W, G, O, O, O}, {W, G, F, O, O}, {W, G, O, H, O},
        {O, O, F, H, M}, {O, O, F, H, M}, {W, "autotile_sand", O, O, O}};
    const char* names[] = {"TileMap_Water", "TileMap_Grass", "TileMap_Forest", "TileMap_Hill", "TileMap_Mountain"};
    for (int k = 0; k < 8; ++k) {
        const char* cells[] = {want[k].water, want[k].grass, want[k].forest, want[k].hill, want[k].mountain};
        for (int s = 0; s < 5; ++s) {
            int got = m->get_node_as<mx::TileMap>(names[s])->get_cell(k, 0);
            EXPECT_EQ(got, cells[s] ? id(cells[s], set) : -1) << "kind " << k << " " << names[s];
        }
        EXPECT_EQ(m->TileMap::get_cell(k, 0), id("WaterSea", set)) << k;
    }
    // The topmost sub-layer answers; Mountain and MountainRocks count alike, as MountainRocks.
    EXPECT_EQ(m->get_cell(5, 0), id(M, set));
    EXPECT_EQ(m->get_cell(0, 0), id("WaterSea", set));
    Array counts = m->getMapCellTypeCount(1, 0).to_array();  // main cell 1: x 4..7 of row 0..3
    EXPECT_EQ(counts[6].to_int(), 2);
    EXPECT_EQ(counts[5].to_int(), 0);
    // A cell whose sub-layers hold a tile is kept; force_cell_repaint makes it anew.
    editor->set_cell(1, 0, 3);
    m->updateTileMap(1, 0);
    EXPECT_EQ(m->get_cell(1, 0), id(W, set));
    m->force_cell_repaint = true;
    m->updateTileMap(1, 0);
    EXPECT_EQ(m->get_cell(1, 0), id(F, set));
}

TEST_F(LibMapTest, DebugButtonsStayWithinBounds) {
    Lib_Map* m = ready(make(8));
    m->procgen_octaves = 8;
    m->_on_ButtonMapInterfaceIncrease_button_up();
    m->_on_ButtonMapInterfaceIncrease_button_up();
    EXPECT_EQ(m->procgen_octaves, mx::Noise::MAX_OCTAVES);
    for (int i = 0; i < 12; ++i) m->_on_ButtonMapInterfaceDecrease_button_up();
    EXPECT_EQ(m->procgen_octaves, 1);
    EXPECT_EQ(m->get_used_cells().size(), 64);  // redrawn after each change
    m->procgen_scale = 1;
    m->_on_ButtonMapScaleDecrease_button_up();
    EXPECT_EQ(m->procgen_scale, 1);
    m->procgen_scale = 1.5;
    m->_on_ButtonMapScaleDecrease_button_up();
    m->_on_ButtonMapScaleDecrease_button_up();
    EXPECT_EQ(m->procgen_scale, 0.5);
    for (int i = 0; i < 100; ++i) m->_on_ButtonMapScaleIncrease_button_up();
    EXPECT_LE(m->procgen_scale, Lib_Map::MAX_PROCGEN_SCALE);
    for (int i = 0; i < 20; ++i) m->_on_ButtonMapTileDecrease_button_up();
    EXPECT_EQ(m->get_cell_size(), Vector2(1, 1));
    for (int i = 0; i < 20; ++i) m->_on_ButtonMapTileIncrease_button_up();
    EXPECT_EQ(m->get_cell_size(), Vector2(1024, 1024));
}

}  // namespace

// ---- read by the main map's build ------------------------------------------------------------


namespace {

TEST(LibMapWithTheMainMap, TheBuildTakesTheDominantTerrainOfWholeMainCellsAndThePlaces) {
    mx::SceneTree tree;
    auto* gv = new global_var();
    gv->set_name("global_var");
    tree.get_root()->add_child(gv);
    testing::internal::CaptureStdout();
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("tests/src/AppGames/fixtures/MapTest");
    ASSERT_TRUE(packed);
    mx::Node* scene = packed->instance();
    // The geographic layer: 16 px cells, so a main cell of 64 px holds 4 x 4 of them.
    auto* geo = new Lib_Map();
    geo->set_name("TileMap_Geo");
    geo->set_tileset(mx::ResourceLoader::load_as<mx::TileSet>("src/AppGames/map_tiles.tileset"));
    geo->set_cell_size(Vector2(16, 16));
    geo->force_screenRes_size = false;
    geo->draw_map_useQuadrantPivotPointRef = false;
    geo->procgen_build = true;
    geo->procgen_seed = 11;
    geo->procgen_scale = 1.5;
    geo->cell_quadrant_size = 30;  // 7.5 main cells: the last row and column only in part
    scene->get_node("World/Map")->add_child(geo);
    tree.get_root()->add_child(scene);
    tree.step_frames(1);
    testing::internal::GetCapturedStdout();
    Map* map = dynamic_cast<Map*>(gv->map.get());
    ASSERT_TRUE(map);
    ASSERT_EQ(gv->mapGeoNode.get(), geo);
    auto* editor = dynamic_cast<mx::TileMap*>(map->editor_layer());
    ASSERT_TRUE(editor);
    editor->clear();
    map->clear();
    // What the pass left for each main cell: the dominant kind (ties to the higher index).
    mx::Array grass2 = geo->pointOfInterest_Grass2.duplicate();
    int expected[8][8];
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            expected[i][j] = -1;
            mx::Variant counts = geo->getMapCellTypeCount(i, j);
            if (!counts.is_array()) continue;
            int64_t best = -1, sum = 0;
            for (int k = 0; k < 8; ++k) {
                int64_t n = counts.to_array()[k].to_int();
                sum += n;
                if (n >= best) best = n, expected[i][j] = k;
            }
            if (sum != 16) expected[i][j] = -1;  // a main cell the window covers in part
        }
    testing::internal::CaptureStdout();
    map->buildFromGeoMapAll();
    testing::internal::GetCapturedStdout();
    int filled = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            int id = editor->get_cell(i, j);
            mx::String name = id < 0 ? mx::String("") : editor->get_tileset()->tile_get_name(id);
            EXPECT_EQ(name, expected[i][j] < 0 ? "" : Lib_Map::BASE_TILE_NAMES[expected[i][j]]) << i << "," << j;
            filled += id >= 0;
        }
    EXPECT_EQ(filled, 49);  // 7 x 7 whole main cells
    // Food points became food places on their main cells, and the generator's list is emptied.
    for (const mx::Variant& p : grass2) {
        Vector2 cell = (p.to_vector2() * 16 / 64).floor();
        EXPECT_NE(map->get_cell(int(cell.x), int(cell.y)), -1) << mx::str(p);
    }
    EXPECT_TRUE(geo->pointOfInterest_Grass2.empty());
}

}  // namespace
