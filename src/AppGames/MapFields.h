// The settings and fields the 2D map `Map` and its 3D twin `Map3D` share, with the same names
// and defaults, and their binding by name. Each map adds its own cell size, tile sets and
// path graph.
#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Node.h"
#include "src/AppGames/MapDirections.h"

// Holds the state that the shared map arithmetic reads from a map, such as the cell weights, the
// negative-index switch and the point-of-interest distance, and publishes it under the members'
// own names. A map class derives from this struct and passes its class binder to bind_fields, then
// to bind_compass for the direction vectors it declares itself. Both work through macros that make
// the public name from the C++ identifier, so renaming a member also renames its property.
// Constants go through a getter template and have no setter.
struct MapFields : MapDirections {
    // ---- settings ---------------------------------------------------------------------------
    bool DEBUG = false;
    int map_cell_size_km = 128;
    // A Vector2 holds real numbers, so the sides need converting before they serve as whole cell
    // counts. The default gives 16 x 16 = 256 cells.
    mx::Vector2 map_size{16, 16};
    bool force_map_size = false;
    bool force_background_size = true;
    // When true, valid_cell() also accepts negative indexes down to minus the count: with 16 rows,
    // rows -16 to 15 are valid instead of 0 to 15.
    bool map_size_useAlsoNegative = false;
    bool draw_map_grid = false;
    bool draw_map_coords = false;
    bool draw_map_useCameraRef = false;
    bool movement_diagonals = true;
    bool buildingCity_autocreate = false;
    mx::Variant building_City_Class;  // a scene path or a loaded scene
    // The scene of a dictionary "Building" whose "extends" is a kind rather than a scene.
    mx::Variant building_Default_Class;
    int rangeDistMapCellResource = 3;
    mx::String buildingCity_Dataset_File = "";
    bool draw_fogOfWar = false;

    // ---- fields -----------------------------------------------------------------------------
    mx::Array obstacles;
    mx::Array obstaclesDynamic;
    mx::Array collisionsToDrawDebugMode;
    // Indexed by column first, then row, so the weight of row 1, column 3 is at [3][1].
    // cell_weight() accepts gaps: a value that is not an array, a missing column or row, or an
    // entry that is not a number falls back to the default below.
    mx::Variant mapCellweights;
    // Also the weight cell_weight() gives for cells outside the map and for negative rows or
    // columns, which cannot index the weight arrays.
    double mapCellweights_Default = 4.0;
    mx::Array AI_Astar_local_engines;
    mx::WeakRef<mx::Node> userSelectedUnit, userSelectedObject, userSelectedMapCell;
    // Starts as a null Variant, which a plain vector could not express: (0, 0) is itself a
    // position.
    mx::Variant userSelectedPos;
    mx::Dictionary data_dict;
    // A squared distance in cells, compared with <= in remove_near(). At 0 only the cell itself is
    // removed from a list; at 4 a cell two columns away goes too (4 <= 4), while one at offset (2,
    // 1) stays (5 > 4).
    int min_distQ_poi = 0;
    double min_dist_poi_px = 0;
    // The memory the cell records of a battle dictionary may take; a larger map is refused.
    int64_t map_memory_budget_mb = 4096;
    mx::Array buildingCity_used_names;
    bool inited = false;
    mx::WeakRef<mx::Node> canvas, navgation2D_node;

