// The VR starter level's root: binds the scene's nodes and sets the VR mode; counts the
// target spheres still standing and shows the count on its panel.
#pragma once

#include "engine/scene/Node.h"

class VRStarterLevel : public mx::Node {
    MX_CLASS(VRStarterLevel, mx::Node)
public:
    bool VR_Mode = false;
    int64_t spheres_left = 10;
    mx::WeakRef<mx::Node> sphere_ui;

    void remove_sphere();

private:
    void _ready();
};
