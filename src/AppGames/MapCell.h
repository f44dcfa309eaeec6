// `MapCell`: one location or building on one cell of the tile map: its category, owner,
// accessibility, bonuses, resources, costs, population and state dictionary. It lives as
// a bare record outside the tree (the map's cell array) or as a cell scene under the
// buildings container "MapBuildings"; both answer getType() with "MapCell".
#pragma once

#include "engine/canvas/Node2D.h"
#include "engine/core/Task.h"

// Keeps a cell's settings and state as public fields, with simple queries answered straight from
// them in the header, so a change to a field shows in the next query. The map, session, owner,
// related cells and child nodes are held through weak references, so a cell keeps none of them
// alive and each use has to allow for an empty one. The small private getters return the class
// constants as values.
class Map;

class MapCell : public mx::Node2D {
    MX_CLASS(MapCell, mx::Node2D)
public:
    static constexpr int CATEGORY_DEFAULTLOC = 0;
    static constexpr int CATEGORY_STRATEGICLOC = 1;
    static constexpr int CATEGORY_STRATEGICKINGHOMELOC = 2;
    inline static const mx::String STR_NAME_DEFAULT = "";
    inline static const mx::String STR_NAME_UNKNOWN = "Unknown";
    inline static const mx::String STR_CATEGORY_DEFAULT = "*";

    // ---- settings ---------------------------------------------------------------------------
    int category = CATEGORY_DEFAULTLOC;
    mx::String categoryDesc = STR_CATEGORY_DEFAULT;
    mx::String ownerPlayerName = "";
    bool disabled = false;
    bool selectable = true;
    // A C++ class cannot have a field and a method of the same name, hence the trailing
    // underscore.
    bool isAccessible_ = true;  // "isAccessible" by name; isAccessible() reads it
    int lifePoints = 0;
    int attackAddedPoints = 0;
    int defendAddedPoints = 0;
    int attackRangeQAddedPoints = 0;
    int moveVelocityAddedPoints = 0;
    int64_t placeNeeds = 0;
    bool placeCheckDistFromBuildings = false;
    int gamePoints = 0;
    int money = 0;
    int resource_Mineral = 0, resource_Wood = 0, resource_Food = 0, resource_Production = 0, resource_House = 0;
    bool onCollision_OnlyNotOwned = false;
    bool onCollision_AddGamePoints = true;
    mx::String onCollision_CallCustomMethod = "";
    // Starts as the number 0 and not as null, so a null test does not tell whether a parameter was
    // set.
    mx::Variant onCollision_CallCustomMethodParam = 0;
    int cost = 0, cost_Food = 0, cost_Wood = 0, cost_Mineral = 0, cost_House = 0;

    // ---- fields -----------------------------------------------------------------------------
    mx::Dictionary data_dict;
    // Does not own the map. The pointer has to be fetched again through get() when it is used, not
    // kept, because the node may be freed in between.
    mx::WeakRef<mx::Node> map;
    mx::WeakRef<mx::Node> gameSession;
    mx::WeakRef<mx::Node> ownerPlayer;
    bool isAlive = true;
    // Both start as null Variants, and getRow() and getCol() return them unchanged, so callers
    // must check for null before using them as numbers. An unplaced cell is thus distinct from one
    // at row 0, column 0.
    mx::Variant row, col;  // whole numbers once placed
    // getType() returns this field, so writing to it changes the answer for that one cell.
    mx::String type = "MapCell";
    int cell_type_index = -1;
    int attackRange_AddedPoints = 0;
    mx::WeakRef<mx::Node> provinceOf, nearestStrategicCell;
    int population = 0;
    bool drawRangeDistMapCell = false;
    int resource_money_default = 0, resource_cost_default = 0, resource_Mineral_default = 0,
        resource_Wood_default = 0, resource_Food_default = 0, resource_Production_default = 0,
        resource_House_default = 0;
    bool unitDiedHere = false;
    bool fogOfWar_Visible = false;

    // Bound children (any may be missing).
    mx::WeakRef<mx::Node> node_label, node_image, node_animation, node_referenceRect, node_areaSquare, node_bar,
        node_flag, node_selection;