    // Tile indexes of the vocabulary on the main layer and on the editor layer (-1: absent).
    int cell_type_blank = -1;
    // Test these against -1 and not against 0, since -1 is the value that marks an absent tile.
    int cell_type_hide_on_enter = -1, cell_type_not_accessible = -1, cell_type_terrain_WaterDeep = -1,
        cell_type_terrain_Water = -1, cell_type_terrain_Grass = -1, cell_type_terrain_Forest = -1,
        cell_type_terrain_Hill = -1, cell_type_terrain_Mountain = -1, cell_type_terrain_MountainRocks = -1,
        cell_type_terrain_Road = -1, cell_type_terrain_Sand = -1, cell_type_pointOfInterest = -1,
        cell_type_buildingCity = -1, cell_type_resource_Mineral = -1, cell_type_resource_Wood = -1,
        cell_type_resource_Food = -1, cell_type_resource_Meat = -1, cell_type_resource_Fish = -1,
        cell_type_resource_Production = -1;
    // Mirrors the main-layer indexes except for blank and buildingCity, which have no editor twin.
    // A new kind needs its field here or above and a matching line in bind_fields.
    int cell_type_editor_hide_on_enter = -1, cell_type_editor_not_accessible = -1,
        cell_type_editor_terrain_WaterDeep = -1, cell_type_editor_terrain_Water = -1,
        cell_type_editor_terrain_Grass = -1, cell_type_editor_terrain_Forest = -1, cell_type_editor_terrain_Hill = -1,
        cell_type_editor_terrain_Mountain = -1, cell_type_editor_terrain_MountainRocks = -1,
        cell_type_editor_terrain_Road = -1, cell_type_editor_terrain_Sand = -1, cell_type_editor_pointOfInterest = -1,
        cell_type_editor_resource_Mineral = -1, cell_type_editor_resource_Wood = -1,
        cell_type_editor_resource_Food = -1, cell_type_editor_resource_Meat = -1,
        cell_type_editor_resource_Fish = -1, cell_type_editor_resource_Production = -1;
    mx::Array editor_cell_type_array, editor_cell_name_array;

    // Points of interest, consumers, new city places and the work lists (cells).
    mx::Array cells_pointOfInterest_Grass, cells_pointOfInterest_Grass2, cells_pointOfInterest_Water,
        cells_pointOfInterest_Forest, cells_pointOfInterest_Hill, cells_pointOfInterest_Mountain;
    // remove_near_consumers() thins these lists around a new building, except the Production list.
    // It passes each one to remove_near() by value, so it relies on copies of an mx::Array sharing
    // their contents.
    mx::Array cells_resource_consumer_Food, cells_resource_consumer_Fish, cells_resource_consumer_Wood,
        cells_resource_consumer_Meat, cells_resource_consumer_Mineral, cells_resource_consumer_Production;
    // Thinned together with the consumer lists, so that places too close to a new building drop
    // out.
    mx::Array cells_pointOfInterest_City;
    mx::Array tmp_update_pointOfInterest_Grass, tmp_update_pointOfInterest_Grass2, tmp_update_pointOfInterest_Water,
        tmp_update_pointOfInterest_Forest, tmp_update_pointOfInterest_Hill, tmp_update_pointOfInterest_Mountain;

