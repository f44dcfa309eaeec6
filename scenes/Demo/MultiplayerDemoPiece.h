// A piece on the multiplayer demo's board: a coloured disc of one side, saved and relayed
// by its state dictionary (position split into "_x" and "_y").
#pragma once

#include "engine/canvas/Node2D.h"

class MultiplayerDemoPiece : public mx::Node2D {
    MX_CLASS(MultiplayerDemoPiece, mx::Node2D)
public:
    mx::Color color = mx::Color(1, 1, 1, 1);
    mx::String ownerPlayerName;
    mx::Dictionary data_dict;
    int moves = 0;  // states applied here

    mx::Dictionary get_state();
    void set_state(const mx::Dictionary& state);
    // One cell to the right, then the state to the other peers.
    void step();
    void _draw() override;
};
