// The war tactics demo's session: the game session with the war session's wing-tactics
// switch on and the war's cost in town population, which the war sides read by name.
#pragma once

#include "src/AppGames/GameSession.h"

class WarTacticsDemoSession : public GameSession {
    MX_CLASS(WarTacticsDemoSession, GameSession)
public:
    bool playerTacticFeature = true;
    int64_t clockCycleForEachTurn = 0;
    void populationDecreaseForWar(mx::Node* cell);
};
