// The polled input state: held devices, action states per frame, joypads, mouse mode.
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/canvas/CanvasItem.h"
#include "engine/canvas/Viewport.h"
#include "engine/core/InputMap.h"
#include "engine/scene/SceneTree.h"

namespace mx {

// Keeps a picture of what is held on the keyboard, mouse, touch screen and joypads, and derives
// the action states from it. An incoming device event first changes the device containers, then
// each action it matches is recomputed from those containers and the action map, and last the
// event is queued on the scene tree. Actions are thus not toggled by single events: one stays
// pressed while some bound input or a press made by code still holds it. Presses and releases are
// stamped with the coming frame number, which the "just" queries compare with the current one.
MX_REGISTER_CLASS(Input)

void Input::_bind(ClassBinder<Input>& b) {
    b.method("is_key_pressed", &Input::is_key_pressed);
    b.method("is_mouse_button_pressed", &Input::is_mouse_button_pressed);
    b.method("get_mouse_button_mask", &Input::get_mouse_button_mask);
    b.method("get_mouse_position", &Input::get_mouse_position);
    b.method("get_last_mouse_speed", &Input::get_last_mouse_speed);
    b.method("is_action_pressed", &Input::is_action_pressed);
    b.method("is_action_just_pressed", &Input::is_action_just_pressed);
    b.method("is_action_just_released", &Input::is_action_just_released);
    b.method("get_action_strength", &Input::get_action_strength);
    b.method("get_action_raw_strength", &Input::get_action_raw_strength);
    b.method("get_axis", &Input::get_axis);
    b.method("get_vector", &Input::get_vector);
    b.method("is_joy_button_pressed", &Input::is_joy_button_pressed);
    b.method("get_joy_axis", &Input::get_joy_axis);
    b.method("is_joy_known", &Input::is_joy_known);
    b.method("get_connected_joypads", &Input::get_connected_joypads);
    b.method("get_joy_name", &Input::get_joy_name);
    b.method("set_mouse_mode", &Input::set_mouse_mode);
    b.method("get_mouse_mode", &Input::get_mouse_mode);
    b.method("warp_mouse_position", &Input::warp_mouse_position);
    b.method("parse_input_event", &Input::parse_input_event);
    // The 1.0 repeats the default that the header gives strength, so the two have to change
    // together.
    b.method("action_press", &Input::action_press, {1.0});
    b.method("action_release", &Input::action_release);
    // The name must stay the same as the one joy_connection_changed() emits.
    b.signal("joy_connection_changed", {"device", "connected"});
}

namespace {

// Canvas items ask for pointer events in their own space through this.
InputEventRef xform_event(const InputEventRef& event, const Transform2D& xform) {
    // One branch serves mouse buttons and motion, since both derive from InputEventMouse. Events
    // without a position fall through and are returned as the same shared object, not a copy.
    if (auto* m = dynamic_cast<const InputEventMouse*>(event.get())) return m->xformed_by(xform);
    if (auto* t = dynamic_cast<const InputEventScreenTouch*>(event.get())) return t->xformed_by(xform);
    if (auto* d = dynamic_cast<const InputEventScreenDrag*>(event.get())) return d->xformed_by(xform);
    return event;
}

// The constant exists for its initialiser, which hands xform_event to CanvasItem during start-up;
// its value is not used here.
const bool xform_installed = [] {
    CanvasItem::set_input_xform(&xform_event);
    return true;
}();

}  // namespace

// Created on the first call. Nothing here deletes it, so destructors of other static objects can
// still reach it at exit.
Input* Input::get_singleton() {
    // Lives for the whole program, like the viewport.
    static Input* input = new Input();
    return input;
}

uint64_t Input::current_frame() {
    SceneTree* tree = SceneTree::get_singleton();
    return tree ? tree->get_frame() : 0;
}

// ---- polling --------------------------------------------------------------------------------

bool Input::is_key_pressed(int scancode) const { return keys_.count(scancode) != 0; }

bool Input::is_mouse_button_pressed(int button) const {
    // A button without a mask bit gives 0 and reads as not pressed.
    int bit = mouse_button_mask(button);
    return bit && (mouse_mask_ & bit);
}

// Returns null both for a known action without a state yet and for an unknown one, so callers must
// check. The caller name is used just for the message. Since insert() tells whether the name is
// new, a misspelt action polled every frame prints one line, even when different queries ask for
// it.
const Input::ActionState* Input::state_of(const String& action, const char* caller) const {
    auto it = actions_.find(action);
    if (it != actions_.end()) return &it->second;
    // A known action that never changed reads as released; an unknown one is reported once.
    if (!InputMap::get_singleton().has_action(action) && reported_.insert(action).second)
        print_error(String("Input.") + caller + "(): unknown action '" + action + "'");
    return nullptr;
}

bool Input::is_action_pressed(const String& action) const {
    const ActionState* st = state_of(action, "is_action_pressed");
    return st && st->pressed;
}

// Compares stamps without looking at the pressed flag, so an action pressed and released before
// the same frame reads as both just pressed and just released in it. The initial stamp, the
// largest uint64_t, stands for "not yet".
bool Input::is_action_just_pressed(const String& action) const {
    const ActionState* st = state_of(action, "is_action_just_pressed");
    return st && st->pressed_frame == current_frame();
}

bool Input::is_action_just_released(const String& action) const {
    const ActionState* st = state_of(action, "is_action_just_released");
    return st && st->released_frame == current_frame();
}

double Input::get_action_strength(const String& action) const {
    const ActionState* st = state_of(action, "get_action_strength");
    return st && st->pressed ? st->strength : 0.0;
}

// Does not depend on pressed: a stick at 0.3 with a deadzone of 0.5 reads 0.3 here and 0 from
// get_action_strength().
double Input::get_action_raw_strength(const String& action) const {
    const ActionState* st = state_of(action, "get_action_raw_strength");
    return st ? st->raw_strength : 0.0;
}

// Opposite actions held equally cancel out: 1 - 1 gives 0.
double Input::get_axis(const String& negative_action, const String& positive_action) const {
    return get_action_strength(positive_action) - get_action_strength(negative_action);
}

Vector2 Input::get_vector(const String& negative_x, const String& positive_x, const String& negative_y,
                          const String& positive_y) const {
    Vector2 v(get_axis(negative_x, positive_x), get_axis(negative_y, positive_y));
    // Two full axes give (1, 1) with length 1.41, which is cut to about (0.71, 0.71). Shorter
    // vectors stay as they are, so a half-tilted stick keeps its half strength.
    return v.length() > 1.0 ? v.normalized() : v;
}

bool Input::is_joy_button_pressed(int device, int button) const {
    auto it = joypads_.find(device);
    return it != joypads_.end() && it->second.buttons.count(button);
}

// A pad that has not yet reported this axis reads 0, as does an unknown device.
double Input::get_joy_axis(int device, int axis) const {
    auto it = joypads_.find(device);
    if (it == joypads_.end()) return 0;
    auto a = it->second.axes.find(axis);
    return a == it->second.axes.end() ? 0.0 : a->second;
}

Array Input::get_connected_joypads() const {
    Array out;
    // The map is ordered by key, so device numbers come out ascending.
    for (const auto& [device, pad] : joypads_) out.push_back(device);
    return out;
}

String Input::get_joy_name(int device) const {
    auto it = joypads_.find(device);
    return it == joypads_.end() ? String() : it->second.name;
}

void Input::set_mouse_mode(int mode) {
    if (mode < MOUSE_MODE_VISIBLE || mode > MOUSE_MODE_CONFINED) {
        print_error("Input.set_mouse_mode(): unknown mode " + std::to_string(mode));
        return;
    }
    // Stored before the SDL check, so get_mouse_mode() gives the requested mode even when there is
    // no video.
    mouse_mode_ = mode;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;  // headless: the mode is only remembered
    SDL_SetRelativeMouseMode(mode == MOUSE_MODE_CAPTURED ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(mode == MOUSE_MODE_VISIBLE || mode == MOUSE_MODE_CONFINED ? SDL_ENABLE : SDL_DISABLE);
    // The grab belongs to a window, unlike the two calls above. With no window in keyboard focus
    // SDL returns null and the grab is left as it was.
    if (SDL_Window* w = SDL_GetKeyboardFocus()) SDL_SetWindowGrab(w, mode == MOUSE_MODE_CONFINED ? SDL_TRUE : SDL_FALSE);
}

void Input::warp_mouse_position(Vector2 position) {
    // Set at once, so polling and the next move_mouse() start from the new place without waiting
    // for a motion event.
    mouse_position_ = position;
    Viewport::get_singleton()->warp_mouse(position);
}

// ---- feeding --------------------------------------------------------------------------------

void Input::parse_input_event(const InputEventRef& event) {
    // A null event is ignored, so a failed translation or text lookup may be passed straight in.
    if (!event) return;
    // Action events carry no device state. They set or clear the forced flag through the same
    // calls that code uses.
    if (auto* a = dynamic_cast<const InputEventAction*>(event.get())) {
        if (a->pressed) action_press(a->action, a->strength);
        else action_release(a->action);
    } else if (!event->is_echo()) {
        // The order matters: update_actions() judges actions by the device containers, so these
        // must already include this event. Echoes change neither, but are still queued below, so
        // nodes do see key repeats.
        update_devices(*event);
        update_actions(*event);
    }
    if (SceneTree* tree = SceneTree::get_singleton()) tree->push_input(event);
}

void Input::update_devices(const InputEvent& e) {
    if (auto* k = dynamic_cast<const InputEventKey*>(&e)) {
        if (k->scancode == KEY_UNKNOWN) return;  // text-only events hold no key
        if (k->pressed) keys_.insert(k->scancode);
        else keys_.erase(k->scancode);
        return;
    }
    if (auto* m = dynamic_cast<const InputEventMouse*>(&e)) {
        // Taken from global_position because position may have been moved into the space of one
        // canvas item.
        mouse_position_ = m->global_position;
        Viewport::get_singleton()->set_mouse_position(m->global_position);
        if (auto* b = dynamic_cast<const InputEventMouseButton*>(m)) {
            int bit = mouse_button_mask(b->button_index);
            if (b->pressed) mouse_mask_ |= bit;
            else mouse_mask_ &= ~bit;
        } else if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(m)) {
            mouse_speed_ = mm->speed;
        }
        return;
    }
    if (auto* t = dynamic_cast<const InputEventScreenTouch*>(&e)) {
        if (t->pressed) touches_[t->index] = t->position;
        else touches_.erase(t->index);
        return;
    }
    if (auto* d = dynamic_cast<const InputEventScreenDrag*>(&e)) {
        touches_[d->index] = d->position;
        return;
    }
    if (auto* j = dynamic_cast<const InputEventJoypadButton*>(&e)) {
        // Creates the entry when the device is new, so button or axis events may come before
        // joy_connection_changed() supplies the name.
        Joypad& pad = joypads_[j->device];
        if (j->pressed) pad.buttons.insert(j->button_index);
        else pad.buttons.erase(j->button_index);
        return;
    }
    if (auto* j = dynamic_cast<const InputEventJoypadMotion*>(&e)) {
        // Clamped on storing, so polling and the strength calculations never see a value beyond -1
        // to 1.
        joypads_[j->device].axes[j->axis] = std::clamp(j->axis_value, -1.0, 1.0);
    }
}

// Asks whether a map entry is held right now, from the containers alone. Both outputs are reset
// first, so a false result leaves strength at 0; raw can still be above 0 for a stick inside its
// deadzone.
bool Input::map_event_active(const InputEvent& ev, double deadzone, double& strength, double& raw) const {
    strength = raw = 0;
    if (auto* k = dynamic_cast<const InputEventKey*>(&ev)) {
        if (!keys_.count(k->scancode)) return false;
        // Needed modifiers must be held as keys of their own; extra ones do not matter. An entry
        // for Control+S needs both S and Control in keys_, and holding Shift as well does not stop
        // it.
        if ((k->shift && !keys_.count(KEY_SHIFT)) || (k->control && !keys_.count(KEY_CONTROL)) ||
            (k->alt && !keys_.count(KEY_ALT)) || (k->meta && !keys_.count(KEY_META)))
            return false;
        strength = raw = 1;
        return true;
    }
    if (auto* m = dynamic_cast<const InputEventMouseButton*>(&ev)) {
        if (!is_mouse_button_pressed(m->button_index)) return false;
        strength = raw = 1;
        return true;
    }
    // Runs fn on each pad the map entry accepts, so an entry for DEVICE_ANY looks at all of them.
    auto each_pad = [&](int device, auto&& fn) {
        for (const auto& [d, pad] : joypads_)
            if (device_matches(d, device)) fn(pad);
    };
    if (auto* j = dynamic_cast<const InputEventJoypadButton*>(&ev)) {
        bool held = false;
        each_pad(j->device, [&](const Joypad& pad) { held = held || pad.buttons.count(j->button_index); });
        if (held) strength = raw = 1;
        return held;
    }
    if (auto* j = dynamic_cast<const InputEventJoypadMotion*>(&ev)) {
        // Of the map entry's axis value just the sign counts; it picks the half of the axis that
        // is wanted.
        double dir = j->axis_value < 0 ? -1.0 : 1.0;
        bool held = false;
        each_pad(j->device, [&](const Joypad& pad) {
            auto a = pad.axes.find(j->axis);
            if (a == pad.axes.end()) return;
            // Builds a stick event from the stored value and lets action_match() apply the
            // deadzone, so polling and event matching share one formula. The pad was already
            // chosen by each_pad, hence the placeholder device 0 against DEVICE_ANY.
            auto probe = InputEventJoypadMotion::make(0, j->axis, a->second);
            auto map_any = InputEventJoypadMotion::make(DEVICE_ANY, j->axis, dir);
            bool p = false;
            double s = 0;
            probe->action_match(*map_any, deadzone, p, s);
            // Raw is taken before the deadzone test. With a deadzone of 0.5 and an axis at 0.75,
            // raw becomes 0.75 and strength (0.75 - 0.5) / 0.5 = 0.5. A push the other way counts
            // as 0.
            raw = std::max(raw, std::max(0.0, a->second * dir));
            if (p) {
                held = true;
                strength = std::max(strength, s);
            }
        });
        return held;
    }
    return false;
}

// Starts from the press made by code, if there is one, and merges in every bound input, keeping
// the largest strength. With two keys bound to an action, letting go of one leaves it pressed by
// the other.
void Input::recompute_action(const String& action, ActionState& st) {
    const InputMap& map = InputMap::get_singleton();
    double deadzone = map.action_get_deadzone(action);
    bool pressed = st.forced;
    double strength = st.forced ? st.forced_strength : 0.0, raw = strength;
    for (const InputEventRef& ev : map.get_action_list(action)) {
        double s = 0, r = 0;
        if (map_event_active(*ev, deadzone, s, r)) pressed = true;
        strength = std::max(strength, s);
        raw = std::max(raw, r);
    }
    set_action_state(st, pressed, strength, raw);
}

void Input::set_action_state(ActionState& st, bool pressed, double strength, double raw) {
    // Events are queued now and reach the nodes in the next frame. A change made while frame 7 is
    // current is stamped 8, so the "just" queries answer true during frame 8.
    uint64_t frame = current_frame() + 1;  // the frame that delivers the change
    // Stamps move just on a real change. A stick that travels further while the action is pressed
    // updates the strength but is not a new press.
    if (pressed && !st.pressed) st.pressed_frame = frame;
    if (!pressed && st.pressed) st.released_frame = frame;
    st.pressed = pressed;
    st.strength = pressed ? strength : 0.0;
    st.raw_strength = raw;
}

void Input::update_actions(const InputEvent& e) {
    const InputMap& map = InputMap::get_singleton();
    for (const String& action : map.get_actions()) {
        // The status is used just as a filter for actions this event concerns. The state itself
        // comes from recompute_action(), which looks at the other bound inputs too.
        if (!map.event_get_action_status(e, action)) continue;
        recompute_action(action, actions_[action]);
    }
}

void Input::action_press(const String& action, double strength) {
    if (!InputMap::get_singleton().has_action(action)) {
        // Called for its error report; the result is not needed.
        state_of(action, "action_press");
        return;
    }
    ActionState& st = actions_[action];
    // The forced flag outlasts this call and holds the action until action_release() or
    // release_all() clears it, whatever the devices do.
    st.forced = true;
    st.forced_strength = std::clamp(strength, 0.0, 1.0);
    recompute_action(action, st);
}

void Input::action_release(const String& action) {
    auto it = actions_.find(action);
    // An action without a state has never been pressed, so there is nothing to release; state_of()
    // reports the name if it is unknown.
    if (it == actions_.end()) {
        state_of(action, "action_release");
        return;
    }
    // Drops just the press made by code. If a bound key is still down, the recompute leaves the
    // action pressed.
    it->second.forced = false;
    recompute_action(action, it->second);
}

void Input::press_key(int scancode) { parse_input_event(InputEventKey::make(scancode, true)); }
void Input::release_key(int scancode) { parse_input_event(InputEventKey::make(scancode, false)); }

void Input::press_mouse_button(int button, Vector2 position) {
    auto e = InputEventMouseButton::make(button, true, position);
    // The event's mask shows the buttons as they are after the press. mouse_mask_ itself changes
    // later, in update_devices(), so the new bit is added by hand.
    e->button_mask = mouse_mask_ | mouse_button_mask(button);
    parse_input_event(e);
}

void Input::release_mouse_button(int button, Vector2 position) {
    auto e = InputEventMouseButton::make(button, false, position);
    e->button_mask = mouse_mask_ & ~mouse_button_mask(button);
    parse_input_event(e);
}

void Input::move_mouse(Vector2 position) {
    // The relative motion is worked out before parse_input_event() overwrites mouse_position_.
    // From (10, 10) to (15, 10) it is (5, 0).
    parse_input_event(InputEventMouseMotion::make(position, position - mouse_position_, mouse_mask_));
}

void Input::joy_connection_changed(int device, bool connected, const String& name) {
    if (connected) {
        // A repeated connect renames the pad and keeps its held buttons and axes.
        joypads_[device].name = name;
    } else {
        auto it = joypads_.find(device);
        // Disconnecting an unknown pad changes nothing and emits no signal.
        if (it == joypads_.end()) return;
        // The pad must be gone before the recompute, or its buttons would still count as held.
        // Actions also held by a key or another pad stay pressed.
        joypads_.erase(it);
        // Whatever the pad held is let go.
        for (auto& [action, st] : actions_)
            if (InputMap::get_singleton().has_action(action)) recompute_action(action, st);
    }
    emit_signal("joy_connection_changed", device, connected);
}

// Pads stay connected and keep their names; mouse position and mode are untouched. No release
// events are queued, so nodes learn of this just by polling.
void Input::release_all() {
    keys_.clear();
    mouse_mask_ = 0;
    touches_.clear();
    for (auto& [device, pad] : joypads_) {
        pad.buttons.clear();
        pad.axes.clear();
    }
    for (auto& [action, st] : actions_) {
        st.forced = false;
        // Going through set_action_state() stamps the release, so actions that were pressed read
        // as just released in the coming frame.
        set_action_state(st, false, 0, 0);
    }
}

}  // namespace mx
