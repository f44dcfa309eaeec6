// The action map: named input actions ("ui_up", "ui_select", ...) and the events that
// trigger them. Events match through InputEvent::matches, which device events override.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/InputEvent.h"

namespace mx {

class InputMap {
public:
    static InputMap& get_singleton();

    void add_action(const String& action, double deadzone = 0.5);
    void erase_action(const String& action);
    bool has_action(const String& action) const;
    std::vector<String> get_actions() const;  // in the order they were added
    double action_get_deadzone(const String& action) const;
    void action_set_deadzone(const String& action, double deadzone);

    void action_add_event(const String& action, const InputEventRef& event);
    void action_erase_event(const String& action, const InputEventRef& event);
    void action_erase_events(const String& action);
    bool action_has_event(const String& action, const InputEvent& event) const;
    const std::vector<InputEventRef>& get_action_list(const String& action) const;

    // True when the event matches one of the action's events. An unknown action prints
    // one line (once per name) and gives false.
    bool event_is_action(const InputEvent& event, const String& action) const;
    // Whether the event matches the action and, when it does, whether it presses it and how
    // strongly (the strongest of the action's events it matches). An InputEventAction
    // matches its own action by name.
    bool event_get_action_status(const InputEvent& event, const String& action, bool* pressed = nullptr,
                                 double* strength = nullptr) const;

    void clear();

private:
    struct Action {
        double deadzone = 0.5;
        std::vector<InputEventRef> events;
    };
    const Action* find(const String& action, const char* caller) const;
    std::unordered_map<String, Action> actions_;
    std::vector<String> order_;
    mutable std::unordered_set<String> reported_;
};

}  // namespace mx
