// `WarMap`: the battle map of the Bellatrox war game, the script of "Scene/World/Map/TileMap"
// in war scenes. Over the tile map it keeps the grid of cells [row][column], the named and
// strategic-city cells, and the type-to-scene table by which it places one cell, one unit
// and one player from a type key.
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "src/AppGames/Map.h"

class Lib_AI_Astar;
class MapCell;

class WarMap : public Map {
    MX_CLASS(WarMap, Map)
public:
    WarMap();
    ~WarMap() override;

    inline static const mx::String TABLE_FILE = "assets/data/Bellatrox/class_mapping_dict.json";
    inline static const mx::String TITLE_PLACEHOLDER = "APPLICATION_TITLE_KEYNAME";
    inline static const mx::String STATIC_CELL_SCENE = "scenes/AppGames/Scene_MapCell_Static";
    inline static const mx::String BOOKMARK_FOLDER = "assets/images/SPRITES/Bellatrox/";

    // ---- settings ---------------------------------------------------------------------------
    bool array_full_defined = true;
    bool view_App6A_mode = false;
    bool view_Tactical_mode = false;
    mx::String class_mapping_file = TABLE_FILE;

    // ---- fields -----------------------------------------------------------------------------
    // The type key -> scene path (or null) table, read from `class_mapping_file`.
    mx::Dictionary class_mapping_dict;
    std::vector<std::vector<mx::WeakRef<MapCell>>> mapCellArray;  // [row][column]
    mx::Array cellsWithName, cellsStrategicCity;
    mx::WeakRef<mx::Node> userSelectedLoc, mapTacticalModelNode, indicatorLayer, unitOverlayLayer;
    int64_t cellAllocatedCounter = 0;
    int64_t buildMapSingleUnit_Counter = 0;

    // ---- the type table ---------------------------------------------------------------------
    // Reads the table once; a missing or malformed file leaves it empty with one line.
    bool loadClassMappingDict();
    // The scene of a cell type: type + "_" + title keyname first, then the type, with the
    // title placeholder replaced. `known` tells whether the table had either key.
    mx::Variant getCellClassPath(const mx::String& cell_type, bool* known = nullptr);
    mx::Variant getUnitClassPath(const mx::String& unit_type);
    mx::Variant getPlayerClassPath(const mx::String& player_name);

    // ---- placement --------------------------------------------------------------------------
    void _ready();
    MapCell* buildMapSingleCell(const mx::String& cell_name, const mx::String& cell_type, int64_t category,
                                int64_t row, int64_t col, const mx::Variant& playerOwnerName);
    mx::Node* buildMapSingleUnit(const mx::String& unit_name, const mx::String& unit_type, mx::Node* node_player,
                                 int64_t row, int64_t col, const mx::Variant& directionStr);
    mx::Node* buildMapSinglePlayer(const mx::String& playerOwnerName);
    // The bookmark picture of an elite or king unit, or "" (no picture, or a name unfit for a path).
    mx::String findBookmarkPicture(const mx::String& unit_type, const mx::String& owner_name,
                                   const mx::String& unit_name, const mx::String& own_folder) const;

    // The owner's flag picture: the texture of the player's first picture child, or nil.
    static mx::Variant flagTextureOf(mx::Node* player);

    // ---- grid access ------------------------------------------------------------------------
    MapCell* getLoc(int64_t row, int64_t col);
    MapCell* getLocNewMapCell();
    MapCell* getLocFromWorldCoord(mx::Vector2 pos);
    MapCell* getStoredLoc(int64_t row, int64_t col) const;
    void setUserSelectedLoc(mx::Node* loc);
    double getWeight(int64_t row, int64_t col) const;

    // ---- named cells ------------------------------------------------------------------------
    void addNamedMapCell(mx::Node* cell);
    void removeNamedMapCell(mx::Node* cell);
    void removeNamedMapCellAll();

    // ---- the build (WarMap_build.cpp) -------------------------------------------------------
    // The map's and the local engines' graphs from the obstacle lists; each local engine's own
    // list takes the cells its template unit may not enter.
    void setupPathEngines();
    void build();
    void buildFromTileMapEditor();
    void buildFromDictionary();
    void initMapTacticalModel();
    void updateMapTacticalModel();
    mx::String toStringDebug() const;

