// The text form of action-map events in project.cfg ("key:Up", "mouse:1", "joy_button:0",
// "joy_axis:1+"), read into events and written back. engine/README.md lists the forms.
#pragma once

#include "engine/core/InputEvent.h"

namespace mx {

// The event a text names, nullptr when the text is not a valid form.
InputEventRef event_from_text(const String& text);
// The text of a key, mouse-button, joypad-button or joypad-axis event; "" for others.
String event_to_text(const InputEvent& event);
// Makes ProjectSettings read [input] texts with event_from_text (done at start-up).
void install_event_text_parser();

}  // namespace mx
