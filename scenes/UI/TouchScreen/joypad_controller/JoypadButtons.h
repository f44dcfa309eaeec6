// `JoypadButtons`: the four on-screen action buttons X, Y, A and B. Each keeps a pressed
// flag the input controllers read (with an optional time limit on a held press) and
// raises its input action: Y "ui_select", X "ui_fight", A "ui_fight2", B "ui_cancel".
#pragma once

#include "engine/ui/Control.h"

class JoypadButtons : public mx::Control {
    MX_CLASS(JoypadButtons, mx::Control)
public:
    bool disabled = false;
    int64_t press_button_timeout = -1;  // ms a held press reads as pressed; -1: no limit

    bool button_X_pressed = false, button_Y_pressed = false, button_A_pressed = false, button_B_pressed = false;
    int64_t button_X_time = 0, button_Y_time = 0, button_A_time = 0, button_B_time = 0;

    // Enables each button whose argument is true; a disabled button reads as not pressed.
    void setEnable(bool X, bool Y, bool A, bool B);

    void _on_joypad_X_button_down();
    void _on_joypad_X_button_up();
    void _on_joypad_Y_button_down();
    void _on_joypad_Y_button_up();
    void _on_joypad_A_button_down();
    void _on_joypad_A_button_up();
    void _on_joypad_B_button_down();
    void _on_joypad_B_button_up();

private:
    struct Slot {
        const char* name;
        const char* action;
        bool JoypadButtons::*pressed;
        int64_t JoypadButtons::*time;
    };
    static const Slot kSlots[4];
    void down(int i);
    void up(int i);
    void _process(double delta);
    void _exit_tree();
    bool raised_[4] = {false, false, false, false};
};
