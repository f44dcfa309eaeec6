// The project's input actions as the on-screen joypad raises them: an action event goes
// through Input as a device's would, so polling and the nodes' input steps both see it.
#pragma once

#include "engine/input/Input.h"

namespace ui_kit {

inline void raise_action(const char* action, bool pressed) {
    mx::Input::get_singleton()->parse_input_event(mx::InputEventAction::make(action, pressed));
}

// Raises or releases `action` when `want` differs from what was raised before.
inline void follow_action(const char* action, bool want, bool& raised) {
    if (want == raised) return;
    raised = want;
    raise_action(action, want);
}

}  // namespace ui_kit
