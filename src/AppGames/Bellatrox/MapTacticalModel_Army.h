// `MapTacticalModel_Army`: one army of the tactical model: the mobile units gathered from its
// sides with their cells, the side that commands it, its three wing panels and the tactic
// icons they show.
#pragma once

#include "engine/canvas/Node2D.h"

class MapTacticalModel_ArmyPartition;
class WarMap;
class WarPlayer;

class MapTacticalModel_Army : public mx::Node2D {
    MX_CLASS(MapTacticalModel_Army, mx::Node2D)
public:
    mx::WeakRef<mx::Node> map, ownerPlayer;
    mx::WeakRef<mx::Node> armyPartition_LeftWing, armyPartition_Center, armyPartition_RightWing;
    mx::Array units;    // in order of gathering
    mx::Array data_2D;  // the (row, column) of each unit's cell at gathering, as Vector2(row, column)
    mx::Variant Row_avg_min_max, Col_avg_min_max;
    bool swap_armyPartition_labels = false;
    mx::Variant lastTacticToUse;

    void addUnitsFromPlayer(mx::Node* player);
    void setOwnerPlayer(mx::Node* player);
    void updateCluster();
    void update();
    mx::String toString() const;
    mx::String to_string() const override { return toString(); }

    // Empties the army: its units, points, bounds, commanding side, mark and tactic.
    void clear();
    // The wing panels in the order left, centre, right.
    MapTacticalModel_ArmyPartition* partition(int index) const;
    // The icon name of a tactic for a panel ("" when the tactic has none).
    static mx::String iconName(const mx::String& tactic, int panel);

private:
    void _ready();
};
