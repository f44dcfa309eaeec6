// The desktop hand: key and pointer buttons, stick movement from the arrow keys.
#include "src/controllers/3D/Hand_Controller.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/spatial/RayCast3D.h"
#include "src/controllers/Controller.h"

using mx::Vector2;
using mx::Vector3;

// Turns keys and pointer clicks into button press and release calls for the shared hand logic, and
// moves the hand with the arrow keys. Each physics tick polls the keys first, then runs the shared
// steps (teleport aim, velocity, carrying), and moves the hand last. The pressed flags are shared
// by key polling and the pointer handlers, so a press already flagged by one source is not sent
// again by the other.
MX_REGISTER_CLASS(Hand_Controller)
void Hand_Controller::_bind(mx::ClassBinder<Hand_Controller>& b) {
    bind_hand(b);
    b.method("getType", &Hand_Controller::getType);
    b.method("get_is_active", &Hand_Controller::get_is_active);
    b.method("getPosition", &Hand_Controller::getPosition);
    b.method("setPosition", &Hand_Controller::setPosition);
    b.method("_on_Controller_mouse__on_LeftBtn_Click", &Hand_Controller::_on_Controller_mouse__on_LeftBtn_Click);
    b.method("_on_Controller_mouse__on_LeftBtn_Release", &Hand_Controller::_on_Controller_mouse__on_LeftBtn_Release);
    b.method("_on_Controller_mouse__on_RightBtn_Click", &Hand_Controller::_on_Controller_mouse__on_RightBtn_Click);
    b.method("_on_Controller_mouse__on_RightBtn_Release", &Hand_Controller::_on_Controller_mouse__on_RightBtn_Release);
    b.ready(&Hand_Controller::_ready);
    b.physics_process(&Hand_Controller::_physics_process);
}

void Hand_Controller::_ready() {
    find_parts(this);
    if (mx::Node* area = get_node("Sleep_Area")) {
        area->connect("body_entered", this, "sleep_area_entered");
        area->connect("body_exited", this, "sleep_area_exited");
    }
    mouse_ = get_node("Controller_mouse");
    if (mx::Node* m = mouse_.get()) {
        // The signal names start with an underscore themselves, so the joined name has two in the
        // middle: "_on_Controller_mouse_" plus "_on_LeftBtn_Click" gives the method bound above.
        // Renaming a handler means changing its bound name too.
        for (const char* sig : {"_on_LeftBtn_Click", "_on_LeftBtn_Release", "_on_RightBtn_Click", "_on_RightBtn_Release"})
            m->connect(sig, this, mx::String("_on_Controller_mouse_") + sig);
    }
}

// Sends a call only when the key state and the flag differ, so a key held for many ticks gives one
// press and, once up, one release.
void Hand_Controller::poll_key(int key, bool& flag, int button) {
    bool held = mx::Input::get_singleton()->is_key_pressed(key);
    if (held && !flag) {
        flag = true;
        button_pressed(button);
    } else if (!held && flag) {
        flag = false;
        button_released(button);
    }
}

double Hand_Controller::key_axis(int axis) {
    mx::Input* in = mx::Input::get_singleton();
    // Up wins when both arrows are down, and on axis 4 Left wins over Right.
    if (axis == 5) return in->is_key_pressed(mx::KEY_UP) ? 1 : in->is_key_pressed(mx::KEY_DOWN) ? -1 : 0;
    if (axis == 4) return in->is_key_pressed(mx::KEY_LEFT) ? -1 : in->is_key_pressed(mx::KEY_RIGHT) ? 1 : 0;
    return 0;
}

Vector3 Hand_Controller::stick_motion(double axis4, double axis5, double delta) {
    auto dead = [](Vector2 v) {
        double len = v.length();
        // Returning here also keeps a zero vector away from the division by its length below.
        if (len < CONTROLLER_DEADZONE) return Vector2();
        // Rescales the length so it starts at 0 on the edge of the dead zone: 0.65 gives 0, 0.825
        // gives 0.5 and 1 gives 1.
        return v / len * ((len - CONTROLLER_DEADZONE) / (1 - CONTROLLER_DEADZONE));
    };
    Vector2 trackpad = dead(Vector2(0, 0));  // axes 0 and 1: none on a desktop
    Vector2 stick = dead(Vector2(-axis5, axis4));
    // Normalising gives any push past the dead zone full speed and keeps diagonals from being
    // faster. Up alone gives x = -1, so a 0.02 s tick moves the hand 0.03 units along -Z.
    Vector2 movement = (trackpad + stick).normalized();
    Vector3 forward = Vector3(0, 0, 1) * (movement.x * delta * HandCore::MOVEMENT_SPEED);
    Vector3 right = Vector3(1, 0, 0) * (movement.y * delta * HandCore::MOVEMENT_SPEED);
    forward.y = right.y = 0;
    return forward + right;
}

void Hand_Controller::_physics_process(double delta) {
    // A disabled hand polls nothing, so a key let go meanwhile gets its release call on the first
    // tick after enabling.
    if (disabled) return;
    mx::Input* in = mx::Input::get_singleton();
    if (auto* m = dynamic_cast<Controller*>(mouse_.get())) m->disabled = !in->is_key_pressed(mx::KEY_SHIFT);
    poll_key(mx::KEY_E, BUTTON_TRIGGER_pressed, HandCore::BUTTON_TRIGGER);
    poll_key(mx::KEY_R, BUTTON_GRAB_pressed, HandCore::BUTTON_GRAB);
    poll_key(mx::KEY_T, BUTTON_MENU_pressed, HandCore::BUTTON_MENU);
    teleport_aim();
    track_velocity(delta);
    carry_held();
    Vector3 move = stick_motion(key_axis(4), key_axis(5), delta);
    directional_movement = move != Vector3();
    if (directional_movement) translate_object_local(move);
}

void Hand_Controller::_on_Controller_mouse__on_LeftBtn_Click() {
    // The flag drops a click while the trigger already counts as pressed, for example by E.
    if (BUTTON_TRIGGER_pressed) return;
    BUTTON_TRIGGER_pressed = true;
    button_pressed(HandCore::BUTTON_TRIGGER);
}
void Hand_Controller::_on_Controller_mouse__on_LeftBtn_Release() {
    if (!BUTTON_TRIGGER_pressed) return;
    BUTTON_TRIGGER_pressed = false;
    button_released(HandCore::BUTTON_TRIGGER);
}
void Hand_Controller::_on_Controller_mouse__on_RightBtn_Click() {
    if (BUTTON_GRAB_pressed) return;
    BUTTON_GRAB_pressed = true;
    button_pressed(HandCore::BUTTON_GRAB);
}
void Hand_Controller::_on_Controller_mouse__on_RightBtn_Release() {
    if (!BUTTON_GRAB_pressed) return;
    BUTTON_GRAB_pressed = false;
    button_released(HandCore::BUTTON_GRAB);
}
