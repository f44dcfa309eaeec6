// A lantern to carry: the trigger while it is held switches it on and off (its "Mesh"
// glows or goes dark). It keeps the hand holding it in `controller`.
#pragma once

#include "engine/spatial/RigidBody3D.h"

class Prop_Lamp : public mx::RigidBody3D {
    MX_CLASS(Prop_Lamp, mx::RigidBody3D)
public:
    bool lit = false;
    mx::Variant controller;
    int pickups = 0, drops = 0;

    void interact();
    void picked_up() { ++pickups; }
    void dropped() { ++drops; }

private:
    void _ready() { show_light(); }
    void show_light();
};
