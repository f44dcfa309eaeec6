// Window events into device events: SDL keys, mouse, wheel, touch and game controllers,
// fed to the Input singleton by a listener on the window back end's event loop.
#include <SDL.h>

#include <map>

#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace mx {

namespace {

// Translates SDL events into the engine's device events and feeds them to the Input singleton. The
// listener registered at the end passes SDL events to parse_sdl_event(), which itself deals with
// pads coming and going, typed text and loss of focus. The rest goes through from_sdl(), where
// small functions map SDL's numbers to the engine's; what has no mapping becomes null and is
// dropped. Two tables last between events: open pads by SDL instance id and touching fingers by
// SDL finger id. Both hand out the lowest free number.
int key_from_sdl(SDL_Keycode sym) {
    // SDL's letter codes are the lower-case characters, KEY_A onwards the upper-case ones, so the
    // offset is carried over: SDLK_c is 2 past SDLK_a and gives KEY_A + 2, which is KEY_C.
    if (sym >= SDLK_a && sym <= SDLK_z) return KEY_A + int(sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return KEY_0 + int(sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return KEY_F1 + int(sym - SDLK_F1);
    // SDL places keypad 0 after keypad 9, so only 1 to 9 can go by offset; 0 has its own case
    // below.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return KEY_KP_1 + int(sym - SDLK_KP_1);
    switch (sym) {
        case SDLK_ESCAPE: return KEY_ESCAPE;
        case SDLK_TAB: return KEY_TAB;
        case SDLK_BACKSPACE: return KEY_BACKSPACE;
        case SDLK_RETURN: return KEY_ENTER;
        case SDLK_KP_ENTER: return KEY_KP_ENTER;
        case SDLK_INSERT: return KEY_INSERT;
        case SDLK_DELETE: return KEY_DELETE;
        case SDLK_PAUSE: return KEY_PAUSE;
        case SDLK_PRINTSCREEN: return KEY_PRINT;
        case SDLK_HOME: return KEY_HOME;
        case SDLK_END: return KEY_END;
        case SDLK_LEFT: return KEY_LEFT;
        case SDLK_UP: return KEY_UP;
        case SDLK_RIGHT: return KEY_RIGHT;
        case SDLK_DOWN: return KEY_DOWN;
        case SDLK_PAGEUP: return KEY_PAGEUP;
        case SDLK_PAGEDOWN: return KEY_PAGEDOWN;
        // Left and right modifier keys fold into one code here, so the side is lost.
        case SDLK_LSHIFT: case SDLK_RSHIFT: return KEY_SHIFT;
        case SDLK_LCTRL: case SDLK_RCTRL: return KEY_CONTROL;
        case SDLK_LALT: case SDLK_RALT: return KEY_ALT;
        case SDLK_LGUI: case SDLK_RGUI: return KEY_META;
        case SDLK_CAPSLOCK: return KEY_CAPSLOCK;
        case SDLK_NUMLOCKCLEAR: return KEY_NUMLOCK;
        case SDLK_SCROLLLOCK: return KEY_SCROLLLOCK;
        case SDLK_KP_0: return KEY_KP_0;
        case SDLK_KP_MULTIPLY: return KEY_KP_MULTIPLY;
        case SDLK_KP_DIVIDE: return KEY_KP_DIVIDE;
        case SDLK_KP_MINUS: return KEY_KP_SUBTRACT;
        case SDLK_KP_PERIOD: return KEY_KP_PERIOD;
        case SDLK_KP_PLUS: return KEY_KP_ADD;
        case SDLK_SPACE: return KEY_SPACE;
        case SDLK_QUOTE: return KEY_APOSTROPHE;
        case SDLK_COMMA: return KEY_COMMA;
        case SDLK_MINUS: return KEY_MINUS;
        case SDLK_PERIOD: return KEY_PERIOD;
        case SDLK_SLASH: return KEY_SLASH;
        case SDLK_SEMICOLON: return KEY_SEMICOLON;
        case SDLK_EQUALS: return KEY_EQUAL;
        case SDLK_LEFTBRACKET: return KEY_BRACKETLEFT;
        case SDLK_BACKSLASH: return KEY_BACKSLASH;
        case SDLK_RIGHTBRACKET: return KEY_BRACKETRIGHT;
        case SDLK_BACKQUOTE: return KEY_QUOTELEFT;
        // from_sdl() drops key events with this result, so a key needs a range or a case here to
        // reach the engine.
        default: return KEY_UNKNOWN;
    }
}

// The key at that place of a US layout: letters and digits by position, others as typed.
int physical_from_sdl(SDL_Scancode sc, int keycode) {
    // Scancodes name places: on a French AZERTY keyboard the key that types "a" sits at
    // SDL_SCANCODE_Q, so it gives KEY_Q here while its keycode is KEY_A.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return KEY_A + int(sc - SDL_SCANCODE_A);
    // SDL's scancodes run from 1 to 9 and then 0, while KEY_0 comes before KEY_1; hence the
    // separate test for 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return KEY_1 + int(sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return KEY_0;
    return keycode;
}

// SDL numbers the middle button 2 and the right one 3, the engine the other way round, so values
// cannot pass through unchanged. 0 is free to mean "no mapping" because the BUTTON_* indices start
// at 1.
int mouse_button_from_sdl(uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return BUTTON_LEFT;
        case SDL_BUTTON_MIDDLE: return BUTTON_MIDDLE;
        case SDL_BUTTON_RIGHT: return BUTTON_RIGHT;
        case SDL_BUTTON_X1: return BUTTON_XBUTTON1;
        case SDL_BUTTON_X2: return BUTTON_XBUTTON2;
        default: return 0;
    }
}

// Middle and right are swapped in the masks too: left and right held together arrive as 1 | 4 = 5
// and leave as 1 | 2 = 3.
int mask_from_sdl(uint32_t state) {
    int mask = 0;
    if (state & SDL_BUTTON_LMASK) mask |= BUTTON_MASK_LEFT;
    if (state & SDL_BUTTON_RMASK) mask |= BUTTON_MASK_RIGHT;
    if (state & SDL_BUTTON_MMASK) mask |= BUTTON_MASK_MIDDLE;
    if (state & SDL_BUTTON_X1MASK) mask |= BUTTON_MASK_XBUTTON1;
    if (state & SDL_BUTTON_X2MASK) mask |= BUTTON_MASK_XBUTTON2;
    return mask;
}

// -1 means "no mapping", since 0 is a real button, JOY_BUTTON_A. JOY_L2 and JOY_R2 do not come
// from here: SDL reports the triggers as axes.
int joy_button_from_sdl(uint8_t b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return JOY_BUTTON_A;
        case SDL_CONTROLLER_BUTTON_B: return JOY_BUTTON_B;
        case SDL_CONTROLLER_BUTTON_X: return JOY_BUTTON_X;
        case SDL_CONTROLLER_BUTTON_Y: return JOY_BUTTON_Y;
        case SDL_CONTROLLER_BUTTON_BACK: return JOY_SELECT;
        case SDL_CONTROLLER_BUTTON_GUIDE: return JOY_GUIDE;
        case SDL_CONTROLLER_BUTTON_START: return JOY_START;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return JOY_L3;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return JOY_R3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return JOY_L;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return JOY_R;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return JOY_DPAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return JOY_DPAD_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return JOY_DPAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return JOY_DPAD_RIGHT;
        default: return -1;
    }
}

// -1 for no mapping again, as 0 is JOY_AXIS_LEFT_X.
int joy_axis_from_sdl(uint8_t a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return JOY_AXIS_LEFT_X;
        case SDL_CONTROLLER_AXIS_LEFTY: return JOY_AXIS_LEFT_Y;
        case SDL_CONTROLLER_AXIS_RIGHTX: return JOY_AXIS_RIGHT_X;
        case SDL_CONTROLLER_AXIS_RIGHTY: return JOY_AXIS_RIGHT_Y;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return JOY_AXIS_TRIGGER_LEFT;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return JOY_AXIS_TRIGGER_RIGHT;
        default: return -1;
    }
}

