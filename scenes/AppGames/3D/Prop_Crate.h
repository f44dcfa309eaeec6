// A crate the hands may push but never take: it carries `NO_PICKUP`.
#pragma once

#include "engine/spatial/RigidBody3D.h"

class Prop_Crate : public mx::RigidBody3D {
    MX_CLASS(Prop_Crate, mx::RigidBody3D)
public:
    bool NO_PICKUP = true;
};
