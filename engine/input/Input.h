// The polling side of input: which keys, buttons and actions are held, how strongly, which
// were pressed or released this frame, where the mouse is, the joypads and the mouse mode.
//
// Every event goes through parse_input_event(), which updates the polled state at once and
// queues the event on the running SceneTree (delivered at the start of the next frame). The
// window back end, the tests and code that fakes input all use it; an event pushed straight
// into SceneTree::push_input reaches the nodes but leaves the polled state alone.
//
// "Just" states belong to one frame: a change made between frame N-1 and frame N (or while
// frame N-1 runs) reads as just pressed / released during frame N, the frame in which its
// event is delivered, and no longer from frame N+1 on.
#pragma once

#include <map>
#include <set>
#include <unordered_map>

#include "engine/input/InputEvents.h"

union SDL_Event;

namespace mx {

class Input : public Object {
    MX_CLASS(Input, Object)
public:
    enum MouseMode { MOUSE_MODE_VISIBLE = 0, MOUSE_MODE_HIDDEN = 1, MOUSE_MODE_CAPTURED = 2, MOUSE_MODE_CONFINED = 3 };

    static Input* get_singleton();

    // ---- polling ------------------------------------------------------------------------
    bool is_key_pressed(int scancode) const;
    bool is_mouse_button_pressed(int button) const;
    int get_mouse_button_mask() const { return mouse_mask_; }
    // In viewport units (the stretch base size), as the last mouse or first-touch event put it.
    Vector2 get_mouse_position() const { return mouse_position_; }
    Vector2 get_last_mouse_speed() const { return mouse_speed_; }

    // Unknown actions print one line (once) and read as not pressed.
    bool is_action_pressed(const String& action) const;
    bool is_action_just_pressed(const String& action) const;
    bool is_action_just_released(const String& action) const;
    // 0 to 1: 1 for keys and buttons, the axis beyond the action's deadzone for sticks.
    double get_action_strength(const String& action) const;
    // The strongest matching raw value, deadzone not applied.
    double get_action_raw_strength(const String& action) const;
    // strength(positive) - strength(negative).
    double get_axis(const String& negative_action, const String& positive_action) const;
    // The four strengths as a vector, no longer than 1.
    Vector2 get_vector(const String& negative_x, const String& positive_x, const String& negative_y,
                       const String& positive_y) const;

    // Joypads are numbered from 0 in the order they connect.
    bool is_joy_button_pressed(int device, int button) const;
    double get_joy_axis(int device, int axis) const;
    bool is_joy_known(int device) const { return joypads_.count(device) != 0; }
    Array get_connected_joypads() const;
    String get_joy_name(int device) const;

    // Captured hides the pointer and keeps it in the window (relative motion only).
    void set_mouse_mode(int mode);
    int get_mouse_mode() const { return mouse_mode_; }
    void warp_mouse_position(Vector2 position);

    // ---- feeding ------------------------------------------------------------------------
    // Updates the state from the event and queues it on the running tree.
    void parse_input_event(const InputEventRef& event);
    // Presses or releases an action as code (no event is sent).
    void action_press(const String& action, double strength = 1.0);
    void action_release(const String& action);

    // Test and tool helpers: events as a keyboard, a mouse or a pad would send them.
    void press_key(int scancode);
    void release_key(int scancode);
    void press_mouse_button(int button, Vector2 position);
    void release_mouse_button(int button, Vector2 position);
    void move_mouse(Vector2 position);
    // A joypad of that number appears (emits "joy_connection_changed").
    void joy_connection_changed(int device, bool connected, const String& name = "");

    // Forgets every held key, button, axis and action (between tests, on focus loss).
    void release_all();

    // The window's events: translated by from_sdl() and parsed. Set up by this module.
    void parse_sdl_event(const SDL_Event& event);

    // Frame the "just" states are read against (the running tree's frame, else 0).
    static uint64_t current_frame();

private:
    struct ActionState {
        bool pressed = false;
        double strength = 0, raw_strength = 0;
        uint64_t pressed_frame = ~uint64_t(0), released_frame = ~uint64_t(0);
        bool forced = false;  // action_press
        double forced_strength = 0;
    };
    struct Joypad {
        String name;
        std::set<int> buttons;
        std::map<int, double> axes;
    };

    void update_devices(const InputEvent& e);
    void update_actions(const InputEvent& e);
    void recompute_action(const String& action, ActionState& st);
    // Whether the device state holds the map event now, and how strongly.
    bool map_event_active(const InputEvent& map_event, double deadzone, double& strength, double& raw) const;
    const ActionState* state_of(const String& action, const char* caller) const;
    void set_action_state(ActionState& st, bool pressed, double strength, double raw);

    std::set<int> keys_;
    int mouse_mask_ = 0;
    Vector2 mouse_position_, mouse_speed_;
    std::map<int, Vector2> touches_;
    std::map<int, Joypad> joypads_;
    int mouse_mode_ = MOUSE_MODE_VISIBLE;
    std::unordered_map<String, ActionState> actions_;
    mutable std::set<String> reported_;
};

// A device event for one SDL event (keys, mouse, wheel, touch, game controllers);
// nullptr for events that carry no input. Game controllers are opened as they appear.
InputEventRef from_sdl(const SDL_Event& event);

}  // namespace mx
