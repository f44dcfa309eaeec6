// `SplashScreenButtons`: the close button of the splash image; its release hides its
// parent, the splash image.
#pragma once

#include "engine/ui/TextureButton.h"

class SplashScreenButtons : public mx::TextureButton {
    MX_CLASS(SplashScreenButtons, mx::TextureButton)
public:
    void _on_SplashScreenButtons_button_up();

private:
    void _ready();
};
