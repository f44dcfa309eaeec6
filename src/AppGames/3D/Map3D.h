// `Map3D`: the current map of a 3D scene, a grid map standing where a 2D scene has its main
// tile layer ("Scene/World/Map/TileMap"). It answers the map's queries that the 3D actors and
// the screens ask, on the grid's own cells: it builds nothing, has no tile vocabulary and no
// path graph, and its directions lie on the ground plane (north is -z, east is +x).
//
// A world position is turned into its grid cell (x, y, z), y the vertical index; the shared
// cell rules take (row, column) = (cell y, cell x) and do not consult z.
#pragma once

#include "engine/spatial/GridMap.h"
#include "src/AppGames/MapDirections.h"

class Map3D : public mx::GridMap, public MapDirections {
    MX_CLASS(Map3D, mx::GridMap)
public:
    // ---- directions -------------------------------------------------------------------------
    inline static const mx::Vector3 DIR_N{0, 0, -1}, DIR_NE{0.5, 0, -0.5}, DIR_NO{-0.5, 0, -0.5}, DIR_S{0, 0, 1},
        DIR_SE{0.5, 0, 0.5}, DIR_SO{-0.5, 0, 0.5}, DIR_E{1, 0, 0}, DIR_O{-1, 0, 0};
    static constexpr double Integer_MAX_VALUE = 64000;  // the maths library's "largest" number

    // ---- settings ---------------------------------------------------------------------------
    bool DEBUG = false;
    int map_cell_size_km = 128;
    mx::Vector2 map_size{16, 16};
    bool force_map_size = false;
    bool force_background_size = true;
    bool map_size_useAlsoNegative = false;
    bool movement_diagonals = true;
    int rangeDistMapCellResource = 3;

    // ---- fields -----------------------------------------------------------------------------
    int cell_quadrant_size = 16;  // the number of columns
    mx::Vector3 _half_cell_size;
    int min_distQ_poi = 0;
    double min_dist_poi_px = 0;
    bool inited = false;
    mx::Dictionary data_dict;
    mx::Array obstacles, obstaclesDynamic;
    mx::Variant mapCellweights;
    double mapCellweights_Default = 4.0;
    mx::Variant AI_Astar;  // stays empty: no path graph
    mx::Array buildingCity_used_names;
    // Never filled: the 3D map binds no tile vocabulary.
    mx::Variant map_tileset, mapEditor_tileset, mapWallEditor_tileset;
    mx::Array editor_cell_type_array, editor_cell_name_array;
    mx::Array cells_pointOfInterest_Grass, cells_pointOfInterest_Grass2, cells_pointOfInterest_Water,
        cells_pointOfInterest_Forest, cells_pointOfInterest_Hill, cells_pointOfInterest_Mountain,
        cells_pointOfInterest_City;
    mx::Array cells_resource_consumer_Food, cells_resource_consumer_Fish, cells_resource_consumer_Wood,
        cells_resource_consumer_Meat, cells_resource_consumer_Mineral, cells_resource_consumer_Production;
    mx::WeakRef<mx::Node> canvas, navgation2D_node;
    mx::WeakRef<mx::Node> userSelectedUnit, userSelectedObject, userSelectedMapCell;
    mx::Variant userSelectedPos;

    // ---- ready, build, state ----------------------------------------------------------------
    void initTilesetRef();
    void update();
    void build();
    void reset();
    mx::Dictionary get_state();
    void set_state(const mx::Dictionary& data);
    mx::Vector3 getPosition() const { return get_global_translation(); }
    mx::String toStringDebug() const;

    // ---- cells and geometry -----------------------------------------------------------------
    int getRowCount() const { return int(map_size.y); }
    int getColCount() const { return int(map_size.x); }
    mx::Vector3 cell_of(mx::Vector3 pos) const { return world_to_map(pos); }
    // The low corner of a cell, whatever the grid's centring.
    mx::Vector3 cell_corner(mx::Vector3 cell) const;
    int64_t distanceQ(int64_t row1, int64_t col1, int64_t row2, int64_t col2) const;
    mx::Vector2 pixel2tileRelativeCoord(double x, double y) const;
    bool is_outside_map_bounds(mx::Vector2 cell) const;
    bool isValidMapCell(int64_t row, int64_t col) const;
    bool isValidMapPos(mx::Vector3 pos) const;
    bool isAdiacentMapPos(mx::Vector3 pos1, mx::Vector3 pos2) const;
    bool is_reachable(int64_t row, int64_t col) const;
    bool is_reachableMapPos(mx::Vector3 pos) const;
    // The valid cell around the near position's cell nearest the direction position's cell
    // (the first valid one without a direction), in the near cell's layer: the world position
    // of its middle; null when none.
    mx::Variant findAdjacentMapPos(const mx::Variant& nearPos, const mx::Variant& directionPos, mx::Node* sprite,
                                   int radius) const;
    mx::Variant findPath(const mx::Variant& start, const mx::Variant& end, bool considerUnits);
    double getDistanceWorld(mx::Vector3 a, mx::Vector3 b) const { return a.distance_to(b); }
    bool isAccessibleForSprite(mx::Vector3 pos, mx::Node* sprite) const;
    bool isAccessibleForSprite_CellType(int cellType, mx::Node* sprite) const;
    bool isNeededBySprite(mx::Vector3 pos, mx::Node* sprite) const;
    bool isNeededBySprite_CellTypeName(const mx::String& name, mx::Node* sprite) const;
    bool isNeededBySprite_CellType(int cellType, mx::Node* sprite) const;

    // ---- directions -------------------------------------------------------------------------
    // The direction rules themselves, for the 3D actors too.
    static mx::String direction_name(mx::Vector3 v);
    static mx::Vector3 nearest_direction(mx::Vector3 v);
    static double angle_between(mx::Vector3 a, mx::Vector3 b);
    mx::Array get_DIR_VEC_ARRAY() const;
    mx::String getDirectionStr(mx::Vector3 v) const;
    mx::Vector3 getDirection9DirMatched(mx::Vector3 v) const;
    double getAngleBetweenDirections(mx::Vector3 a, mx::Vector3 b) const;
    bool getDirectionFacingOpposite(mx::Vector3 a, mx::Vector3 b) const;

    // ---- players and selection --------------------------------------------------------------
    mx::Array getPlayers() const;
    void setUserSelectedUnit(mx::Node* unit) { userSelectedUnit = unit; }
    void setUserSelectedPos(const mx::Variant& pos) { userSelectedPos = pos; }
    void setUserSelectedObject(mx::Node* obj) { userSelectedObject = obj; }
    void setUserSelectedMapCell(mx::Node* cell) { userSelectedMapCell = cell; }
    // The selected actor's, item's or cell's position, in that order, else the selected position.
    mx::Variant getSelectionPos() const;
    void deselectAllUserSelected();
    void spriteIsDead(mx::Node* sprite);

private:
    void _ready();
    mx::String log_prefix() const;
    mx::Node* geo_layer() const;
};
