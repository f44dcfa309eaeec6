// `Head_Controller`: the first-person unit's "Head" (which carries "Camera"); turns the
// whole body and tilts only the view with the pointer while it is captured; Shift hands
// the pointer to the desktop hand instead.
#pragma once

#include "engine/core/MathTypes.h"
#include "engine/spatial/Node3D.h"

class Head_Controller : public mx::Node3D {
    MX_CLASS(Head_Controller, mx::Node3D)
public:
    bool disabled = false;
    double mouse_sensitivity = 2.0;  // per 1000 pixels once ready
    double y_limit = 90.0;           // degrees, radians once ready
    mx::Vector3 rot;                 // x pitch, y yaw (radians)
    mx::WeakRef<mx::Node> spriteToControl;

    // One pointer-motion step of `relative` pixels.
    void look(mx::Vector2 relative);

private:
    void _ready();
    void _input(const mx::InputEventRef& event);
};
