// The action map behind InputEvent::is_action and the project's [input] section.
#include "engine/core/InputMap.h"

#include <algorithm>

namespace mx {

// Stores actions by name and works out how an event counts for one. The map holds each deadzone
// and event list, while a separate vector keeps insertion order, so adding, erasing and clearing
// must update both. Queries go through event_get_action_status(), which leaves the comparison to
// the event's own action_match(). The shared lookup reports an unknown name once, whichever method
// asked first.
InputMap& InputMap::get_singleton() {
    static InputMap map;
    return map;
}

const InputMap::Action* InputMap::find(const String& action, const char* caller) const {
    auto it = actions_.find(action);
    if (it != actions_.end()) return &it->second;
    if (reported_.insert(action).second)
        print_error(String("InputMap.") + caller + "(): unknown action '" + action + "'");
    return nullptr;
}

void InputMap::add_action(const String& action, double deadzone) {
    if (actions_.count(action)) {
        print_error("InputMap.add_action(): action '" + action + "' already exists");
        return;
    }
    actions_[action].deadzone = deadzone;
    order_.push_back(action);
}

void InputMap::erase_action(const String& action) {
    if (!actions_.erase(action)) {
        // Called just for its report; the result is null here.
        find(action, "erase_action");
        return;
    }
    // Relies on order_ holding every key of actions_: erasing at end() would be undefined.
    order_.erase(std::find(order_.begin(), order_.end(), action));
}

bool InputMap::has_action(const String& action) const { return actions_.count(action) != 0; }

std::vector<String> InputMap::get_actions() const { return order_; }

double InputMap::action_get_deadzone(const String& action) const {
    const Action* a = find(action, "action_get_deadzone");
    return a ? a->deadzone : 0.0;
}

void InputMap::action_add_event(const String& action, const InputEventRef& event) {
    if (!event) return;
    auto it = actions_.find(action);
    if (it == actions_.end()) {
        find(action, "action_add_event");
        return;
    }
    // Skips the same object and any event that matches a stored one, so no trigger is listed
    // twice.
    if (action_has_event(action, *event)) return;
    it->second.events.push_back(event);
}

void InputMap::action_erase_event(const String& action, const InputEventRef& event) {
    auto it = actions_.find(action);
    if (it == actions_.end() || !event) return;
    auto& ev = it->second.events;
    // The identity test is needed because a base event matches nothing, not even itself.
    ev.erase(std::remove_if(ev.begin(), ev.end(),
                            [&](const InputEventRef& e) { return e == event || event->matches(*e); }),
             ev.end());
}

void InputMap::action_erase_events(const String& action) {
    auto it = actions_.find(action);
    if (it != actions_.end()) it->second.events.clear();
}

bool InputMap::action_has_event(const String& action, const InputEvent& event) const {
    auto it = actions_.find(action);
    if (it == actions_.end()) return false;
    for (const auto& e : it->second.events)
        if (e.get() == &event || event.matches(*e)) return true;
    return false;
}

const std::vector<InputEventRef>& InputMap::get_action_list(const String& action) const {
    // Static, so the returned reference outlives the call for an unknown action.
    static const std::vector<InputEventRef> none;
    auto it = actions_.find(action);
    return it == actions_.end() ? none : it->second.events;
}

bool InputMap::event_is_action(const InputEvent& event, const String& action) const {
    return event_get_action_status(event, action);
}

void InputMap::action_set_deadzone(const String& action, double deadzone) {
    auto it = actions_.find(action);
    if (it == actions_.end()) {
        find(action, "action_set_deadzone");
        return;
    }
    it->second.deadzone = deadzone;
}

bool InputMap::event_get_action_status(const InputEvent& event, const String& action, bool* pressed,
                                       double* strength) const {
    // Must precede every return and the loop, which accumulates into these values.
    if (pressed) *pressed = false;
    if (strength) *strength = 0;
    // Named by class so the core needs no device event types.
    if (event.is_class("InputEventAction")) {
        // Compared by name alone: the action need not be in the map, and no deadzone applies.
        if (event.get("action").to_string() != action) return false;
        if (pressed) *pressed = event.is_pressed();
        if (strength) *strength = event.is_pressed() ? event.get("strength").to_real() : 0.0;
        return true;
    }
    const Action* a = find(action, "event_is_action");
    if (!a) return false;
    bool matched = false;
    for (const auto& e : a->events) {
        bool p = false;
        double s = 0;
        if (!event.action_match(*e, a->deadzone, p, s)) continue;
        matched = true;
        if (pressed) *pressed = *pressed || p;
        // No early exit, since a later event may be stronger: matches of 0.3 and 0.8 give 0.8, and
        // one press suffices for pressed.
        if (strength && s > *strength) *strength = s;
    }
    return matched;
}

void InputMap::clear() {
    actions_.clear();
    order_.clear();
    // Lets unknown names be reported again.
    reported_.clear();
}

}  // namespace mx
