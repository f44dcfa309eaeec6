// Tile maps: world/map conversion in square and isometric cells, cells and used cells,
// named tiles and the tile-set file, autotile masks, and drawing read back headless.
#include "engine/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include "engine/scene/PackedScene.h"
#include "tests/support/CanvasFixture.h"

namespace mx {
namespace {

TEST(TileMapTest, WorldAndMapConversionSquareAndIsometric) {
    struct Case {
        int mode;
        Vector2 cell_size;
        Vector2 point;
        Vector2 cell;
    };
    const Case cases[] = {
        // Square: floor of the position over the cell size, negatives included.
        {TileMap::MODE_SQUARE, {64, 64}, {0, 0}, {0, 0}},
        {TileMap::MODE_SQUARE, {64, 64}, {63.9, 64}, {0, 1}},
        {TileMap::MODE_SQUARE, {64, 64}, {-1, -1}, {-1, -1}},
        {TileMap::MODE_SQUARE, {64, 64}, {-64, -64.5}, {-1, -2}},
        {TileMap::MODE_SQUARE, {32, 16}, {100, 100}, {3, 6}},
        // Isometric 64x32: the diamond of (0, 0) has its top at (0, 0), its centre at (0, 16).
        {TileMap::MODE_ISOMETRIC, {64, 32}, {0, 16}, {0, 0}},
        {TileMap::MODE_ISOMETRIC, {64, 32}, {0, 1}, {0, 0}},
        {TileMap::MODE_ISOMETRIC, {64, 32}, {31, 16}, {0, 0}},
        {TileMap::MODE_ISOMETRIC, {64, 32}, {33, 17}, {1, 0}},   // past the right corner
        {TileMap::MODE_ISOMETRIC, {64, 32}, {-33, 17}, {0, 1}},  // past the left corner
        {TileMap::MODE_ISOMETRIC, {64, 32}, {0, 33}, {1, 1}},    // below the bottom corner
        {TileMap::MODE_ISOMETRIC, {64, 32}, {0, -1}, {-1, -1}},  // above the top corner
        {TileMap::MODE_ISOMETRIC, {64, 32}, {64, 48}, {2, 0}},   // centre of (2, 0)
        {TileMap::MODE_ISOMETRIC, {64, 32}, {-64, 80}, {1, 3}},
    };
    TileMap map;
    for (const Case& c : cases) {
        map.set_mode(c.mode);
        map.set_cell_size(c.cell_size);
        EXPECT_EQ(map.world_to_map(c.point), c.cell) << "mode " << c.mode << " point " << c.point.x << "," << c.point.y;
    }

    // The origin of every cell maps back to it; in isometric cells a point just below the
    // top corner does.
    for (int mode : {int(TileMap::MODE_SQUARE), int(TileMap::MODE_ISOMETRIC)}) {
        map.set_mode(mode);
        map.set_cell_size(Vector2(64, 32));
        for (int y = -3; y <= 3; ++y)
            for (int x = -3; x <= 3; ++x) {
                Vector2 origin = map.map_to_world(Vector2(x, y));
                Vector2 inside = origin + (mode == TileMap::MODE_SQUARE ? Vector2(0, 0) : Vector2(0, 1));
                EXPECT_EQ(map.world_to_map(inside), Vector2(x, y)) << mode << ": " << x << "," << y;
            }
    }
    map.set_mode(TileMap::MODE_ISOMETRIC);
    EXPECT_EQ(map.map_to_world(Vector2(2, 1)), Vector2(32, 48));
    map.set_mode(TileMap::MODE_SQUARE);
    EXPECT_EQ(map.map_to_world(Vector2(2, -1)), Vector2(128, -32));

    // Bad settings are refused and leave the map as it was.
    map.set_cell_size(Vector2(0, 10));
    map.set_mode(7);
    EXPECT_EQ(map.get_cell_size(), Vector2(64, 32));
    EXPECT_EQ(map.get_mode(), TileMap::MODE_SQUARE);
}

TEST(TileMapTest, SetGetClearUsedCellsAndRect) {
    TileMap map;
    EXPECT_EQ(map.get_cell(0, 0), -1);
    EXPECT_EQ(map.get_used_rect(), Rect2());
    map.set_cell(3, 1, 2);
    map.set_cell(-2, 4, 5);
    map.set_cell(0, 1, 2);
    map.set_cellv(Vector2(1.7, -1.2), 7);  // floored: (1, -2)
    EXPECT_EQ(map.get_cell(3, 1), 2);
    EXPECT_EQ(map.get_cellv(Vector2(-2, 4)), 5);
    EXPECT_EQ(map.get_cell(1, -2), 7);
    // Row by row, then by column.
    EXPECT_EQ(map.get_used_cells(), (Array{Vector2(1, -2), Vector2(0, 1), Vector2(3, 1), Vector2(-2, 4)}));
    EXPECT_EQ(map.get_used_cells_by_id(2), (Array{Vector2(0, 1), Vector2(3, 1)}));
    EXPECT_EQ(map.get_used_cells_by_id(9), Array());
    EXPECT_EQ(map.get_used_rect(), Rect2(-2, -2, 6, 7));

    // -1 clears; the rect shrinks with the cells; clearing a blank cell is harmless.
    map.set_cell(-2, 4, -1);
    map.set_cell(1, -2, TileMap::INVALID_CELL);
    map.set_cell(50, 50, -1);
    EXPECT_EQ(map.get_cell(-2, 4), -1);
    EXPECT_EQ(map.get_used_cell_count(), 2);
    EXPECT_EQ(map.get_used_rect(), Rect2(0, 1, 4, 1));

    // Overwriting keeps one cell; flips are kept per cell.
    map.set_cell(0, 1, 4, true, false, true);
    EXPECT_EQ(map.get_used_cell_count(), 2);
    EXPECT_TRUE(map.is_cell_x_flipped(0, 1));
    EXPECT_FALSE(map.is_cell_y_flipped(0, 1));
    EXPECT_TRUE(map.is_cell_transposed(0, 1));

    // The scene-file form round-trips through the property, by name.
    Variant data = map.get("tile_data");
    EXPECT_EQ(data.to_array(), (Array{0, 1, 4, 3, 1, 2}));
    TileMap copy;
    EXPECT_TRUE(copy.set("tile_data", data));
    EXPECT_EQ(copy.get_used_cells(), map.get_used_cells());
    EXPECT_EQ(copy.get_cell(0, 1), 4);
    // A broken list is refused whole.
    copy.set_tile_data(Array{1, 2});
    copy.set_tile_data(Array{1, 2, "x"});
    EXPECT_EQ(copy.get_used_cell_count(), 2);

    map.clear();
    EXPECT_EQ(map.get_used_cells(), Array());
    EXPECT_EQ(map.get_used_rect(), Rect2());
    // Calls by name, as the scripts make them.
    map.call("set_cell", 2, 3, 1);
    EXPECT_EQ(map.call("get_cell", 2, 3).to_int(), 1);
    EXPECT_EQ(map.call("world_to_map", Vector2(130, 200)).to_vector2(), Vector2(2, 3));
}

// Cells on both sides of the store's chunk edges, far apart, and a chunk emptied and
// filled again: each keeps its own tile, and the listing and rect see them all.
TEST(TileMapTest, CellsAcrossChunkEdgesAndFarApart) {
    TileMap map;
    const int xs[] = {-1000000, -17, -16, -1, 0, 15, 16, 31, 32, 1000000};
    int id = 0;
    for (int y : {-17, -1, 0, 16})
        for (int x : xs) map.set_cell(x, y, id++ % 50);
    EXPECT_EQ(map.get_used_cell_count(), 40);
    id = 0;
    for (int y : {-17, -1, 0, 16})
        for (int x : xs) EXPECT_EQ(map.get_cell(x, y), id++ % 50) << x << "," << y;
    EXPECT_EQ(map.get_cell(-2, -1), -1);
    EXPECT_EQ(map.get_cell(1, 0), -1);
    EXPECT_EQ(map.get_used_rect(), Rect2(-1000000, -17, 2000001, 34));
    Array cells = map.get_used_cells();
    ASSERT_EQ(cells.size(), 40);
    EXPECT_EQ(cells[0].to_vector2(), Vector2(-1000000, -17));
    EXPECT_EQ(cells[9].to_vector2(), Vector2(1000000, -17));
    EXPECT_EQ(cells[39].to_vector2(), Vector2(1000000, 16));

    // Emptying the chunks around the origin, then using one of them again.
    for (int y : {-1, 0})
        for (int x : {-16, -1, 0, 15}) map.set_cell(x, y, -1);
    EXPECT_EQ(map.get_used_cell_count(), 32);
    EXPECT_EQ(map.get_cell(0, 0), -1);
    map.set_cell(3, 3, 7);
    EXPECT_EQ(map.get_cell(3, 3), 7);
    EXPECT_EQ(map.get_cell(0, 0), -1);
    EXPECT_EQ(map.get_used_cell_count(), 33);
}

TEST(TileSetTest, NamedTilesAddedAtRunTime) {
    TileSet set;
    EXPECT_EQ(set.get_last_unused_tile_id(), 0);
    EXPECT_EQ(set.find_tile_by_name("Grass"), -1);
    set.create_tile(0);
    set.tile_set_name(0, "Grass");
    set.create_tile(4);
    set.tile_set_name(4, "Water");
    set.create_tile(2);
    set.tile_set_name(2, "Water");  // a second tile of one name: the lower id is found
    set.create_tile(-1);            // refused
    EXPECT_EQ(set.get_tiles_ids(), (Array{0, 2, 4}));
    EXPECT_EQ(set.get_last_unused_tile_id(), 5);
    EXPECT_EQ(set.find_tile_by_name("Grass"), 0);
    EXPECT_EQ(set.find_tile_by_name("Water"), 2);
    EXPECT_EQ(set.find_tile_by_name("water"), -1);
    EXPECT_EQ(set.tile_get_name(4), "Water");
    EXPECT_EQ(set.tile_get_name(3), "");  // missing tile
    EXPECT_EQ(set.tile_get_texture(3), nullptr);

    auto tex = ImageTexture::from_image(Image::create_image(4, 4, Image::FORMAT_RGBA8), 0);
    int id = set.get_last_unused_tile_id();
    set.create_tile(id);
    set.tile_set_texture(id, tex);
    set.tile_set_tile_mode(id, TileSet::SINGLE_TILE);
    EXPECT_EQ(set.tile_get_texture(id), tex);
    EXPECT_EQ(set.tile_get_draw_region(id, Vector2()), Rect2(0, 0, 4, 4));  // empty region: whole texture
    set.tile_set_region(id, Rect2(1, 1, 2, 2));
    EXPECT_EQ(set.tile_get_draw_region(id, Vector2()), Rect2(1, 1, 2, 2));
    set.remove_tile(2);
    EXPECT_EQ(set.find_tile_by_name("Water"), 4);
}

TEST(TileSetTest, TileSetFile) {
    Ref<TileSet> set = TileSet::parse(R"(
; two tiles and an autotile
[Grass]
id = 3
texture = "assets/images/demo/tiles.png"
region = Rect2( 0, 0, 32, 32 )

[Water]
texture = "assets/images/demo/tiles.png"
region = Rect2( 32, 0, 32, 32 )
modulate = "#80ff0000"

[Shore]
id = 10
texture = "assets/images/demo/tiles.png"
mode = "autotile"
subtile_size = Vector2( 16, 16 )
spacing = 2
bitmask_mode = "3x3_minimal"
bitmasks = [ [ 0, 0, 16 ], [ 1, 0, 56 ] ]
icon = Vector2( 1, 0 )
)",
                                      "test.tileset");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->get_tiles_ids(), (Array{3, 4, 10}));  // Water takes the next id
    EXPECT_EQ(set->find_tile_by_name("Water"), 4);
    EXPECT_EQ(set->tile_get_region(4), Rect2(32, 0, 32, 32));
    EXPECT_NEAR(set->tile_get_modulate(4).a, 128 / 255.0, 1e-6);
    ASSERT_TRUE(set->tile_get_texture(3));
    EXPECT_EQ(set->tile_get_texture(3)->get_width(), 128);
    EXPECT_EQ(set->tile_get_tile_mode(10), TileSet::AUTO_TILE);
    EXPECT_EQ(set->autotile_get_bitmask(10, Vector2(1, 0)), 56);
    EXPECT_EQ(set->autotile_get_bitmask_mode(10), TileSet::BITMASK_3X3_MINIMAL);
    // Subtile (1, 0) of 16-pixel subtiles with 2 pixels between them.
    EXPECT_EQ(set->tile_get_draw_region(10, Vector2(1, 0)), Rect2(18, 0, 16, 16));

