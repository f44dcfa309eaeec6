// What the list controls share for input: navigation by joypad buttons and action events
// (a press of one of the UI actions acts as the key the control already handles) and
// scrolling by the wheel.
#pragma once

#include "engine/core/InputMap.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "engine/render/Font.h"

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

// A vertical wheel press scrolls the list (any control with get/set_v_scroll_value) by three
// lines of its font, times the event's factor; false for any other event. The event is
// taken only when the view moved: at an end the wheel goes on to the controls behind (a
// scrolling parent).
template <class List>
bool wheel_scroll_list(List& list, const InputEventMouseButton& mb) {
    if (mb.button_index != BUTTON_WHEEL_UP && mb.button_index != BUTTON_WHEEL_DOWN) return false;
    Ref<Font> font = list.get_font("font");
    real_t step = (font ? font->get_height() : 16) * 3 * (mb.factor > 0 ? mb.factor : 1);
    real_t before = list.get_v_scroll_value();
    list.set_v_scroll_value(before + (mb.button_index == BUTTON_WHEEL_UP ? -step : step));
    if (list.get_v_scroll_value() != before) list.accept_event();
    return true;
}

}  // namespace mx
