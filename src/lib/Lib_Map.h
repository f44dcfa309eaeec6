// `Lib_Map`: the terrain generator, a tile-map layer that makes terrain tiles on demand from
// gradient noise or from an editor-drawn layer, over a square window of its own cells fixed
// at its origin or centred on a pivot. While it walks the window it draws the tiles (in
// visible-tiles mode), counts per cell of the coarser main map how many cells fell on each
// terrain kind, and collects points of interest per kind for the main map's build.
#pragma once

#include <memory>

#include "engine/math/Noise.h"
#include "engine/tilemap/TileMap.h"

class Lib_Map : public mx::TileMap {
    MX_CLASS(Lib_Map, mx::TileMap)
public:
    // Terrain kinds, the indexes of `cell_type_array`.
    enum Kind { WATER_DEEP, WATER, GRASS, FOREST, HILL, MOUNTAIN, MOUNTAIN_ROCKS, SAND };
    static constexpr int map_cell_type_elem_array_size = 8;
    int get_map_cell_type_elem_array_size() const { return map_cell_type_elem_array_size; }
    inline static const char* BASE_TILE_NAMES[8] = {"WaterSea", "Water", "Grass", "Forest",
                                                     "Hill", "Mountain", "MountainRocks", "Sand"};
    inline static const char* AUTOTILE_NAMES[8] = {"WaterSea", "autotile_water", "autotile_grass", "autotile_forest",
                                                   "autotile_hill", "autotile_mountain", "autotile_mountain",
                                                   "autotile_sand"};
    // Bounds the debug buttons keep.
    static constexpr double MAX_PROCGEN_SCALE = 64;
    static constexpr double MIN_CELL_SIDE = 1, MAX_CELL_SIDE = 1024;

    // ---- settings -----------------------------------------------------------------------
    bool DEBUG = false;
    bool disabled = false;
    bool editorgen_build = false;
    double editorgen_scale = 1.0;
    bool procgen_build = false;
    int64_t procgen_seed = -1;
    int procgen_octaves = 5;
    double procgen_scale = 2.0;
    bool draw_map_useQuadrantPivotPointRef = true;
    int tile_offset_x = 0, tile_offset_y = 0;
    bool force_globMap_size = false;
    bool force_screenRes_size = true;
    bool force_parent_size = false;
    bool force_cell_repaint = false;
    bool draw_autotile_mode = false;
    bool draw_visibleTiles_mode = false;
    bool create_pointOfInterest_array = true;
    bool create_tmp_update_matrix = true;
    // Window side in cells (q) and its half (h).
    int cell_quadrant_size = 20;
    int halfCell_quadrant_size = 10;

    // ---- state ------------------------------------------------------------------------------
    bool inited = false;
    mx::WeakRef<mx::Node> quadrantPivot;
    mx::WeakRef<mx::Node> TileMap_Editor_node;
    mx::Array cell_type_array;
    mx::Dictionary cell_type_array_indexes;
    mx::Array pointOfInterest_Grass, pointOfInterest_Grass2, pointOfInterest_Water, pointOfInterest_Forest,
        pointOfInterest_Hill, pointOfInterest_Mountain;
    mx::Array map_cell_type_count_matrix;
    mx::Variant map_tileset_globMap_startPx, map_tileset_globMap_startRelative, map_tileset_globMap_endRelative;
    mx::Array updatedMapQuadrants;
    int base_tile_ids[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

    // ---- operations ---------------------------------------------------------------------------
    void updateTileMapAll();
    int updateTileMap(int x, int y);
    int get_cell(int x, int y) const;
    int buildFromTileMapEditor(const mx::Array& types, int x, int y);
    int buildFromProceduralGenerator(const mx::Array& types, int x, int y);
    void updateMapCellTypeCountMatrix(int cell_type_index, int i, int j);
    void initQuadrantSize();
    void reset();
    void procgen_set_seed(int64_t seed);
    int64_t procgen_get_seed() const { return noise_ ? noise_->get_seed() : procgen_seed; }
    mx::Vector2 pixel2tileRelativeCoord(double x, double y) const;
    mx::Vector2 tileRelativeCoord2Pixel(double x, double y) const;
    mx::Vector2 tileRelCoord2WorldCoords(double x, double y) const;
    mx::Vector2 worldCoords2tileRelCoord(double x, double y) const;
    static double getDistanceMapQ(mx::Vector2 a, mx::Vector2 b);
    static double getDistanceMap(mx::Vector2 a, mx::Vector2 b);
    // The counts of main-map cell start + (i, j), or nil outside the matrix or when empty:
    // readers go through this so that a window larger than the matrix reads nothing beyond it.
    mx::Variant getMapCellTypeCount(int i, int j) const;
    // The matrix side n.
    int matrix_side() const { return map_cell_type_count_matrix.size(); }
    // The noise value behind a cell's band (for tests and the debug panel).
    double noise_value(int x, int y) const;

    // Debug panel buttons.
    void _on_ButtonMapInterfaceIncrease_button_up();
    void _on_ButtonMapInterfaceDecrease_button_up();
    void _on_ButtonMapTileIncrease_button_up();
    void _on_ButtonMapTileDecrease_button_up();
    void _on_ButtonMapScaleIncrease_button_up();
    void _on_ButtonMapScaleDecrease_button_up();

    void _ready();

private:
    // The main map's cell size, and its cell under a pixel.
    mx::Vector2 main_cell_size() const;
    mx::Vector2 main_cell_of(mx::Vector2 px) const;
    int kind_of(int tile) const;
    void add_point(mx::Array& list, int x, int y);
    void make_matrix();
    void clear_matrix();
    mx::TileMap* sub_layer(int i) const { return sub_[i].get(); }
    int updateEmptiedCell(int x, int y);
    int generate_cell(int x, int y);
    int64_t rand_draw(int64_t vmax) const;

    std::unique_ptr<mx::Noise> noise_;
    // Water, grass, forest, hill and mountain sub-layers.
    mx::WeakRef<mx::TileMap> sub_[5];
    mx::WeakRef<mx::Node> panel_, panel_text_;
    int drawn_tile_ids[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};
