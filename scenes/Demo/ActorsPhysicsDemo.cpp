// The physics demo's director; see ActorsPhysicsDemo.h.
#include "scenes/Demo/ActorsPhysicsDemo.h"

#include <algorithm>

#include "src/AppGames/Sprite.h"
#include "src/global_var.h"

// A per-frame pass over the units container drives the scene once the world is built: every living
// enemy walker gets one march order, and the shooter is kept on a living target. `started_` holds
// the pass back until `build_world` has returned a node, and `sent_` remembers between frames who
// already has an order.
MX_REGISTER_CLASS(ActorsPhysicsDemo)

void ActorsPhysicsDemo::_bind(mx::ClassBinder<ActorsPhysicsDemo>& b) {
    b.property("walker_target", &ActorsPhysicsDemo::walker_target);
    b.property("shooter_name", &ActorsPhysicsDemo::shooter_name);
    b.property("enemy_player", &ActorsPhysicsDemo::enemy_player);
    b.method("_on_Scene_Loaded", &ActorsPhysicsDemo::_on_Scene_Loaded);
    b.process(&ActorsPhysicsDemo::_process);
}

void ActorsPhysicsDemo::_on_Scene_Loaded() { started_ = build_world() != nullptr; }

void ActorsPhysicsDemo::_process(double) {
    global_var* g = get_global_var();
    mx::Node* units = g ? g->unitArmyNodeContainer.get() : nullptr;
    if (!started_ || !units || g->GAME_PAUSE || g->GAME_END) return;
    // Freed walkers resolve to null here and are dropped, so the list does not grow with every
    // spawn.
    std::erase_if(sent_, [](const mx::WeakRef<mx::Node>& r) { return !r.get(); });
    auto* shooter = dynamic_cast<Sprite*>(units->get_node(shooter_name));
    Sprite* first_enemy = nullptr;
    for (mx::Node* n : units->get_children()) {
        auto* s = dynamic_cast<Sprite*>(n);
        mx::Node* owner = s ? s->getOwnerPlayer() : nullptr;
        if (!s || !owner || owner->get_name() != enemy_player || !s->isAliveUnit()) continue;
        if (!first_enemy) first_enemy = s;
        bool sent = std::any_of(sent_.begin(), sent_.end(), [s](const mx::WeakRef<mx::Node>& r) { return r.get() == s; });
        if (!sent) {
            s->setTargetPos(walker_target);
            sent_.emplace_back(s);
        }
    }
    if (!shooter || !shooter->isAliveUnit() || !first_enemy) return;
    // A new target is chosen only when the old one is gone or dead, so the shooter finishes one
    // enemy before taking the first in child order.
    auto* current = dynamic_cast<Sprite*>(shooter->fkSpriteToAttack.to_object());
    if (!current || !current->isAliveUnit()) shooter->setSpriteToAttack(mx::Variant(first_enemy));
}
