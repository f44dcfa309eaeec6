// `Controller_mouse`: drives an actor with the pointer, on input events: a 2D actor sits at the
// world point under the pointer, the wheel zooms the camera; a 3D actor moves in its own frame.
// The buttons raise their click and release events. It runs on while the game is paused.
#pragma once

#include "src/controllers/Controller.h"

class Controller_mouse : public Controller {
    MX_CLASS(Controller_mouse, Controller)
public:
    double speed = 0.01;

private:
    void _input(const mx::InputEventRef& event);
    bool has_last_ = false;
    mx::Vector2 last_;
};
