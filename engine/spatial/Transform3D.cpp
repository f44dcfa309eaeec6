// Basis, Transform3D and AABB3.
#include "engine/spatial/Transform3D.h"

#include <algorithm>
#include <limits>

#include "engine/core/Print.h"

namespace mx {

// Carries the longer maths of the spatial nodes: rotations, inverses, Euler angles, aiming and box
// tests. A basis is stored by rows while its local axes are its columns, so much of the code turns
// one into the other. Inverting an affine transform rests on the basis inverse, which falls back
// to the identity, and the ray test narrows the result of the line clip. The angle here uses atan2
// of cross and dot, which stays accurate near 0 and pi where an arc cosine loses digits.
real_t vec3_angle_to(const Vector3& a, const Vector3& b) {
    real_t la = a.length(), lb = b.length();
    if (la == 0 || lb == 0) return 0;
    return std::atan2(a.cross(b).length(), a.dot(b));
}

// Rodrigues' formula written out by rows. For a quarter turn about Y, c = 0 and s = t = 1, so the
// first column becomes (0, 0, -1): local x swings to -z.
Basis Basis::from_axis_angle(const Vector3& axis, real_t angle) {
    Vector3 a = axis.normalized();
    real_t c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    return Basis(Vector3(t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y),
                 Vector3(t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x),
                 Vector3(t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c));
}

Basis Basis::from_euler(const Vector3& e) {
    Basis x = from_axis_angle(Vector3(1, 0, 0), e.x);
    Basis y = from_axis_angle(Vector3(0, 1, 0), e.y);
    Basis z = from_axis_angle(Vector3(0, 0, 1), e.z);
    // The rightmost factor acts on a vector first, so z, then x, then y. get_euler takes this very
    // product apart; the two have to change together.
    return y * x * z;
}

Basis Basis::operator*(const Basis& o) const {
    Basis r;
    for (int i = 0; i < 3; ++i)
        r.rows[i] = Vector3(rows[i].dot(o.get_axis(0)), rows[i].dot(o.get_axis(1)), rows[i].dot(o.get_axis(2)));
    return r;
}

bool Basis::is_equal_approx(const Basis& o, real_t eps) const {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::abs(get(i, j) - o.get(i, j)) > eps) return false;
    return true;
}

// The signed volume spanned by the rows: negative for a mirroring basis, 0 for a flattened one.
real_t Basis::determinant() const { return rows[0].dot(rows[1].cross(rows[2])); }

Basis Basis::transposed() const { return Basis(get_axis(0), get_axis(1), get_axis(2)); }

Basis Basis::inverse() const {
    real_t det = determinant();
    if (det == 0 || !std::isfinite(det)) {
        print_error("Basis: a singular basis has no inverse; the identity is used.");
        return Basis();
    }
    // The adjugate's columns are the cross products of the rows.
    Basis adj(rows[1].cross(rows[2]), rows[2].cross(rows[0]), rows[0].cross(rows[1]));
    // The cross products were stored as rows, so one transpose puts them in their columns. For a
    // scale of (2, 4, 5) the first entry is 20, and 20 / 40 gives 0.5.
    Basis inv = adj.transposed();
    for (auto& r : inv.rows) r = r / det;
    return inv;
}

Basis Basis::orthonormalized() const {
    Vector3 x = get_axis(0), y = get_axis(1), z = get_axis(2);
    // Gram-Schmidt in the order x, y, z: x keeps its direction, y loses its part along x, z its
    // parts along both. As z is not rebuilt from a cross product, a mirrored basis stays mirrored.
    x = x.normalized();
    y = (y - x * x.dot(y)).normalized();
    z = (z - x * x.dot(z) - y * y.dot(z)).normalized();
    Basis b;
    b.set_axis(0, x);
    b.set_axis(1, y);
    b.set_axis(2, z);
    return b;
}

Vector3 Basis::get_euler() const {
    Basis m = orthonormalized();
    // A mirrored basis is no rotation and has no Euler angles; negating all three axes turns the
    // determinant from -1 to 1.
    if (m.determinant() < 0) m = m * from_scale(Vector3(-1, -1, -1));
    real_t m12 = m.get(1, 2);
    // This entry is -sin(x). At plus or minus 1 the y and z turns share one axis, so z is set to 0
    // and y takes the whole turn. The test also keeps a value rounded past 1 away from asin.
    if (m12 >= 1) return Vector3(-real_t(M_PI) / 2, -std::atan2(m.get(0, 1), m.get(0, 0)), 0);
    if (m12 <= -1) return Vector3(real_t(M_PI) / 2, std::atan2(m.get(0, 1), m.get(0, 0)), 0);
    return Vector3(std::asin(-m12), std::atan2(m.get(0, 2), m.get(2, 2)), std::atan2(m.get(1, 0), m.get(1, 1)));
}

