// Navigation by joypad buttons and action events for the list controls: a press of one of
// the UI actions acts as the key the control already handles.
#pragma once

#include "engine/core/InputMap.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"

namespace mx {

// "ui_up"/"ui_down"/"ui_left"/"ui_right" as the arrows, "ui_accept" as Enter and
// "ui_cancel" as Escape, for a pressed joypad button or action event (not echoes); nullptr
// for anything else. Keys and pointer events are left to the control.
inline Ref<InputEventKey> ui_action_as_key(const InputEventRef& e) {
    if (!e || !e->is_pressed() || e->is_echo()) return nullptr;
    if (!dynamic_cast<const InputEventJoypadButton*>(e.get()) && !dynamic_cast<const InputEventAction*>(e.get()))
        return nullptr;
    static const struct {
        const char* action;
        int key;
    } map[] = {{"ui_up", KEY_UP},       {"ui_down", KEY_DOWN},     {"ui_left", KEY_LEFT},
               {"ui_right", KEY_RIGHT}, {"ui_accept", KEY_ENTER}, {"ui_cancel", KEY_ESCAPE}};
    const InputMap& im = InputMap::get_singleton();
    for (const auto& m : map) {
        bool pressed = false;
        if (im.has_action(m.action) && im.event_get_action_status(*e, m.action, &pressed) && pressed)
            return InputEventKey::make(m.key, true);
    }
    return nullptr;
}

}  // namespace mx
