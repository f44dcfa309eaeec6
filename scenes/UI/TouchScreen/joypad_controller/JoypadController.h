// `JoypadController`: the on-screen stick. A drag on it moves the knob within the base;
// the knob's offset gives four direction flags, a unit vector and an intensity that the
// input controllers read every frame, and raises the "ui_up" ... "ui_right" actions.
#pragma once

#include "engine/ui/Control.h"

class JoypadController : public mx::Control {
    MX_CLASS(JoypadController, mx::Control)
public:
    bool disabled = false;
    bool DEBUG = false;

    bool ui_up = false, ui_down = false, ui_left = false, ui_right = false;
    mx::WeakRef<mx::Node> dragDetectorNode;
    mx::Vector2 stickRestPosition;
    mx::Vector2 backHalfSize;

    // Unit vector from the rest position to the knob; zero at rest.
    mx::Vector2 getVect() const;
    // Distance of the knob from rest over half the base's width: 0 at rest, 1 at the rim.
    double getIntensity() const;

private:
    void _ready();
    void _process(double delta);
    void _exit_tree();
    mx::Control* stick() const;
    void raiseActions();
    bool raised_[4] = {false, false, false, false};
};
