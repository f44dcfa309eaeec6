// 2D affine transform: two basis columns and an origin, as canvas items and cameras use.
#pragma once

#include "engine/core/MathTypes.h"

namespace mx {

struct Transform2D {
    // Columns: x axis, y axis, origin. A point p maps to x*p.x + y*p.y + origin.
    Vector2 x{1, 0}, y{0, 1}, origin{0, 0};

    constexpr Transform2D() = default;
    constexpr Transform2D(Vector2 px, Vector2 py, Vector2 o) : x(px), y(py), origin(o) {}
    constexpr Transform2D(real_t xx, real_t xy, real_t yx, real_t yy, real_t ox, real_t oy)
        : x(xx, xy), y(yx, yy), origin(ox, oy) {}
    // Rotation in radians, then translation.
    Transform2D(real_t rotation, Vector2 position);
    // Scale, then rotation, then translation (the order Node2D composes).
    static Transform2D from_parts(Vector2 position, real_t rotation, Vector2 scale);

    Vector2 xform(Vector2 p) const { return {x.x * p.x + y.x * p.y + origin.x, x.y * p.x + y.y * p.y + origin.y}; }
    Vector2 basis_xform(Vector2 v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }
    Vector2 xform_inv(Vector2 p) const { return affine_inverse().xform(p); }
    Vector2 basis_xform_inv(Vector2 v) const { return affine_inverse().basis_xform(v); }
    // Bounding box of the transformed rectangle.
    Rect2 xform(const Rect2& r) const;

    Transform2D operator*(const Transform2D& o) const;  // this after o: (a*b).xform(p) == a.xform(b.xform(p))
    Transform2D& operator*=(const Transform2D& o) { return *this = *this * o; }
    bool operator==(const Transform2D& o) const { return x == o.x && y == o.y && origin == o.origin; }
    bool operator!=(const Transform2D& o) const { return !(*this == o); }

    real_t determinant() const { return x.x * y.y - x.y * y.x; }
    // Identity when the basis is degenerate (a zero scale), never NaN.
    Transform2D affine_inverse() const;

    Vector2 get_origin() const { return origin; }
    void set_origin(Vector2 o) { origin = o; }
    real_t get_rotation() const;  // radians
    Vector2 get_scale() const;    // y is negative for a mirrored basis
    real_t get_skew() const;

    Transform2D translated(Vector2 offset) const;  // in parent space
    Transform2D rotated(real_t rad) const;         // about the parent origin
    Transform2D scaled(Vector2 s) const;           // in parent space
    Transform2D interpolate_with(const Transform2D& to, real_t weight) const;
    bool is_equal_approx(const Transform2D& o) const;

    static const Transform2D IDENTITY;
};

}  // namespace mx
