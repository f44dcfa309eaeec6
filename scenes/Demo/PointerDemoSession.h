// The pointer demo's stand-in for the game session: the current player, the map, the
// dead-actor listeners and the relay of the actors' cell changes to the pointer layer, the
// few things the pointer layer and the actors ask of a session until `GameSession` lands.
#pragma once

#include "engine/scene/Node.h"

class PointerDemoSession : public mx::Node {
    MX_CLASS(PointerDemoSession, mx::Node)
public:
    mx::String currentPlayerName = "Red";
    mx::Variant currentPlayer, map;
    mx::Array spriteDeadListeners;

    void spriteDeadListenersInform(mx::Node* sprite);
    void _on_ChangeLoc(mx::Node* sprite, const mx::Variant& pos_last, const mx::Variant& newPos);

private:
    void _ready();
};