    // Faults name the file and the tile; the set is refused.
    const char* bad[] = {
        "[A]\nid = 1\n[B]\nid = 1\n",               // duplicate id
        "[A]\ncolour = 3\n",                        // unknown key
        "[A]\ntexture = \"no/such/file.png\"\n",    // missing texture
        "[A]\nmode = \"hex\"\n",                    // bad mode
        "[A]\nbitmasks = [ [ 0, 0 ] ]\n",           // short entry
        "[A\n",                                     // not a section
    };
    for (const char* text : bad) EXPECT_EQ(TileSet::parse(text, "bad.tileset"), nullptr) << text;
}

// An autotile whose subtiles stand for: alone, a horizontal middle, a vertical middle,
// a full block, and a cell with neighbours right and below.
Ref<TileSet> autotile_set(int bitmask_mode) {
    auto set = std::make_shared<TileSet>();
    set->create_tile(0);
    set->tile_set_name(0, "Wall");
    set->tile_set_tile_mode(0, TileSet::AUTO_TILE);
    set->autotile_set_bitmask_mode(0, bitmask_mode);
    set->autotile_set_size(0, Vector2(8, 8));
    constexpr int C = TileSet::BIND_CENTER, T = TileSet::BIND_TOP, B = TileSet::BIND_BOTTOM, L = TileSet::BIND_LEFT,
                  R = TileSet::BIND_RIGHT, BR = TileSet::BIND_BOTTOMRIGHT;
    set->autotile_set_bitmask(0, Vector2(0, 0), C);
    set->autotile_set_bitmask(0, Vector2(1, 0), C | L | R);
    set->autotile_set_bitmask(0, Vector2(2, 0), C | T | B);
    set->autotile_set_bitmask(0, Vector2(3, 0), 511);
    set->autotile_set_bitmask(0, Vector2(0, 1), C | R | B | BR);
    set->autotile_set_icon_coordinate(0, Vector2(3, 3));
    set->create_tile(1);  // a plain tile: never changed by the refresh
    return set;
}

