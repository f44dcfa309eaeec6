// The 3D demo level: its unowned 3D actors walk ahead, each along its own heading, and one
// that meets a wall turns about and walks back; the actors themselves fall, slide along what
// they meet and snap to the floor. Each owned actor attacks the nearest actor of another side.
#pragma once

#include <vector>

#include "engine/spatial/Node3D.h"

class Demo3D : public mx::Node3D {
    MX_CLASS(Demo3D, mx::Node3D)
public:
    mx::real_t speed = 3;  // units per second

private:
    void _ready();
    void _physics_process(double delta);
    std::vector<mx::ObjectID> walkers_;
};