bool Transform3D::is_equal_approx(const Transform3D& o, real_t eps) const {
    return basis.is_equal_approx(o.basis, eps) && (origin - o.origin).length() <= eps;
}

Transform3D Transform3D::affine_inverse() const {
    Basis inv = basis.inverse();
    // Undoing p = B * q + o gives q = inv * p - inv * o, hence the turned and negated origin.
    return Transform3D(inv, inv.xform(-origin));
}

Transform3D Transform3D::looking_at(const Vector3& target, const Vector3& up) const {
    Vector3 z = (origin - target).normalized();
    // A target at the origin gives no direction, so the transform is returned unchanged.
    if (z == Vector3()) return *this;
    Vector3 x = up.cross(z);
    if (x.length_squared() < 1e-12) x = Vector3(0, 0, 1).cross(z);  // looking straight up or down
    x = x.normalized();
    Vector3 y = z.cross(x);
    Basis b;
    b.set_axis(0, x);
    b.set_axis(1, y);
    b.set_axis(2, z);
    return Transform3D(b.scaled(Vector3(1, 1, 1)), origin);
}

// Even a default box counts: it is a point at the origin and stretches the result to reach it.
AABB3 AABB3::merged(const AABB3& o) const {
    Vector3 lo(std::min(position.x, o.position.x), std::min(position.y, o.position.y), std::min(position.z, o.position.z));
    Vector3 e = end(), oe = o.end();
    Vector3 hi(std::max(e.x, oe.x), std::max(e.y, oe.y), std::max(e.z, oe.z));
    return AABB3(lo, hi - lo);
}

AABB3 AABB3::transformed(const Transform3D& t) const {
    Vector3 c = t.xform(center());
    Vector3 h = size * 0.5;
    Vector3 half;
    for (int i = 0; i < 3; ++i) {
        const Vector3& r = t.basis.rows[i];
        // Absolute values add up the farthest reach along each axis. Half extents of 1 turned 45
        // degrees about Y reach 0.707 + 0.707 = 1.414 in x.
        vec3_set(half, i, std::abs(r.x) * h.x + std::abs(r.y) * h.y + std::abs(r.z) * h.z);
    }
    return from_center(c, half);
}

// Slab method: each axis gives an interval of times between its two faces, and the line is inside
// where all three overlap. The outputs are written only on success.
bool AABB3::clip_line(const Vector3& from, const Vector3& dir, real_t& t_in, real_t& t_out, Vector3& normal) const {
    real_t t0 = -std::numeric_limits<real_t>::infinity(), t1 = std::numeric_limits<real_t>::infinity();
    int axis = -1;
    real_t sign = 0;
    Vector3 e = end();
    for (int i = 0; i < 3; ++i) {
        real_t o = vec3_get(from, i), d = vec3_get(dir, i), lo = vec3_get(position, i), hi = vec3_get(e, i);
        if (d == 0) {
            // A line parallel to this pair of faces has no crossing times. Running exactly along a
            // face counts as outside.
            if (o <= lo || o >= hi) return false;
            continue;
        }
        real_t a = (lo - o) / d, b = (hi - o) / d;
        real_t s = -1;  // entering through the low face: its normal points down the axis
        // A negative direction meets the high face first. For faces at 0 and 1, origin 3 and
        // direction -2, the times 1.5 and 1 are swapped and the normal points up the axis.
        if (a > b) {
            std::swap(a, b);
            s = 1;
        }
        if (a > t0) {
            t0 = a;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, b);
        // Equal times mean that just an edge or corner is touched, which is a miss.
        if (t0 >= t1) return false;
    }
    if (axis < 0) return false;
    t_in = t0;
    t_out = t1;
    normal = Vector3();
    vec3_set(normal, axis, sign);
    return true;
}

bool AABB3::intersect_ray(const Vector3& from, const Vector3& dir, real_t max_t, real_t& t, Vector3& normal) const {
    real_t t_in = 0, t_out = 0;
    Vector3 n;
    // An entry before 0 means the start is inside or the box lies behind; a start on a face
    // heading inwards hits at 0.
    if (!clip_line(from, dir, t_in, t_out, n) || t_in < 0 || t_in > max_t) return false;
    t = t_in;
    normal = n;
    return true;
}

}  // namespace mx
