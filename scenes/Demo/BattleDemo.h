// `BattleDemo`: the start buttons of the battle demo. A side's button makes that side human
// and the other the computer's; "Hot seat" makes both sides human, taking turns on one
// screen. Either then starts the battle.
#pragma once

#include "engine/scene/Node.h"

class BattleDemo : public mx::Node {
    MX_CLASS(BattleDemo, mx::Node)
public:
    void _on_Button_Player_button_up(int64_t index);
    void _on_Button_HotSeat_button_up();
    // Starts with the side of that index (from 1) human, or every side human for 0.
    void startBattle(int64_t index);
};