// Open controllers by SDL instance id, with the device number they were given.
struct Pad {
    // Opened when the pad is added and closed when it is removed; the table entry owns it in
    // between.
    SDL_GameController* controller = nullptr;
    // The small number that joypad events carry, reused after a pad leaves, unlike SDL's instance
    // id.
    int device = 0;
};
std::map<SDL_JoystickID, Pad>& pads() {
    static std::map<SDL_JoystickID, Pad> p;
    return p;
}

// With devices 0 and 2 in use this gives 1, so a pad plugged in again can get its old number back.
int lowest_free_device() {
    for (int d = 0;; ++d) {
        bool used = false;
        for (const auto& [id, pad] : pads()) used = used || pad.device == d;
        if (!used) return d;
    }
}

// Gives -1 for a pad that is not open, which makes from_sdl() ignore its events.
int pad_device(SDL_JoystickID id) {
    auto it = pads().find(id);
    return it == pads().end() ? -1 : it->second.device;
}

// Fingers numbered from 0 while they touch.
std::map<SDL_FingerID, int>& fingers() {
    static std::map<SDL_FingerID, int> f;
    return f;
}

// Without `add`, an unknown finger gives -1 and the table stays as it is. A new finger takes the
// lowest unused number: with 0 and 1 down and 0 lifted, the next touch is 0 again while the other
// finger stays 1.
int finger_index(SDL_FingerID id, bool add) {
    auto it = fingers().find(id);
    if (it != fingers().end()) return it->second;
    if (!add) return -1;
    int index = 0;
    for (bool used = true; used; ++index) {
        used = false;
        for (const auto& [fid, i] : fingers()) used = used || i == index;
        // Leaving by break skips ++index, so index is still the free number just tested.
        if (!used) break;
    }
    fingers()[id] = index;
    return index;
}

