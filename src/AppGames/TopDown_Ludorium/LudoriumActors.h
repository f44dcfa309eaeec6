// What the Ludorium sample screens and behaviours share: the items a scene names as owned by
// an actor bound to that actor, and the behaviour node that reacts to its actor's events.
#pragma once

#include "engine/scene/Node.h"

class ActorCore;

namespace ludorium {

// Gives each item of the items container whose `ownerSpriteName` names an actor of the units
// container that actor as its owner (`sprite_owner`), as a restored save does.
void bind_owning_actors();

}  // namespace ludorium

// `Behavior_LudoriumActor`: a Ludorium behaviour node. When ready it takes its parent as its
// actor, only when that is a 2D kinematic-body actor (one line otherwise, and it stays
// inactive); it has no per-frame work and acts only through the handlers the scenes wire to
// its actor's events.
class Behavior_LudoriumActor : public mx::Node {
    MX_CLASS(Behavior_LudoriumActor, mx::Node)
public:
    mx::WeakRef<mx::Node> spriteToControl;
    mx::Node* getActor() const { return spriteToControl.get(); }

protected:
    void _ready();
    // The actor while it may act (the game neither paused nor over), or nullptr.
    ActorCore* actor() const;
    void trace(const mx::String& text) const;
};
