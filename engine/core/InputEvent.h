// Input events delivered through the tree. The UI/input module adds the device kinds.
#pragma once

#include "engine/core/Object.h"

namespace mx {

class InputEvent : public Object {
    MX_CLASS(InputEvent, Object)
public:
    int device = 0;
    virtual bool is_pressed() const { return false; }
    virtual bool is_echo() const { return false; }
    // True when the event matches the input action (action map of the input module).
    bool is_action(const String& action) const;
    bool is_action_pressed(const String& action, bool allow_echo = false) const;
    bool is_action_released(const String& action) const;
    virtual String as_text() const { return get_class(); }
    // True when this event counts as `other` (an event stored in the action map): device
    // events compare their key, button or axis. The base event matches nothing.
    virtual bool matches(const InputEvent& other) const { return false; }
    // How this event counts for the map event `other` under an action's deadzone: false
    // when it does not match, else whether it presses the action and how strongly (0..1).
    // Axis events override it; the default is matches() with is_pressed() at full strength.
    virtual bool action_match(const InputEvent& other, double deadzone, bool& pressed, double& strength) const {
        if (!matches(other)) return false;
        pressed = is_pressed();
        strength = pressed ? 1.0 : 0.0;
        return true;
    }
    // The action's strength this event gives (0 when it does not match).
    double get_action_strength(const String& action) const;
};

}  // namespace mx
