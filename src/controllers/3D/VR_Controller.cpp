// The VR hand: its buttons from the platform, turning and moving the play area.
#include "src/controllers/3D/VR_Controller.h"

#include <cmath>

#include "engine/spatial/World3D.h"
#include "src/global_var.h"

using mx::Vector2;
using mx::Vector3;

// Runs the shared hand steps for a tracked controller, then applies its sticks to the parent node,
// not to the hand itself. The controller id decides the effect: the left hand turns the parent,
// the right hand moves it, and another id does neither.
MX_REGISTER_CLASS(VR_Controller)
void VR_Controller::_bind(mx::ClassBinder<VR_Controller>& b) {
    bind_hand(b);
    b.method("stick_step", &VR_Controller::stick_step);
    b.ready(&VR_Controller::_ready);
    b.physics_process(&VR_Controller::_physics_process);
}

void VR_Controller::_ready() {
    find_parts(this);
    if (mx::Node* area = get_node("Sleep_Area")) {
        area->connect("body_entered", this, "sleep_area_entered");
        area->connect("body_exited", this, "sleep_area_exited");
    }
    // The signals come from this node itself; "button_release" feeds the method named
    // "button_released".
    connect("button_pressed", this, "button_pressed");
    connect("button_release", this, "button_released");
}

void VR_Controller::_physics_process(double delta) {
    if (disabled) return;
    teleport_aim();
    // Velocity is sampled only while the controller is active, but carrying and the sticks go on.
    if (get_is_active()) track_velocity(delta);
    carry_held();
    stick_step(delta);
}

void VR_Controller::stick_step(double delta) {
    auto* origin = dynamic_cast<mx::Node3D*>(get_parent());
    Vector2 trackpad(-get_joystick_axis(1), get_joystick_axis(0));
    Vector2 stick(-get_joystick_axis(5), get_joystick_axis(4));
    // A vector whose first part is exactly 0 counts as none.
    if (trackpad.x == 0) trackpad = Vector2();
    if (stick.x == 0) stick = Vector2();
    mx::Node3D* cam = nullptr;
    if (global_var* gv = get_global_var()) cam = dynamic_cast<mx::Node3D*>(gv->current_camera.get());
    // Falls back to the world's current camera; with neither, the world axes set above serve as
    // directions.
    if (!cam) cam = mx::World3D::for_node(this).get_current_camera();
    Vector3 forward_dir(0, 0, 1), right_dir(1, 0, 0);
    if (cam) {
        mx::Basis cb = cam->get_global_transform().basis;
        forward_dir = cb.get_axis(2).normalized();
        right_dir = cb.get_axis(0).normalized();
    }
    Vector2 movement = (trackpad + stick).normalized();
    Vector3 forward = forward_dir * (movement.x * delta * MOVEMENT_SPEED);
    Vector3 right = right_dir * (movement.y * delta * MOVEMENT_SPEED);
    // Keeps the movement level when the camera is tilted. The axes are not normalised again, so a
    // camera pitched 60 degrees gives half the forward speed.
    forward.y = right.y = 0;
    double turn = trackpad.normalized().x * TURN_SPEED * delta;
    if (get_controller_id() == ID_LEFT_HAND) {
        if (turn != 0 && origin) origin->rotate_y(turn);
        return;
    }
    if (get_controller_id() != ID_RIGHT_HAND) return;
    Vector3 move = forward + right;
    directional_movement = move != Vector3();
    if (directional_movement && origin) {
        double yaw = origin->get_rotation().y;
        // The move is in world directions but the translation works in the parent's own axes, so
        // its yaw is undone first. With a yaw of 90 degrees, a world move of (0, 0, -1) becomes
        // (1, 0, 0) locally, which the parent's rotation turns back into (0, 0, -1).
        origin->translate_object_local(mx::Basis::from_axis_angle(Vector3(0, 1, 0), -yaw).xform(move));
    }
}
