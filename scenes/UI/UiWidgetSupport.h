// Small helpers the widgets of the UI kit share: safe texts and colours, node look-ups by
// name, the left-release test of clicks, the polling clock and generated pictures.
#pragma once

#include <functional>
#include <set>

#include "engine/core/Object.h"
#include "engine/core/InputEvent.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

class global_var;

namespace ui_kit {

// The running tree's global_var, or nullptr.
global_var* gv();
// Valid UTF-8: every byte that does not start a well-formed character becomes U+FFFD.
mx::String clean_text(const mx::String& text);
// Number of characters of a valid UTF-8 text.
size_t char_count(const mx::String& text);
// A colour in HTML notation ("#RRGGBB", "#AARRGGBB", a Color value); anything else prints
// one line naming `who` and gives `fallback`.
mx::Color color_or(const mx::Variant& value, mx::Color fallback, const mx::String& who);
// A left mouse-button release that is not a repeat, or the first finger lifted.
bool is_left_release(const mx::InputEventRef& event);
bool is_left_press(const mx::InputEventRef& event);
// The event a signal carries (gui_input's argument), or null.
mx::InputEventRef event_of(const mx::Variant& v);
// The engine clock in milliseconds (virtual in headless runs).
int64_t now_msec();
// "Parent\Node:" for log lines of node scripts.
mx::String log_prefix(const mx::Node* node);

// The content of a text file of the resources or the user directory, or nil when the
// path is empty or names no file.
mx::Variant import_text_file(const mx::String& path);

bool is_visible(const mx::Node* n);
void set_visible(mx::Node* n, bool on);
// The property (or metadata entry) of a node, or nil when the node or the property is absent.
mx::Variant prop(const mx::Node* n, const mx::String& name);
mx::Variant prop(const mx::Variant& obj, const mx::String& name);
mx::Object* obj_of(const mx::Variant& v);
// Calls a method by name when the object has it; nil otherwise.
mx::Variant call_if(mx::Object* o, const mx::String& method, const mx::Array& args = {});

// The widgets' values kept in named children: a caption ("Label", a Label or rich text),
// a picture ("TextureRect"). Setters ignore an empty value (nil or ""); getters give ""
// when the child is absent, and nil for a picture not set. Message texts may be emptied
// (`allow_empty`); captions keep their text.
bool is_empty_value(const mx::Variant& v);
void set_child_text(mx::Node* owner, const mx::String& child, const mx::Variant& value, bool allow_empty = false);
mx::String child_text(const mx::Node* owner, const mx::String& child);
void set_child_texture(mx::Node* owner, const mx::String& child, const mx::Variant& value);
mx::Variant child_texture(const mx::Node* owner, const mx::String& child);

// Clears both UI guards, `uxModalMode` and `uxDisableZoom` (the exit of a modal window).
void clear_ui_guards();

// Joins or leaves the game session's dead-sprite listeners (when a session exists).
void join_dead_listeners(mx::Node* n);
void leave_dead_listeners(mx::Node* n);

// A picture of w x h pixels, each pixel given by fn(x, y).
mx::Ref<mx::ImageTexture> make_texture(int w, int h, const std::function<mx::Color(int, int)>& fn);
mx::Ref<mx::ImageTexture> solid_texture(int w, int h, mx::Color c);

// Prints a line once per key for one widget, so a bad value polled every frame is told once.
class OnceLog {
public:
    void print(const mx::String& key, const mx::String& line);
    void clear() { seen_.clear(); }
private:
    std::set<mx::String> seen_;
};

}  // namespace ui_kit
