// A side of the actors demo: the few things the map actor asks of its owner player (its
// collision bit from its place among the players, its units, its enemies by name, its
// points), until the game session's players take its place.
#pragma once

#include "engine/canvas/Node2D.h"

class ActorsDemoSide : public mx::Node2D {
    MX_CLASS(ActorsDemoSide, mx::Node2D)
public:
    bool cpu = true;
    mx::Array playersEnemyNames;
    mx::Array unitsAtCommand;
    int64_t node_index = 0, collision_layer = 0, collision_mask = 0, gamePoints = 0;

    bool getCpu() const { return cpu; }
    mx::String getType() const { return "Player"; }
    bool isEnemyOf(mx::Node* player) const;
    bool isAlliedOf(mx::Node* player) const;
    // The place is a 2D or a 3D point.
    void isAttackedBy(mx::Node* enemyPlayer, const mx::Variant& wherePos);

private:
    void _ready();
};
