// Small value types shared by the whole engine: text, 2D/3D vectors, rectangles, colours.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mx {

// Texts are UTF-8 byte strings; helpers that count characters say so.
using String = std::string;
using PackedByteArray = std::vector<uint8_t>;
using real_t = double;

constexpr real_t MX_PI = 3.14159265358979323846;
// Serves is_equal_approx both as the relative factor and as the smallest tolerance.
constexpr real_t CMP_EPSILON = 0.00001;

inline real_t deg2rad(real_t d) { return d * MX_PI / 180.0; }
inline real_t rad2deg(real_t r) { return r * 180.0 / MX_PI; }
// The tolerance scales with a alone, so swapping the arguments can change the answer right at the
// limit. NaN equals nothing.
inline bool is_equal_approx(real_t a, real_t b) {
    // Needed for equal infinities, whose difference is NaN and would fail the test below.
    if (a == b) return true;
    real_t tolerance = CMP_EPSILON * std::fabs(a);
    // Stops the tolerance from vanishing near zero: for a = 0.001 it stays 0.00001, while for a =
    // 1000 it is 0.01.
    if (tolerance < CMP_EPSILON) tolerance = CMP_EPSILON;
    return std::fabs(a - b) < tolerance;
}

struct Vector2 {
    real_t x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(real_t px, real_t py) : x(px), y(py) {}

    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    // Multiplies component by component; dot gives the scalar product.
    Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
    Vector2 operator*(real_t s) const { return {x * s, y * s}; }
    Vector2 operator/(real_t s) const { return {x / s, y / s}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(real_t s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(real_t s) { x /= s; y /= s; return *this; }
    // Exact comparison; is_equal_approx is the tolerant one.
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }
    // Orders by x, then by y on a tie, so vectors can be sorted or used as keys: (1,5) comes
    // before (2,0). It says nothing about length.
    bool operator<(const Vector2& o) const { return x == o.x ? y < o.y : x < o.x; }

    real_t length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, which is enough for comparing lengths, provided the limit is squared
    // too.
    real_t length_squared() const { return x * x + y * y; }
    // The zero vector stays zero instead of becoming NaN through 0/0.
    Vector2 normalized() const { real_t l = length(); return l == 0 ? Vector2() : Vector2(x / l, y / l); }
    real_t distance_to(const Vector2& o) const { return (*this - o).length(); }
    real_t distance_squared_to(const Vector2& o) const { return (*this - o).length_squared(); }
    real_t dot(const Vector2& o) const { return x * o.x + y * o.y; }
    // The z part of the 3D cross product: positive when o lies on the side of the turn from +x
    // towards +y, zero when the two are parallel. (1,0) with (0,1) gives 1.
    real_t cross(const Vector2& o) const { return x * o.y - y * o.x; }
    // Radians from -pi to pi, measured from +x towards +y; (0,1) gives pi/2.
    real_t angle() const { return std::atan2(y, x); }
    // Signed turn from this vector to o. Neither needs normalizing, since both atan2 arguments
    // scale by the same product of lengths.
    real_t angle_to(const Vector2& o) const { return std::atan2(cross(o), dot(o)); }
    // The direction runs from o to this point, not the other way: (0,0) with o = (1,0) gives pi.
    real_t angle_to_point(const Vector2& o) const { return (*this - o).angle(); }
    // Turns from +x towards +y like angle(), so (1,0) rotated by pi/2 is about (0,1).
    Vector2 rotated(real_t rad) const {
        real_t c = std::cos(rad), s = std::sin(rad);
        return {x * c - y * s, x * s + y * c};
    }
    // w is not clamped: from 10 to 20, 0.5 gives 15 and 1.5 runs on to 25.
    Vector2 linear_interpolate(const Vector2& to, real_t w) const { return *this + (to - *this) * w; }
    Vector2 abs() const { return {std::fabs(x), std::fabs(y)}; }
    Vector2 floor() const { return {std::floor(x), std::floor(y)}; }
    // Halves round away from zero, so -2.5 becomes -3.
    Vector2 round() const { return {std::round(x), std::round(y)}; }
    // The mx:: prefix is required, because inside the struct this method's name hides the free
    // function.
    bool is_equal_approx(const Vector2& o) const { return mx::is_equal_approx(x, o.x) && mx::is_equal_approx(y, o.y); }
};
inline Vector2 operator*(real_t s, const Vector2& v) { return v * s; }

struct Vector3 {
    real_t x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(real_t px, real_t py, real_t pz) : x(px), y(py), z(pz) {}

    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(const Vector3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vector3 operator*(real_t s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(real_t s) const { return {x / s, y / s, z / s}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(real_t s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }
    // Compares x, then y, then z; the first component that differs decides.
    bool operator<(const Vector3& o) const {
        if (x != o.x) return x < o.x;
        if (y != o.y) return y < o.y;
        return z < o.z;
    }

    real_t length() const { return std::sqrt(x * x + y * y + z * z); }
    real_t length_squared() const { return x * x + y * y + z * z; }
    // As in Vector2, a zero length returns the zero vector rather than dividing by it.
    Vector3 normalized() const { real_t l = length(); return l == 0 ? Vector3() : *this / l; }
    real_t distance_to(const Vector3& o) const { return (*this - o).length(); }
    real_t distance_squared_to(const Vector3& o) const { return (*this - o).length_squared(); }
    real_t dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Perpendicular to both inputs, and swapping them flips the sign: (1,0,0) with (0,1,0) gives
    // (0,0,1). Parallel vectors give zero.
    Vector3 cross(const Vector3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    Vector3 linear_interpolate(const Vector3& to, real_t w) const { return *this + (to - *this) * w; }
};
inline Vector3 operator*(real_t s, const Vector3& v) { return v * s; }

// The far edges are derived as position + size. The tests below expect sizes that are not
// negative; abs() brings a rectangle into that form.
struct Rect2 {
    Vector2 position, size;
    constexpr Rect2() = default;
    constexpr Rect2(Vector2 p, Vector2 s) : position(p), size(s) {}
    constexpr Rect2(real_t x, real_t y, real_t w, real_t h) : position(x, y), size(w, h) {}

    Vector2 end() const { return position + size; }
    real_t get_area() const { return size.x * size.y; }
    // Near edges are inside and far edges outside, so tiles side by side never share a point: x =
    // 10 belongs to (10,0,10,10), not to (0,0,10,10). A rectangle of zero size contains no point.
    bool has_point(const Vector2& p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    // Strict comparisons mean that rectangles which merely touch along an edge do not intersect.
    bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    // Shared edges are allowed here, so a rectangle encloses itself.
    bool encloses(const Rect2& o) const {
        return o.position.x >= position.x && o.position.y >= position.y &&
               o.position.x + o.size.x <= position.x + size.x && o.position.y + o.size.y <= position.y + size.y;
    }
    Rect2 merge(const Rect2& o) const;
    Rect2 expand(const Vector2& p) const;
    // Moves each edge out by the given amount, keeping the centre: (10,10,4,4) grown by 1 is
    // (9,9,6,6). A negative amount shrinks, and the size may go below zero.
    Rect2 grow(real_t by) const { return {position.x - by, position.y - by, size.x + 2 * by, size.y + 2 * by}; }
    Rect2 abs() const;
    bool operator==(const Rect2& o) const { return position == o.position && size == o.size; }
    bool operator!=(const Rect2& o) const { return !(*this == o); }
};

// Channels run nominally from 0 to 1 but are stored unclamped, so arithmetic may leave that range;
// conversion to 8 bits cuts them back.
struct Color {
    real_t r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(real_t pr, real_t pg, real_t pb, real_t pa = 1) : r(pr), g(pg), b(pb), a(pa) {}

    // "#RRGGBB", "#AARRGGBB", "RRGGBB", "#RGB"; ok is false (and the colour black) for bad text.
    static Color html(const String& text, bool* ok = nullptr);
    static bool html_is_valid(const String& text);
    static Color named(const String& name, const Color& fallback);  // "white", "red", ...
    String to_html(bool with_alpha = true) const;  // "aarrggbb" / "rrggbb", lower case, no '#'
    uint32_t to_rgba32() const;
    uint32_t to_argb32() const;
    // Dividing by 255 maps 255 to exactly 1.0, and rounding on the way back to 8 bits restores the
    // same byte.
    static Color from_rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
    }
    // Tints channel by channel, alpha included; opaque white leaves the other colour unchanged.
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Blends alpha like the other channels, without weighting the colours by it; w is not clamped.
    Color linear_interpolate(const Color& to, real_t w) const {
        return {r + (to.r - r) * w, g + (to.g - g) * w, b + (to.b - b) * w, a + (to.a - a) * w};
    }
    // Exact comparison: a channel read from byte 128 is about 0.50196 and does not equal 0.5.
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color& o) const { return !(*this == o); }
};

}  // namespace mx
