// A side of the actors demo; see ActorsDemoSide.h.
#include "scenes/Demo/ActorsDemoSide.h"

// Keeps one side's enemies as a list of player names, answers friend-or-foe questions from it, and
// adds an attacker to it.
MX_REGISTER_CLASS(ActorsDemoSide)

void ActorsDemoSide::_bind(mx::ClassBinder<ActorsDemoSide>& b) {
    b.property("cpu", &ActorsDemoSide::cpu);
    b.property("playersEnemyNames", &ActorsDemoSide::playersEnemyNames);
    b.property("unitsAtCommand", &ActorsDemoSide::unitsAtCommand);
    b.property("node_index", &ActorsDemoSide::node_index);
    b.property("collision_layer", &ActorsDemoSide::collision_layer);
    b.property("collision_mask", &ActorsDemoSide::collision_mask);
    b.property("gamePoints", &ActorsDemoSide::gamePoints);
    b.method("getCpu", &ActorsDemoSide::getCpu);
    b.method("getType", &ActorsDemoSide::getType);
    b.method("isEnemyOf", &ActorsDemoSide::isEnemyOf);
    b.method("isAlliedOf", &ActorsDemoSide::isAlliedOf);
    b.method("isAttackedBy", &ActorsDemoSide::isAttackedBy);
    b.ready(&ActorsDemoSide::_ready);
}

// The world bit and the side's own bit, by its place among the players.
void ActorsDemoSide::_ready() {
    node_index = get_index();
    // Index 0 gives 1 | 2 = 3 and index 2 gives 1 | 8 = 9, so two sides share only the world bit.
    // The 64-bit one keeps large shifts from overflowing an int.
    collision_layer = collision_mask = 1 | (int64_t(1) << (node_index + 1));
}

bool ActorsDemoSide::isEnemyOf(mx::Node* player) const {
    return player && player != this && playersEnemyNames.has(player->get_name());
}

// Any player not listed as an enemy counts as allied, neutral ones included; null is neither.
bool ActorsDemoSide::isAlliedOf(mx::Node* player) const { return player && (player == this || !isEnemyOf(player)); }

void ActorsDemoSide::isAttackedBy(mx::Node* enemyPlayer, const mx::Variant&) {
    // Another side already listed is not added again. Only this side's list changes; the
    // attacker's own list stays as it was.
    if (enemyPlayer && !isEnemyOf(enemyPlayer)) playersEnemyNames.push_back(enemyPlayer->get_name());
}
