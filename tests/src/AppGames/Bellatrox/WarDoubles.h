// Doubles of the war session and the war player for the war unit tests: the session
// carries the action booking, the tick budget of a unit's turn and the mode switch; the
// player answers whether its turn is on.
#pragma once

#include <vector>

#include "src/AppGames/Player.h"
#include "src/global_var.h"

class WarSessionDouble : public mx::Node {
    MX_CLASS(WarSessionDouble, mx::Node)
public:
    mx::Array spriteDeadListeners;
    mx::Array players;
    bool turnBased_ActionBooking_feature = true;
    mx::Variant turnBasedCurrentSpriteActionBooking;
    int64_t turnBasedCurrentSpriteActionBookingTimeStart = 0;
    int64_t clockCycleForEachTurnDefault = 60;
    int64_t currentUnitsMoved = 0;
    bool mixedMode = false;
    bool lifeDayLastTick_hasBeenDamaged = false, lifeDayLastTick_hasDied = false;
    std::vector<bool> realtimeSwitches;
    std::vector<mx::String> informed;
    void setRealtimeMode(bool on) {
        realtimeSwitches.push_back(on);
        if (global_var* g = get_global_var()) g->realtimeMode = on;
    }
    void spriteDeadListenersInform(mx::Node* sprite) { informed.push_back(sprite ? sprite->get_name() : "null"); }
};

class WarPlayerDouble : public Player {
    MX_CLASS(WarPlayerDouble, Player)
public:
    bool myTurn = true;
    bool isMyDayTurn() const { return myTurn; }
};
