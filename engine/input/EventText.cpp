// Event texts of the action map, and the hook that lets project.cfg's [input] use them.
#include "engine/input/EventText.h"

#include <cctype>
#include <cstdlib>

#include "engine/input/InputEvents.h"
#include "engine/io/ProjectSettings.h"

namespace mx {

namespace {

// A whole number of decimal digits only ("0", "12"); false for anything else.
bool parse_index(const String& s, int& out) {
    // Six digits at most keep the value at 999999 or below, so atoi cannot overflow an int. The
    // empty string fails here too, which is how "5@" is refused.
    if (s.empty() || s.size() > 6) return false;
    // isdigit needs a value in unsigned char range; a negative char would be undefined behaviour.
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::atoi(s.c_str());
    return true;
}

// Splits "5@1" into the part before '@' and the device after it (DEVICE_ANY without one).
bool split_device(const String& s, String& head, int& device) {
    // Without '@' the position is npos and substr(0, npos) yields the whole text. "5@1" gives head
    // "5" and device 1, while "5" gives head "5" and DEVICE_ANY.
    size_t at = s.find('@');
    device = DEVICE_ANY;
    head = s.substr(0, at);
    // head is already written when this returns false, so callers test the result before using it.
    return at == String::npos || parse_index(s.substr(at + 1), device);
}

// Strips one modifier per pass and looks up what remains as the key. "Shift+Alt+F1" sets shift,
// then alt, and leaves "F1".
InputEventRef key_from_text(const String& body) {
    auto e = std::make_shared<InputEventKey>();
    e->device = DEVICE_ANY;
    String rest = body;
    // Modifiers before the key name: "Control+S", "Shift+Alt+F1"; "+" alone is not a key here.
    for (;;) {
        size_t plus = rest.find('+');
        // A '+' at the very end separates nothing, so the loop stops and the remaining text goes
        // to the key lookup whole.
        if (plus == String::npos || plus + 1 >= rest.size()) break;
        String mod = rest.substr(0, plus);
        int code = find_keycode_from_string(mod);
        // Modifiers may come in any order and repeats do no harm, but another key in front, as in
        // "A+S", rejects the whole text.
        if (code == KEY_SHIFT) e->shift = true;
        else if (code == KEY_CONTROL) e->control = true;
        else if (code == KEY_ALT) e->alt = true;
        else if (code == KEY_META) e->meta = true;
        else return nullptr;
        rest = rest.substr(plus + 1);
    }
    e->scancode = find_keycode_from_string(rest);
    if (e->scancode == KEY_UNKNOWN) return nullptr;
    e->physical_scancode = e->scancode;
    e->pressed = true;
    return e;
}

// Inverse of split_device: DEVICE_ANY writes nothing, because a text without '@' reads back as
// DEVICE_ANY.
String device_suffix(int device) { return device == DEVICE_ANY ? String() : "@" + std::to_string(device); }

}  // namespace

// Splits at the first colon, and the kind must match exactly, case included. "mouse:5@1" becomes a
// press of button 5 on device 1.
InputEventRef event_from_text(const String& text) {
    size_t colon = text.find(':');
    if (colon == String::npos) return nullptr;
    String kind = text.substr(0, colon), body = text.substr(colon + 1);
    if (kind == "key") return key_from_text(body);
    if (kind == "mouse") {
        String head;
        int device = DEVICE_ANY, button = 0;
        // split_device must run first, since it fills head for parse_index. Mouse buttons count
        // from 1, so 0 is refused; joypad buttons below accept 0.
        if (!split_device(body, head, device) || !parse_index(head, button) || button < 1) return nullptr;
        auto e = InputEventMouseButton::make(button, true);
        e->device = device;
        return e;
    }
    if (kind == "joy_button") {
        String head;
        int device = DEVICE_ANY, button = 0;
        if (!split_device(body, head, device) || !parse_index(head, button)) return nullptr;
        return InputEventJoypadButton::make(device, button, true);
    }
    if (kind == "joy_axis") {
        String head;
        int device = DEVICE_ANY, axis = 0;
        // The shortest valid head is one digit and a sign. In "joy_axis:1+@0" the sign stands
        // before the '@', so head is "1+", the axis 1 and the device 0.
        if (!split_device(body, head, device) || head.size() < 2) return nullptr;
        char sign = head.back();
        if ((sign != '+' && sign != '-') || !parse_index(head.substr(0, head.size() - 1), axis)) return nullptr;
        return InputEventJoypadMotion::make(device, axis, sign == '+' ? 1.0 : -1.0);
    }
    return nullptr;
}

// Modifiers come out in a fixed order, so "key:Shift+Control+S" is written back as
// "key:Control+Shift+S". Whether the event is a press or a release is not recorded.
String event_to_text(const InputEvent& event) {
    if (auto* k = dynamic_cast<const InputEventKey*>(&event)) {
        String name = keycode_get_string(k->scancode);
        if (name.empty()) return String();
        String mods;
        if (k->control) mods += "Control+";
        if (k->alt) mods += "Alt+";
        if (k->shift) mods += "Shift+";
        if (k->meta) mods += "Meta+";
        return "key:" + mods + name;
    }
    if (auto* m = dynamic_cast<const InputEventMouseButton*>(&event))
        return "mouse:" + std::to_string(m->button_index) + device_suffix(m->device);
    if (auto* j = dynamic_cast<const InputEventJoypadButton*>(&event))
        return "joy_button:" + std::to_string(j->button_index) + device_suffix(j->device);
    // Just the direction of the axis is kept: axis 1 at -0.4 becomes "joy_axis:1-", and a value of
    // 0 counts as "+".
    if (auto* a = dynamic_cast<const InputEventJoypadMotion*>(&event))
        return "joy_axis:" + std::to_string(a->axis) + (a->axis_value < 0 ? "-" : "+") + device_suffix(a->device);
    return String();
}

void install_event_text_parser() {
    ProjectSettings::set_event_parser([](const String& text) { return event_from_text(text); });
}

namespace {
// project.cfg's [input] texts become events through this module.
const bool parser_installed = (install_event_text_parser(), true);
}  // namespace

}  // namespace mx
