// `Scene_UI_FrameCreateArmy`: the player picks one of three general portraits and orders a
// new army on the selected map cell, which becomes the selected unit. No cost is charged.
#pragma once

#include "src/AppGames/BellatroxVetera4X/Scene_UI_Frame.h"

class Scene_UI_FrameCreateArmy : public Scene_UI_Frame {
    MX_CLASS(Scene_UI_FrameCreateArmy, Scene_UI_Frame)
public:
    inline static const double ARMY_SCALE = 0.2;
    void _on_BuyButton_button_up();

protected:
    mx::String imageFolder() const override { return "GENERALS"; }
    void storeChoice(mx::Node* image, const mx::String& imageName) override;
};
