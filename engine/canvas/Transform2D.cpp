// 2D affine transform arithmetic.
#include "engine/canvas/Transform2D.h"

#include <algorithm>

namespace mx {

// Builds, combines, inverts and takes apart 2D affine transforms. Methods return new values and
// leave their operands alone; rotation and scale are not stored but read back from the two basis
// columns.
const Transform2D Transform2D::IDENTITY;

Transform2D::Transform2D(real_t rotation, Vector2 position) {
    // Most nodes are not turned: cos and sin of (signed) zero without working them out.
    real_t c = 1, s = rotation;
    if (rotation != 0) {
        c = std::cos(rotation);
        s = std::sin(rotation);
    }
    x = {c, s};
    y = {-s, c};
    origin = position;
}

Transform2D Transform2D::from_parts(Vector2 position, real_t rotation, Vector2 scale) {
    Transform2D t(rotation, position);
    // Scaling whole columns makes the scale act before the rotation; scaled() multiplies by
    // component instead and so acts after it, moving the origin too.
    t.x *= scale.x;
    t.y *= scale.y;
    return t;
}

Rect2 Transform2D::xform(const Rect2& r) const {
    // Any corner can become an extreme once turned, so all four are mapped. A 2x1 rectangle at the
    // origin turned by 90 degrees gives position (-1, 0) and size 1x2.
    Vector2 p0 = xform(r.position);
    Vector2 p1 = xform(Vector2(r.position.x + r.size.x, r.position.y));
    Vector2 p2 = xform(Vector2(r.position.x, r.position.y + r.size.y));
    Vector2 p3 = xform(r.position + r.size);
    real_t minx = std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x));
    real_t maxx = std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x));
    real_t miny = std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y));
    real_t maxy = std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y));
    return Rect2(minx, miny, maxx - minx, maxy - miny);
}

Transform2D Transform2D::operator*(const Transform2D& o) const {
    return Transform2D(basis_xform(o.x), basis_xform(o.y), xform(o.origin));
}

Transform2D Transform2D::affine_inverse() const {
    real_t det = determinant();
    if (det == 0 || !std::isfinite(det)) return Transform2D();
    real_t idet = 1.0 / det;
    Transform2D inv(Vector2(y.y * idet, -x.y * idet), Vector2(-y.x * idet, x.x * idet), Vector2());
    // The inverse must send the old origin to zero. For scale 2 and origin (10, 0), the inverse
    // has scale 0.5 and origin (-5, 0).
    inv.origin = -inv.basis_xform(origin);
    return inv;
}

real_t Transform2D::get_rotation() const { return std::atan2(x.y, x.x); }

Vector2 Transform2D::get_scale() const {
    // A mirror on x cannot be told from one on y plus half a turn, so the sign always goes to y.
    real_t sign = determinant() < 0 ? -1.0 : 1.0;
    return Vector2(x.length(), sign * y.length());
}

real_t Transform2D::get_skew() const {
    real_t det = determinant();
    real_t sign = det < 0 ? -1.0 : 1.0;
    // Perpendicular axes give 0. The clamp keeps rounding from pushing the dot product past 1,
    // where acos gives NaN.
    return std::acos(std::clamp(x.normalized().dot(y.normalized() * sign), -1.0, 1.0)) - MX_PI * 0.5;
}

Transform2D Transform2D::translated(Vector2 offset) const {
    Transform2D t = *this;
    t.origin += offset;
    return t;
}

Transform2D Transform2D::rotated(real_t rad) const { return Transform2D(rad, Vector2()) * *this; }

Transform2D Transform2D::scaled(Vector2 s) const {
    Transform2D t = *this;
    t.x = t.x * s;
    t.y = t.y * s;
    t.origin = t.origin * s;
    return t;
}

Transform2D Transform2D::interpolate_with(const Transform2D& to, real_t w) const {
    real_t r1 = get_rotation(), r2 = to.get_rotation();
    Vector2 s1 = get_scale(), s2 = to.get_scale();
    // Takes the shorter way round: from 170 to -170 degrees the difference of -340 becomes 20. The
    // result is rebuilt from position, rotation and scale, so it carries no skew.
    real_t dr = std::remainder(r2 - r1, 2 * MX_PI);
    return from_parts(origin.linear_interpolate(to.origin, w), r1 + dr * w, s1.linear_interpolate(s2, w));
}

bool Transform2D::is_equal_approx(const Transform2D& o) const {
    return x.is_equal_approx(o.x) && y.is_equal_approx(o.y) && origin.is_equal_approx(o.origin);
}

}  // namespace mx
