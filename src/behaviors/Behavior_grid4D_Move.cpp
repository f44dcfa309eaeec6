// The top-down behaviour's decision: an enemy in sight, then the path, else a random point.
#include "src/behaviors/Behavior_grid4D_Move.h"

#include "engine/core/Print.h"
#include "engine/physics2d/KinematicBody2D.h"
#include "src/AppGames/ActorCore.h"

using mx::Node;
using mx::Variant;

// Each decision tries an enemy in sight first, then the path, and wanders only when neither made a
// request; a parent that is not a KinematicBody2D leaves the behaviour without an actor.
MX_REGISTER_CLASS(Behavior_grid4D_Move)
void Behavior_grid4D_Move::_bind(mx::ClassBinder<Behavior_grid4D_Move>& b) { b.ready(&Behavior_grid4D_Move::_ready); }

void Behavior_grid4D_Move::_ready() {
    if (dynamic_cast<mx::KinematicBody2D*>(get_parent())) return;
    spriteToControl = nullptr;
    mx::print_line(get_name() + ": not under a 2D kinematic actor; inactive");
}

bool Behavior_grid4D_Move::decide(ActorCore& a, double, bool requested) {
    if (!requested && action_attackEnemy && !a.isBusyBecauseAttacking())
        if (Node* enemy = findEnemy(a)) {
            lastAction_requested_label = "Attack " + enemy->get_name();
            requested = true;
        }
    // This runs even when an enemy was found: the flag goes in and the result replaces it, so
    // followPath settles whether wandering is allowed.
    requested = followPath(a, requested);
    if (!requested && action_moveToRandomPos) wander(a);
    return requested;
}
