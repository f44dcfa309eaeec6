// Tests of the tile-map path finder: neighbour order, obstacles, closing and reopening
// single cells, weights, negative coordinates, cells outside the grid, and paths between
// world points through a small map double.
#include "src/lib/AI/Lib_AI_Astar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tilemap/TileMap.h"

using mx::Array;
using mx::Variant;
using mx::Vector2;

// Square map of 32-pixel cells with the conversions the path finder calls by name.
class AstarTestMap : public mx::Object {
    MX_CLASS(AstarTestMap, mx::Object)
public:
    Vector2 _half_cell_size{16, 16};
    int64_t mode = 0;
    Vector2 world_to_map(Vector2 p) { return Vector2(std::floor(p.x / 32), std::floor(p.y / 32)); }
    Vector2 map_to_world(Vector2 c) { return c * 32.0; }
    Vector2 cartesian_to_isometric(Vector2 v) { return Vector2(v.x - v.y, (v.x + v.y) / 2); }
};
MX_REGISTER_CLASS(AstarTestMap)
void AstarTestMap::_bind(mx::ClassBinder<AstarTestMap>& b) {
    b.property("_half_cell_size", &AstarTestMap::_half_cell_size);
    b.property("mode", &AstarTestMap::mode);
    b.method("world_to_map", &AstarTestMap::world_to_map);
    b.method("map_to_world", &AstarTestMap::map_to_world);
    b.method("cartesian_to_isometric", &AstarTestMap::cartesian_to_isometric);
}

// A tile map whose own map_to_world moves every point 1000 pixels to the right.
class ShiftedTileMap : public mx::TileMap {
    MX_CLASS(ShiftedTileMap, mx::TileMap)
public:
    Vector2 map_to_world(Vector2 c) { return mx::TileMap::map_to_world(c) + Vector2(1000, 0); }
};
MX_REGISTER_CLASS(ShiftedTileMap)
void ShiftedTileMap::_bind(mx::ClassBinder<ShiftedTileMap>& b) { b.method("map_to_world", &ShiftedTileMap::map_to_world); }

namespace {

void make_grid(Lib_AI_Astar& a, int w, int h, bool diagonals, Array obstacles = Array(), mx::Object* map = nullptr) {
    a.astar_init(map, Vector2(w, h), diagonals, true);
    a.astar_update_walkable_cells(obstacles);
}

double path_cost(Lib_AI_Astar& a, Vector2 from, Vector2 to) {
    double cost = -2;
    a.get_graph()->get_id_path(a.calculate_point_index(from), a.calculate_point_index(to), &cost);
    return cost;
}

}  // namespace

TEST(Lib_AI_Astar, NeighboursAreLinkedInTheFixedOrder) {
    struct Case { bool diagonals; int x, y; int count; const char* links; };
    // Index = x + 3y on a 3x3 grid.
    const Case cases[] = {
        {false, 0, 0, 2, "1,3,"},
        {false, 1, 0, 3, "2,0,4,"},
        {false, 1, 1, 4, "5,3,7,1,"},
        {true, 0, 0, 3, "1,3,4,"},
        {true, 1, 0, 5, "2,0,4,3,5,"},
        {true, 1, 1, 8, "5,3,7,1,0,2,6,8,"},
        {true, 2, 2, 3, "7,5,4,"},
    };
    for (const Case& c : cases) {
        Lib_AI_Astar a;
        make_grid(a, 3, 3, c.diagonals);
        EXPECT_EQ(a.count_connections(c.x, c.y), c.count) << c.x << "," << c.y << " diag " << c.diagonals;
        EXPECT_EQ(a.get_connections(c.x, c.y), c.links) << c.x << "," << c.y << " diag " << c.diagonals;
    }
}

