// A perspective camera. The current camera (the first to enter the tree, or the last made
// current) is the one the 3D view is drawn through; it looks along its -z axis.
#pragma once

#include "engine/spatial/Node3D.h"

namespace mx {

class Camera3D : public Node3D {
    MX_CLASS(Camera3D, Node3D)
public:
    real_t get_fov() const { return fov_; }  // vertical, degrees
    void set_fov(real_t degrees);
    real_t get_znear() const { return near_; }
    void set_znear(real_t d);
    real_t get_zfar() const { return far_; }
    void set_zfar(real_t d);
    bool is_current() const;
    void set_current(bool on);
    void make_current() { set_current(true); }
    void clear_current() { set_current(false); }

    // The global transform without its scale: where the eye is and how it is turned.
    Transform3D get_camera_transform() const;
    // The projection for a view of the given aspect (width / height), column-major 4x4.
    void get_projection(real_t aspect, float out[16]) const;
    // Screen points of the viewport (its size in canvas units).
    Vector2 unproject_position(Vector3 world_point) const;
    bool is_position_behind(Vector3 world_point) const;
    Vector3 project_ray_origin(Vector2 screen_point) const;
    Vector3 project_ray_normal(Vector2 screen_point) const;

protected:
    void _notification(int what) override;

private:
    real_t fov_ = 70, near_ = 0.05, far_ = 100;
    bool want_current_ = false;
};

}  // namespace mx
