// `WarMap`: the battle map of the Bellatrox war game, the script of "Scene/World/Map/TileMap"
// in war scenes. Over the tile map it keeps the grid of cells [row][column], the named and
// strategic-city cells, and the type-to-scene table by which it places one cell, one unit
// and one player from a type key.
#pragma once

#include <vector>

#include "src/AppGames/Map.h"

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

private:
    bool table_loaded_ = false;
    std::vector<mx::WeakRef<MapCell>> own_cells_;  // plain cells, outside the tree
    void store_cell(int64_t row, int64_t col, MapCell* cell);
    void paint_indicator(int64_t row, int64_t col, const mx::String& type);
    mx::Node* find_player(const mx::String& name) const;
    mx::Array get_mapCellArray() const;
    int64_t get_cellsWithName_count() const { return cellsWithName.size(); }
};
