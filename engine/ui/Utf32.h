// For the editing controls: UTF-8 text as code points and back (carets count characters),
// what a key press types, and the frame they are drawn in.
#pragma once

#include <string>

#include "engine/core/TextEscapes.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "engine/render/Font.h"
#include "engine/ui/Control.h"
#include "engine/ui/StyleBox.h"

namespace mx {

inline std::u32string utf8_to_u32(const String& text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) out.push_back(char32_t(Font::next_codepoint(text, i)));
    return out;
}

// Surrogates and values past U+10FFFF become U+FFFD.
inline void append_utf8(String& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    utf8_append(out, uint32_t(c));
}

inline String u32_to_utf8(const std::u32string& text) {
    String out;
    out.reserve(text.size());
    for (char32_t c : text) append_utf8(out, c);
    return out;
}

enum class KeyTyping {
    NONE,       // a command, or a key with no character
    CHARACTER,  // types key.unicode
    KEY_ONLY,   // a printable key's own press: its character follows as a text event
};

// Control combinations other than AltGr (Control+Alt) are commands. A printable key's own
// press is still taken by the control, so typing does not reach the shortcuts of the scene
// behind it.
inline KeyTyping key_typing(const InputEventKey& key) {
    if (key.unicode >= 32 && key.unicode != 127 && !(key.control && !key.alt)) return KeyTyping::CHARACTER;
    if (key.scancode >= KEY_SPACE && key.scancode < SPKEY && !key.control && !key.alt && !key.meta)
        return KeyTyping::KEY_ONLY;
    return KeyTyping::NONE;
}

// `style` over the whole control; without one, a plain `bg` fill and a thin border, lighter
// when focused.
inline void draw_edit_frame(Control& edit, const Ref<StyleBox>& style, Color bg, bool focused) {
    Rect2 whole(Vector2(), edit.get_size());
    if (style) {
        style->draw(&edit, whole);
        return;
    }
    edit.draw_rect(whole, bg);
    edit.draw_rect(whole.grow(-0.5), focused ? Color(0.55, 0.65, 0.9, 1) : Color(0.35, 0.35, 0.4, 1), false, 1.0);
}

}  // namespace mx
