// A VR device played by a script: tests and desktop runs set its controllers' buttons,
// axes, poses and activity, and the head's pose; the VR nodes read them as from a headset.
#pragma once

#include <map>

#include "engine/vr/VRServer.h"

namespace mx {

class VRScriptedInterface : public VRInterface {
    MX_CLASS(VRScriptedInterface, VRInterface)
public:
    explicit VRScriptedInterface(String name = "OpenVR") : VRInterface(std::move(name)) {}
    void set_button(int controller_id, int button, bool pressed);
    void set_axis(int controller_id, int axis, real_t value);
    void set_pose(int controller_id, const Transform3D& pose);
    void set_active(int controller_id, bool active);
    void set_head_pose(const Transform3D& pose) { head_ = pose; }

    bool get_tracker(int controller_id, Tracker& out) const override;
    Transform3D get_head_pose() const override { return head_; }

private:
    std::map<int, Tracker> trackers_;
    Transform3D head_;
};

}  // namespace mx