TEST(TileMapTest, AutotileBitmaskRefreshAroundACell) {
    TileMap map;
    map.set_tileset(autotile_set(TileSet::BITMASK_3X3_MINIMAL));
    // A row of three walls.
    map.set_cell(0, 0, 0);
    map.set_cell(1, 0, 0);
    map.set_cell(2, 0, 0);
    map.set_cell(5, 5, 1, false, false, false, Vector2(2, 2));
    map.update_bitmask_region();
    EXPECT_EQ(map.get_cell_autotile_coord(1, 0), Vector2(1, 0));  // exact: left and right
    // The ends have one neighbour only; no subtile asks for just that, so the best fit that
    // asks for nothing absent is the lone subtile.
    EXPECT_EQ(map.get_cell_autotile_coord(0, 0), Vector2(0, 0));
    EXPECT_EQ(map.get_cell_autotile_coord(2, 0), Vector2(0, 0));
    EXPECT_EQ(map.get_cell_autotile_coord(5, 5), Vector2(2, 2));  // not an autotile

    // A wall below the middle; only the 3x3 block around it is refreshed.
    map.set_cell(1, 1, 0);
    map.set_cell(9, 9, 0, false, false, false, Vector2(3, 3));  // far away: left as set
    map.update_bitmask_area(Vector2(1, 1));
    // (1, 0) now has left, right and bottom: horizontal middle is the best fit.
    EXPECT_EQ(map.get_cell_autotile_coord(1, 0), Vector2(1, 0));
    EXPECT_EQ(map.get_cell_autotile_coord(1, 1), Vector2(0, 0));
    EXPECT_EQ(map.get_cell_autotile_coord(9, 9), Vector2(3, 3));

    // A 2x2 block: the top-left cell has right, bottom and the corner between them.
    TileMap block;
    block.set_tileset(autotile_set(TileSet::BITMASK_3X3_MINIMAL));
    for (Vector2 c : {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)}) block.set_cellv(c, 0);
    block.update_bitmask_region(Vector2(0, 0), Vector2(1, 1));
    EXPECT_EQ(block.get_cell_autotile_coord(0, 0), Vector2(0, 1));
    // Without the corner cell no subtile but the lone one fits (0, 0) any more.
    block.set_cell(1, 1, -1);
    block.update_bitmask_area(Vector2(1, 1));
    EXPECT_EQ(block.get_cell_autotile_coord(0, 0), Vector2(0, 0));

    // A neighbour on the diagonal only: the minimal form ignores it, the full 3x3 form
    // counts it.
    for (int mode : {int(TileSet::BITMASK_3X3_MINIMAL), int(TileSet::BITMASK_3X3)}) {
        auto set = autotile_set(mode);
        set->autotile_set_bitmask(0, Vector2(1, 1), TileSet::BIND_CENTER | TileSet::BIND_BOTTOMRIGHT);
        TileMap diag;
        diag.set_tileset(set);
        diag.set_cell(0, 0, 0);
        diag.set_cell(1, 1, 0);
        diag.update_bitmask_area(Vector2(0, 0));
        EXPECT_EQ(diag.get_cell_autotile_coord(0, 0), mode == TileSet::BITMASK_3X3 ? Vector2(1, 1) : Vector2(0, 0));
    }

    // In the 2x2 form only full corners count: a full 3x3 block gives its centre all four.
    auto set2 = std::make_shared<TileSet>();
    set2->create_tile(0);
    set2->tile_set_tile_mode(0, TileSet::AUTO_TILE);
    set2->autotile_set_bitmask_mode(0, TileSet::BITMASK_2X2);
    constexpr int ALL4 = TileSet::BIND_TOPLEFT | TileSet::BIND_TOPRIGHT | TileSet::BIND_BOTTOMLEFT |
                         TileSet::BIND_BOTTOMRIGHT;
    set2->autotile_set_bitmask(0, Vector2(1, 1), ALL4);
    set2->autotile_set_bitmask(0, Vector2(2, 0), TileSet::BIND_BOTTOMLEFT | TileSet::BIND_BOTTOMRIGHT);
    TileMap quad;
    quad.set_tileset(set2);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) quad.set_cell(x, y, 0);
    quad.update_bitmask_region();
    EXPECT_EQ(quad.get_cell_autotile_coord(1, 1), Vector2(1, 1));
    EXPECT_EQ(quad.get_cell_autotile_coord(1, 0), Vector2(2, 0));  // top edge: lower corners only
}

