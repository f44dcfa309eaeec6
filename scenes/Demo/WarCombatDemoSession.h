// The war combat demo's session: the sides take their turns in the players' order; in a
// side's turn its computer units act one at a time under the action booking; once every
// living unit of the side has ended its turn the next side has it, and after the last
// side every living unit closes its turn.
#pragma once

#include "src/AppGames/GameSession.h"

class WarCombatDemoSession : public GameSession {
    MX_CLASS(WarCombatDemoSession, GameSession)
public:
    bool turnBased_ActionBooking_feature = true;
    mx::Variant turnBasedCurrentSpriteActionBooking;
    int64_t turnBasedCurrentSpriteActionBookingTimeStart = 0;
    int64_t clockCycleForEachTurnDefault = 20;
    int64_t currentUnitsMoved = 0;

    void startTurns();
    // The living units of a side (all sides for none).
    mx::Array livingUnits(mx::Node* player) const;

private:
    void _process(double delta);
    int side_ = -1;
};
