// `SwipeDetector`: a quick stroke of one finger on a touch screen, raised as the direction
// opposite to the finger's movement along the nearer axis; too slow a stroke is cancelled.
#pragma once

#include "engine/canvas/Node2D.h"

class SwipeDetector : public mx::Node2D {
    MX_CLASS(SwipeDetector, mx::Node2D)
public:
    bool disabled = false;
    // |x| + |y| of the stroke's unit vector at or above this refuses it (1.0 to 1.5).
    double max_diagonal_slope = 1.3;

    mx::Vector2 swipe_start_position;
    mx::Vector2 last_direction;

    void _on_SwipeTimeout_timeout();

private:
    void _input(const mx::InputEventRef& event);
};
