// Helpers shared by the UI kit's widgets.
#include "scenes/UI/UiWidgetSupport.h"

#include <cctype>

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/core/TextEscapes.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "engine/render/Image.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/TextureRect.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_AutomaticTextParser.h"

namespace ui_kit {

// Gathers the small services that the UI widgets share: repairing text, reading colours and input
// events, reaching child nodes and properties by name, and making textures. The node helpers
// accept null and missing children or properties, answering with nil, an empty text or no action,
// so widgets can call them without checks of their own. Text on its way to a label passes through
// clean_text(), which relies on utf8_len() to accept characters and on bad_subpart() to step over
// broken ones.
global_var* gv() { return get_global_var(); }

namespace {
// Length of the well-formed UTF-8 character at `i`, or 0.
size_t utf8_len(const mx::String& s, size_t i) {
    auto b = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t c = b(i);
    if (c < 0x80) return 1;
    // The lead byte tells the length: 0xE2 starts a character of three bytes, such as E2 82 AC.
    // Bytes 0x80 to 0xBF only continue a character, and 0xC0 and 0xC1 could only begin overlong
    // forms, so they all give 0.
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // The length test must come before the loop and the range checks, which read up to n - 1 bytes
    // ahead.
    if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates and values past U+10FFFF.
    if (c == 0xE0 && b(i + 1) < 0xA0) return 0;
    if (c == 0xED && b(i + 1) >= 0xA0) return 0;
    if (c == 0xF0 && b(i + 1) < 0x90) return 0;
    if (c == 0xF4 && b(i + 1) >= 0x90) return 0;
    return n;
}
}  // namespace

// Bytes after the lead that continue a well-formed prefix of its character (the maximal
// subpart, replaced by one U+FFFD as the Unicode standard recommends).
size_t bad_subpart(const mx::String& s, size_t i) {
    uint8_t c = uint8_t(s[i]);
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // The result is at least 1, so the loop in clean_text() moves forward on any input.
    if (n == 0 || c > 0xF4) return 1;
    size_t k = 1;
    while (k < n && i + k < s.size()) {
        uint8_t b = uint8_t(s[i + k]);
        bool ok = (b & 0xC0) == 0x80;
        // Only the second byte has a narrower range after some leads. E2 82 41 gives 2, so the
        // broken pair becomes one U+FFFD and the "A" survives; ED A0 80 gives 1, and each of its
        // three bytes is replaced separately.
        if (k == 1) {
            if (c == 0xE0) ok = ok && b >= 0xA0;
            if (c == 0xED) ok = ok && b < 0xA0;
            if (c == 0xF0) ok = ok && b >= 0x90;
            if (c == 0xF4) ok = ok && b < 0x90;
        }
        if (!ok) break;
        ++k;
    }
    return k;
}

mx::String clean_text(const mx::String& text) {
    size_t i = 0;
    // Fast path: most texts are already valid.
    while (i < text.size()) {
        size_t n = utf8_len(text, i);
        if (!n) break;
        i += n;
    }
    if (i == text.size()) return text;
    // Everything before the first broken byte is known to be valid and is copied in one go.
    mx::String out = text.substr(0, i);
    while (i < text.size()) {
        size_t n = utf8_len(text, i);
        if (n) {
            out.append(text, i, n);
            i += n;
        } else {
            mx::utf8_append(out, 0xFFFD);
            i += bad_subpart(text, i);
        }
    }
    return out;
}

size_t char_count(const mx::String& text) {
    size_t n = 0;
    // Counts the bytes that do not continue a character, so "a€" with its four bytes gives 2. The
    // result is a number of code points and is exact for valid UTF-8 only.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

mx::Color color_or(const mx::Variant& value, mx::Color fallback, const mx::String& who) {
    if (value.get_type() == mx::Variant::COLOR) return value.to_color();
    if (value.is_string()) {
        mx::String s = value.to_string();
        // HTML notation only: "#" and six or eight hexadecimal digits.
        bool ok = s.size() == 7 || s.size() == 9;
        // The size test comes first and cuts the expression short, so an empty text is never
        // indexed.
        ok = ok && s[0] == '#';
        for (size_t k = 1; ok && k < s.size(); ++k) ok = std::isxdigit(uint8_t(s[k])) != 0;
        if (ok) {
            bool parsed = false;
            mx::Color c = mx::Control::color_from(s, &parsed);
            if (parsed) return c;
        }
    }
    // Reached by nil, other types, colour names and short forms such as "#FFF" alike; "who" tells
    // the log which widget got the value.
    mx::print_line(who + ": bad colour \"" + value.to_string() + "\", using the default");
    return fallback;
}

bool is_left_release(const mx::InputEventRef& event) {
    // Press and release accept the left mouse button or the first finger (index 0). Repeated mouse
    // events are left out, so holding the button does not count again.
    if (auto* mb = dynamic_cast<const mx::InputEventMouseButton*>(event.get()))
        return mb->button_index == mx::BUTTON_LEFT && !mb->pressed && !mb->is_echo();
    if (auto* t = dynamic_cast<const mx::InputEventScreenTouch*>(event.get())) return t->index == 0 && !t->pressed;
    return false;
}

bool is_left_press(const mx::InputEventRef& event) {
    if (auto* mb = dynamic_cast<const mx::InputEventMouseButton*>(event.get()))
        return mb->button_index == mx::BUTTON_LEFT && mb->pressed && !mb->is_echo();
    if (auto* t = dynamic_cast<const mx::InputEventScreenTouch*>(event.get())) return t->index == 0 && t->pressed;
    return false;
}

mx::InputEventRef event_of(const mx::Variant& v) {
    // Gives null when the value holds no object or one that is not an input event.
    return std::dynamic_pointer_cast<mx::InputEvent>(v.to_shared_object());
}

int64_t now_msec() { return mx::Clock::system_time_msecs(); }

mx::String log_prefix(const mx::Node* node) {
    // A node "List" under "Menu" gives "Menu\List:"; without a parent it gives "\List:", and a
    // null node gives "\:".
    mx::String parent = node && node->get_parent() ? node->get_parent()->get_name() : "";
    return parent + "\\" + (node ? node->get_name() : mx::String()) + ":";
}

mx::Variant import_text_file(const mx::String& path) {
    global_var* g = gv();
    // Nil means there was no file to read, which callers can tell apart from a file that is empty.
    if (path.empty() || !g || !g->file_exist(path)) return mx::Variant();
    return textParser()->fillFromFileToString(path);
}

bool is_visible(const mx::Node* n) { return n && n->has_property("visible") && n->get("visible").to_bool(); }
void set_visible(mx::Node* n, bool on) {
    if (n && n->has_property("visible")) n->set("visible", on);
}

mx::Variant prop(const mx::Node* n, const mx::String& name) {
    // Looks at both properties and metadata. Nil can mean a null node, an unknown name or a value
    // that is itself nil.
    return n && (n->has_property(name) || n->has_meta(name)) ? n->get(name) : mx::Variant();
}
mx::Object* obj_of(const mx::Variant& v) { return v.to_object(); }
mx::Variant prop(const mx::Variant& obj, const mx::String& name) {
    mx::Object* o = obj.to_object();
    return o && (o->has_property(name) || o->has_meta(name)) ? o->get(name) : mx::Variant();
}
mx::Variant call_if(mx::Object* o, const mx::String& method, const mx::Array& args) {
    return o && o->has_method(method) ? o->callv(method, args) : mx::Variant();
}

// Zero and false are values, not emptiness; only nil and the empty text count.
bool is_empty_value(const mx::Variant& v) { return v.is_nil() || (v.is_string() && v.to_string().empty()); }

void set_child_text(mx::Node* owner, const mx::String& child, const mx::Variant& value, bool allow_empty) {
    mx::Node* n = owner ? owner->get_node(child) : nullptr;
    // Nil leaves the old text in place even with allow_empty; that flag lets an empty text clear
    // the label.
    if (!n || value.is_nil() || (!allow_empty && is_empty_value(value))) return;
    if (auto* l = dynamic_cast<mx::Label*>(n)) l->set_text(clean_text(value.to_string()));
    else if (auto* r = dynamic_cast<mx::RichTextLabel*>(n)) r->set_text(clean_text(value.to_string()));
}
mx::String child_text(const mx::Node* owner, const mx::String& child) {
    mx::Node* n = owner ? owner->get_node(child) : nullptr;
    if (auto* l = dynamic_cast<mx::Label*>(n)) return l->get_text();
    if (auto* r = dynamic_cast<mx::RichTextLabel*>(n)) return r->get_text();
    return "";
}
void set_child_texture(mx::Node* owner, const mx::String& child, const mx::Variant& value) {
    auto tex = std::dynamic_pointer_cast<mx::Texture>(value.to_shared_object());
    // A value that is no texture leaves the current picture unchanged, so this cannot be used to
    // remove one.
    if (auto* t = owner ? owner->get_node_as<mx::TextureRect>(child) : nullptr; t && tex) t->set_texture(tex);
}
mx::Variant child_texture(const mx::Node* owner, const mx::String& child) {
    auto* t = owner ? owner->get_node_as<mx::TextureRect>(child) : nullptr;
    // Two kinds of nothing: an empty text when there is no such TextureRect, nil when it exists
    // but shows no texture.
    if (!t) return mx::String();
    return t->get_texture() ? mx::Variant(std::static_pointer_cast<mx::Object>(t->get_texture())) : mx::Variant();
}

void clear_ui_guards() {
    if (global_var* g = gv()) {
        g->uxModalMode = false;
        g->uxDisableZoom = false;
    }
}

namespace {
mx::Array listeners() {
    global_var* g = gv();
    mx::Node* session = g ? g->gameSession.get() : nullptr;
    mx::Variant v = prop(session, "spriteDeadListeners");
    // Without a session, or if the property is not an array, callers get a fresh empty list, so
    // joining or leaving then has no effect on the session.
    return v.is_array() ? v.to_array() : mx::Array();
}
}  // namespace
void join_dead_listeners(mx::Node* n) {
    mx::Array list = listeners();
    // A node is entered once, however often it joins; leaving still removes every entry it finds.
    if (!list.has(mx::Variant(n))) list.push_back(mx::Variant(n));
}
void leave_dead_listeners(mx::Node* n) {
    mx::Array list = listeners();
    while (list.has(mx::Variant(n))) list.erase(mx::Variant(n));
}

mx::Ref<mx::ImageTexture> make_texture(int w, int h, const std::function<mx::Color(int, int)>& fn) {
    // The function is asked once per pixel, row by row from the top left, with x below w and y
    // below h.
    auto img = mx::Image::create_image(w, h, mx::Image::FORMAT_RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->set_pixel(x, y, fn(x, y));
    return mx::ImageTexture::from_image(img, 0);
}
mx::Ref<mx::ImageTexture> solid_texture(int w, int h, mx::Color c) {
    return make_texture(w, h, [c](int, int) { return c; });
}

void OnceLog::print(const mx::String& key, const mx::String& line) {
    // insert() reports true for a new key only. The key decides, not the line, so a different line
    // under a known key is not printed.
    if (seen_.insert(key).second) mx::print_line(line);
}

}  // namespace ui_kit
