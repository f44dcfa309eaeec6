// The look step: yaw on the body, pitch on the head, clamped at the limit.
#include "src/controllers/3D/Head_Controller.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"

// Turns captured pointer motion into a first-person look, with yaw written to the parent node and
// pitch to this one. The angles build up in rot and are written out as absolute values, replacing
// the yaw and pitch the nodes had.
MX_REGISTER_CLASS(Head_Controller)
void Head_Controller::_bind(mx::ClassBinder<Head_Controller>& b) {
    b.property("disabled", &Head_Controller::disabled);
    b.property("mouse_sensitivity", &Head_Controller::mouse_sensitivity);
    b.property("y_limit", &Head_Controller::y_limit);
    b.ready(&Head_Controller::_ready);
    b.input(&Head_Controller::_input);
}

void Head_Controller::_ready() {
    // Both settings change unit in place: 2.0 becomes 0.002 radians per pixel, and a limit of 90
    // degrees about 1.571. Values set after ready must use the new units.
    mouse_sensitivity /= 1000.0;
    y_limit = y_limit * M_PI / 180.0;
    spriteToControl = get_parent();
}

void Head_Controller::_input(const mx::InputEventRef& event) {
    if (auto* mm = dynamic_cast<const mx::InputEventMouseMotion*>(event.get())) look(mm->relative);
}

void Head_Controller::look(mx::Vector2 relative) {
    mx::Input* in = mx::Input::get_singleton();
    if (disabled || in->get_mouse_mode() != mx::Input::MOUSE_MODE_CAPTURED || in->is_key_pressed(mx::KEY_SHIFT)) return;
    rot.y -= relative.x * mouse_sensitivity;
    // Only pitch is clamped; yaw grows without wrapping.
    rot.x = std::clamp(rot.x - relative.y * mouse_sensitivity, -y_limit, y_limit);
    if (auto* body = dynamic_cast<mx::Node3D*>(spriteToControl.get())) {
        mx::Vector3 r = body->get_rotation();
        r.y = rot.y;
        body->set_rotation(r);
    }
    mx::Vector3 r = get_rotation();
    r.x = rot.x;
    set_rotation(r);
}
