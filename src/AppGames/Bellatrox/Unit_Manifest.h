// `Unit_Manifest`: the unit information panel of a battle scene
// ("Scene/UserInterface/UserInterfaceCanvasLayer/Unit_Manifest"), its text in the child
// "Label". It rests at `default_rect_position`, half the scene's screen resolution;
// global_var.setUnitManifest places it beside the selected unit.
#pragma once

#include "engine/ui/Control.h"

class Unit_Manifest : public mx::Control {
    MX_CLASS(Unit_Manifest, mx::Control)
public:
    mx::Vector2 default_rect_position;

private:
    void _ready();
};
