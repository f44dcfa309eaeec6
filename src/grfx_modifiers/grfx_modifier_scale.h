// `grfx_modifier_scale`: a pulse of a 2D node's scale: it swings by ± `power` around the
// scale the node had when ready, `speed` radians of phase a second.
#pragma once

#include "engine/canvas/Node2D.h"

class grfx_modifier_scale : public mx::Node2D {
    MX_CLASS(grfx_modifier_scale, mx::Node2D)
public:
    double power = 0.0;  // swing of the scale
    double speed = 1.0;  // radians of phase per second
    double time = 0.0;   // phase, kept in [-pi, pi)
    mx::Vector2 base_scale{1, 1};

private:
    void _ready();
    void _process(double delta);
};
