// 3D maths of the spatial nodes: a 3x3 basis (rows), an affine transform (basis and
// origin) and an axis-aligned box. Rotations in Euler form are applied Y, then X, then Z
// (yaw, pitch, roll), the order the spatial nodes keep their `rotation` in.
#pragma once

#include <cmath>

#include "engine/core/MathTypes.h"

namespace mx {

inline real_t vec3_get(const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
inline void vec3_set(Vector3& v, int i, real_t value) { (i == 0 ? v.x : i == 1 ? v.y : v.z) = value; }
inline bool vec3_is_finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// The part of v along the plane of normal n (n of unit length).
inline Vector3 vec3_slide(const Vector3& v, const Vector3& n) { return v - n * v.dot(n); }
// Angle in radians between two vectors (0 when either is zero).
real_t vec3_angle_to(const Vector3& a, const Vector3& b);

struct Basis {
    Vector3 rows[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};

    Basis() = default;
    Basis(const Vector3& r0, const Vector3& r1, const Vector3& r2) : rows{r0, r1, r2} {}
    // A rotation of `angle` radians about a unit axis (counter-clockwise looking down the axis).
    static Basis from_axis_angle(const Vector3& axis, real_t angle);
    static Basis from_euler(const Vector3& euler);  // Y, then X, then Z
    static Basis from_scale(const Vector3& s) { return Basis(Vector3(s.x, 0, 0), Vector3(0, s.y, 0), Vector3(0, 0, s.z)); }

    real_t get(int row, int col) const { return vec3_get(rows[row], col); }
    // Column i: where the local axis i points, in the parent's space.
    Vector3 get_axis(int i) const { return Vector3(get(0, i), get(1, i), get(2, i)); }
    void set_axis(int i, const Vector3& v) { vec3_set(rows[0], i, v.x); vec3_set(rows[1], i, v.y); vec3_set(rows[2], i, v.z); }

    Vector3 xform(const Vector3& v) const { return Vector3(rows[0].dot(v), rows[1].dot(v), rows[2].dot(v)); }
    // The transposed product (the inverse for a pure rotation).
    Vector3 xform_inv(const Vector3& v) const { return Vector3(get_axis(0).dot(v), get_axis(1).dot(v), get_axis(2).dot(v)); }
    Basis operator*(const Basis& o) const;
    bool operator==(const Basis& o) const { return rows[0] == o.rows[0] && rows[1] == o.rows[1] && rows[2] == o.rows[2]; }
    bool is_equal_approx(const Basis& o, real_t eps = 1e-6) const;

    real_t determinant() const;
    Basis inverse() const;  // the identity (and a line) for a singular basis
    Basis transposed() const;
    Basis orthonormalized() const;
    Vector3 get_scale() const { return Vector3(get_axis(0).length(), get_axis(1).length(), get_axis(2).length()); }
    Vector3 get_euler() const;  // of the orthonormalised basis
    Basis rotated(const Vector3& axis, real_t angle) const { return from_axis_angle(axis, angle) * *this; }
    Basis scaled(const Vector3& s) const { return from_scale(s) * *this; }
    bool is_finite() const { return vec3_is_finite(rows[0]) && vec3_is_finite(rows[1]) && vec3_is_finite(rows[2]); }
};

struct Transform3D {
    Basis basis;
    Vector3 origin;

    Transform3D() = default;
    Transform3D(const Basis& b, const Vector3& o) : basis(b), origin(o) {}

    Vector3 xform(const Vector3& v) const { return basis.xform(v) + origin; }
    Vector3 xform_inv(const Vector3& v) const { return affine_inverse().xform(v); }
    Transform3D operator*(const Transform3D& o) const { return Transform3D(basis * o.basis, xform(o.origin)); }
    bool operator==(const Transform3D& o) const { return basis == o.basis && origin == o.origin; }
    bool is_equal_approx(const Transform3D& o, real_t eps = 1e-6) const;
    Transform3D affine_inverse() const;
    // The same origin, turned so that -z points at `target` (with `up` as near up as it can be).
    Transform3D looking_at(const Vector3& target, const Vector3& up = Vector3(0, 1, 0)) const;
    Transform3D translated(const Vector3& offset) const { return Transform3D(basis, origin + offset); }
    bool is_finite() const { return basis.is_finite() && vec3_is_finite(origin); }
};

// An axis-aligned box.
struct AABB3 {
    Vector3 position, size;

    AABB3() = default;
    AABB3(const Vector3& p, const Vector3& s) : position(p), size(s) {}
    static AABB3 from_center(const Vector3& c, const Vector3& half) { return AABB3(c - half, half * 2); }
    Vector3 end() const { return position + size; }
    Vector3 center() const { return position + size * 0.5; }
    // Overlap of the insides (touching boxes do not intersect).
    bool intersects(const AABB3& o) const {
        Vector3 e = end(), oe = o.end();
        return position.x < oe.x && o.position.x < e.x && position.y < oe.y && o.position.y < e.y &&
               position.z < oe.z && o.position.z < e.z;
    }
    AABB3 merged(const AABB3& o) const;
    AABB3 grown(real_t by) const { return AABB3(position - Vector3(by, by, by), size + Vector3(by, by, by) * 2); }
    // The box around this one carried through the transform.
    AABB3 transformed(const Transform3D& t) const;
    // Ray from `from` along `dir` (any length): the first entry time in [0, max_t], the normal of
    // the face entered; false when missed or when `from` is inside.
    bool intersect_ray(const Vector3& from, const Vector3& dir, real_t max_t, real_t& t, Vector3& normal) const;
    // The times the line from + dir * t enters and leaves the inside (entry before exit), and
    // the normal of the face it enters by; false when it misses or `dir` is zero.
    bool clip_line(const Vector3& from, const Vector3& dir, real_t& t_in, real_t& t_out, Vector3& normal) const;
};

}  // namespace mx
