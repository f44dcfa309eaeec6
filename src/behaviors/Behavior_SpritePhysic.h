// `Behavior_SpritePhysic`: the timed behaviour of any actor (rigid bodies first): it follows
// the named path when there is one, else wanders.
#pragma once

#include "src/behaviors/Behavior.h"

class Behavior_SpritePhysic : public Behavior {
    MX_CLASS(Behavior_SpritePhysic, Behavior)
protected:
    bool decide(ActorCore& a, double delta, bool requested) override;
};
