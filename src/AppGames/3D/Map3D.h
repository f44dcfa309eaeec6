// `Map3D`: the current map of a 3D scene, a grid map standing where a 2D scene has its main
// tile layer ("Scene/World/Map/TileMap"). It answers the map's queries that the 3D actors and
// the screens ask, on the grid's own cells: it builds nothing, has no tile vocabulary and no
// path graph, and its directions lie on the ground plane (north is -z, east is +x).
//
// A world position is turned into its grid cell (x, y, z), y the vertical index; the shared
// cell rules take (row, column) = (cell y, cell x) and do not consult z.
#pragma once

#include <optional>

#include "engine/spatial/GridMap.h"
#include "src/AppGames/MapFields.h"

class Map3D : public mx::GridMap, public MapFields {
    MX_CLASS(Map3D, mx::GridMap)
public:
    // ---- directions -------------------------------------------------------------------------
    inline static const mx::Vector3 DIR_N{0, 0, -1}, DIR_NE{0.5, 0, -0.5}, DIR_NO{-0.5, 0, -0.5}, DIR_S{0, 0, 1},
        DIR_SE{0.5, 0, 0.5}, DIR_SO{-0.5, 0, 0.5}, DIR_E{1, 0, 0}, DIR_O{-1, 0, 0};
    static constexpr double Integer_MAX_VALUE = 64000;  // the maths library's "largest" number

    // ---- fields of its own --------------------------------------------------------------------
    int cell_quadrant_size = 16;  // the number of columns
    mx::Vector3 _half_cell_size;
    mx::Variant AI_Astar;  // stays empty: no path graph
    // Never filled: the 3D map binds no tile vocabulary.
    mx::Variant map_tileset, mapEditor_tileset, mapWallEditor_tileset;

    // ---- ready, build, state ----------------------------------------------------------------
    void initTilesetRef();
    // Sizes the map from the background picture: the whole cells (width x height) in it.
    void setBackground(const mx::Variant& texture);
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
    mx::Vector2 cartesian_to_isometric(mx::Vector2 c) const;
    mx::Vector2 isometric_to_cartesian(mx::Vector2 c) const;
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
    double getCellWeight(int64_t row, int64_t col) const;
    mx::Variant getLinearPath(int64_t rowStart, int64_t colStart, int64_t rowEnd, int64_t colEnd) const;
    mx::String cellTypeMaskToString(int64_t mask) const;
    void removeNearResourceConsumers(mx::Vector2 cell);
    void removeNearResourceConsumerArray(mx::Vector2 cell, mx::Array list);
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
    // The vector of a direction name, none for another text.
    static std::optional<mx::Vector3> direction_vector(const mx::String& name);
    static double angle_between(mx::Vector3 a, mx::Vector3 b);
    mx::Array get_DIR_VEC_ARRAY() const;
    mx::String getDirectionStr(mx::Vector3 v) const;
    mx::Vector3 getDirection9DirMatched(mx::Vector3 v) const;
    double getAngleBetweenDirections(mx::Vector3 a, mx::Vector3 b) const;
    bool getDirectionFacingOpposite(mx::Vector3 a, mx::Vector3 b) const;
    // Bearings and signed angles of 2D vectors, as on the 2D map.
    int getDirectionDegree(mx::Vector2 v) const;
    double getDirectionRad(mx::Vector2 v) const;
    int getAngleBetweenDirections_signed(mx::Vector2 a, mx::Vector2 b) const;

    // ---- look-ups: containers, by name, near a position, at a cell, point or distance --------
    mx::Array getUnits() const;
    mx::Array getObjects() const;
    mx::Variant getUnitsCivils() const;
    mx::Variant getUnitsAnimals() const;
    mx::Array getMapCellBuildings() const;
    mx::Array getPlayers() const;
    // The 3D cell of each unit.
    mx::Array getUnitsMapPositionArray() const;
    void addUnit(mx::Node* node);
    void removeUnit(mx::Node* node);
    void addObject(mx::Node* node);
    void removeObject(mx::Node* node);
    void addPlayer(mx::Node* node);
    mx::Node* getPlayerFromName(const mx::Variant& name) const;
    mx::Node* getSpriteFromName(const mx::Variant& name) const;
    mx::Node* getObjectFromName(const mx::Variant& name) const;
    mx::Node* getMapCellFromName(const mx::Variant& name) const;
    mx::Array findUnitsNearPosition(mx::Vector3 pos, double radiusTo, double radiusFrom) const;
    mx::Array findMapCellBuildingsNearPosition(mx::Vector3 pos, double radiusTo, double radiusFrom) const;
    mx::Node* checkIsThereUnitsNearPosition(mx::Vector3 pos, double radiusTo, double radiusFrom) const;
    mx::Node* checkIsThereMapCellBuildingsNearPosition(mx::Vector3 pos, double radiusTo, double radiusFrom) const;
    mx::Node* get_unit_fromMapDistancePoint(mx::Vector3 point, double distance) const;
    // By cell: the 3D cell of the actor's position equals the cell, all three indices.
    mx::Node* get_unit_fromMapCoord(mx::Vector3 cell) const;
    mx::Node* get_unit_fromShapeBounds(mx::Vector3 point) const;
    mx::Node* get_object_fromMapDistancePoint(mx::Vector3 point, double distance) const;
    mx::Node* get_object_fromMapCoord(mx::Vector3 cell) const;
    mx::Node* get_object_fromShapeBounds(mx::Vector3 point) const;
    mx::Node* get_mapCellBuilding_fromMapDistancePoint(mx::Vector3 point, double distance) const;
    mx::Node* get_mapCellBuilding_fromMapCoord(mx::Vector3 cell) const;
    mx::Node* get_mapCellBuilding_fromShapeBounds(mx::Vector3 point) const;
    mx::String getMapCellCityRndName();

    // ---- selection --------------------------------------------------------------------------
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
};