// Each KMOD mask here covers the left and the right key, so either one sets the flag.
void set_modifiers(InputEventWithModifiers& e, uint16_t mod) {
    e.shift = mod & KMOD_SHIFT;
    e.control = mod & KMOD_CTRL;
    e.alt = mod & KMOD_ALT;
    e.meta = mod & KMOD_GUI;
}

// The next UTF-8 character of an SDL text event as a code point; `s` moves past it.
int64_t next_code_point(const char*& s) {
    auto u = reinterpret_cast<const unsigned char*>(s);
    // At the closing zero it returns 0 and stays put; typed_character() turns that into null,
    // which ends the loop in parse_sdl_event().
    if (u[0] < 0x80) {
        s += u[0] ? 1 : 0;
        return u[0];
    }
    // The lead byte tells how many bytes follow, and the shifted mask strips its length bits. For
    // "é", bytes C3 A9: extra is 1, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is 233, U+00E9.
    int extra = u[0] >= 0xF0 ? 3 : u[0] >= 0xE0 ? 2 : 1;
    int64_t cp = u[0] & (0x3F >> extra);
    int i = 1;
    // Stopping at a zero byte keeps a sequence that is cut short from reading past the end of the
    // text.
    for (; i <= extra && u[i]; ++i) cp = (cp << 6) | (u[i] & 0x3F);
    s += i;
    return cp;
}

// Typed text arrives apart from the key: a pressed key event with only the character.
InputEventRef typed_character(int64_t cp) {
    if (!cp) return nullptr;
    auto e = InputEventKey::make(KEY_UNKNOWN, true);
    e->unicode = cp;
    return e;
}

}  // namespace

// Makes at most one device event from an SDL event, null when there is nothing to report. It is no
// pure conversion: finger down and up events change fingers(), so they must pass through once and
// in order.
InputEventRef from_sdl(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int code = key_from_sdl(ev.key.keysym.sym);
            if (code == KEY_UNKNOWN) return nullptr;
            auto e = InputEventKey::make(code, ev.type == SDL_KEYDOWN, ev.key.repeat != 0);
            e->physical_scancode = physical_from_sdl(ev.key.keysym.scancode, code);
            set_modifiers(*e, ev.key.keysym.mod);
            return e;
        }
        case SDL_TEXTINPUT: {
            // Only the first character; parse_sdl_event() gives every character of the text.
            const char* text = ev.text.text;
            return typed_character(next_code_point(text));
        }
        case SDL_MOUSEMOTION: {
            auto e = InputEventMouseMotion::make(Vector2(ev.motion.x, ev.motion.y), Vector2(ev.motion.xrel, ev.motion.yrel),
                                                 mask_from_sdl(ev.motion.state));
            // SDL's mouse events carry no modifiers, so the current keyboard state is asked for.
            set_modifiers(*e, uint16_t(SDL_GetModState()));
            return e;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = mouse_button_from_sdl(ev.button.button);
            if (!button) return nullptr;
            auto e = InputEventMouseButton::make(button, ev.type == SDL_MOUSEBUTTONDOWN, Vector2(ev.button.x, ev.button.y));
            // Exactly 2, so a third quick click is not a double click again, and a release never
            // is one.
            e->doubleclick = ev.type == SDL_MOUSEBUTTONDOWN && ev.button.clicks == 2;
            // The SDL event names only the button that changed; the whole set of held buttons has
            // to be asked for.
            e->button_mask = mask_from_sdl(SDL_GetMouseState(nullptr, nullptr));
            set_modifiers(*e, uint16_t(SDL_GetModState()));
            return e;
        }
        case SDL_MOUSEWHEEL: {
            // Vertical movement wins: an event that has both y and x gives only the vertical
            // button.
            int button = ev.wheel.y > 0   ? BUTTON_WHEEL_UP
                         : ev.wheel.y < 0 ? BUTTON_WHEEL_DOWN
                         : ev.wheel.x > 0 ? BUTTON_WHEEL_RIGHT
                         : ev.wheel.x < 0 ? BUTTON_WHEEL_LEFT
                                          : 0;
            if (!button) return nullptr;
            auto e = InputEventMouseButton::make(button, true, Input::get_singleton()->get_mouse_position());
            // Must follow the same axis as the choice above. The direction is already in the
            // button, so factor keeps only the amount: y = -3 becomes BUTTON_WHEEL_DOWN with
            // factor 3.
            int steps = ev.wheel.y != 0 ? ev.wheel.y : ev.wheel.x;
            e->factor = steps < 0 ? -steps : steps;
            e->button_mask = Input::get_singleton()->get_mouse_button_mask();
            set_modifiers(*e, uint16_t(SDL_GetModState()));
            return e;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            Vector2 size = Viewport::get_singleton()->get_size();
            // SDL gives touch positions as fractions of the window: x = 0.25 on a viewport 1280
            // wide is 320. The drag distance below is scaled the same way.
            Vector2 pos(ev.tfinger.x * size.x, ev.tfinger.y * size.y);
            if (ev.type == SDL_FINGERMOTION) {
                int index = finger_index(ev.tfinger.fingerId, false);
                // A drag from a finger with no recorded touch is dropped.
                if (index < 0) return nullptr;
                return InputEventScreenDrag::make(index, pos, Vector2(ev.tfinger.dx * size.x, ev.tfinger.dy * size.y));
            }
            bool down = ev.type == SDL_FINGERDOWN;
            int index = finger_index(ev.tfinger.fingerId, down);
            if (index < 0) return nullptr;
            // Erased only after its number was read, because the release must carry the same index
            // as the press. From here on the number is free for the next finger.
            if (!down) fingers().erase(ev.tfinger.fingerId);
            return InputEventScreenTouch::make(index, down, pos);
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int device = pad_device(ev.cbutton.which), button = joy_button_from_sdl(ev.cbutton.button);
            if (device < 0 || button < 0) return nullptr;
            return InputEventJoypadButton::make(device, button, ev.type == SDL_CONTROLLERBUTTONDOWN);
        }
        case SDL_CONTROLLERAXISMOTION: {
            int device = pad_device(ev.caxis.which), axis = joy_axis_from_sdl(ev.caxis.axis);
            if (device < 0 || axis < 0) return nullptr;
            // SDL's range is -32768 to 32767. Dividing by 32767 makes the positive end exactly 1,
            // but the negative end about -1.00003, hence the clamp below.
            double v = ev.caxis.value / 32767.0;
            return InputEventJoypadMotion::make(device, axis, v < -1.0 ? -1.0 : v);
        }
        default:
            return nullptr;
    }
}

