// `Map`: the main tile layer of every 2D title under "Scene/World/Map". It holds the
// scene's terrain and places, builds its cell model from the layers and the battle
// dictionary, and answers the look-ups, geometry, directions, paths and selection that
// actors, players, screens and the pointer input ask about places.
//
// Cells held as one vector are (x = column, y = row); operations taking two numbers take
// (row, column). Nodes of other subsystems (players, units, the session, the geographic
// layer, the navigation node) are reached by name only.
#pragma once

#include <memory>
#include <vector>

#include "engine/tilemap/TileMap.h"
#include "src/AppGames/MapFields.h"

class Lib_AI_Astar;
class MapCell;

class Map : public mx::TileMap, public MapFields {
    MX_CLASS(Map, mx::TileMap)
public:
    Map();
    ~Map() override;

    // ---- directions -------------------------------------------------------------------------
    inline static const mx::Vector2 DIR_N{0, -1}, DIR_NE{0.5, -0.5}, DIR_E{1, 0}, DIR_SE{0.5, 0.5}, DIR_S{0, 1},
        DIR_SO{-0.5, 0.5}, DIR_O{-1, 0}, DIR_NO{-0.5, -0.5};
    inline static const mx::Vector2 DIR_N_ISO{0, -1}, DIR_NE_ISO{0.86, -0.5}, DIR_E_ISO{1, 0}, DIR_SE_ISO{0.86, 0.5},
        DIR_S_ISO{0, 1}, DIR_SO_ISO{-0.86, 0.5}, DIR_O_ISO{-1, 0}, DIR_NO_ISO{-0.86, -0.5};

    // ---- fields of its own --------------------------------------------------------------------
    std::shared_ptr<Lib_AI_Astar> AI_Astar;
    mx::Vector2 _half_cell_size;
    mx::Ref<mx::TileSet> map_tileset, mapEditor_tileset, mapWallEditor_tileset;

    // ---- tile vocabulary and size -----------------------------------------------------------
    void initTilesetRef();
    int getRowCount() const { return int(map_size.y); }
    int getColCount() const { return int(map_size.x); }

    // ---- ready and building -----------------------------------------------------------------
    void _ready();
    void setBackground(const mx::Variant& texture);
    void update();
    void build();
    void buildFromGeoMapAll();
    void buildFromTileMapEditor();
    void buildFromTileMapMain();
    void buildFromDictionary();
    void buildResourceConsumers();
    void buildResourceConsumer_FindAveragePoi(mx::Vector2 p, mx::Array candidates, mx::Array consumers);
    void removeNearResourceConsumers(mx::Vector2 cell);
    void removeNearResourceConsumerArray(mx::Vector2 cell, mx::Array list);

    // ---- the cell array ---------------------------------------------------------------------
    // The cell records the battle dictionary names, indexed by cell; an entry is empty once
    // its cell died or was freed. Records made here live outside the tree and belong to the map.
    MapCell* getMapCellRecord(int row, int col) const;
    void setMapCellRecord(int row, int col, MapCell* cell);
    // Empties every entry that holds this cell.
    void removeMapCellFromArray(mx::Node* cell);
    int getMapCellRecordCount() const;
    mx::Node* get_mapCell_fromMapCoord(mx::Vector2 cell) const;
    mx::Node* get_mapCell_fromMapPos(mx::Vector2 pos) const;
    // Records within `radius` cells (squared cell distance at most radius²), row by row.
    mx::Array getMapCellsNearMapCoord(mx::Vector2 cell, int radius) const;
    // The nearest living record whose category text is `categoryDesc`, or null; ties go to
    // the first found row by row.
    mx::Node* getNearestMapCellOfType(mx::Vector2 cell, const mx::String& categoryDesc) const;

    // ---- look-ups ---------------------------------------------------------------------------
    mx::Array getUnits() const;
    mx::Array getObjects() const;
    mx::Variant getUnitsCivils() const;
    mx::Variant getUnitsAnimals() const;
    mx::Array getMapCellBuildings() const;
    mx::Array getPlayers() const;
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
    mx::Array findUnitsNearPosition(mx::Vector2 pos, double radiusTo, double radiusFrom) const;
    mx::Array findMapCellBuildingsNearPosition(mx::Vector2 pos, double radiusTo, double radiusFrom) const;
    mx::Node* checkIsThereUnitsNearPosition(mx::Vector2 pos, double radiusTo, double radiusFrom) const;
    mx::Node* checkIsThereMapCellBuildingsNearPosition(mx::Vector2 pos, double radiusTo, double radiusFrom) const;
    mx::Node* get_unit_fromMapDistancePoint(mx::Vector2 point, double distance) const;
    mx::Node* get_unit_fromMapCoord(mx::Vector2 cell) const;
    mx::Node* get_unit_fromShapeBounds(mx::Vector2 point) const;
    mx::Node* get_object_fromMapDistancePoint(mx::Vector2 point, double distance) const;
    mx::Node* get_object_fromMapCoord(mx::Vector2 cell) const;
    mx::Node* get_object_fromShapeBounds(mx::Vector2 point) const;
    mx::Node* get_mapCellBuilding_fromMapDistancePoint(mx::Vector2 point, double distance) const;
    mx::Node* get_mapCellBuilding_fromMapCoord(mx::Vector2 cell) const;
    mx::Node* get_mapCellBuilding_fromShapeBounds(mx::Vector2 point) const;
    mx::Variant getCellTileTexture_fromMapCoord(mx::Vector2 cell) const;
    mx::Variant getCellTileName_fromMapCoord(mx::Vector2 cell) const;
    mx::Variant getCellTileEditorTexture_fromMapCoord(mx::Vector2 cell) const;
    mx::Variant getCellTileEditorName_fromMapCoord(mx::Vector2 cell) const;
    void updateMapCellResources(mx::Node* building);
    mx::String getMapCellCityRndName();
    void updateMapFromDiscoveredPos(mx::Vector2 cell, bool accessible, mx::Node* actor);

