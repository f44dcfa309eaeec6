// Input events: the base class and its action queries through the action map.
#include "engine/core/InputEvent.h"

#include "engine/core/InputMap.h"

namespace mx {

// Exposes the event class by name and answers how an event relates to a named action. The queries
// keep no state here: each passes the event to the InputMap singleton, which resets the outputs
// before matching.
MX_REGISTER_CLASS(InputEvent)

void InputEvent::_bind(ClassBinder<InputEvent>& b) {
    b.property("device", &InputEvent::device);
    b.method("is_pressed", &InputEvent::is_pressed);
    b.method("is_echo", &InputEvent::is_echo);
    b.method("is_action", &InputEvent::is_action);
    b.method("is_action_pressed", &InputEvent::is_action_pressed, {false});
    b.method("is_action_released", &InputEvent::is_action_released);
    b.method("get_action_strength", &InputEvent::get_action_strength);
    b.method("as_text", &InputEvent::as_text);
}

bool InputEvent::is_action(const String& action) const {
    return InputMap::get_singleton().event_is_action(*this, action);
}

bool InputEvent::is_action_pressed(const String& action, bool allow_echo) const {
    bool pressed = false;
    if (!InputMap::get_singleton().event_get_action_status(*this, action, &pressed)) return false;
    // A held key's echo still counts as a press in the map, so it is filtered here.
    return pressed && (allow_echo || !is_echo());
}

bool InputEvent::is_action_released(const String& action) const {
    bool pressed = false;
    // Not the inverse of is_action_pressed(): an unmatched event or a pressing echo gives false in
    // both by default.
    return InputMap::get_singleton().event_get_action_status(*this, action, &pressed) && !pressed;
}

double InputEvent::get_action_strength(const String& action) const {
    double strength = 0;
    InputMap::get_singleton().event_get_action_status(*this, action, nullptr, &strength);
    return strength;
}

}  // namespace mx
