// `Scene_UI_FrameEditArmy`: the four unit kinds can be marked; its add button does nothing.
#pragma once

#include "src/AppGames/BellatroxVetera4X/Scene_UI_Frame.h"

class Scene_UI_FrameEditArmy : public Scene_UI_Frame {
    MX_CLASS(Scene_UI_FrameEditArmy, Scene_UI_Frame)
public:
    void _on_AddArmyButton_button_up() {}

protected:
    void storeChoice(mx::Node*, const mx::String&) override { selectedUnitType = "Army"; }
};
