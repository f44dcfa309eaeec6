// The physics demo's root (scenes/Demo/PhysicsDemo): when ready it asks the navigation
// node for the shortest way across the walkable polygon, around its hole, and shows it as
// the line "NavPath".
#pragma once

#include "engine/canvas/Node2D.h"

class PhysicsDemo : public mx::Node2D {
    MX_CLASS(PhysicsDemo, mx::Node2D)
public:
    mx::Vector2 path_from{735, 120}, path_to{965, 120};

private:
    void _ready();
};
