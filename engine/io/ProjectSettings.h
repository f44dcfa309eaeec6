// The project's configuration, read from project.cfg at the resource root: the configured
// name, the first scene, the window size, the singletons and the input actions.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/InputEvent.h"
#include "engine/io/ConfigFile.h"

namespace mx {

class ProjectSettings {
public:
    static ProjectSettings& get_singleton();

    // Reads the file (replacing what was read before). A missing file leaves the defaults.
    Error load(const String& path = "res://project.cfg");
    Error parse(const String& text);  // the same from text (tests)
    void reset();

    // "section/key/with/slashes": the part before the first '/' names the section
    // ("application/config/name").
    Variant get_setting(const String& name, const Variant& fallback = Variant()) const;
    void set_setting(const String& name, const Variant& value);
    bool has_setting(const String& name) const;

    String get_config_name() const;  // [application] config/name, "Motorix" by default
    String get_main_scene() const;   // [application] run/main_scene
    Vector2 get_window_size() const; // [display] window/width, window/height; 1024 x 600 by default

    // [autoload] singleton name = class name, in file order.
    std::vector<std::pair<String, String>> get_autoloads() const;

    struct InputAction {
        String name;
        std::vector<String> events;  // "key:Up", "mouse:1", "joy_button:0", "joy_axis:0-"
    };
    // [input] action = [ "key:Up", "joy_button:12" ], in file order.
    std::vector<InputAction> get_input_actions() const;

    // The input module turns event texts into events; set before register_input_actions().
    using EventParser = std::function<InputEventRef(const String&)>;
    static void set_event_parser(EventParser parser);
    static const EventParser& get_event_parser();
    // Adds every action to the input map, with the events the parser makes of its texts.
    void register_input_actions() const;

    const ConfigFile& get_config() const { return config_; }

private:
    ConfigFile config_;
};

}  // namespace mx
