// `Legs_Controller`: the keyboard and joypad side of the first-person unit, the shared frame
// step run at the fixed physics rate through the command codes; Shift sprints at twice the
// default speed while the feet are on the floor.
#pragma once

#include "src/controllers/Controller.h"

class Legs_Controller : public Controller {
    MX_CLASS(Legs_Controller, Controller)
public:
    bool enable_sprint = true;

    bool can_sprint() const;

private:
    void _physics_process(double delta);
};
