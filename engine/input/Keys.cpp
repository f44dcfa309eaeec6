// Names of the keys, as event texts and as_text() write them.
#include "engine/input/Keys.h"

#include <cctype>
#include <unordered_map>
#include <vector>

namespace mx {

namespace {

// Maps key codes to names and names back to codes. One table, key_names(), is the single source
// for both directions: keycode_get_string() and find_keycode_from_string() each build a hash map
// from it on their first call and keep it afterwards. A key added to the table is therefore known
// both ways. Name look-ups fold case on both sides through lower().
struct KeyName {
    int code;
    const char* name;
};

// Built once, on the first call; the reference stays good for the rest of the run.
const std::vector<KeyName>& key_names() {
    static const std::vector<KeyName> names = [] {
        std::vector<KeyName> n = {
            {KEY_ESCAPE, "Escape"},     {KEY_TAB, "Tab"},         {KEY_BACKSPACE, "Backspace"},
            {KEY_ENTER, "Enter"},       {KEY_KP_ENTER, "KpEnter"}, {KEY_INSERT, "Insert"},
            {KEY_DELETE, "Delete"},     {KEY_PAUSE, "Pause"},     {KEY_PRINT, "Print"},
            {KEY_HOME, "Home"},         {KEY_END, "End"},         {KEY_LEFT, "Left"},
            {KEY_UP, "Up"},             {KEY_RIGHT, "Right"},     {KEY_DOWN, "Down"},
            {KEY_PAGEUP, "PageUp"},     {KEY_PAGEDOWN, "PageDown"}, {KEY_SHIFT, "Shift"},
            {KEY_CONTROL, "Control"},   {KEY_META, "Meta"},       {KEY_ALT, "Alt"},
            {KEY_CAPSLOCK, "CapsLock"}, {KEY_NUMLOCK, "NumLock"}, {KEY_SCROLLLOCK, "ScrollLock"},
            {KEY_KP_MULTIPLY, "KpMultiply"}, {KEY_KP_DIVIDE, "KpDivide"}, {KEY_KP_SUBTRACT, "KpSubtract"},
            {KEY_KP_PERIOD, "KpPeriod"}, {KEY_KP_ADD, "KpAdd"},
            {KEY_SPACE, "Space"},       {KEY_APOSTROPHE, "Apostrophe"}, {KEY_COMMA, "Comma"},
            {KEY_MINUS, "Minus"},       {KEY_PERIOD, "Period"},   {KEY_SLASH, "Slash"},
            {KEY_SEMICOLON, "Semicolon"}, {KEY_EQUAL, "Equal"},   {KEY_BRACKETLEFT, "BracketLeft"},
            {KEY_BACKSLASH, "Backslash"}, {KEY_BRACKETRIGHT, "BracketRight"}, {KEY_QUOTELEFT, "QuoteLeft"},
        };
        static const char* const f[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
        // Relies on the enum running on without gaps from KEY_F1: i = 4 gives KEY_F5 with "F5".
        for (int i = 0; i < 12; ++i) n.push_back({KEY_F1 + i, f[i]});
        static const char* const kp[] = {"Kp0", "Kp1", "Kp2", "Kp3", "Kp4", "Kp5", "Kp6", "Kp7", "Kp8", "Kp9"};
        for (int i = 0; i < 10; ++i) n.push_back({KEY_KP_0 + i, kp[i]});
        static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        for (int i = 0; i < 10; ++i) n.push_back({KEY_0 + i, digits[i]});
        // KeyName holds only a pointer, so these texts must be static to outlive the lambda that
        // fills them.
        static char letters[26][2];
        for (int i = 0; i < 26; ++i) {
            letters[i][0] = char('A' + i);
            letters[i][1] = 0;
            n.push_back({KEY_A + i, letters[i]});
        }
        return n;
    }();
    return names;
}

// The cast to unsigned char matters: std::tolower() is undefined for negative values, which a
// plain char can hold.
String lower(const String& s) {
    String out = s;
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

String keycode_get_string(int keycode) {
    static const std::unordered_map<int, String> by_code = [] {
        std::unordered_map<int, String> m;
        for (const KeyName& k : key_names()) m[k.code] = k.name;
        return m;
    }();
    auto it = by_code.find(keycode);
    return it == by_code.end() ? String() : it->second;
}

int find_keycode_from_string(const String& name) {
    static const std::unordered_map<String, int> by_name = [] {
        std::unordered_map<String, int> m;
        for (const KeyName& k : key_names()) m[lower(k.name)] = k.code;
        // Extra spellings for reading only. They are absent from the table, so KEY_ENTER is still
        // written as "Enter", never "return".
        m["return"] = KEY_ENTER;
        m["esc"] = KEY_ESCAPE;
        m["ctrl"] = KEY_CONTROL;
        return m;
    }();
    // Keys of the map are already lower case, so "PageUp" and "PAGEUP" both look up "pageup".
    auto it = by_name.find(lower(name));
    return it == by_name.end() ? int(KEY_UNKNOWN) : it->second;
}

}  // namespace mx
