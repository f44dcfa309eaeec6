// `UnitGroup`: war units that move together behind a leader (a war side's wing). A plain
// object, not a node: it keeps the centre and bounding box of its living units in map rows
// and columns, sends its computer units to a cell, and answers the few actor questions that
// listeners and drawers ask, so that it can stand where an actor is expected.
#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Node.h"

class MapCell;
class Unit;
class WarMap;

class UnitGroup : public mx::Object {
    MX_CLASS(UnitGroup, mx::Object)
public:
    mx::String name;
    mx::WeakRef<mx::Node> map, gameSession, ownerPlayer;
    mx::Array units;  // in order of joining; the tactical model appends to it directly
    mx::WeakRef<mx::Node> leader, fkTargetLoc, loc_last;
    mx::Variant row_avg_min_max, col_avg_min_max;  // [average, min, max], or nil with no living unit
    mx::Vector2 positionCenter_row_col;            // (row, column), the rounded averages
    mx::Vector2 positionCenter;                    // pixels: the centre of that cell
    mx::Vector2 positionTopLeft_row_col, positionBottomRight_row_col, size_cells_row_col;

    static mx::Ref<UnitGroup> make(const mx::String& name, mx::Node* map, mx::Node* session, mx::Node* owner);

    // ---- membership and leader --------------------------------------------------------------
    void add(mx::Node* unit);
    void remove(mx::Node* unit);
    bool containsUnit(mx::Node* unit) const;
    int64_t size() const { return units.size(); }
    bool isGoodLeader(mx::Node* unit) const;
    void chooseNewLeader();
    void setLeader(mx::Node* unit);
    void disbandGroup();
    void resetGroupMoveOrders() { fkTargetLoc.reset(); }

    // ---- orders and questions ---------------------------------------------------------------
    bool sendTo(mx::Node* cell);
    bool hasBeenSentTo(mx::Node* cell);
    bool isNearCell(mx::Node* cell);
    int64_t getStrenghtEvaluation() const;

    // ---- position ---------------------------------------------------------------------------
    void update();
    void update_avg_min_max();
    void handleChangeLoc(mx::Node* cell);
    mx::Vector2 getPosition() const { return positionCenter; }
    MapCell* getLoc() const;

    // ---- actor-like answers -----------------------------------------------------------------
    bool isAliveUnit() const { return !units.empty(); }
    void spriteIsDead(mx::Node* sprite);
    mx::Node* getOwnerPlayer() const { return ownerPlayer.get(); }
    mx::String toStringDebug() const;
    mx::String to_string() const override { return toStringDebug(); }

    // A unit's strength. Units answer `getStrenghtEvaluation` once the combat rules give it to
    // them; until then the same sum is taken here: (attack + defence) x life points, both with
    // the bonuses of the unit's own cell. 0 for a dead unit or anything that is not a unit.
    static int64_t strengthOf(mx::Node* unit);

private:
    WarMap* war_map() const;
    bool trace() const;
    void drop_gone();  // freed and dead units leave before the leader is chosen
    static bool on_city(Unit* u);
};
