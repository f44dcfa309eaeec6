// The device events: matching against the action map, text forms and copies in local space.
#include "engine/input/InputEvents.h"

#include <algorithm>
#include <cmath>

namespace mx {

// Defines the input events that carry device data, along with the rules by which an incoming event
// matches an entry of the action map. The incoming event is the object and the map entry the
// argument: matches() compares the key, button or axis, and action_match() on stick motion adds
// direction, deadzone and strength. Factories fill in the fields that belong together, and
// xformed_by() returns a changed copy, leaving the shared original as it was for other receivers.
// The as_text() forms are for people to read; event_from_text() does not accept them.
MX_REGISTER_CLASS(InputEventWithModifiers)
MX_REGISTER_CLASS(InputEventKey)
MX_REGISTER_CLASS(InputEventMouse)
MX_REGISTER_CLASS(InputEventMouseButton)
MX_REGISTER_CLASS(InputEventMouseMotion)
MX_REGISTER_CLASS(InputEventScreenTouch)
MX_REGISTER_CLASS(InputEventScreenDrag)
MX_REGISTER_CLASS(InputEventJoypadButton)
MX_REGISTER_CLASS(InputEventJoypadMotion)
MX_REGISTER_CLASS(InputEventAction)

// ---- modifiers ------------------------------------------------------------------------------

void InputEventWithModifiers::_bind(ClassBinder<InputEventWithModifiers>& b) {
    b.property("shift", &InputEventWithModifiers::shift);
    b.property("alt", &InputEventWithModifiers::alt);
    b.property("control", &InputEventWithModifiers::control);
    b.property("meta", &InputEventWithModifiers::meta);
    // Bound to a getter, while the four above are bound to the fields themselves.
    b.property("command", &InputEventWithModifiers::get_command);
}

// True when this event has at least the modifiers that m asks for. Control+Shift+S covers an entry
// for Control+S, but plain S does not; an entry without modifiers is covered by all events.
bool InputEventWithModifiers::modifiers_cover(const InputEventWithModifiers& m) const {
    return (!m.shift || shift) && (!m.alt || alt) && (!m.control || control) && (!m.meta || meta);
}

// Each name ends in "+", so the key or button name can follow directly.
String InputEventWithModifiers::modifiers_text() const {
    String s;
    if (control) s += "Control+";
    if (alt) s += "Alt+";
    if (shift) s += "Shift+";
    if (meta) s += "Meta+";
    return s;
}

// Copies the device as well, so copies made through copy_mouse() still match entries bound to a
// certain device.
void InputEventWithModifiers::copy_modifiers(const InputEventWithModifiers& o) {
    device = o.device;
    shift = o.shift;
    alt = o.alt;
    control = o.control;
    meta = o.meta;
}

// ---- keys -----------------------------------------------------------------------------------

void InputEventKey::_bind(ClassBinder<InputEventKey>& b) {
    b.property("pressed", &InputEventKey::pressed);
    b.property("echo", &InputEventKey::echo);
    b.property("scancode", &InputEventKey::scancode);
    // A second name for the same field as "scancode": writing one changes the other.
    b.property("keycode", &InputEventKey::scancode);
    b.property("physical_scancode", &InputEventKey::physical_scancode);
    b.property("unicode", &InputEventKey::unicode);
    b.method("get_scancode_with_modifiers", &InputEventKey::get_scancode_with_modifiers);
}

// Sets both code fields to the same key. Modifiers stay unset, so a caller that wants Control+S
// has to set control afterwards.
Ref<InputEventKey> InputEventKey::make(int code, bool pressed, bool echo) {
    auto e = std::make_shared<InputEventKey>();
    e->scancode = code;
    e->physical_scancode = code;
    e->pressed = pressed;
    e->echo = echo;
    return e;
}

int InputEventKey::get_scancode_with_modifiers() const {
    // Modifier bits above the key codes, in the usual mask layout.
    int code = scancode;
    // Packs key and modifiers into one int for comparing. Code 83 with shift gives 83 + 33554432 =
    // 33554515. This relies on key codes staying below bit 25.
    if (shift) code |= 1 << 25;
    if (alt) code |= 1 << 26;
    if (meta) code |= 1 << 27;
    if (control) code |= 1 << 28;
    return code;
}

String InputEventKey::as_text() const {
    String name = keycode_get_string(scancode);
    // A key without a name shows its character code if it has one, so text-only events can still
    // be told apart.
    if (name.empty()) name = unicode ? "Unicode " + std::to_string(unicode) : "Unknown";
    return modifiers_text() + name;
}

// The device is not compared, so a key entry matches any keyboard.
bool InputEventKey::matches(const InputEvent& other) const {
    auto* k = dynamic_cast<const InputEventKey*>(&other);
    // An entry with an unknown key must match nothing; otherwise every event without a key code
    // would trigger it.
    if (!k || k->scancode == KEY_UNKNOWN || k->scancode != scancode) return false;
    // A release always matches, so an action ends even when a modifier went up first.
    return !pressed || modifiers_cover(*k);
}

// ---- mouse ----------------------------------------------------------------------------------

void InputEventMouse::_bind(ClassBinder<InputEventMouse>& b) {
    b.property("button_mask", &InputEventMouse::button_mask);
    b.property("position", &InputEventMouse::position);
    b.property("global_position", &InputEventMouse::global_position);
}

// Copies position unchanged as well. The xformed_by() methods overwrite it afterwards, so the
// order of those two steps matters.
void InputEventMouse::copy_mouse(const InputEventMouse& o) {
    copy_modifiers(o);
    button_mask = o.button_mask;
    position = o.position;
    global_position = o.global_position;
}

void InputEventMouseButton::_bind(ClassBinder<InputEventMouseButton>& b) {
    b.property("button_index", &InputEventMouseButton::button_index);
    b.property("pressed", &InputEventMouseButton::pressed);
    b.property("doubleclick", &InputEventMouseButton::doubleclick);
    b.property("factor", &InputEventMouseButton::factor);
}

Ref<InputEventMouseButton> InputEventMouseButton::make(int button, bool pressed, Vector2 position) {
    auto e = std::make_shared<InputEventMouseButton>();
    e->button_index = button;
    e->pressed = pressed;
    e->position = position;
    e->global_position = position;
    // The mask holds just this button and stays unset on release. When other buttons are down the
    // caller has to fill it in, as Input::press_mouse_button() does.
    if (pressed) e->button_mask = mouse_button_mask(button);
    return e;
}

String InputEventMouseButton::as_text() const {
    // Index 0 is a filler so that button numbers, which start at 1, index the table directly. The
    // range check below must follow the table's length.
    static const char* const names[] = {"",           "Left Button", "Right Button", "Middle Button",
                                        "Wheel Up",   "Wheel Down",  "Wheel Left",   "Wheel Right",
                                        "Extra Button 1", "Extra Button 2"};
    String name = button_index >= 1 && button_index <= 9 ? names[button_index] : "Button " + std::to_string(button_index);
    return modifiers_text() + name + (doubleclick ? " (Double Click)" : "");
}

bool InputEventMouseButton::matches(const InputEvent& other) const {
    auto* m = dynamic_cast<const InputEventMouseButton*>(&other);
    if (!m || m->button_index != button_index || !device_matches(device, m->device)) return false;
    // As with keys, a release matches without its modifiers. Letting go of Control before the
    // button therefore still reaches the action.
    return !pressed || modifiers_cover(*m);
}

InputEventRef InputEventMouseButton::xformed_by(const Transform2D& xform) const {
    auto e = std::make_shared<InputEventMouseButton>();
    e->copy_mouse(*this);
    // Just position moves into the local space. global_position keeps the viewport value, which
    // Input reads for the polled mouse position.
    e->position = xform.xform(position);
    e->button_index = button_index;
    e->pressed = pressed;
    e->doubleclick = doubleclick;
    e->factor = factor;
    return e;
}

void InputEventMouseMotion::_bind(ClassBinder<InputEventMouseMotion>& b) {
    b.property("relative", &InputEventMouseMotion::relative);
    b.property("speed", &InputEventMouseMotion::speed);
}

// speed is left at its default. Input copies it into the last mouse speed, so a motion made here
// without setting speed resets that reading.
Ref<InputEventMouseMotion> InputEventMouseMotion::make(Vector2 position, Vector2 relative, int button_mask) {
    auto e = std::make_shared<InputEventMouseMotion>();
    e->position = position;
    e->global_position = position;
    e->relative = relative;
    e->button_mask = button_mask;
    return e;
}

String InputEventMouseMotion::as_text() const {
    return "Mouse Motion at (" + str(position.x) + ", " + str(position.y) + ")";
}

InputEventRef InputEventMouseMotion::xformed_by(const Transform2D& xform) const {
    auto e = std::make_shared<InputEventMouseMotion>();
    e->copy_mouse(*this);
    e->position = xform.xform(position);
    // Offsets and speeds are differences, so they take the scale and rotation but not the
    // translation. With scale 2 and origin (10, 0), position (3, 4) becomes (16, 8) while relative
    // (1, 0) becomes (2, 0).
    e->relative = xform.basis_xform(relative);
    e->speed = xform.basis_xform(speed);
    return e;
}

// ---- touch ----------------------------------------------------------------------------------

void InputEventScreenTouch::_bind(ClassBinder<InputEventScreenTouch>& b) {
    b.property("index", &InputEventScreenTouch::index);
    b.property("position", &InputEventScreenTouch::position);
    b.property("pressed", &InputEventScreenTouch::pressed);
}

Ref<InputEventScreenTouch> InputEventScreenTouch::make(int index, bool pressed, Vector2 position) {
    auto e = std::make_shared<InputEventScreenTouch>();
    e->index = index;
    e->pressed = pressed;
    e->position = position;
    return e;
}

String InputEventScreenTouch::as_text() const {
    return "Screen Touch " + std::to_string(index) + (pressed ? " pressed" : " released");
}

InputEventRef InputEventScreenTouch::xformed_by(const Transform2D& xform) const {
    auto e = make(index, pressed, xform.xform(position));
    // make() does not take a device, so it is carried over by hand.
    e->device = device;
    return e;
}

void InputEventScreenDrag::_bind(ClassBinder<InputEventScreenDrag>& b) {
    b.property("index", &InputEventScreenDrag::index);
    b.property("position", &InputEventScreenDrag::position);
    b.property("relative", &InputEventScreenDrag::relative);
    b.property("speed", &InputEventScreenDrag::speed);
}

Ref<InputEventScreenDrag> InputEventScreenDrag::make(int index, Vector2 position, Vector2 relative) {
    auto e = std::make_shared<InputEventScreenDrag>();
    e->index = index;
    e->position = position;
    e->relative = relative;
    return e;
}

String InputEventScreenDrag::as_text() const { return "Screen Drag " + std::to_string(index); }

InputEventRef InputEventScreenDrag::xformed_by(const Transform2D& xform) const {
    auto e = make(index, xform.xform(position), xform.basis_xform(relative));
    // make() covers neither speed nor device; both would fall back to their defaults in the copy
    // without these lines.
    e->speed = xform.basis_xform(speed);
    e->device = device;
    return e;
}

// ---- joypads --------------------------------------------------------------------------------

void InputEventJoypadButton::_bind(ClassBinder<InputEventJoypadButton>& b) {
    b.property("button_index", &InputEventJoypadButton::button_index);
    b.property("pressed", &InputEventJoypadButton::pressed);
    b.property("pressure", &InputEventJoypadButton::pressure);
}

Ref<InputEventJoypadButton> InputEventJoypadButton::make(int device, int button, bool pressed) {
    auto e = std::make_shared<InputEventJoypadButton>();
    e->device = device;
    e->button_index = button;
    e->pressed = pressed;
    // Pressure here is all or nothing; a caller with an analogue reading sets it afterwards.
    e->pressure = pressed ? 1.0 : 0.0;
    return e;
}

String InputEventJoypadButton::as_text() const { return "Joypad Button " + std::to_string(button_index); }

// The pressed flag is not compared, so presses and releases both reach the action that binds this
// button.
bool InputEventJoypadButton::matches(const InputEvent& other) const {
    auto* j = dynamic_cast<const InputEventJoypadButton*>(&other);
    return j && j->button_index == button_index && device_matches(device, j->device);
}

void InputEventJoypadMotion::_bind(ClassBinder<InputEventJoypadMotion>& b) {
    b.property("axis", &InputEventJoypadMotion::axis);
    b.property("axis_value", &InputEventJoypadMotion::axis_value);
}

// The value is stored as given. Input clamps it to -1 to 1 when it records the axis.
Ref<InputEventJoypadMotion> InputEventJoypadMotion::make(int device, int axis, double value) {
    auto e = std::make_shared<InputEventJoypadMotion>();
    e->device = device;
    e->axis = axis;
    e->axis_value = value;
    return e;
}

String InputEventJoypadMotion::as_text() const {
    return "Joypad Axis " + std::to_string(axis) + " " + str(axis_value);
}

// Ignores the axis value on purpose of matching: an entry for "1+" also matches axis 1 at -0.5,
// and action_match() then reports it as not pressed.
bool InputEventJoypadMotion::matches(const InputEvent& other) const {
    auto* j = dynamic_cast<const InputEventJoypadMotion*>(&other);
    return j && j->axis == axis && device_matches(device, j->device);
}

// Returns whether the event concerns the entry, and tells separately through pressed_out whether
// it holds it. When it returns false the outputs are not written.
bool InputEventJoypadMotion::action_match(const InputEvent& other, double deadzone, bool& pressed_out,
                                          double& strength_out) const {
    // This also proves the type of other, on which the static_cast below relies.
    if (!matches(other)) return false;
    // Every value of the axis matches, so moving back (or the other way) releases.
    double dir = static_cast<const InputEventJoypadMotion&>(other).axis_value < 0 ? -1.0 : 1.0;
    // Turns the value so that the wanted direction is positive. An entry of -1 and a stick at -0.6
    // give 0.6; a stick at +0.6 gives -0.6 and does not press.
    double v = axis_value * dir;
    // The test for v > 0 matters when the deadzone is 0: a centred stick would otherwise pass 0 >=
    // 0 and press both directions.
    pressed_out = v > 0 && v >= deadzone;
    if (!pressed_out) {
        strength_out = 0;
    } else {
        // Rescales the travel beyond the deadzone to 0 to 1, so strength starts at 0 at its edge
        // instead of jumping. With a deadzone of 0.2 and v at 0.6 it is 0.4 / 0.8 = 0.5. A
        // deadzone of 1 or more would divide by zero or less, so it gives full strength.
        double s = deadzone >= 1.0 ? 1.0 : (v - deadzone) / (1.0 - deadzone);
        // Values beyond 1 are possible in events built by hand, so the result is limited here too.
        strength_out = std::clamp(s, 0.0, 1.0);
    }
    return true;
}

// ---- actions --------------------------------------------------------------------------------

void InputEventAction::_bind(ClassBinder<InputEventAction>& b) {
    b.property("action", &InputEventAction::action);
    b.property("pressed", &InputEventAction::pressed);
    b.property("strength", &InputEventAction::strength);
}

// Strength is not limited here; Input::action_press() clamps it once the event is parsed. For a
// release the strength is not used there.
Ref<InputEventAction> InputEventAction::make(const String& action, bool pressed, double strength) {
    auto e = std::make_shared<InputEventAction>();
    e->action = action;
    e->pressed = pressed;
    e->strength = strength;
    return e;
}

String InputEventAction::as_text() const { return "Action " + action + (pressed ? " pressed" : " released"); }

}  // namespace mx
