// Key, mouse-button and joypad numbering shared by the device events, the event texts of
// project.cfg and the polling singleton, with the names keys are written by ("Up", "F1").
#pragma once

#include "engine/core/MathTypes.h"

namespace mx {

// Printable keys use their upper-case ASCII code; the others sit above SPKEY.
constexpr int SPKEY = 1 << 24;

enum Key : int {
    KEY_UNKNOWN = 0,
    KEY_ESCAPE = SPKEY | 0x01,
    KEY_TAB = SPKEY | 0x02,
    KEY_BACKSPACE = SPKEY | 0x04,
    KEY_ENTER = SPKEY | 0x05,
    KEY_KP_ENTER = SPKEY | 0x06,
    KEY_INSERT = SPKEY | 0x07,
    KEY_DELETE = SPKEY | 0x08,
    KEY_PAUSE = SPKEY | 0x09,
    KEY_PRINT = SPKEY | 0x0A,
    KEY_HOME = SPKEY | 0x0D,
    KEY_END = SPKEY | 0x0E,
    KEY_LEFT = SPKEY | 0x0F,
    KEY_UP = SPKEY | 0x10,
    KEY_RIGHT = SPKEY | 0x11,
    KEY_DOWN = SPKEY | 0x12,
    KEY_PAGEUP = SPKEY | 0x13,
    KEY_PAGEDOWN = SPKEY | 0x14,
    KEY_SHIFT = SPKEY | 0x15,
    KEY_CONTROL = SPKEY | 0x16,
    KEY_META = SPKEY | 0x17,
    KEY_ALT = SPKEY | 0x18,
    KEY_CAPSLOCK = SPKEY | 0x19,
    KEY_NUMLOCK = SPKEY | 0x1A,
    KEY_SCROLLLOCK = SPKEY | 0x1B,
    KEY_F1 = SPKEY | 0x1C,
    KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12,
    KEY_KP_MULTIPLY = SPKEY | 0x81,
    KEY_KP_DIVIDE = SPKEY | 0x82,
    KEY_KP_SUBTRACT = SPKEY | 0x83,
    KEY_KP_PERIOD = SPKEY | 0x84,
    KEY_KP_ADD = SPKEY | 0x85,
    KEY_KP_0 = SPKEY | 0x86,
    KEY_KP_1, KEY_KP_2, KEY_KP_3, KEY_KP_4, KEY_KP_5, KEY_KP_6, KEY_KP_7, KEY_KP_8, KEY_KP_9,

    KEY_SPACE = 0x20,
    KEY_APOSTROPHE = 0x27,
    KEY_COMMA = 0x2C,
    KEY_MINUS = 0x2D,
    KEY_PERIOD = 0x2E,
    KEY_SLASH = 0x2F,
    KEY_0 = 0x30, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
    KEY_SEMICOLON = 0x3B,
    KEY_EQUAL = 0x3D,
    KEY_A = 0x41, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
    KEY_BRACKETLEFT = 0x5B,
    KEY_BACKSLASH = 0x5C,
    KEY_BRACKETRIGHT = 0x5D,
    KEY_QUOTELEFT = 0x60,
};

enum ButtonList : int {
    BUTTON_LEFT = 1,
    BUTTON_RIGHT = 2,
    BUTTON_MIDDLE = 3,
    BUTTON_WHEEL_UP = 4,
    BUTTON_WHEEL_DOWN = 5,
    BUTTON_WHEEL_LEFT = 6,
    BUTTON_WHEEL_RIGHT = 7,
    BUTTON_XBUTTON1 = 8,
    BUTTON_XBUTTON2 = 9,
    BUTTON_MASK_LEFT = 1 << 0,
    BUTTON_MASK_RIGHT = 1 << 1,
    BUTTON_MASK_MIDDLE = 1 << 2,
    BUTTON_MASK_XBUTTON1 = 1 << 7,
    BUTTON_MASK_XBUTTON2 = 1 << 8,
};

// Bit of a button in a button mask (0 for the wheel, which is never held).
inline int mouse_button_mask(int button) {
    if (button >= BUTTON_LEFT && button <= BUTTON_MIDDLE) return 1 << (button - 1);
    if (button == BUTTON_XBUTTON1 || button == BUTTON_XBUTTON2) return 1 << (button - 1);
    return 0;
}

// Game-pad buttons and axes in the usual controller layout (A B X Y, shoulders, sticks).
enum JoyList : int {
    JOY_BUTTON_A = 0,
    JOY_BUTTON_B = 1,
    JOY_BUTTON_X = 2,
    JOY_BUTTON_Y = 3,
    JOY_L = 4,
    JOY_R = 5,
    JOY_L2 = 6,
    JOY_R2 = 7,
    JOY_L3 = 8,
    JOY_R3 = 9,
    JOY_SELECT = 10,
    JOY_START = 11,
    JOY_DPAD_UP = 12,
    JOY_DPAD_DOWN = 13,
    JOY_DPAD_LEFT = 14,
    JOY_DPAD_RIGHT = 15,
    JOY_GUIDE = 16,
    JOY_BUTTON_MAX = 17,

    JOY_AXIS_LEFT_X = 0,
    JOY_AXIS_LEFT_Y = 1,
    JOY_AXIS_RIGHT_X = 2,
    JOY_AXIS_RIGHT_Y = 3,
    JOY_AXIS_TRIGGER_LEFT = 6,
    JOY_AXIS_TRIGGER_RIGHT = 7,
    JOY_AXIS_MAX = 10,
};

// "Up", "F1", "A", "Space", ...; "" for a code without a name.
String keycode_get_string(int keycode);
// Case-insensitive; KEY_UNKNOWN when the name is not known.
int find_keycode_from_string(const String& name);

}  // namespace mx
