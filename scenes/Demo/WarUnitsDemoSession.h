// The war units demo's session: the sides take their turns in the players' order; while a
// side's turn is on, its computer units act one at a time under the action booking; once
// every living unit of the side has ended its turn the next side takes it, and after the
// last one every unit closes its turn and the next turn starts with the first side.
#pragma once

#include "src/AppGames/GameSession.h"

class WarMap;
class global_var;

class WarUnitsDemoSession : public GameSession {
    MX_CLASS(WarUnitsDemoSession, GameSession)
public:
    // ---- what the units read ----------------------------------------------------------------
    bool turnBased_ActionBooking_feature = true;
    mx::Variant turnBasedCurrentSpriteActionBooking;
    int64_t turnBasedCurrentSpriteActionBookingTimeStart = 0;
    int64_t clockCycleForEachTurnDefault = 60;
    int64_t currentUnitsMoved = 0;
    // Each side's units get a standing order at the start of its turn (off: the units keep
    // the orders they have).
    bool standingOrders = true;

    // Gives the turn to the first side.
    void startTurns();

private:
    void _process(double delta);
    void give_turn(int index);
    void close_turn();
    mx::Array units_of(mx::Node* player) const;
    int current_ = -1;
};

