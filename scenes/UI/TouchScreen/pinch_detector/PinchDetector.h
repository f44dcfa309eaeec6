// `PinchDetector`: two fingers (on a desktop, two mouse buttons held and dragged) turned
// into a pinch distance that the pointer-input layer reads to zoom the camera.
#pragma once

#include "engine/canvas/Node2D.h"

class PinchDetector : public mx::Node2D {
    MX_CLASS(PinchDetector, mx::Node2D)
public:
    bool DEBUG = false;
    bool disabled = false;

    bool isPinching = false;
    bool isPinchingJustFinished = false;
    int touchCount = 0;  // presses since the last release
    mx::Vector2 touch1Position;
    mx::Vector2 touch2Position;
    mx::Vector2 lastPinchDistance;

    // Zero while no pinch is on; else the last movement, sign reversed.
    mx::Vector2 getLastPichDistance() const;

private:
    void _ready();
    void _input(const mx::InputEventRef& event);
    void pressed(mx::Vector2 pos);
    void released();
    void moved(mx::Vector2 movement);
    void showDebug();
};
