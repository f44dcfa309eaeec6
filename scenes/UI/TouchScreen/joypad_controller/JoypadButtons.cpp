// The on-screen action buttons.
#include "scenes/UI/TouchScreen/joypad_controller/JoypadButtons.h"

#include "engine/io/OS.h"
#include "engine/ui/BaseButton.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadAction.h"

// Turns presses on four on-screen buttons into flags that can be polled and into input actions.
// The table ties a button's node name, action, flag and time stamp together, and its row number is
// also the index into raised_ and the number the button handlers pass. Presses go through down;
// releases, disabling and the time limit all go through up, so flag and action change together.
// Reordering the rows means changing the handlers and the argument order in setEnable as well.
const JoypadButtons::Slot JoypadButtons::kSlots[4] = {
    {"joypad_X", "ui_fight", &JoypadButtons::button_X_pressed, &JoypadButtons::button_X_time},
    {"joypad_Y", "ui_select", &JoypadButtons::button_Y_pressed, &JoypadButtons::button_Y_time},
    {"joypad_A", "ui_fight2", &JoypadButtons::button_A_pressed, &JoypadButtons::button_A_time},
    {"joypad_B", "ui_cancel", &JoypadButtons::button_B_pressed, &JoypadButtons::button_B_time},
};

MX_REGISTER_CLASS(JoypadButtons)
void JoypadButtons::_bind(mx::ClassBinder<JoypadButtons>& b) {
    b.property("disabled", &JoypadButtons::disabled);
    b.property("press_button_timeout", &JoypadButtons::press_button_timeout);
    b.property("button_X_pressed", &JoypadButtons::button_X_pressed);
    b.property("button_Y_pressed", &JoypadButtons::button_Y_pressed);
    b.property("button_A_pressed", &JoypadButtons::button_A_pressed);
    b.property("button_B_pressed", &JoypadButtons::button_B_pressed);
    b.property("button_X_time", &JoypadButtons::button_X_time);
    b.property("button_Y_time", &JoypadButtons::button_Y_time);
    b.property("button_A_time", &JoypadButtons::button_A_time);
    b.property("button_B_time", &JoypadButtons::button_B_time);
    b.method("setEnable", &JoypadButtons::setEnable);
    b.method("_on_joypad_X_button_down", &JoypadButtons::_on_joypad_X_button_down);
    b.method("_on_joypad_X_button_up", &JoypadButtons::_on_joypad_X_button_up);
    b.method("_on_joypad_Y_button_down", &JoypadButtons::_on_joypad_Y_button_down);
    b.method("_on_joypad_Y_button_up", &JoypadButtons::_on_joypad_Y_button_up);
    b.method("_on_joypad_A_button_down", &JoypadButtons::_on_joypad_A_button_down);
    b.method("_on_joypad_A_button_up", &JoypadButtons::_on_joypad_A_button_up);
    b.method("_on_joypad_B_button_down", &JoypadButtons::_on_joypad_B_button_down);
    b.method("_on_joypad_B_button_up", &JoypadButtons::_on_joypad_B_button_up);
    b.process(&JoypadButtons::_process);
    b.exit_tree(&JoypadButtons::_exit_tree);
}

// The stamp is renewed on each call and starts the time limit afresh, while follow_action sends
// the action just once until it has been released.
void JoypadButtons::down(int i) {
    this->*kSlots[i].pressed = true;
    this->*kSlots[i].time = mx::OS::get_system_time_msecs();
    ui_kit::follow_action(kSlots[i].action, true, raised_[i]);
}

// May be called for a button that is not held: the flag stays false, and follow_action sends
// nothing when the action was not raised.
void JoypadButtons::up(int i) {
    this->*kSlots[i].pressed = false;
    ui_kit::follow_action(kSlots[i].action, false, raised_[i]);
}

void JoypadButtons::_on_joypad_X_button_down() { down(0); }
void JoypadButtons::_on_joypad_X_button_up() { up(0); }
void JoypadButtons::_on_joypad_Y_button_down() { down(1); }
void JoypadButtons::_on_joypad_Y_button_up() { up(1); }
void JoypadButtons::_on_joypad_A_button_down() { down(2); }
void JoypadButtons::_on_joypad_A_button_up() { up(2); }
void JoypadButtons::_on_joypad_B_button_down() { down(3); }
void JoypadButtons::_on_joypad_B_button_up() { up(3); }

void JoypadButtons::setEnable(bool X, bool Y, bool A, bool B) {
    const bool on[4] = {X, Y, A, B};
    for (int i = 0; i < 4; ++i) {
        if (auto* button = get_node_as<mx::BaseButton>(kSlots[i].name)) button->set_disabled(!on[i]);
        // Lets go of a held button at once instead of waiting for its button-up. This happens even
        // when the button node is not found.
        if (!on[i]) up(i);
    }
}

// The time limit runs whether or not the widget is disabled.
void JoypadButtons::_process(double) {
    // With a limit of 200, a press at 1000 ms still holds at 1199 and is released at 1200. The
    // button then reads as not pressed, even under a finger that stays on it, until the next
    // button-down.
    if (press_button_timeout == -1) return;
    int64_t now = mx::OS::get_system_time_msecs();
    for (int i = 0; i < 4; ++i)
        if (this->*kSlots[i].pressed && now - this->*kSlots[i].time >= press_button_timeout) up(i);
}

// An action still raised would otherwise stay pressed in Input after the widget has left the tree.
// The pressed flags are not touched.
void JoypadButtons::_exit_tree() {
    for (int i = 0; i < 4; ++i) ui_kit::follow_action(kSlots[i].action, false, raised_[i]);
}
