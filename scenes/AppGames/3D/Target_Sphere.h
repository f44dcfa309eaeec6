// A target sphere of the VR starter level: once knocked more than half a unit below where
// it stood, it tells the level root (`remove_sphere`) once.
#pragma once

#include "engine/spatial/RigidBody3D.h"

class Target_Sphere : public mx::RigidBody3D {
    MX_CLASS(Target_Sphere, mx::RigidBody3D)
public:
    bool fallen = false;

private:
    void _ready();
    void _physics_process(double delta);
    double start_y_ = 0;
};