class TileMapDrawTest : public test::CanvasFixture {
protected:
    // Columns of 4 pixels: red, green, blue, white.
    Ref<TileSet> colour_set() {
        auto sheet = make_texture(16, 4, [](int x, int) {
            static const Color cols[4] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 1)};
            return cols[x / 4];
        });
        auto set = std::make_shared<TileSet>();
        const char* names[4] = {"Red", "Green", "Blue", "White"};
        for (int i = 0; i < 4; ++i) {
            set->create_tile(i);
            set->tile_set_name(i, names[i]);
            set->tile_set_texture(i, sheet);
            set->tile_set_region(i, Rect2(i * 4, 0, 4, 4));
        }
        return set;
    }
};

TEST_F(TileMapDrawTest, SquareCellsDrawTheirTilesWithFlipsAndRunTimeTiles) {
    auto* map = add<TileMap>();
    auto set = colour_set();
    map->set_tileset(set);
    map->set_cell_size(Vector2(4, 4));
    map->set_position(Vector2(8, 8));
    map->set_cell(0, 0, set->find_tile_by_name("Red"));
    map->set_cell(1, 0, set->find_tile_by_name("Green"));
    map->set_cell(0, 1, set->find_tile_by_name("Blue"));
    map->set_cell(3, 2, set->find_tile_by_name("White"));
    render();
    EXPECT_EQ(px(8, 8), 0xff0000ffu);
    EXPECT_EQ(px(11, 11), 0xff0000ffu);
    EXPECT_EQ(px(12, 8), 0x00ff00ffu);
    EXPECT_EQ(px(8, 12), 0x0000ffffu);
    EXPECT_EQ(px(21, 17), 0xffffffffu);
    EXPECT_EQ(px(12, 12), 0x000000ffu);  // blank cell
    EXPECT_EQ(px(7, 8), 0x000000ffu);

    // Clearing and changing cells shows on the next frame.
    map->set_cell(0, 0, -1);
    map->set_cell(1, 0, 2);
    render();
    EXPECT_EQ(px(8, 8), 0x000000ffu);
    EXPECT_EQ(px(12, 8), 0x0000ffffu);

    // A tile added at run time with a half-red, half-green texture, flipped.
    auto halves = make_texture(4, 4, [](int x, int) { return x < 2 ? Color(1, 0, 0) : Color(0, 1, 0); });
    int id = set->get_last_unused_tile_id();
    set->create_tile(id);
    set->tile_set_texture(id, halves);
    map->set_cell(5, 0, id);
    map->set_cell(6, 0, id, true);
    render();
    EXPECT_EQ(px(28, 9), 0xff0000ffu);
    EXPECT_EQ(px(31, 9), 0x00ff00ffu);
    EXPECT_EQ(px(32, 9), 0x00ff00ffu);  // flipped: green first
    EXPECT_EQ(px(35, 9), 0xff0000ffu);
}

