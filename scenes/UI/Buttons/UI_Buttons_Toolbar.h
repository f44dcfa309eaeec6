// `UI_Buttons_Toolbar`: the in-game menu button and the pause indicator, which is shown
// exactly while the game is paused and resumes it when pressed.
#pragma once

#include "engine/ui/Control.h"

class UI_Buttons_Toolbar : public mx::Control {
    MX_CLASS(UI_Buttons_Toolbar, mx::Control)
public:
    void _on_Button_Menu_button_up();
    void _on_PauseButton_button_up();

private:
    void _process(double delta);
};
