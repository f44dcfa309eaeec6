// `Scene_UI_FrameCreateUnit`: the player picks a unit kind (infantry, archers, cavalry,
// velites) and adds a unit of that kind to the selected army's units holder.
#pragma once

#include "src/AppGames/BellatroxVetera4X/Scene_UI_Frame.h"

class Scene_UI_FrameCreateUnit : public Scene_UI_Frame {
    MX_CLASS(Scene_UI_FrameCreateUnit, Scene_UI_Frame)
public:
    inline static const mx::String NO_ARMY_SELECTED = "Select an army before buying a unit.";
    void _on_BuyButton_button_up();
};