    // Binds the shared settings, fields and compass constants by name.
    template <class T>
    static void bind_fields(mx::ClassBinder<T>& b) {
// The address of an inherited member has the type "member of MapFields", while the binder works on
// T. The cast converts it to "member of T", which requires T to derive from MapFields, and not
// virtually. decltype supplies the field's type, so one macro serves them all.
#define MX_MAP_FIELD(n) b.property(#n, static_cast<decltype(MapFields::n) T::*>(&MapFields::n))
        // A field missing from this list still compiles but gets no property here, whereas a
        // misspelled name stops the build.
        MX_MAP_FIELD(DEBUG);
        MX_MAP_FIELD(map_cell_size_km);
        MX_MAP_FIELD(map_size);
        MX_MAP_FIELD(force_map_size);
        MX_MAP_FIELD(force_background_size);
        MX_MAP_FIELD(map_size_useAlsoNegative);
        MX_MAP_FIELD(draw_map_grid);
        MX_MAP_FIELD(draw_map_coords);
        MX_MAP_FIELD(draw_map_useCameraRef);
        MX_MAP_FIELD(movement_diagonals);
        MX_MAP_FIELD(buildingCity_autocreate);
        MX_MAP_FIELD(building_City_Class);
        MX_MAP_FIELD(building_Default_Class);
        MX_MAP_FIELD(rangeDistMapCellResource);
        MX_MAP_FIELD(buildingCity_Dataset_File);
        MX_MAP_FIELD(draw_fogOfWar);
        MX_MAP_FIELD(obstacles);
        MX_MAP_FIELD(obstaclesDynamic);
        MX_MAP_FIELD(collisionsToDrawDebugMode);
        MX_MAP_FIELD(mapCellweights);
        MX_MAP_FIELD(mapCellweights_Default);
        MX_MAP_FIELD(AI_Astar_local_engines);
        MX_MAP_FIELD(userSelectedUnit);
        MX_MAP_FIELD(userSelectedObject);
        MX_MAP_FIELD(userSelectedMapCell);
        MX_MAP_FIELD(userSelectedPos);
        MX_MAP_FIELD(data_dict);
        MX_MAP_FIELD(min_distQ_poi);
        MX_MAP_FIELD(min_dist_poi_px);
        MX_MAP_FIELD(map_memory_budget_mb);
        MX_MAP_FIELD(buildingCity_used_names);
        MX_MAP_FIELD(inited);
        MX_MAP_FIELD(canvas);
        MX_MAP_FIELD(navgation2D_node);
        MX_MAP_FIELD(cell_type_blank);
        MX_MAP_FIELD(cell_type_hide_on_enter);
        MX_MAP_FIELD(cell_type_not_accessible);
        MX_MAP_FIELD(cell_type_terrain_WaterDeep);
        MX_MAP_FIELD(cell_type_terrain_Water);
        MX_MAP_FIELD(cell_type_terrain_Grass);
        MX_MAP_FIELD(cell_type_terrain_Forest);
        MX_MAP_FIELD(cell_type_terrain_Hill);
        MX_MAP_FIELD(cell_type_terrain_Mountain);
        MX_MAP_FIELD(cell_type_terrain_MountainRocks);
        MX_MAP_FIELD(cell_type_terrain_Road);
        MX_MAP_FIELD(cell_type_terrain_Sand);
        MX_MAP_FIELD(cell_type_pointOfInterest);
        MX_MAP_FIELD(cell_type_buildingCity);
        MX_MAP_FIELD(cell_type_resource_Mineral);
        MX_MAP_FIELD(cell_type_resource_Wood);
        MX_MAP_FIELD(cell_type_resource_Food);
        MX_MAP_FIELD(cell_type_resource_Meat);
        MX_MAP_FIELD(cell_type_resource_Fish);
        MX_MAP_FIELD(cell_type_resource_Production);
        MX_MAP_FIELD(cell_type_editor_hide_on_enter);
        MX_MAP_FIELD(cell_type_editor_not_accessible);
        MX_MAP_FIELD(cell_type_editor_terrain_WaterDeep);
        MX_MAP_FIELD(cell_type_editor_terrain_Water);
        MX_MAP_FIELD(cell_type_editor_terrain_Grass);
        MX_MAP_FIELD(cell_type_editor_terrain_Forest);
        MX_MAP_FIELD(cell_type_editor_terrain_Hill);
        MX_MAP_FIELD(cell_type_editor_terrain_Mountain);
        MX_MAP_FIELD(cell_type_editor_terrain_MountainRocks);
        MX_MAP_FIELD(cell_type_editor_terrain_Road);
        MX_MAP_FIELD(cell_type_editor_terrain_Sand);
        MX_MAP_FIELD(cell_type_editor_pointOfInterest);
        MX_MAP_FIELD(cell_type_editor_resource_Mineral);
        MX_MAP_FIELD(cell_type_editor_resource_Wood);
        MX_MAP_FIELD(cell_type_editor_resource_Food);
        MX_MAP_FIELD(cell_type_editor_resource_Meat);
        MX_MAP_FIELD(cell_type_editor_resource_Fish);
        MX_MAP_FIELD(cell_type_editor_resource_Production);
        MX_MAP_FIELD(editor_cell_type_array);
        MX_MAP_FIELD(editor_cell_name_array);
        MX_MAP_FIELD(cells_pointOfInterest_Grass);
        MX_MAP_FIELD(cells_pointOfInterest_Grass2);
        MX_MAP_FIELD(cells_pointOfInterest_Water);
        MX_MAP_FIELD(cells_pointOfInterest_Forest);
        MX_MAP_FIELD(cells_pointOfInterest_Hill);
        MX_MAP_FIELD(cells_pointOfInterest_Mountain);
        MX_MAP_FIELD(cells_resource_consumer_Food);
        MX_MAP_FIELD(cells_resource_consumer_Fish);
        MX_MAP_FIELD(cells_resource_consumer_Wood);
        MX_MAP_FIELD(cells_resource_consumer_Meat);
        MX_MAP_FIELD(cells_resource_consumer_Mineral);
        MX_MAP_FIELD(cells_resource_consumer_Production);
        MX_MAP_FIELD(cells_pointOfInterest_City);
        MX_MAP_FIELD(tmp_update_pointOfInterest_Grass);
        MX_MAP_FIELD(tmp_update_pointOfInterest_Grass2);
        MX_MAP_FIELD(tmp_update_pointOfInterest_Water);
        MX_MAP_FIELD(tmp_update_pointOfInterest_Forest);
        MX_MAP_FIELD(tmp_update_pointOfInterest_Hill);
        MX_MAP_FIELD(tmp_update_pointOfInterest_Mountain);
#undef MX_MAP_FIELD
// Passes the constant's address as a template argument, so each constant gets its own getter. This
// works because the constants are static members with a fixed address.
#define MX_MAP_CONSTANT(n) b.property(#n, &MapFields::constant_<&MapDirections::n>)
        MX_MAP_CONSTANT(UNKNOWN);
        MX_MAP_CONSTANT(DIRECTION_UNKNOWN);
        MX_MAP_CONSTANT(DIRECTION_N);
        MX_MAP_CONSTANT(DIRECTION_NE);
        MX_MAP_CONSTANT(DIRECTION_E);
        MX_MAP_CONSTANT(DIRECTION_SE);
        MX_MAP_CONSTANT(DIRECTION_S);
        MX_MAP_CONSTANT(DIRECTION_SO);
        MX_MAP_CONSTANT(DIRECTION_O);
        MX_MAP_CONSTANT(DIRECTION_NO);
        // The single bearings and MAP_SIZE_MAX get no property here; the bearings are available
        // through DIRECTION_DEGREE_ARRAY.
        MX_MAP_CONSTANT(DISTANCEQ_ADJACENTMAPTILES);
#undef MX_MAP_CONSTANT
        // This array and the next run in parallel, so one index serves both: index 3 is "E" and
        // 90, index 0 is "UNKNOWN" and -1. Each call of the getter builds a new array.
        b.property("DIRECTION_ARRAY", &MapDirections::get_DIRECTION_ARRAY);
        b.property("DIRECTION_DEGREE_ARRAY", &MapDirections::get_DIRECTION_DEGREE_ARRAY);
    }

    // Binds a map's eight direction vectors by name.
    template <class T>
    static void bind_compass(mx::ClassBinder<T>& b) {
// T must declare the eight DIR_ vectors as static members. The word template is required because T
// is not known yet when the macro's code is parsed. The vector type is left open, so 2D and 3D
// maps can both use it.
#define MX_MAP_DIR(n) b.property(#n, &T::template constant_<&T::n>)
        MX_MAP_DIR(DIR_N);
        MX_MAP_DIR(DIR_NE);
        MX_MAP_DIR(DIR_E);
        MX_MAP_DIR(DIR_SE);
        MX_MAP_DIR(DIR_S);
        MX_MAP_DIR(DIR_SO);
        MX_MAP_DIR(DIR_O);
        MX_MAP_DIR(DIR_NO);
#undef MX_MAP_DIR
    }

protected:
    // A constant as a read-only property.
    template <const auto* P>
    auto constant_() const {
        // Returns a copy, and the deduced return type lets the same getter serve numbers, strings
        // and vectors.
        return *P;
    }
};
