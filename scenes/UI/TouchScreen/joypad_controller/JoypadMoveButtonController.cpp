// The on-screen direction buttons.
#include "scenes/UI/TouchScreen/joypad_controller/JoypadMoveButtonController.h"

#include "scenes/UI/TouchScreen/joypad_controller/JoypadAction.h"

namespace {
// Keeps four direction flags from button presses and raises the matching input actions. The
// handlers pass an index into this list to set, which updates the flag and sends the action when
// it changes. The same order, up, down, left, right, is used by the flag array in set and by
// raised_, so all three must be changed together. getVect and getIntensity are worked out from the
// flags alone.
const char* const kActions[4] = {"ui_up", "ui_down", "ui_left", "ui_right"};
}

MX_REGISTER_CLASS(JoypadMoveButtonController)
void JoypadMoveButtonController::_bind(mx::ClassBinder<JoypadMoveButtonController>& b) {
    using J = JoypadMoveButtonController;
    b.property("disabled", &J::disabled);
    b.property("ui_up", &J::ui_up);
    b.property("ui_down", &J::ui_down);
    b.property("ui_left", &J::ui_left);
    b.property("ui_right", &J::ui_right);
    b.property("dragDetectorNode", &J::dragDetectorNode);
    b.method("getVect", &J::getVect);
    b.method("getIntensity", &J::getIntensity);
    b.method("_on_joypad_UP_button_down", &J::_on_joypad_UP_button_down);
    b.method("_on_joypad_UP_button_up", &J::_on_joypad_UP_button_up);
    b.method("_on_joypad_LEFT_button_down", &J::_on_joypad_LEFT_button_down);
    b.method("_on_joypad_LEFT_button_up", &J::_on_joypad_LEFT_button_up);
    b.method("_on_joypad_RIGHT_button_down", &J::_on_joypad_RIGHT_button_down);
    b.method("_on_joypad_RIGHT_button_up", &J::_on_joypad_RIGHT_button_up);
    b.method("_on_joypad_DOWN_button_down", &J::_on_joypad_DOWN_button_down);
    b.method("_on_joypad_DOWN_button_up", &J::_on_joypad_DOWN_button_up);
    b.exit_tree(&J::_exit_tree);
}

void JoypadMoveButtonController::set(int i, bool on) {
    // Has to follow the order of kActions, or a button would set one direction's flag and raise
    // another's action.
    bool* flags[4] = {&ui_up, &ui_down, &ui_left, &ui_right};
    *flags[i] = on;
    ui_kit::follow_action(kActions[i], on, raised_[i]);
}

void JoypadMoveButtonController::_on_joypad_UP_button_down() { set(0, true); }
void JoypadMoveButtonController::_on_joypad_UP_button_up() { set(0, false); }
void JoypadMoveButtonController::_on_joypad_DOWN_button_down() { set(1, true); }
void JoypadMoveButtonController::_on_joypad_DOWN_button_up() { set(1, false); }
void JoypadMoveButtonController::_on_joypad_LEFT_button_down() { set(2, true); }
void JoypadMoveButtonController::_on_joypad_LEFT_button_up() { set(2, false); }
void JoypadMoveButtonController::_on_joypad_RIGHT_button_down() { set(3, true); }
void JoypadMoveButtonController::_on_joypad_RIGHT_button_up() { set(3, false); }

// Releases the actions still raised, which would otherwise stay pressed in Input after the buttons
// are gone. The flags keep their values.
void JoypadMoveButtonController::_exit_tree() {
    for (int i = 0; i < 4; ++i) ui_kit::follow_action(kActions[i], false, raised_[i]);
}

mx::Vector2 JoypadMoveButtonController::getVect() const {
    // Opposite buttons cancel out: left and right together give x = 0. Up and right give (1, -1),
    // which is divided by its length of about 1.41 to (0.71, -0.71), so a diagonal is no longer
    // than a straight direction.
    mx::Vector2 v((ui_right ? 1 : 0) - (ui_left ? 1 : 0), (ui_down ? 1 : 0) - (ui_up ? 1 : 0));
    mx::real_t len = v.length();
    return len > 0 ? v / len : mx::Vector2();
}

// Follows the vector, not the flags, so holding just two opposite buttons gives 0.
double JoypadMoveButtonController::getIntensity() const { return getVect() == mx::Vector2() ? 0.0 : 1.0; }
