// The 3D demo level: boxes standing for actors walk on the grid map, each along its own
// heading, under gravity, sliding along walls and snapping to the floor; one that meets a
// wall turns back.
#pragma once

#include <vector>

#include "engine/spatial/Node3D.h"

class Demo3D : public mx::Node3D {
    MX_CLASS(Demo3D, mx::Node3D)
public:
    mx::real_t speed = 3;      // units per second
    mx::real_t gravity = 30;   // units per second squared

private:
    void _ready();
    void _physics_process(double delta);
    struct Walker {
        mx::ObjectID body = 0;
        mx::Vector3 heading;
        mx::real_t fall = 0;
    };
    std::vector<Walker> walkers_;
};
