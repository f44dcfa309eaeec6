// Small helpers the UI-kit widgets share: the log-line prefix, the application state,
// colour settings read safely and the checks a widget makes on the nodes it serves.
#pragma once

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "engine/ui/Control.h"
#include "src/global_var.h"

namespace ui_kit {

// "Parent\Node:Script:" as every widget's log line starts.
inline mx::String log_prefix(const mx::Node* node, const char* script) {
    mx::String parent = node->get_parent() ? node->get_parent()->get_name() : mx::String();
    return parent + "\\" + node->get_name() + ":" + script + ":";
}

// Shown in the tree: a canvas item visible up its chain; any other node while in a tree.
inline bool is_shown(const mx::Node* node) {
    if (!node || !node->is_inside_tree()) return false;
    if (auto* ci = dynamic_cast<const mx::CanvasItem*>(node)) return ci->is_visible_in_tree();
    return true;
}

// A colour setting given as text: a malformed one keeps `fallback` and prints one line.
inline mx::String checked_color_text(const mx::Node* node, const char* script, const char* setting,
                                     const mx::String& text, const mx::String& fallback) {
    bool ok = false;
    if (!text.empty() && text[0] == '#') mx::Control::color_from(mx::Variant(text), &ok);
    if (ok) return text;
    mx::print_line(log_prefix(node, script) + setting + " malformed colour \"" + text + "\", using " + fallback);
    return fallback;
}

// The current camera's zoom, (1, 1) without a camera.
inline mx::Vector2 camera_zoom() {
    global_var* gv = get_global_var();
    mx::Node* cam = gv ? gv->current_camera.get() : nullptr;
    if (!cam) return mx::Vector2(1, 1);
    mx::Variant z = cam->get("zoom");
    return z.get_type() == mx::Variant::VECTOR2 ? z.to_vector2() : mx::Vector2(1, 1);
}

// Appends `listener` to the game session's dead-sprite listeners, when a session exists.
inline void join_dead_sprite_listeners(mx::Node* listener) {
    global_var* gv = get_global_var();
    mx::Node* session = gv ? gv->gameSession.get() : nullptr;
    if (!session) return;
    mx::Variant list = session->get("spriteDeadListeners");
    if (list.get_type() != mx::Variant::ARRAY) return;
    mx::Array a = list.to_array();
    if (!a.has(mx::Variant(listener))) a.push_back(mx::Variant(listener));
}

// A property of a duck-typed game object (player, actor), nil when it is absent.
inline mx::Variant field_of(const mx::Object* obj, const char* name) {
    return obj && (obj->has_property(name) || obj->has_meta(name)) ? obj->get(name) : mx::Variant();
}

}  // namespace ui_kit