    // ---- geometry, directions and paths -----------------------------------------------------
    int64_t distanceQ(int64_t row1, int64_t col1, int64_t row2, int64_t col2) const;
    mx::Vector2 pixel2tileRelativeCoord(double x, double y) const;
    mx::Vector2 cartesian_to_isometric(mx::Vector2 c) const;
    mx::Vector2 isometric_to_cartesian(mx::Vector2 c) const;
    bool is_outside_map_bounds(mx::Vector2 cell) const;
    bool isValidMapCell(int64_t row, int64_t col) const;
    bool isValidMapPos(mx::Vector2 pos) const;
    bool isAccessibleForSprite(mx::Vector2 pos, mx::Node* actor) const;
    bool isAccessibleForSprite_CellType(int cell_type, mx::Node* actor) const;
    bool isNeededBySprite(mx::Vector2 pos, mx::Node* actor) const;
    bool isNeededBySprite_CellTypeName(const mx::String& name, mx::Node* actor) const;
    bool isNeededBySprite_CellType(int cell_type, mx::Node* actor) const;
    mx::String cellTypeMaskToString(int64_t mask) const;
    bool isAdiacentMapPos(mx::Vector2 pos1, mx::Vector2 pos2) const;
    mx::Variant findAdjacentMapPos(const mx::Variant& nearPos, const mx::Variant& directionPos, mx::Node* spriteSearcher,
                                   int radius) const;
    bool is_reachable(int64_t row, int64_t col) const;
    bool is_reachableMapPos(mx::Vector2 pos) const;
    double getCellWeight(int64_t row, int64_t col) const;
    mx::Variant findPath(mx::Vector2 start, mx::Vector2 end, bool considerUnits);
    // Buildings with a solid body close their cells in the A* graph: a path may end in such
    // a cell but never passes it. The map closes them when it sets up the graph; a building
    // that arrives later closes its own, a released one has the map set the graph up again.
    void closeBuildingCellAstar(mx::Node* building);
    void updateBuildingCellsAstar();
    // Whether a building's body on the cell stops the actor (their layers and masks meet).
    bool isCellBlockedByBuilding(mx::Vector2 cell, mx::Node* actor) const;
    mx::Variant getLinearPath(int64_t rowStart, int64_t colStart, int64_t rowEnd, int64_t colEnd) const;
    double getDistanceWorld(mx::Vector2 a, mx::Vector2 b) const;
    mx::String getDirectionStr(mx::Vector2 v) const;
    mx::Vector2 getDirection9DirMatched(mx::Vector2 v) const;
    int getDirectionDegree(mx::Vector2 v) const;
    double getDirectionRad(mx::Vector2 v) const;
    double getAngleBetweenDirections(mx::Vector2 a, mx::Vector2 b) const;
    int getAngleBetweenDirections_signed(mx::Vector2 a, mx::Vector2 b) const;
    bool getDirectionFacingOpposite(mx::Vector2 a, mx::Vector2 b) const;
    void test();

    // ---- selection and state ----------------------------------------------------------------
    virtual void setUserSelectedUnit(mx::Node* unit);
    void setUserSelectedPos(const mx::Variant& pos);
    void setUserSelectedObject(mx::Node* obj);
    void setUserSelectedMapCell(mx::Node* cell);
    mx::Variant getSelectionPos() const;
    void deselectAllUserSelected();
    void spriteIsDead(mx::Node* actor);
    void reset();
    mx::Dictionary get_state();
    void set_state(const mx::Dictionary& data);
    mx::String toStringDebug() const;

    // The log prefix: parent name, "\", the map's name and ":Map:".
    mx::String log_prefix() const;
    mx::Node* editor_layer() const;
    mx::Node* geo_layer() const;

    mx::Variant get_AI_Astar() const;

private:
    using Ref_tileset = mx::Ref<mx::TileSet>;
    mx::Array get_DIR_VEC_ARRAY() const;
    mx::Array get_DIR_VEC_ARRAY_ISO() const;
    mx::Array* poi_list_for_main_tile(const mx::String& name);
    mx::Array* work_list_for(mx::Array* list);
    // True when a map of that size with the dictionary's cell entries fits
    // `map_memory_budget_mb`; else false with one line.
    bool fits_memory_budget(const mx::Dictionary& content, int64_t cols, int64_t rows, const mx::String& prefix) const;
    void build_dictionary_players(const mx::Dictionary& players, const mx::String& prefix);
    void build_dictionary_units(const mx::Dictionary& units, const mx::String& prefix);
    void build_dictionary_cells(const mx::Dictionary& cells, const mx::String& prefix);
    mx::Node* node_of(const mx::WeakRef<mx::Node>& ref, const char* member) const;
    mx::Node* container(const char* member) const;
    mx::TileMap* editor_tilemap() const;
    int editor_tile_at(mx::Vector2 pos) const;
    void free_records();
    void astar_set_blocked(const mx::Array& blocked);

    // Row-major grid of the cell array, rows x columns of the last build; negative cells
    // (with map_size_useAlsoNegative) are offset by the counts.
    std::vector<mx::WeakRef<MapCell>> cell_grid_;
    int grid_rows_ = 0, grid_cols_ = 0;
    bool grid_negative_ = false;
    std::vector<mx::WeakRef<MapCell>> owned_records_;
    int64_t grid_index(int64_t row, int64_t col) const;
    void size_grid();
};
