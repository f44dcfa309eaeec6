// `VR_Controller`: a tracked VR hand ("Left_Controller" with controller id 1, or
// "Right_Controller" with id 2, under the VR origin). Besides grabbing, carrying, throwing
// and teleporting, the left hand's trackpad turns the play area and the right hand's sticks
// move it along the camera's heading.
#pragma once

#include "engine/vr/VRNodes.h"
#include "src/controllers/3D/HandCore.h"

class VR_Controller : public mx::VRController3D, public HandCore {
    MX_CLASS(VR_Controller, mx::VRController3D)
public:
    static constexpr int ID_LEFT_HAND = 1;
    static constexpr int ID_RIGHT_HAND = 2;
    static constexpr double TURN_SPEED = 5.0;  // radians per second

    // One tick of stick movement and turning on the parent (the VR origin).
    void stick_step(double delta);

private:
    void _ready();
    void _physics_process(double delta);
};