TEST_F(TileMapDrawTest, IsometricCellsAndQuadrantsOffScreen) {
    // A diamond tile 16x8 with transparent corners, drawn on isometric 16x8 cells.
    auto diamond = make_texture(16, 8, [](int x, int y) {
        real_t dx = std::abs(x + 0.5 - 8) / 8, dy = std::abs(y + 0.5 - 4) / 4;
        return dx + dy <= 1 ? Color(0, 1, 0) : Color(0, 0, 0, 0);
    });
    auto set = std::make_shared<TileSet>();
    set->create_tile(0);
    set->tile_set_texture(0, diamond);
    auto* map = add<TileMap>();
    map->set_tileset(set);
    map->set_mode(TileMap::MODE_ISOMETRIC);
    map->set_cell_size(Vector2(16, 8));
    map->set_quadrant_size(2);
    map->set_position(Vector2(32, 8));
    map->set_cell(1, 1, 0);
    // Far cells in other quadrants, off the screen.
    for (int i = 0; i < 50; ++i) map->set_cell(100 + i, -100, 0);
    render();
    // Cell (1, 1): top corner at local (0, 8), centre (0, 12), so screen (32, 20).
    EXPECT_EQ(map->world_to_map(Vector2(0, 12)), Vector2(1, 1));
    EXPECT_EQ(px(32, 20), 0x00ff00ffu);
    EXPECT_EQ(px(32, 16), 0x00ff00ffu);  // just below the top corner
    EXPECT_EQ(px(25, 17), 0x000000ffu);  // outside the diamond, inside its box
    EXPECT_EQ(px(32, 12), 0x000000ffu);  // cell (0, 0) is blank
    EXPECT_GT(renderer_->stats().commands_culled, 0);
}

TEST(TileMapSceneTest, SceneFileGivesTileSetAndCells) {
    Ref<PackedScene> scene = PackedScene::parse(R"(
[node name="Map" class="TileMap"]
tile_set = Res( "scenes/Demo/demo_tiles.tileset" )
cell_size = Vector2( 32, 32 )
tile_data = [ 0, 0, 0, 1, 0, 1, 0, 1, 2 ]
)",
                                                "scenes/Test/Map.scene");
    ASSERT_TRUE(scene);
    Node* root = scene->instance();
    auto* map = dynamic_cast<TileMap*>(root);
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->get_tileset());
    EXPECT_EQ(map->get_tileset()->tile_get_name(map->get_cell(1, 0)), "Water");
    EXPECT_EQ(map->get_tileset()->find_tile_by_name("Grass"), map->get_cell(0, 0));
    EXPECT_EQ(map->get_used_rect(), Rect2(0, 0, 2, 2));
    delete root;
}

}  // namespace
}  // namespace mx
