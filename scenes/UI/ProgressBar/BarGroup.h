// `BarGroup`: gives every `Bar` below it one binding (its actor or custom node, and a
// named player) and one refresh period.
#pragma once

#include "engine/ui/Control.h"

class BarGroup : public mx::Control {
    MX_CLASS(BarGroup, mx::Control)
public:
    int CLOCK_UPDATE_TIMEDELAY = 1000;
    mx::String playerName = "";
    mx::String spriteName = "";

    void update();

private:
    void _ready();
};
