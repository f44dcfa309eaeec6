// `Controller_Wheel`: sits under one wheel body of a vehicle actor four levels above it; left
// and right turn the wheel by torque (speed x 10) only while held, fight and fight2 push.
#pragma once

#include "src/controllers/Controller.h"

class Controller_Wheel : public Controller {
    MX_CLASS(Controller_Wheel, Controller)
public:
    mx::WeakRef<mx::Node> wheel_physic_node, wheel_physic_node_node_particles2D;

private:
    void _ready();
    void _process(double delta);
};
