// The VR rig's nodes: the origin (the play area's floor centre in the world), its camera
// (moved by the head's pose) and tracked controllers (moved by their poses, with button
// events and axes). They read the running VR interface (VRServer::get_primary_interface)
// at each physics step; without one a controller is inactive and nothing moves.
#pragma once

#include <array>

#include "engine/spatial/Camera3D.h"

namespace mx {

class VROrigin3D : public Node3D {
    MX_CLASS(VROrigin3D, Node3D)
public:
    real_t get_world_scale() const { return world_scale_; }
    void set_world_scale(real_t s);

private:
    real_t world_scale_ = 1;
};

class VRCamera3D : public Camera3D {
    MX_CLASS(VRCamera3D, Camera3D)
protected:
    void _notification(int what) override;
};

// Emits button_pressed(button) and button_release(button) when a button of its
// controller changes; `controller_id` 1 is the left hand, 2 the right.
class VRController3D : public Node3D {
    MX_CLASS(VRController3D, Node3D)
public:
    int get_controller_id() const { return controller_id_; }
    void set_controller_id(int id) { controller_id_ = id; }
    bool get_is_active() const { return active_; }
    bool is_button_pressed(int button) const;
    real_t get_joystick_axis(int axis) const;
    // Reads the interface now (the physics step does it on its own).
    void update_tracking();

protected:
    void _notification(int what) override;

private:
    int controller_id_ = 1;
    bool active_ = false;
    std::array<bool, 16> buttons_{};
    std::array<real_t, 8> axes_{};
};

}  // namespace mx