TEST(Lib_AI_Astar, FullUpdateIsolatesObstaclesAndCanBeUndone) {
    // Obstacles on both orthogonal cells between (0, 0) and (1, 1): the diagonal stays.
    Array obstacles{Vector2(1, 0), Vector2(0, 1)};
    Lib_AI_Astar a;
    make_grid(a, 3, 3, true, obstacles);
    EXPECT_TRUE(a.obstacles.same_as(obstacles));
    mx::AStar* g = a.get_graph();
    EXPECT_EQ(g->get_point_count(), 9);
    EXPECT_EQ(a.count_connections(1, 0), 0);
    EXPECT_FALSE(a.is_reachable(0, 1));
    for (int64_t id = 0; id < 9; ++id) {
        EXPECT_FALSE(g->are_points_connected(id, 1));
        EXPECT_FALSE(g->are_points_connected(id, 3));
    }
    EXPECT_EQ(a.get_connections(0, 0), "4,");
    EXPECT_NEAR(path_cost(a, {0, 0}, {2, 0}), 2 * std::sqrt(2.0), 1e-12);
    EXPECT_EQ(path_cost(a, {0, 0}, {1, 0}), -1);  // nothing enters an obstacle of the full update

    // The owner edits its list and passes it again; then an empty list frees everything.
    obstacles.erase(Vector2(0, 1));
    a.astar_update_walkable_cells(obstacles);
    EXPECT_EQ(a.get_connections(0, 1), "4,6,0,7,");
    EXPECT_EQ(a.count_connections(1, 0), 0);
    a.astar_update_walkable_cells(Array());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_TRUE(a.is_reachable(x, y)) << x << "," << y;
    }
    EXPECT_EQ(a.count_connections(1, 1), 8);
}

TEST(Lib_AI_Astar, ClosingAndReopeningSingleCells) {
    AstarTestMap map;
    Lib_AI_Astar a;
    make_grid(a, 3, 3, false, Array(), &map);
    a.astar_update_single_cell(1, 1, false);
    EXPECT_FALSE(a.is_reachable(1, 1));
    mx::AStar* g = a.get_graph();
    for (int64_t n : {5, 3, 7, 1}) {
        EXPECT_TRUE(g->are_points_connected(n, 4)) << n;
        EXPECT_FALSE(g->are_points_connected(4, n)) << n;
    }
    EXPECT_EQ(path_cost(a, {0, 1}, {2, 1}), 4);
    EXPECT_EQ(a.astar_calculatedPath({16, 48}, {48, 48}).to_array(), (Array{Vector2(16, 48), Vector2(48, 48)}));
    // A closed start leads nowhere, except to itself.
    EXPECT_TRUE(a.astar_calculatedPath({48, 48}, {16, 48}).to_array().empty());
    EXPECT_EQ(a.astar_calculatedPath({40, 40}, {60, 60}).to_array(), (Array{Vector2(48, 48)}));

    // (1, 1) cannot move, so closing (1, 2) gives it no link into (1, 2).
    a.astar_update_single_cell(1, 2, false);
    EXPECT_FALSE(g->are_points_connected(4, 7));
    EXPECT_TRUE(g->are_points_connected(6, 7));
    EXPECT_TRUE(g->are_points_connected(8, 7));

    // Reopening links (1, 1) to all four neighbours, the closed (1, 2) included.
    a.astar_update_single_cell(1, 1, true);
    EXPECT_EQ(a.get_connections(1, 1), "5,3,7,1,");
    EXPECT_FALSE(a.is_reachable(1, 2));
    EXPECT_TRUE(g->are_points_connected(5, 4));  // the links the close kept remain
    EXPECT_EQ(path_cost(a, {1, 0}, {1, 2}), 2);
    EXPECT_EQ(path_cost(a, {1, 2}, {1, 0}), -1);
}

