// Camera3D: current-camera bookkeeping and projection.
#include "engine/spatial/Camera3D.h"

#include <cmath>

#include "engine/canvas/Viewport.h"
#include "engine/spatial/World3D.h"

namespace mx {

// Keeps a camera's wish to be current in step with the world's current camera, and converts
// between world and screen positions. Outside the tree want_current_ alone holds the choice;
// inside it the World3D does, so the wish is handed over on entering and saved on leaving. The
// conversions share a view that looks along local -z with scale removed, which makes
// project_ray_normal the inverse of unproject_position for points in front.
MX_REGISTER_CLASS(Camera3D)

void Camera3D::_bind(ClassBinder<Camera3D>& b) {
    b.property("fov", &Camera3D::get_fov, &Camera3D::set_fov);
    b.property("near", &Camera3D::get_znear, &Camera3D::set_znear);
    b.property("far", &Camera3D::get_zfar, &Camera3D::set_zfar);
    b.property("current", &Camera3D::is_current, &Camera3D::set_current);
    b.method("make_current", &Camera3D::make_current);
    b.method("clear_current", &Camera3D::clear_current);
    b.method("is_current", &Camera3D::is_current);
    b.method("unproject_position", &Camera3D::unproject_position);
    b.method("is_position_behind", &Camera3D::is_position_behind);
    b.method("project_ray_origin", &Camera3D::project_ray_origin);
    b.method("get_fov", &Camera3D::get_fov);
    b.method("set_fov", &Camera3D::set_fov);
    b.method("project_ray_normal", &Camera3D::project_ray_normal);
}

void Camera3D::set_fov(real_t d) {
    // The limits themselves are refused. The projections divide by the tangent of half this angle,
    // which must stay finite and above 0.
    if (!std::isfinite(d) || d <= 1 || d >= 179) {
        print_error("Camera3D " + get_name() + ": fov " + Variant(d).to_string() + " must lie between 1 and 179 degrees; ignored.");
        return;
    }
    fov_ = d;
}

void Camera3D::set_znear(real_t d) {
    // Near must stay below the present far, so order matters: going from 1..100 to 200..500 needs
    // far set first.
    if (!std::isfinite(d) || d <= 0 || d >= far_) {
        print_error("Camera3D " + get_name() + ": near " + Variant(d).to_string() + " must be above 0 and below far; ignored.");
        return;
    }
    near_ = d;
}

void Camera3D::set_zfar(real_t d) {
    if (!std::isfinite(d) || d <= near_) {
        print_error("Camera3D " + get_name() + ": far " + Variant(d).to_string() + " must be above near; ignored.");
        return;
    }
    far_ = d;
}

bool Camera3D::is_current() const {
    if (!is_inside_tree()) return want_current_;
    return World3D::for_node(this).get_current_camera() == this;
}

void Camera3D::set_current(bool on) {
    want_current_ = on;
    if (!is_inside_tree()) return;
    World3D& w = World3D::for_node(this);
    if (on) {
        w._set_current_camera(this);
    } else if (w.get_current_camera() == this) {
        // The next camera in the tree takes over.
        Camera3D* next = nullptr;
        // Takes the first other camera in the world's list; with none, the world is left without a
        // current camera.
        for (Camera3D* c : w.get_cameras())
            if (c != this) {
                next = c;
                break;
            }
        w._set_current_camera(next);
    }
}

void Camera3D::_notification(int what) {
    Node3D::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) {
        World3D::for_node(this)._camera_entered(this);
        if (want_current_) World3D::for_node(this)._set_current_camera(this);
    } else if (what == NOTIFICATION_EXIT_TREE) {
        // Asked before the world drops the camera. Another camera taking over does not reset
        // want_current_, so the old value may be out of date.
        want_current_ = is_current();
        World3D::for_node(this)._camera_exited(this);
    }
}

void Camera3D::get_projection(real_t aspect, float m[16]) const {
    real_t f = 1 / std::tan(fov_ * real_t(M_PI / 180) / 2);
    for (int i = 0; i < 16; ++i) m[i] = 0;
    m[0] = float(f / aspect);
    m[5] = float(f);
    // Maps depth to -1 at near and 1 at far after the divide by -z. With near 1 and far 3 the
    // terms are -2 and -3: z = -1 gives -1/1, z = -3 gives 3/3.
    m[10] = float((far_ + near_) / (near_ - far_));
    m[11] = -1;
    m[14] = float(2 * far_ * near_ / (near_ - far_));
}

Transform3D Camera3D::get_camera_transform() const {
    Transform3D t = get_global_transform();
    t.basis = t.basis.orthonormalized();
    return t;
}

static Vector2 view_size() {
    Vector2 s = Viewport::get_singleton()->get_size();
    // A side of 0 becomes 1, so the divisions by it stay finite.
    return Vector2(s.x > 0 ? s.x : 1, s.y > 0 ? s.y : 1);
}

Vector2 Camera3D::unproject_position(Vector3 p) const {
    Transform3D t = get_camera_transform();
    Vector3 v = t.basis.xform_inv(p - t.origin);
    Vector2 s = view_size();
    if (v.z >= 0) return Vector2(s.x / 2, s.y / 2);  // at or behind the eye
    real_t f = 1 / std::tan(fov_ * real_t(M_PI / 180) / 2);
    // With fov 90 and a 200 by 100 view, v = (1, 0.5, -1) gives x = y = 0.5, which is pixel (150,
    // 25).
    real_t x = f / (s.x / s.y) * v.x / -v.z, y = f * v.y / -v.z;
    return Vector2((x + 1) / 2 * s.x, (1 - y) / 2 * s.y);
}

bool Camera3D::is_position_behind(Vector3 p) const {
    Transform3D t = get_camera_transform();
    // Measured against near, not the eye, so a point in front but closer than near also counts as
    // behind.
    return (p - t.origin).dot(-t.basis.get_axis(2).normalized()) < near_;
}

// Every ray of a perspective view starts at the eye, so the screen point is not needed.
Vector3 Camera3D::project_ray_origin(Vector2) const { return get_camera_transform().origin; }

Vector3 Camera3D::project_ray_normal(Vector2 sp) const {
    Vector2 s = view_size();
    real_t f = 1 / std::tan(fov_ * real_t(M_PI / 180) / 2);
    real_t x = (sp.x / s.x * 2 - 1) * (s.x / s.y) / f, y = (1 - sp.y / s.y * 2) / f;
    return get_camera_transform().basis.xform(Vector3(x, y, -1)).normalized();
}

}  // namespace mx
