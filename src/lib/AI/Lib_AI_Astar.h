// Path finding on the tile maps: one A* point per map cell, linked one way to each
// neighbour a unit may step to; cells are (x, y) = (column, row), paths are world points.
#pragma once

#include "engine/ai/AStar.h"
#include "engine/core/Object.h"

namespace mx {
class TileMap;
}

// A plain object that its owner (a map, or a unit kind's entry in the engine cache)
// creates and holds. The map is reached by name: `world_to_map`, `map_to_world`,
// `cartesian_to_isometric` and the properties `_half_cell_size`, `cell_size`, `mode`.
// Cells outside the grid are refused by every query and update, so an index never
// falls on another cell's.
class Lib_AI_Astar : public mx::Object {
    MX_CLASS(Lib_AI_Astar, mx::Object)

public:
    bool astar_inited = false;
    mx::Vector2 map_size;  // (W, H): columns and rows
    bool map_size_useAlsoNegative = false;
    mx::Vector2 _half_cell_size;  // added to a cell's world origin to give a path point
    bool move_diagonals_way = true;
    bool array_full_defined = true;
    mx::Variant weights;  // none, or the owner's table indexed [column][row]
    mx::Array obstacles;  // the owner's list of the last full update, shared, not copied
    mx::Variant spriteTemplate;

    mx::Object* get_map() const { return map_.get(); }
    void set_map(mx::Object* map) { map_ = map; }
    // The graph, once astar_init has made it; null before.
    mx::AStar* get_graph() { return graph_.get(); }

    void astar_init(mx::Object* map, mx::Vector2 size, bool diagonals, bool full_array);
    void astar_update_walkable_cells(mx::Array obstaclesArray);
    void astar_update_single_cell(int64_t x, int64_t y, bool accessible);
    // None without a map; otherwise the world points of the cheapest path, start and end
    // cells included, or an empty list.
    mx::Variant astar_calculatedPath(mx::Vector2 world_start, mx::Vector2 world_end);
    bool is_reachable(int64_t x, int64_t y) const;
    bool is_outside_map_bounds(mx::Vector2 point) const;
    // -1 for a cell outside the grid.
    int64_t calculate_point_index(mx::Vector2 point) const;
    int64_t count_connections(int64_t x, int64_t y) const;
    mx::String get_connections(int64_t x, int64_t y) const;
    void printNavigationPoint(int64_t x, int64_t y) const;
    void test();

private:
    bool inside(int64_t x, int64_t y) const;
    int64_t index_of(int64_t x, int64_t y) const;  // for cells inside the grid
    double weight_of(int64_t x, int64_t y) const;
    // Adds the cell's point when it has none yet; returns its index.
    int64_t ensure_point(int64_t x, int64_t y);
    // The in-grid neighbours of a cell, in the fixed order; returns their count.
    int neighbours(int64_t x, int64_t y, int64_t out[8][2]) const;
    // A path point's world position, through `direct` when given, else map_to_world by name.
    mx::Vector2 cell_path_point(mx::Object* map, const mx::TileMap* direct, const mx::Vector3& point) const;

    mx::WeakRef<mx::Object> map_;
    std::unique_ptr<mx::AStar> graph_;
};