TEST(Lib_AI_Astar, WeightsMakeAChangeOfWeightDearer) {
    Lib_AI_Astar a;
    a.astar_init(nullptr, Vector2(3, 2), true, true);
    // Indexed [column][row]: column 0 weighs 4, the others 2.
    a.weights = Array{Array{4, 4}, Array{2, 2}, Array{2, 2}};
    a.astar_update_walkable_cells(Array());
    EXPECT_NEAR(path_cost(a, {0, 0}, {1, 0}), std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(path_cost(a, {0, 0}, {1, 1}), std::sqrt(6.0), 1e-12);
    EXPECT_NEAR(path_cost(a, {1, 0}, {2, 1}), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(path_cost(a, {1, 0}, {2, 0}), 1, 1e-12);

    // The weight is taken when a point is first added; a later full update keeps it.
    a.weights = Array{Array{1, 1}, Array{1, 1}, Array{1, 1}};
    a.astar_update_walkable_cells(Array());
    EXPECT_NEAR(path_cost(a, {0, 0}, {1, 0}), std::sqrt(5.0), 1e-12);
    // A new astar_init starts a new graph but keeps the table.
    a.astar_init(nullptr, Vector2(3, 2), true, true);
    a.astar_update_walkable_cells(Array());
    EXPECT_NEAR(path_cost(a, {0, 0}, {1, 0}), 1, 1e-12);

    // A short or ragged table weighs the cells it lacks 1.
    a.astar_init(nullptr, Vector2(3, 2), false, true);
    a.weights = Array{Array{3}};
    a.astar_update_walkable_cells(Array());
    EXPECT_NEAR(path_cost(a, {0, 0}, {0, 1}), std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(path_cost(a, {2, 0}, {2, 1}), 1, 1e-12);
}

TEST(Lib_AI_Astar, NegativeCoordinatesSpanTheWholeGrid) {
    Lib_AI_Astar a;
    a.astar_init(nullptr, Vector2(16, 16), true, true);
    a.map_size_useAlsoNegative = true;
    EXPECT_EQ(a.calculate_point_index({-16, -16}), 0);
    EXPECT_EQ(a.calculate_point_index({15, 15}), 1023);
    EXPECT_EQ(a.calculate_point_index({0, 0}), 16 + 32 * 16);
    a.weights = Array{Array{5}};  // only (0, 0); negative cells weigh 1
    a.astar_update_walkable_cells(Array{Vector2(-1, -1)});
    EXPECT_EQ(a.get_graph()->get_point_count(), 1024);
    EXPECT_FALSE(a.is_reachable(-1, -1));
    EXPECT_EQ(a.count_connections(-16, -16), 3);
    EXPECT_NEAR(path_cost(a, {-16, -16}, {-14, -16}), 2, 1e-12);
    EXPECT_NEAR(path_cost(a, {-1, 0}, {0, 0}), std::sqrt(17.0), 1e-12);
    // Around the obstacle at (-1, -1): from (-2, -2) to (0, 0) takes three steps.
    EXPECT_EQ(a.get_graph()->get_id_path(a.calculate_point_index({-2, -2}), a.calculate_point_index({0, 0})).size(), 4u);
}

TEST(Lib_AI_Astar, CellsOutsideTheGridAreRefused) {
    // Each would fall on another cell's index if the index formula were applied unchecked.
    struct Case { bool negative; Vector2 cell; };
    const Case cases[] = {{false, {3, 0}}, {false, {-1, 1}}, {false, {0, 3}}, {false, {0, -1}},
                          {true, {3, 0}}, {true, {-4, 1}}, {true, {0, -4}}, {true, {2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.x << "," << c.cell.y << " negative " << c.negative);
        Lib_AI_Astar a;
        a.map_size_useAlsoNegative = c.negative;
        a.astar_init(nullptr, Vector2(3, 3), true, true);
        a.astar_update_walkable_cells(Array{c.cell});  // an obstacle outside: no cell of the grid
        const int64_t x = int64_t(c.cell.x), y = int64_t(c.cell.y);
        EXPECT_TRUE(a.is_outside_map_bounds(c.cell));
        EXPECT_EQ(a.calculate_point_index(c.cell), -1);
        EXPECT_FALSE(a.is_reachable(x, y));
        EXPECT_EQ(a.count_connections(x, y), 0);
        EXPECT_EQ(a.get_connections(x, y), "");
        testing::internal::CaptureStderr();
        a.astar_update_single_cell(x, y, false);
        a.astar_update_single_cell(x, y, true);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("outside the grid"), std::string::npos);
        // Every cell of the grid is as the full update left it.
        const int lo = c.negative ? -3 : 0;
        for (int cy = lo; cy < 3; ++cy) {
            for (int cx = lo; cx < 3; ++cx) {
                int expect = (cx > lo) + (cx < 2) + (cy > lo) + (cy < 2) +
                             ((cx > lo) + (cx < 2)) * ((cy > lo) + (cy < 2));
                ASSERT_EQ(a.count_connections(cx, cy), expect) << cx << "," << cy;
            }
        }
    }
    AstarTestMap map;
    Lib_AI_Astar a;
    make_grid(a, 3, 3, true, Array(), &map);
    EXPECT_TRUE(a.astar_calculatedPath({16, 16}, {112, 16}).to_array().empty());  // end in column 3
    EXPECT_TRUE(a.astar_calculatedPath({-16, 16}, {16, 16}).to_array().empty());
}

TEST(Lib_AI_Astar, PathsBetweenWorldPoints) {
    AstarTestMap map;
    Lib_AI_Astar a;
    make_grid(a, 4, 3, false, Array{Vector2(1, 0), Vector2(1, 1)}, &map);
    EXPECT_EQ(a._half_cell_size, Vector2(16, 16));
    Array path = a.astar_calculatedPath({2, 3}, {80, 10}).to_array();
    EXPECT_EQ(path, (Array{Vector2(16, 16), Vector2(16, 48), Vector2(16, 80), Vector2(48, 80), Vector2(80, 80),
                           Vector2(80, 48), Vector2(80, 16)}));
    // A start on an obstacle of the full update leads nowhere, except to its own cell.
    EXPECT_TRUE(a.astar_calculatedPath({48, 16}, {16, 16}).to_array().empty());
    EXPECT_EQ(a.astar_calculatedPath({48, 16}, {40, 20}).to_array(), (Array{Vector2(48, 16)}));
    // Walled off: an empty list; without a map: none.
    a.astar_update_walkable_cells(Array{Vector2(1, 0), Vector2(1, 1), Vector2(1, 2)});
    Variant none = a.astar_calculatedPath({2, 3}, {80, 10});
    EXPECT_TRUE(none.is_array());
    EXPECT_TRUE(none.to_array().empty());
    Lib_AI_Astar bare;
    make_grid(bare, 4, 3, false);
    EXPECT_TRUE(bare.astar_calculatedPath({2, 3}, {80, 10}).is_nil());
    EXPECT_TRUE(bare.is_reachable(0, 0));

    // Isometric layout: the offset is the vertical part of the half cell's isometric form.
    map.mode = 1;
    map._half_cell_size = Vector2(32, 16);
    Lib_AI_Astar iso;
    make_grid(iso, 2, 2, true, Array(), &map);
    EXPECT_EQ(iso._half_cell_size, Vector2(0, 24));
}

TEST(Lib_AI_Astar, QueriesBeforeInitAndCallsByName) {
    Lib_AI_Astar a;
    EXPECT_FALSE(a.astar_inited);
    EXPECT_FALSE(a.is_reachable(0, 0));
    EXPECT_EQ(a.get_connections(0, 0), "");
    EXPECT_TRUE(a.astar_calculatedPath({0, 0}, {1, 1}).is_nil());
    testing::internal::CaptureStderr();
    a.astar_update_single_cell(0, 0, true);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());

    a.call("astar_init", Variant(), Vector2(2, 2), false, true);
    EXPECT_TRUE(a.get("astar_inited").to_bool());
    a.call("astar_update_walkable_cells", Array{Vector2(1, 1)});
    EXPECT_EQ(a.call("count_connections", 0, 0).to_int(), 2);
    EXPECT_EQ(a.call("get_connections", 1, 0).to_string(), "0,");
    EXPECT_FALSE(a.call("is_reachable", 1, 1).to_bool());
    EXPECT_EQ(a.call("calculate_point_index", Vector2(1, 1)).to_int(), 3);
    EXPECT_TRUE(a.has_method("printNavigationPoint"));
    EXPECT_TRUE(a.has_method("test"));
}

TEST(Lib_AI_Astar, SelfCheckPrintsTheCellsBeforeAndAfterClosing) {
    Lib_AI_Astar a;
    testing::internal::CaptureStdout();
    a.test();
    std::string out = testing::internal::GetCapturedStdout();
    // With negative coordinates the 3x3 grid spans -3..2, index (x + 3) + 6 (y + 3).
    const char* expect =
        "AI:printNavigationPoint (21) 0,0 is_reachable=True\n"
        "-neighbors: 22\n-neighbors: 20\n-neighbors: 27\n-neighbors: 15\n"
        "AI:printNavigationPoint (27) 0,1 is_reachable=True\n"
        "-neighbors: 28\n-neighbors: 26\n-neighbors: 33\n-neighbors: 21\n"
        "AI:printNavigationPoint (33) 0,2 is_reachable=True\n"
        "-neighbors: 34\n-neighbors: 32\n-neighbors: 27\n"
        "AI:printNavigationPoint (22) 1,0 is_reachable=True\n"
        "-neighbors: 23\n-neighbors: 21\n-neighbors: 28\n-neighbors: 16\n"
        "AI:printNavigationPoint (28) 1,1 is_reachable=True\n"
        "-neighbors: 29\n-neighbors: 27\n-neighbors: 34\n-neighbors: 22\n"
        "AI:printNavigationPoint (34) 1,2 is_reachable=True\n"
        "-neighbors: 35\n-neighbors: 33\n-neighbors: 28\n"
        "AI:printNavigationPoint (23) 2,0 is_reachable=True\n"
        "-neighbors: 22\n-neighbors: 29\n-neighbors: 17\n"
        "AI:printNavigationPoint (29) 2,1 is_reachable=True\n"
        "-neighbors: 28\n-neighbors: 35\n-neighbors: 23\n"
        "AI:printNavigationPoint (35) 2,2 is_reachable=True\n"
        "-neighbors: 34\n-neighbors: 29\n"
        "----------------------\n"
        "AI:printNavigationPoint (28) 1,1 is_reachable=False\n"
        "AI:printNavigationPoint (34) 1,2 is_reachable=False\n"
        "AI:printNavigationPoint (28) 1,1 is_reachable=True\n"
        "-neighbors: 29\n-neighbors: 27\n-neighbors: 34\n-neighbors: 22\n"
        "AI:printNavigationPoint (34) 1,2 is_reachable=False\n";
    EXPECT_EQ(out, expect);
}

// Path points on engine tile maps are those their map_to_world gives when called by name,
// in both layouts, and a class with its own map_to_world keeps it.
TEST(Lib_AI_Astar, PathPointsOnTileMapsFollowTheirMapToWorld) {
    struct Case { bool isometric, shifted; };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        ShiftedTileMap shifted;
        mx::TileMap plain;
        mx::TileMap& map = c.shifted ? shifted : plain;
        map.set_cell_size({48, 32});
        map.set_mode(c.isometric ? mx::TileMap::MODE_ISOMETRIC : mx::TileMap::MODE_SQUARE);
        Lib_AI_Astar a;
        make_grid(a, 6, 5, true, Array{Vector2(2, 1), Vector2(2, 2), Vector2(2, 3)}, &map);
        // World points inside the start and end cells: the cells' origins nudged inwards.
        auto inside = [&map](Vector2 cell) { return map.mx::TileMap::map_to_world(cell) + Vector2(0, 4); };
        const Vector2 from(0, 2), to(5, 2);
        ASSERT_EQ(map.world_to_map(inside(from)), from);
        Array expected;
        for (const mx::Vector3& p : a.get_graph()->get_point_path(a.calculate_point_index(from), a.calculate_point_index(to)))
            expected.push_back(map.call("map_to_world", Vector2(p.x, p.y)).to_vector2() + a._half_cell_size);
        ASSERT_GE(expected.size(), 6) << "iso " << c.isometric;
        const Array got = a.astar_calculatedPath(inside(from), inside(to)).to_array();
        EXPECT_EQ(got, expected) << "iso " << c.isometric << " shifted " << c.shifted;
        EXPECT_EQ(got[0].to_vector2().x >= 1000, c.shifted);
    }
}