    // ---- record and state -------------------------------------------------------------------
    // The ready step; also run directly by creators on records kept outside the tree.
    void _ready();
    // Takes the row first, whereas the maps' cell vectors hold the column in x and the row in y.
    // The vector (5, 2) therefore corresponds to build(2, 5).
    void build(int64_t rowParam, int64_t colParam);
    void setName(const mx::String& value);
    void setPlayerOwnerOfTheCell(mx::Node* player);
    // Gives null when no owner is set or the owner's node is gone.
    mx::Node* getPlayerOwnerOfTheCell() const { return ownerPlayer.get(); }
    void setAnimFrame(int value);
    int getAnimFrame() const;
    mx::Dictionary get_state();
    void set_state(const mx::Dictionary& data);
    void complete_state(const mx::Dictionary& data);

    // ---- queries ----------------------------------------------------------------------------
    mx::String getName() const { return get_name(); }
    mx::String getType() const { return type; }
    int getCategory() const { return category; }
    mx::String getCategoryDesc() const { return categoryDesc; }
    mx::Variant getRow() const { return row; }
    mx::Variant getCol() const { return col; }
    mx::Vector2 getPosition() const { return get_position(); }
    mx::Vector2 getPositionCenter() const;
    void setPosition(mx::Vector2 p) { set_position(p); }
    mx::Vector2 getLocMapPos() const;
    mx::Node* getSpriteInTheLoc() const;
    bool is_inside_bounds(mx::Vector2 point) const;
    int getAttackAddedPoints() const { return attackAddedPoints; }
    int getDefendAddedPoints() const { return defendAddedPoints; }
    int getAttackRangeQAddedPoints() const { return attackRangeQAddedPoints; }
    int getMoveVelocityAddedPoints() const { return moveVelocityAddedPoints; }
    bool isAccessible() const { return isAccessible_; }
    bool isAliveUnit() const { return isAlive; }
    bool isNamedCell() const;
    bool isAddedPointCell() const;
    bool isAddedPointCell_AttackdefendBonus() const;
    bool isAddedPointCell_AttackRangeBonus() const;
    bool isStrategicCell() const;
    bool isStrategicCityCell() const;
    bool isMoneyCell() const;
    bool isAccessibleForUnitType(mx::Node* unit) const;
    bool isNeededByUnitType(mx::Node* unit) const;
    bool isFree() const;
    int64_t distanceLocQ(mx::Node* other) const;
    int getPopulation() const { return population; }
    // Negative values become 0, so setPopulation(-3) stores 0. The field is public, and a direct
    // write to it skips this limit.
    void setPopulation(int value) { population = value < 0 ? 0 : value; }

    // ---- selection, progress, end of life ---------------------------------------------------
    void _selectMapCell(const mx::Variant& zoomToSet);
    void _deselectMapCell();
    mx::Task activateProgressBar();
    void die();
    mx::Task mem_free();

    // ---- texts ------------------------------------------------------------------------------
    mx::String toString() const;
    mx::String toStringMinimal() const;
    mx::String toStringDebug() const;
    mx::String toStringManifest() const;

    // ---- handlers of the cell scenes --------------------------------------------------------
    void _on_MapCellStrategicCity1_renamed();
    void _on_MapCellStrategicCity2_renamed();
    void _on_body_entered(mx::Node* body);
    void _on_area_entered(mx::Node* area);

    Map* get_map() const;
    // Hands out the map as a plain node with no cast, for callers that do not need the map class.
    mx::Node* get_map_node() const { return map.get(); }

protected:
    void _predelete() override;

private:
    mx::CastById<Map> map_cast_;  // `map` as the map class, cast once per map
    // Turns an int constant into a member function, one instance per value, for use where a getter
    // is expected: get_const<CATEGORY_STRATEGICLOC>() returns 1.
    template <int V>
    int get_const() const { return V; }
    // The template above takes only int values, so each string constant needs a getter of its own.
    // It returns by value, which leaves the shared constant out of the caller's reach.
    mx::String get_STR_NAME_DEFAULT() const { return STR_NAME_DEFAULT; }
    mx::String get_STR_NAME_UNKNOWN() const { return STR_NAME_UNKNOWN; }
    mx::String get_STR_CATEGORY_DEFAULT() const { return STR_CATEGORY_DEFAULT; }
    void bind_children();
    void show_label(const mx::String& text);
    void refresh_attack_range();
};
