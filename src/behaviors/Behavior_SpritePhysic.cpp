// The rigid-body behaviour's decision: the path, else a random point.
#include "src/behaviors/Behavior_SpritePhysic.h"

#include "src/AppGames/ActorCore.h"

using mx::Node;
using mx::Variant;

MX_REGISTER_CLASS(Behavior_SpritePhysic)
void Behavior_SpritePhysic::_bind(mx::ClassBinder<Behavior_SpritePhysic>&) {}

bool Behavior_SpritePhysic::decide(ActorCore& a, double, bool requested) {
    requested = followPath(a, requested);
    if (!requested && action_moveToRandomPos) wander(a);
    return requested;
}
