// The physics demo's stand-in for the game session: its players (taken from the players
// container when ready) and the dead-thing listeners, the few things projectiles, items,
// actors and spawners ask of a session until `GameSession` lands.
#pragma once

#include "engine/scene/Node.h"

class ActorsPhysicsDemoSession : public mx::Node {
    MX_CLASS(ActorsPhysicsDemoSession, mx::Node)
public:
    mx::Array players;
    mx::Array spriteDeadListeners;

    void spriteDeadListenersInform(mx::Node* sprite);

private:
    void _ready();
};
