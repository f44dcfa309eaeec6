// `Behavior_sideView2D_jump`: the timed behaviour of a side-view platform actor: it attacks the
// nearest enemy in sight, walks left or right at random and jumps toward a target a cell or
// more above or below. It accepts only a 2D kinematic actor.
#pragma once

#include "src/behaviors/Behavior.h"

class Behavior_sideView2D_jump : public Behavior {
    MX_CLASS(Behavior_sideView2D_jump, Behavior)
public:
    void spriteIsDead(mx::Node* sprite);

protected:
    bool decide(ActorCore& a, double delta, bool requested) override;
    bool showsDebugSpeech() const override { return false; }

private:
    void _ready();
};
