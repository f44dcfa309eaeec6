// `ProvinceBattleReturn`: in a battle opened by the province map with its human side played by
// an order script, it goes back to the province map once the battle is over (a side lost or
// the turn limit was reached): the end panel shows for `return_after_frames` frames, then the
// battle scene is popped and the province map merges its summary.
#pragma once

#include "engine/scene/Node.h"

class ProvinceBattleReturn : public mx::Node {
    MX_CLASS(ProvinceBattleReturn, mx::Node)
public:
    int64_t return_after_frames = 90;
    bool returned = false;

private:
    void _process(double delta);
    int64_t ended_frames_ = 0;
};
