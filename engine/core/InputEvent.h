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
};

}  // namespace mx
