// `Controller_steeringLR_FW_BK`: tank-style driving of a 2D kinematic actor: left and right
// turn it at `turn_speed` degrees a second, up drives forward along its facing, down back.
// It runs on while the game is paused.
#pragma once

#include "src/controllers/Controller.h"

class Controller_steeringLR_FW_BK : public Controller {
    MX_CLASS(Controller_steeringLR_FW_BK, Controller)
public:
    double turn_speed = 75.0;

private:
    void _ready();
    void _process(double delta);
};
