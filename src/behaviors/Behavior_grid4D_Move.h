// `Behavior_grid4D_Move`: the timed behaviour of a top-down actor: it attacks the nearest enemy
// in sight, follows the named path, else wanders. It accepts only a 2D kinematic actor.
#pragma once

#include "src/behaviors/Behavior.h"

class Behavior_grid4D_Move : public Behavior {
    MX_CLASS(Behavior_grid4D_Move, Behavior)
protected:
    bool decide(ActorCore& a, double delta, bool requested) override;

private:
    void _ready();
};
