// The scripted VR device.
#include "engine/vr/VRScriptedInterface.h"

namespace mx {

// Keeps one tracker record per controller id, which the setters fill in and get_tracker hands out
// as a copy to whoever polls the device.
MX_REGISTER_CLASS(VRScriptedInterface)
void VRScriptedInterface::_bind(ClassBinder<VRScriptedInterface>& b) {
    b.method("set_button", &VRScriptedInterface::set_button);
    b.method("set_axis", &VRScriptedInterface::set_axis);
    b.method("set_active", &VRScriptedInterface::set_active);
}

void VRScriptedInterface::set_button(int id, int button, bool pressed) {
    if (button < 0 || button >= 16) return;
    // Indexing the map creates a missing tracker, inactive until set_active, so get_tracker then
    // answers true for that id.
    trackers_[id].buttons[size_t(button)] = pressed;
}

void VRScriptedInterface::set_axis(int id, int axis, real_t value) {
    if (axis < 0 || axis >= 8) return;
    trackers_[id].axes[size_t(axis)] = value;
}

void VRScriptedInterface::set_pose(int id, const Transform3D& pose) { trackers_[id].pose = pose; }

void VRScriptedInterface::set_active(int id, bool active) { trackers_[id].active = active; }

bool VRScriptedInterface::get_tracker(int id, Tracker& out) const {
    auto it = trackers_.find(id);
    // An unknown id leaves `out` untouched.
    if (it == trackers_.end()) return false;
    out = it->second;
    return true;
}

}  // namespace mx
