// A side of the war units demo: its turn is on while the demo session has made it current.
#pragma once

#include "src/AppGames/Player.h"

class WarUnitsDemoPlayer : public Player {
    MX_CLASS(WarUnitsDemoPlayer, Player)
public:
    bool isMyDayTurn() const;
};
