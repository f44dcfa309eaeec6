// The on-screen stick, driven by its own drag detector.
#include "scenes/UI/TouchScreen/joypad_controller/JoypadController.h"

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "engine/ui/Label.h"
#include "scenes/UI/TouchScreen/drag_detector/DragDetector.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadAction.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::Vector2;

// Moves a knob by the distance polled from a drag detector and derives direction from its offset
// to the rest position. _ready records the rest position and the base's half size, on which all
// later results depend. Each frame _process updates the knob and the four flags, then raiseActions
// passes on the changes. getVect and getIntensity store nothing and work from the knob's current
// position.
MX_REGISTER_CLASS(JoypadController)
void JoypadController::_bind(mx::ClassBinder<JoypadController>& b) {
    b.property("disabled", &JoypadController::disabled);
    b.property("DEBUG", &JoypadController::DEBUG);
    b.property("ui_up", &JoypadController::ui_up);
    b.property("ui_down", &JoypadController::ui_down);
    b.property("ui_left", &JoypadController::ui_left);
    b.property("ui_right", &JoypadController::ui_right);
    b.property("dragDetectorNode", &JoypadController::dragDetectorNode);
    b.property("stickRestPosition", &JoypadController::stickRestPosition);
    b.property("backHalfSize", &JoypadController::backHalfSize);
    b.method("getVect", &JoypadController::getVect);
    b.method("getIntensity", &JoypadController::getIntensity);
    b.ready(&JoypadController::_ready);
    b.process(&JoypadController::_process);
    b.exit_tree(&JoypadController::_exit_tree);
}

// Looked up on each call and possibly null, so callers test the result.
mx::Control* JoypadController::stick() const { return get_node_as<mx::Control>("Back/Stick"); }

void JoypadController::_ready() {
    dragDetectorNode = get_node("DragDetector");
    if (mx::Control* s = stick()) stickRestPosition = s->get_position();
    if (auto* back = get_node_as<mx::Control>("Back")) backHalfSize = back->get_size() * 0.5;
    if (auto* label = get_node_as<mx::Label>("Back/Label")) label->set_visible(DEBUG);
}

void JoypadController::_process(double) {
    mx::Control* knob = stick();
    if (disabled || !is_visible_in_tree() || !knob) {
        // Clearing the flags before raiseActions releases any direction still held when the stick
        // is disabled or hidden.
        ui_up = ui_down = ui_left = ui_right = false;
        raiseActions();
        return;
    }
    auto* drag = dynamic_cast<DragDetector*>(dragDetectorNode.get());
    // The detector disables itself when an event arrives while the stick is hidden, and would
    // spend the next event on recovering. Lifting the flag here keeps the first press after
    // showing from being lost.
    if (drag && drag->disabled) {
        drag->disabled = false;
        mx::print_line((ui_kit::log_prefix(this) + "JoypadController:") + "_process() drag detector enabled");
    }
    ui_up = ui_down = ui_left = ui_right = false;
    if (drag && drag->isDragging) {
        Vector2 before = knob->get_position();
        // Reading the distance uses it up, so it is read once per frame.
        knob->set_position(before + drag->getLastDragDistance());
        Vector2 offset = knob->get_position() - stickRestPosition;
        // There is no dead zone: the slightest offset sets a flag, and a diagonal sets two.
        // Negative y is up.
        ui_up = offset.y < 0;
        ui_down = offset.y > 0;
        ui_left = offset.x < 0;
        ui_right = offset.x > 0;
        // Past the rim the knob stays where it was; the flags keep the direction asked for.
        if (offset.length() > backHalfSize.x) knob->set_position(before);
    } else {
        knob->set_position(stickRestPosition);
    }
    raiseActions();
    if (DEBUG)
        if (auto* label = get_node_as<mx::Label>("Back/Label")) label->set_text(mx::Variant(getIntensity()).to_string());
}

void JoypadController::_exit_tree() {
    // Releases held directions, so that none stays pressed in Input once the stick is gone.
    ui_up = ui_down = ui_left = ui_right = false;
    raiseActions();
}

// Called every frame, yet an action event goes out just when a flag differs from its entry in
// raised_.
void JoypadController::raiseActions() {
    ui_kit::follow_action("ui_up", ui_up, raised_[0]);
    ui_kit::follow_action("ui_down", ui_down, raised_[1]);
    ui_kit::follow_action("ui_left", ui_left, raised_[2]);
    ui_kit::follow_action("ui_right", ui_right, raised_[3]);
}

Vector2 JoypadController::getVect() const {
    mx::Control* knob = stick();
    if (!knob) return Vector2();
    Vector2 offset = knob->get_position() - stickRestPosition;
    mx::real_t len = offset.length();
    // The test avoids dividing by zero at rest. An offset of (30, -40) has length 50 and gives
    // (0.6, -0.8).
    return len > 0 ? offset / len : Vector2();
}

double JoypadController::getIntensity() const {
    mx::Control* knob = stick();
    // A base without width, or one not found in _ready, gives 0 instead of a division by zero.
    // With a half width of 100, an offset of length 50 gives 0.5.
    if (!knob || backHalfSize.x <= 0) return 0;
    return (knob->get_position() - stickRestPosition).length() / backHalfSize.x;
}
