// The device events: keys, mouse buttons and motion, screen touches and drags, joypad
// buttons and axes, and actions raised by code. Events stored in the action map use
// device -1 for "any device"; the map matches through matches() / action_match().
#pragma once

#include "engine/canvas/Transform2D.h"
#include "engine/core/InputEvent.h"
#include "engine/input/Keys.h"

namespace mx {

// Device number of map events that any device raises.
constexpr int DEVICE_ANY = -1;

class InputEventWithModifiers : public InputEvent {
    MX_CLASS(InputEventWithModifiers, InputEvent)
public:
    bool shift = false, alt = false, control = false, meta = false;
    bool get_command() const { return control; }  // the platform's command key is Control here

protected:
    // The modifiers of a map event must all be held; unset ones do not matter.
    bool modifiers_cover(const InputEventWithModifiers& map_event) const;
    String modifiers_text() const;  // "Shift+Control+" ...
    void copy_modifiers(const InputEventWithModifiers& o);
};

class InputEventKey : public InputEventWithModifiers {
    MX_CLASS(InputEventKey, InputEventWithModifiers)
public:
    bool pressed = false;
    bool echo = false;
    int scancode = KEY_UNKNOWN;           // the key (KEY_*)
    int physical_scancode = KEY_UNKNOWN;  // the key at that place of a US layout
    int64_t unicode = 0;                  // the character typed, 0 for none

    static Ref<InputEventKey> make(int scancode, bool pressed, bool echo = false);

    int get_keycode() const { return scancode; }
    int get_scancode_with_modifiers() const;
    bool is_pressed() const override { return pressed; }
    bool is_echo() const override { return echo; }
    String as_text() const override;
    bool matches(const InputEvent& other) const override;
};

// Pointer events: positions in the viewport (global_position) and in the receiver's space.
class InputEventMouse : public InputEventWithModifiers {
    MX_CLASS(InputEventMouse, InputEventWithModifiers)
public:
    int button_mask = 0;
    Vector2 position;
    Vector2 global_position;

    // A copy with `xform` applied to its positions and motion (CanvasItem::make_input_local).
    virtual InputEventRef xformed_by(const Transform2D& xform) const = 0;

protected:
    void copy_mouse(const InputEventMouse& o);
};

class InputEventMouseButton : public InputEventMouse {
    MX_CLASS(InputEventMouseButton, InputEventMouse)
public:
    int button_index = 0;  // BUTTON_*
    bool pressed = false;
    bool doubleclick = false;
    double factor = 1.0;  // wheel steps this event stands for

    static Ref<InputEventMouseButton> make(int button, bool pressed, Vector2 position = Vector2());

    bool is_pressed() const override { return pressed; }
    String as_text() const override;
    bool matches(const InputEvent& other) const override;
    InputEventRef xformed_by(const Transform2D& xform) const override;
};

class InputEventMouseMotion : public InputEventMouse {
    MX_CLASS(InputEventMouseMotion, InputEventMouse)
public:
    Vector2 relative;  // movement since the previous motion
    Vector2 speed;     // pixels per second

    static Ref<InputEventMouseMotion> make(Vector2 position, Vector2 relative = Vector2(), int button_mask = 0);

    String as_text() const override;
    InputEventRef xformed_by(const Transform2D& xform) const override;
};

class InputEventScreenTouch : public InputEvent {
    MX_CLASS(InputEventScreenTouch, InputEvent)
public:
    int index = 0;  // finger
    Vector2 position;
    bool pressed = false;

    static Ref<InputEventScreenTouch> make(int index, bool pressed, Vector2 position);

    bool is_pressed() const override { return pressed; }
    String as_text() const override;
    InputEventRef xformed_by(const Transform2D& xform) const;
};

class InputEventScreenDrag : public InputEvent {
    MX_CLASS(InputEventScreenDrag, InputEvent)
public:
    int index = 0;
    Vector2 position;
    Vector2 relative;
    Vector2 speed;

    static Ref<InputEventScreenDrag> make(int index, Vector2 position, Vector2 relative = Vector2());

    String as_text() const override;
    InputEventRef xformed_by(const Transform2D& xform) const;
};

class InputEventJoypadButton : public InputEvent {
    MX_CLASS(InputEventJoypadButton, InputEvent)
public:
    int button_index = 0;  // JOY_*
    bool pressed = false;
    double pressure = 0;

    static Ref<InputEventJoypadButton> make(int device, int button, bool pressed);

    bool is_pressed() const override { return pressed; }
    String as_text() const override;
    bool matches(const InputEvent& other) const override;
};

class InputEventJoypadMotion : public InputEvent {
    MX_CLASS(InputEventJoypadMotion, InputEvent)
public:
    int axis = 0;
    double axis_value = 0;  // -1 .. 1

    static Ref<InputEventJoypadMotion> make(int device, int axis, double value);

    // Pressed past the default deadzone of 0.5, either way.
    bool is_pressed() const override { return axis_value >= 0.5 || axis_value <= -0.5; }
    String as_text() const override;
    // Same axis; in a map event only the sign of axis_value counts (the direction).
    bool matches(const InputEvent& other) const override;
    bool action_match(const InputEvent& other, double deadzone, bool& pressed, double& strength) const override;
};

// An action raised by code (Input::parse_input_event of an action event presses or
// releases the action as a device would).
class InputEventAction : public InputEvent {
    MX_CLASS(InputEventAction, InputEvent)
public:
    String action;
    bool pressed = false;
    double strength = 1.0;

    static Ref<InputEventAction> make(const String& action, bool pressed, double strength = 1.0);

    bool is_pressed() const override { return pressed; }
    String as_text() const override;
};

// The device of a map event matches any device when it is DEVICE_ANY.
inline bool device_matches(int event_device, int map_device) {
    return map_device == DEVICE_ANY || map_device == event_device;
}

}  // namespace mx
