// Grid maps: position/cell conversion (negatives, centring), cells, fills, used cells and
// clear, the item library, and the scene-file form with its errors.
#include "engine/spatial/GridMap.h"

#include <gtest/gtest.h>

#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"

namespace mx {
namespace {

// Checks how grid maps turn positions into cells, store item ids per cell, take boxes from an item
// library and load from scene text. The first three tests use a map on the stack with no tree, so
// positions are the map's own; the last one instances a parsed scene. Refused input is tested the
// same way throughout: stderr is captured, its newlines are counted as one per refusal, and the
// earlier state must still be there.
TEST(GridMapTest, PositionsAndCells) {
    GridMap g;
    g.set_cell_size(Vector3(2, 1, 4));
    struct Case {
        Vector3 pos, cell;
    };
    // Each axis is divided by its cell size and rounded down, not towards zero: x = -4.5 over 2 is
    // -2.25, so cell -3. A position on a border belongs to the higher cell, as x = 2 gives 1.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{1.99, 0.99, 3.99}, {0, 0, 0}}, {{2, 1, 4}, {1, 1, 1}},
        {{-0.01, -1, -4}, {-1, -1, -1}}, {{-4.5, 3.5, 9}, {-3, 3, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(g.world_to_map(c.pos), c.cell) << Variant(c.pos).to_string();
    // The middle of the cell by default; its low corner along an axis whose centring is off.
    EXPECT_EQ(g.map_to_world(0, 0, 0), Vector3(1, 0.5, 2));
    // Index plus a half, times the size: x (-1 + 0.5) * 2 = -1, y 2.5 * 1, z 3.5 * 4 = 14.
    EXPECT_EQ(g.map_to_world(-1, 2, 3), Vector3(-1, 2.5, 14));
    g.set_center_y(false);
    EXPECT_EQ(g.map_to_world(-1, 2, 3), Vector3(-1, 2, 14));
    // Every cell's position maps back to the cell.
    for (int x = -3; x <= 3; ++x) EXPECT_EQ(g.world_to_map(g.map_to_world(x, -x, 2 * x)), Vector3(x, -x, 2 * x));
    // Bad sizes and positions are refused with a line each.
    testing::internal::CaptureStderr();
    g.set_cell_size(Vector3(0, 1, 1));
    g.set_cell_size(Vector3(1, std::nan(""), 1));
    EXPECT_EQ(g.world_to_map(Vector3(INFINITY, 0, 0)), Vector3());
    // The limit itself is already out of range as an index. This is the fourth refusal, and no
    // cell is stored.
    g.set_cell_item(GridMap::CELL_LIMIT, 0, 0, 1);
    String err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 4) << err;
    EXPECT_EQ(g.get_cell_size(), Vector3(2, 1, 4));
    EXPECT_EQ(g.get_cell_count(), 0);
}

TEST(GridMapTest, CellsFillsUsedCellsAndClear) {
    GridMap g;
    EXPECT_EQ(g.get_cell_item(0, 0, 0), GridMap::INVALID_CELL_ITEM);
    g.set_cell_item(3, 0, 7, 2);
    g.set_cell_item(-1, -2, -3, 0);
    EXPECT_EQ(g.get_cell_item(3, 0, 7), 2);
    EXPECT_EQ(g.get_cell_item(-1, -2, -3), 0);
    // Two cells along each axis, 0 and 1, make 8, and none of them is one of the two set above.
    g.fill(Vector3(1, 0, 0), Vector3(0, 1, 1), 5);  // corners in any order, both included
    EXPECT_EQ(g.get_cell_count(), 2 + 8);
    Array used = g.get_used_cells();
    ASSERT_EQ(used.size(), 10);
    // The list is sorted, not in order of insertion: (3, 0, 7) was set first and comes last.
    EXPECT_EQ(used[0].to_vector3(), Vector3(-1, -2, -3));
    EXPECT_EQ(used[9].to_vector3(), Vector3(3, 0, 7));
    EXPECT_EQ(g.get_used_cells_by_item(2).size(), 1);
    EXPECT_EQ(g.get_used_cells_by_item(5).size(), 8);
    // Read before the erase, because the test only asks that an edit changes the version, not by
    // how much.
    uint64_t v = g.get_version();
    g.set_cell_item(3, 0, 7, -1);  // erases
    EXPECT_EQ(g.get_cell_item(3, 0, 7), GridMap::INVALID_CELL_ITEM);
    EXPECT_NE(g.get_version(), v);
    g.clear();
    EXPECT_EQ(g.get_cell_count(), 0);
    EXPECT_TRUE(g.get_used_cells().empty());
}

TEST(GridMapTest, LibraryItemsByNameAndTheirBoxes) {
    auto lib = std::make_shared<MeshLibrary>();
    Dictionary wall, tile;
    wall["name"] = "wall";
    wall["color"] = Color(0.5, 0.5, 0.5);
    tile["name"] = "tile";
    tile["mesh"] = "plane";
    tile["collision"] = false;
    Dictionary items;
    // In a dictionary the keys are the item ids, and gaps are allowed. In a list, as in the scene
    // test below, the position is the id.
    items[int64_t(4)] = wall;
    items[int64_t(9)] = tile;
    ASSERT_TRUE(lib->set_items(items));
    EXPECT_EQ(lib->find_item_by_name("tile"), 9);
    EXPECT_EQ(lib->find_item_by_name("none"), -1);
    EXPECT_EQ(lib->get_item_list().size(), 2);
    // One above the highest id in use; the free ids below 9 are not offered.
    EXPECT_EQ(lib->get_last_unused_item_id(), 10);
    EXPECT_EQ(lib->get_item_color(4), Color(0.5, 0.5, 0.5));
    GridMap g;
    g.set_mesh_library(lib);
    AABB3 box;
    bool solid = true;
    // With the default cell size of 2, cell (1, 0, -1) has its low corner at (2, 0, -2). An item
    // without a size fills the whole cell.
    ASSERT_TRUE(g.get_item_box(1, 0, -1, 4, box, &solid));
    EXPECT_TRUE(solid);
    EXPECT_EQ(box.position, Vector3(2, 0, -2));
    EXPECT_EQ(box.size, Vector3(2, 2, 2));
    // An item with collision off still has a box; only the solid flag tells the two apart.
    ASSERT_TRUE(g.get_item_box(1, 0, -1, 9, box, &solid));
    EXPECT_FALSE(solid);
    EXPECT_EQ(box.size, Vector3(2, 0, 2));  // a flat square on the cell's floor
    // Id 1 is not in the library, so there is no box.
    EXPECT_FALSE(g.get_item_box(0, 0, 0, 1, box));
    // A malformed description leaves the library as it was, with one line.
    Dictionary bad;
    bad["colour"] = Color(1, 0, 0);
    Array list;
    list.push_back(bad);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lib->set_items(list));
    // A value that is neither a list nor a dictionary is refused as well.
    EXPECT_FALSE(lib->set_items(Variant(3)));
    String err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("colour"), String::npos) << err;
    EXPECT_EQ(lib->find_item_by_name("wall"), 4);
}

TEST(GridMapTest, SceneFileFormAndItsErrors) {
    // An entry of cells with seven numbers is a fill, two corners and an item; one with four is a
    // single cell and its item. The two-number entry fits neither form: it is skipped with one
    // line when the scene is instanced, and the entries around it still load.
    Ref<PackedScene> scene = PackedScene::parse(R"(
[node name="Level" class="Node3D"]

[node name="Grid" parent="." class="GridMap"]
cell_size = Vector3( 1, 0.5, 1 )
translation = Vector3( 0, -1, 0 )
mesh_library = [ { "name": "floor", "color": Color( 0.2, 0.6, 0.2, 1 ) }, { "name": "crate", "size": Vector3( 0.5, 0.5, 0.5 ) } ]
cells = [ [ 0, 0, 0, 5, 0, 5, 0 ], [ 2, 1, 2, 1 ], [ 1, 2 ] ]
collision_layer = 3
)",
                                                "test://grid.scene");
    ASSERT_TRUE(scene);
    testing::internal::CaptureStderr();
    Node* root = scene->instance();
    String err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(root);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;  // the [ 1, 2 ] entry
    auto* g = dynamic_cast<GridMap*>(root->get_node("Grid"));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->get_cell_size(), Vector3(1, 0.5, 1));
    // The fill covers 6 * 1 * 6 = 36 cells at y = 0; the crate at y = 1 is one more.
    EXPECT_EQ(g->get_cell_count(), 36 + 1);
    EXPECT_EQ(g->get_cell_item(2, 1, 2), 1);
    EXPECT_EQ(g->get_mesh_library()->find_item_by_name("crate"), 1);
    EXPECT_EQ(g->get_collision_layer(), 3u);
    EXPECT_EQ(g->get_translation(), Vector3(0, -1, 0));
    // The map's translation is not applied: y = 0.75 over 0.5 is 1.5, so cell 1. Taking off the -1
    // first would give 3.
    EXPECT_EQ(g->call("world_to_map", Vector3(2.5, 0.75, 2.5)).to_vector3(), Vector3(2, 1, 2));
    // The cells property reads back in the same form.
    EXPECT_EQ(g->get("cells").to_array().size(), 37);
    root->free();
}

}  // namespace
}  // namespace mx
