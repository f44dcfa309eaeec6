// `JoypadMoveButtonController`: four on-screen direction buttons, each flag set while its
// button is held; it answers the stick's vector and intensity so it can stand in for it.
#pragma once

#include "engine/ui/Control.h"

class JoypadMoveButtonController : public mx::Control {
    MX_CLASS(JoypadMoveButtonController, mx::Control)
public:
    bool disabled = false;
    bool ui_up = false, ui_down = false, ui_left = false, ui_right = false;
    mx::WeakRef<mx::Node> dragDetectorNode;  // always none

    // The held directions as a unit vector (zero with none), and 1 while any is held.
    mx::Vector2 getVect() const;
    double getIntensity() const;

    void _on_joypad_UP_button_down();
    void _on_joypad_UP_button_up();
    void _on_joypad_LEFT_button_down();
    void _on_joypad_LEFT_button_up();
    void _on_joypad_RIGHT_button_down();
    void _on_joypad_RIGHT_button_up();
    void _on_joypad_DOWN_button_down();
    void _on_joypad_DOWN_button_up();

private:
    void set(int i, bool on);
    void _exit_tree();
    bool raised_[4] = {false, false, false, false};
};
