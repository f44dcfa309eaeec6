// The VR origin, camera and tracked controllers.
#include "engine/vr/VRNodes.h"

#include <cmath>

#include "engine/core/Print.h"
#include "engine/vr/VRServer.h"

namespace mx {

// Copies the primary VR interface's state into scene nodes on each internal physics step, which
// the camera and the controller switch on as they enter the tree. The interface is looked up
// afresh every time, so it may start or stop while the scene runs. The camera takes just the head
// pose; the controller also mirrors activity, axes and buttons.
MX_REGISTER_CLASS(VROrigin3D)
MX_REGISTER_CLASS(VRCamera3D)
MX_REGISTER_CLASS(VRController3D)

void VROrigin3D::_bind(ClassBinder<VROrigin3D>& b) {
    b.property("world_scale", &VROrigin3D::get_world_scale, &VROrigin3D::set_world_scale);
}

void VROrigin3D::set_world_scale(real_t s) {
    // isfinite also turns away NaN, which the s <= 0 test would let through; the old scale stays.
    if (!std::isfinite(s) || s <= 0) {
        print_error("VROrigin3D " + get_name() + ": world_scale must be above 0; ignored.");
        return;
    }
    world_scale_ = s;
}

void VRCamera3D::_bind(ClassBinder<VRCamera3D>&) {}

void VRCamera3D::_notification(int what) {
    Camera3D::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) set_physics_process_internal(true);
    if (what != NOTIFICATION_INTERNAL_PHYSICS_PROCESS) return;
    Ref<VRInterface> vr = VRServer::get_primary_interface();
    if (!vr) return;
    Transform3D pose = vr->get_head_pose();
    set_translation(pose.origin);
    set_rotation(pose.basis.get_euler());
}

void VRController3D::_bind(ClassBinder<VRController3D>& b) {
    b.property("controller_id", &VRController3D::get_controller_id, &VRController3D::set_controller_id);
    b.method("get_is_active", &VRController3D::get_is_active);
    b.method("is_button_pressed", &VRController3D::is_button_pressed);
    b.method("get_joystick_axis", &VRController3D::get_joystick_axis);
    b.signal("button_pressed", {"button"});
    b.signal("button_release", {"button"});
}

bool VRController3D::is_button_pressed(int button) const {
    return button >= 0 && button < int(buttons_.size()) && buttons_[size_t(button)];
}

real_t VRController3D::get_joystick_axis(int axis) const {
    return axis >= 0 && axis < int(axes_.size()) ? axes_[size_t(axis)] : 0;
}

void VRController3D::_notification(int what) {
    Node3D::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) set_physics_process_internal(true);
    else if (what == NOTIFICATION_INTERNAL_PHYSICS_PROCESS) update_tracking();
}

void VRController3D::update_tracking() {
    Ref<VRInterface> vr = VRServer::get_primary_interface();
    VRInterface::Tracker t;
    // A failed look-up becomes a blank tracker, so losing the device zeroes the axes and releases
    // held buttons: if button 3 was down, the loop below emits "button_release" with 3.
    if (!vr || !vr->get_tracker(controller_id_, t)) t = VRInterface::Tracker();
    active_ = t.active;
    axes_ = t.axes;
    if (t.active) {
        set_translation(t.pose.origin);
        set_rotation(t.pose.basis.get_euler());
    }
    // Taken before any signal, since this object cannot be asked for its id once deleted.
    ObjectID self = get_instance_id();
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i] == t.buttons[i]) continue;
        // Stored before the signal, so a handler that calls is_button_pressed for this button sees
        // the new state; higher-numbered buttons still hold their old values.
        buttons_[i] = t.buttons[i];
        emit_signal(t.buttons[i] ? "button_pressed" : "button_release", int64_t(i));
        if (!ObjectDB::get_instance(self)) return;  // a handler freed the controller
    }
}

}  // namespace mx
