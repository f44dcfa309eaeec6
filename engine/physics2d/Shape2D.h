// Collision shapes (resources shared by collision shape nodes): circle, rectangle,
// capsule, segment and convex polygon. Each gives its convex pieces in pixels.
#pragma once

#include <vector>

#include "engine/io/Resource.h"

namespace mx {

// One convex piece of a shape: a circle (one point and a radius), a segment (two points)
// or a convex polygon (3 to 8 points).
struct ConvexPiece {
    enum Kind { CIRCLE, SEGMENT, POLYGON };
    Kind kind = POLYGON;
    std::vector<Vector2> points;
    real_t radius = 0;
};

class Shape2D : public Resource {
    MX_CLASS(Shape2D, Resource)
public:
    virtual std::vector<ConvexPiece> get_pieces() const { return {}; }
    // A shape given in a scene file: a Shape2D, or a dictionary with "type" (the class
    // name) and its properties. Null, and one printed line, for anything else.
    static Ref<Shape2D> from_variant(const Variant& v, const String& who);
    // Emitted when a property changes, so the bodies using it rebuild.
    void emit_changed() { ++version_; emit_signal("changed"); }
    uint64_t get_version() const { return version_; }

protected:
    // Refuses a non-finite or negative size with one line.
    bool check_size(const String& what, real_t v) const;

private:
    uint64_t version_ = 0;
};

class CircleShape2D : public Shape2D {
    MX_CLASS(CircleShape2D, Shape2D)
public:
    real_t get_radius() const { return radius_; }
    void set_radius(real_t r);
    std::vector<ConvexPiece> get_pieces() const override;

private:
    real_t radius_ = 10;
};

// A rectangle centred on the origin; extents are half its size.
class RectangleShape2D : public Shape2D {
    MX_CLASS(RectangleShape2D, Shape2D)
public:
    Vector2 get_extents() const { return extents_; }
    void set_extents(Vector2 e);
    std::vector<ConvexPiece> get_pieces() const override;

private:
    Vector2 extents_{10, 10};
};

// Upright capsule: `height` is the distance between the centres of its two end circles.
class CapsuleShape2D : public Shape2D {
    MX_CLASS(CapsuleShape2D, Shape2D)
public:
    real_t get_radius() const { return radius_; }
    void set_radius(real_t r);
    real_t get_height() const { return height_; }
    void set_height(real_t h);
    std::vector<ConvexPiece> get_pieces() const override;

private:
    real_t radius_ = 10, height_ = 20;
};

class SegmentShape2D : public Shape2D {
    MX_CLASS(SegmentShape2D, Shape2D)
public:
    Vector2 get_a() const { return a_; }
    void set_a(Vector2 a);
    Vector2 get_b() const { return b_; }
    void set_b(Vector2 b);
    std::vector<ConvexPiece> get_pieces() const override;

private:
    Vector2 a_{0, 0}, b_{0, 10};
};

// Points of a convex polygon; a concave one is split into convex pieces as well.
class ConvexPolygonShape2D : public Shape2D {
    MX_CLASS(ConvexPolygonShape2D, Shape2D)
public:
    Array get_points_array() const;
    void set_points_array(const Array& pts);
    const std::vector<Vector2>& get_points() const { return points_; }
    bool set_points(const std::vector<Vector2>& pts);  // false (and a line) when degenerate
    std::vector<ConvexPiece> get_pieces() const override;

private:
    std::vector<Vector2> points_;
};

// The convex pieces of a polygon (split when concave) as shape pieces.
std::vector<ConvexPiece> polygon_pieces(const std::vector<Vector2>& pts);

}  // namespace mx
