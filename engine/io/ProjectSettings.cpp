// project.cfg: typed access to the project's configuration.
#include "engine/io/ProjectSettings.h"

#include <cstdio>

#include "engine/core/InputMap.h"

namespace mx {

namespace {

// Keeps one parsed ConfigFile behind a singleton and answers typed questions from it. A setting
// name is cut at its first slash, so "display/window/width" is key "window/width" in section
// "display"; a name without a slash belongs to the unnamed section. The typed getters read the
// configuration afresh on each call, so a changed setting shows at once. Input actions go further:
// register_input_actions() passes their texts to the installed parser and puts the resulting
// events into the InputMap, which is why the parser must be set first.
bool split(const String& name, String& section, String& key) {
    size_t slash = name.find('/');
    if (slash == String::npos) return false;
    section = name.substr(0, slash);
    key = name.substr(slash + 1);
    return true;
}

// Held outside the singleton, so load() and reset() leave the parser in place. It is an empty
// function until one is set.
ProjectSettings::EventParser& parser() {
    static ProjectSettings::EventParser p;
    return p;
}

}  // namespace

ProjectSettings& ProjectSettings::get_singleton() {
    static ProjectSettings s;
    return s;
}

Error ProjectSettings::load(const String& path) {
    // Read into a local object that replaces config_ only on success, so a missing or malformed
    // file leaves the earlier settings as they were.
    ConfigFile cfg;
    Error err = cfg.load(path);
    if (err == ERR_PARSE_ERROR)
        print_error(path + ":" + std::to_string(cfg.get_error_line()) + ": " + cfg.get_error_message());
    else if (err != OK)
        print_error("Cannot read the project settings " + path + ".");
    if (err == OK) config_ = std::move(cfg);
    return err;
}

Error ProjectSettings::parse(const String& text) { return config_.parse(text); }

// Clears the configuration only; actions already registered stay in the InputMap.
void ProjectSettings::reset() { config_.clear(); }

Variant ProjectSettings::get_setting(const String& name, const Variant& fallback) const {
    String section, key;
    if (!split(name, section, key)) return config_.get_value("", name, fallback);
    return config_.get_value(section, key, fallback);
}

void ProjectSettings::set_setting(const String& name, const Variant& value) {
    String section, key;
    if (!split(name, section, key)) config_.set_value("", name, value);
    else config_.set_value(section, key, value);
}

bool ProjectSettings::has_setting(const String& name) const {
    String section, key;
    if (!split(name, section, key)) return config_.has_section_key("", name);
    return config_.has_section_key(section, key);
}

// A missing, non-string or empty name gives the default, so the result is never empty.
String ProjectSettings::get_config_name() const {
    Variant v = get_setting("application/config/name");
    return v.is_string() && !v.as_string_ref().empty() ? v.as_string_ref() : String("Motorix");
}

String ProjectSettings::get_main_scene() const {
    Variant v = get_setting("application/run/main_scene");
    return v.is_string() ? v.as_string_ref() : String();
}

Vector2 ProjectSettings::get_window_size() const {
    Variant w = get_setting("display/window/width"), h = get_setting("display/window/height");
    // Each dimension falls back by itself: a width of 800 with a height of 0 gives 800 x 600.
    double width = w.is_num() && w.to_real() > 0 ? w.to_real() : 1024;
    double height = h.is_num() && h.to_real() > 0 ? h.to_real() : 600;
    return Vector2(width, height);
}

std::vector<std::pair<String, String>> ProjectSettings::get_autoloads() const {
    std::vector<std::pair<String, String>> out;
    for (const String& key : config_.get_section_keys("autoload")) {
        Variant v = config_.get_value("autoload", key);
        // An entry whose value is not a string is kept, with an empty class name, so the caller
        // still sees it.
        out.emplace_back(key, v.is_string() ? v.as_string_ref() : String());
    }
    return out;
}

std::vector<ProjectSettings::InputAction> ProjectSettings::get_input_actions() const {
    std::vector<InputAction> out;
    for (const String& key : config_.get_section_keys("input")) {
        InputAction a;
        a.name = key;
        Variant v = config_.get_value("input", key);
        // A single string counts as a list of one. Elements that are not strings are dropped, and
        // an action left with no events is still returned.
        if (v.is_string()) a.events.push_back(v.as_string_ref());
        else if (v.is_array())
            for (const Variant& e : v.as_array_ref())
                if (e.is_string()) a.events.push_back(e.as_string_ref());
        out.push_back(std::move(a));
    }
    return out;
}

void ProjectSettings::set_event_parser(EventParser p) { parser() = std::move(p); }

const ProjectSettings::EventParser& ProjectSettings::get_event_parser() { return parser(); }

void ProjectSettings::register_input_actions() const {
    InputMap& map = InputMap::get_singleton();
    const EventParser& make = parser();
    for (const InputAction& a : get_input_actions()) {
        // An action that is already there is kept and added to, not replaced. With the duplicate
        // test below, registering twice does not double the events.
        if (!map.has_action(a.name)) map.add_action(a.name);
        if (!make) continue;  // no input module: the actions exist without events
        for (const String& text : a.events) {
            InputEventRef ev = make(text);
            // A text the parser does not know costs only that event; the action's other events are
            // still added.
            if (!ev) {
                print_error("project.cfg: input action " + a.name + ": unknown event \"" + text + "\"");
                continue;
            }
            if (!map.action_has_event(a.name, *ev)) map.action_add_event(a.name, ev);
        }
    }
}

}  // namespace mx