    // ---- queries (WarMap_queries.cpp) ---------------------------------------------------------
    int64_t distanceLocQ(mx::Node* start, mx::Node* end) const;
    int64_t getDistanceMapQ(mx::Node* start, mx::Node* end) const;
    double getDistanceMap(mx::Node* start, mx::Node* end) const;
    int64_t distanceMap_MaxDim(mx::Node* c1, mx::Node* c2) const;
    int64_t distanceMap_MovePointsReachable(mx::Node* c1, mx::Node* c2) const;
    bool isFreePath(int64_t rowStart, int64_t colStart, int64_t rowEnd, int64_t colEnd, bool includeStartCell,
                    bool includeEndCell, bool freeFromUnit, bool freeIfDifferentAltitude, bool freeIfNotAccessible);
    mx::Array getLinearMapPath(mx::Node* startCell, mx::Node* endCell);
    mx::Array findPathMap(mx::Node* startMapCell, mx::Node* endMapCell, bool considerUnits);
    MapCell* findAdjacentCell(mx::Node* nearCell, mx::Node* directionCell, mx::Node* unitSearcher, int64_t radius);
    MapCell* findNearestStrategicCityCell(mx::Node* nearCell, mx::Node* player) const;
    MapCell* findNearestNamedCell(mx::Node* nearCell, mx::Node* player, int64_t cellCategory,
                                  const mx::Variant& cellCategoryDescr) const;
    mx::Array findUnitsNearCell(mx::Node* nearCell, mx::Node* player, int64_t category, int64_t attackPoints,
                                double radiusTo, double radiusFrom) const;
    MapCell* retrieveFromName(const mx::String& nameToFind) const;
    bool hasStrategicCityLocs() const { return !cellsStrategicCity.empty(); }
    bool hasStrategicLocs() const { return !cellsWithName.empty(); }
    void updateProvinceReference();
    void updateMapObstacleStaticCell(mx::Node* obstacleCell, bool accessible, mx::Node* unit);
    void updateMapObstacleDynamicCell(mx::Node* obstacleCell, bool accessible, mx::Node* unit);
    // A local engine's own obstacle list (shared storage; made empty on first ask).
    mx::Array localObstaclesOf(const mx::Variant& engine);
    mx::Dictionary local_obstacles;  // local engine -> its own obstacle list

    // ---- the unit overlay (WarMap_overlay.cpp) ----------------------------------------------
    // Selecting a unit in turns (or with DEBUG) paints and shows the overlay; none hides it.
    void setUserSelectedUnit(mx::Node* unit) override;
    // The square of overlay cells round the unit: reach, forbidden cells, supply line, king
    // home, the firing range's outer band and the enemies it can attack now.
    void updateUnitLocalTileMap(mx::Node* unit);
    void updateUnitLocalTileMap_showRectangle(int64_t rowMin, int64_t rowMax, int64_t colMin, int64_t colMax);
    void updateUnitLocalTileMap_showCircle(int64_t rowCenter, int64_t colCenter, int64_t radium);
    void printNavigationNodes();
    void printProvinceOf();
    // The overlay tile's id by name (looked up once in the indicator layer's tile set), or -1.
    int overlayTile(const mx::String& name);

private:
    bool built_ = false;  // a later build (a restore) never adds the dictionary's units again
    // The grid of plain cells and the weight table for the present map_size.
    void make_grid();
    void build_dictionary_cell(const mx::String& key, const mx::Dictionary& entry);
    void build_dictionary_unit(const mx::Dictionary& entry);
    void update_obstacle(MapCell* cell, bool accessible, mx::Array& list);
    // The own list of a local engine, looked for first at entry `place`.
    mx::Array own_list_at(const mx::Variant& engine, int place);
    // The template unit of the local engine at `place` of the engine list, or null.
    mx::Node* template_at(Lib_AI_Astar* e, size_t place);
    std::vector<std::pair<mx::ObjectID, mx::Node*>> template_memo_;  // by place in the engine list
    static void bind_queries(mx::ClassBinder<WarMap>& b);
    static void bind_overlay(mx::ClassBinder<WarMap>& b);
    mx::Dictionary overlay_tiles_;  // tile name -> id
    bool table_loaded_ = false;
    // Cells the map made outside the tree (the grid's plain cells too): freed with the map.
    std::unordered_map<mx::ObjectID, mx::WeakRef<MapCell>> own_cells_;
    void own_cell(MapCell* cell);
    void free_if_unused(MapCell* cell);
    void store_cell(int64_t row, int64_t col, MapCell* cell);
    void paint_indicator(int64_t row, int64_t col, const mx::String& type);
    mx::Node* find_player(const mx::String& name) const;
    mx::Array get_mapCellArray() const;
    int64_t get_cellsWithName_count() const { return cellsWithName.size(); }
};
