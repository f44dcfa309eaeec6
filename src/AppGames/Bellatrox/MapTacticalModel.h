// `MapTacticalModel`: the armies of a battle and their wings, the node "MapTacticalModel"
// under the war map. Seen from a reference side it makes one allied and one enemy army (or
// one army per side), splits each army into left, centre and right wing by clustering the
// units' cells, fills the commanding sides' wing groups and marks those sides for tactics.
#pragma once

#include "engine/canvas/Node2D.h"

class MapTacticalModel_Army;
class Player;

class MapTacticalModel : public mx::Node2D {
    MX_CLASS(MapTacticalModel, mx::Node2D)
public:
    inline static const mx::String ARMY_PREFIX = "Army_";

    bool AlliedEnemyDualPartition = true;
    mx::WeakRef<mx::Node> alliedArmyNode, enemyArmyNode;

    void init(mx::Node* playerRef);
    void update();

    // The armies in child order.
    std::vector<MapTacticalModel_Army*> armies() const;

private:
    mx::Array sides() const;
    void clear_all(const mx::Array& sides);
    bool dual_partition(Player* ref, const mx::Array& sides);
    void per_side_partition(Player* ref, const mx::Array& sides);
    void finish_dual();
    void finish_per_side(const mx::Array& sides);
};