void Input::parse_sdl_event(const SDL_Event& ev) {
    // Pads are opened once a window runs; they then announce themselves as added.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The cases here finish by returning; only the default goes on to from_sdl().
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which);
            if (!c) return;
            // In an "added" event `which` is a device index, good for opening only. Later events
            // name the pad by its instance id, so that is the key of the table.
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (pads().count(id)) return;
            int device = lowest_free_device();
            pads()[id] = Pad{c, device};
            const char* name = SDL_GameControllerName(c);
            // SDL returns null for a pad without a name; an empty text is passed on instead.
            joy_connection_changed(device, true, name ? name : "");
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads().find(ev.cdevice.which);
            if (it == pads().end()) return;
            // Copied first, since the erase below invalidates `it`. By the time the change is
            // announced the pad has left the table and its number is free.
            int device = it->second.device;
            SDL_GameControllerClose(it->second.controller);
            pads().erase(it);
            joy_connection_changed(device, false);
            return;
        }
        case SDL_TEXTINPUT: {
            // An input method may commit several characters at once: one event for each.
            const char* text = ev.text.text;
            while (InputEventRef e = typed_character(next_code_point(text))) parse_input_event(e);
            return;
        }
        case SDL_WINDOWEVENT:
            // Keys released while another window has the focus never reach us.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_all();
            return;
        default:
            break;
    }
    InputEventRef e = from_sdl(ev);
    if (!e) return;
    parse_input_event(e);
    // The wheel has no release of its own: each step is a press and a release.
    if (auto* b = dynamic_cast<const InputEventMouseButton*>(e.get());
        b && b->button_index >= BUTTON_WHEEL_UP && b->button_index <= BUTTON_WHEEL_RIGHT) {
        // `b` points into the event that `e` still holds, so it can be read after the press was
        // parsed. The release repeats the press's position, factor and mask.
        auto up = InputEventMouseButton::make(b->button_index, false, b->position);
        up->factor = b->factor;
        up->button_mask = b->button_mask;
        parse_input_event(up);
    }
}

namespace {
// Initialising this constant registers the listener, so no other code here has to call it. The
// singleton is looked up for each event rather than captured.
const int listener_handle = Renderer::add_event_listener([](const SDL_Event& e) { Input::get_singleton()->parse_sdl_event(e); });
}  // namespace

}  // namespace mx
