// Collision shape resources and their convex pieces.
#include "engine/physics2d/Shape2D.h"

#include <cmath>

#include "engine/canvas/Polygon2D.h"
#include "engine/physics2d/PolygonTools.h"
#include "engine/physics2d/ResourceFromVariant.h"

namespace mx {

// Turns the collision shape resources into the convex pieces that stand for them. Each setter
// tests its input first; a refused value prints one line and leaves the old one in place, while an
// accepted one is stored and then announced through emit_changed(), which raises the version and
// emits "changed". get_pieces() builds its list afresh from the stored values on each call, in
// pixels around the shape's own origin.
MX_REGISTER_CLASS(Shape2D)
MX_REGISTER_CLASS(CircleShape2D)
MX_REGISTER_CLASS(RectangleShape2D)
MX_REGISTER_CLASS(CapsuleShape2D)
MX_REGISTER_CLASS(SegmentShape2D)
MX_REGISTER_CLASS(ConvexPolygonShape2D)

void Shape2D::_bind(ClassBinder<Shape2D>& b) { b.signal("changed"); }

// NaN and infinity fail isfinite and negatives fail the second test, while zero passes: 0 is
// accepted, -1 is refused.
bool Shape2D::check_size(const String& what, real_t v) const {
    if (std::isfinite(v) && v >= 0) return true;
    print_error(get_class() + ": refused " + what + " " + real_to_text(v) + " (not a finite size)");
    return false;
}

Ref<Shape2D> Shape2D::from_variant(const Variant& v, const String& who) {
    // A dictionary naming the base class is turned away here because a plain Shape2D has no
    // pieces, so it would never collide with anything.
    if (v.is_dictionary() && v.to_dictionary().get("type", "").to_string() == "Shape2D") {
        print_error(who + ": unknown Shape2D type \"Shape2D\" (a shape needs its kind)");
        return nullptr;
    }
    return resource_from_variant_as<Shape2D>(v, "Shape2D", who);
}

void CircleShape2D::_bind(ClassBinder<CircleShape2D>& b) {
    b.property("radius", &CircleShape2D::get_radius, &CircleShape2D::set_radius);
}
void CircleShape2D::set_radius(real_t r) {
    if (!check_size("radius", r)) return;
    radius_ = r;
    emit_changed();
}
std::vector<ConvexPiece> CircleShape2D::get_pieces() const {
    return {ConvexPiece{ConvexPiece::CIRCLE, {Vector2()}, radius_}};
}

void RectangleShape2D::_bind(ClassBinder<RectangleShape2D>& b) {
    b.property("extents", &RectangleShape2D::get_extents, &RectangleShape2D::set_extents);
}
void RectangleShape2D::set_extents(Vector2 e) {
    // Both axes are checked before either is stored, so (5, NaN) leaves the old extents whole
    // instead of changing only x.
    if (!check_size("extents.x", e.x) || !check_size("extents.y", e.y)) return;
    extents_ = e;
    emit_changed();
}
std::vector<ConvexPiece> RectangleShape2D::get_pieces() const {
    Vector2 e = extents_;
    // The corners run around the rectangle in order, starting at (-x, -y). Extents of (10, 10)
    // give a square 20 pixels wide.
    return {ConvexPiece{ConvexPiece::POLYGON, {{-e.x, -e.y}, {e.x, -e.y}, {e.x, e.y}, {-e.x, e.y}}, 0}};
}

void CapsuleShape2D::_bind(ClassBinder<CapsuleShape2D>& b) {
    b.property("radius", &CapsuleShape2D::get_radius, &CapsuleShape2D::set_radius);
    b.property("height", &CapsuleShape2D::get_height, &CapsuleShape2D::set_height);
}
void CapsuleShape2D::set_radius(real_t r) {
    if (!check_size("radius", r)) return;
    radius_ = r;
    emit_changed();
}
void CapsuleShape2D::set_height(real_t h) {
    if (!check_size("height", h)) return;
    height_ = h;
    emit_changed();
}
// Two end circles and the box between them; the box keeps the sides straight for Box2D,
// which has no capsule of its own.
std::vector<ConvexPiece> CapsuleShape2D::get_pieces() const {
    // With radius 10 and height 20, h is 10: the circles sit at (0, -10) and (0, 10), and the
    // whole capsule is 40 pixels tall.
    real_t r = radius_, h = height_ * 0.5;
    std::vector<ConvexPiece> out;
    out.push_back(ConvexPiece{ConvexPiece::CIRCLE, {Vector2(0, -h)}, r});
    out.push_back(ConvexPiece{ConvexPiece::CIRCLE, {Vector2(0, h)}, r});
    // At height 0 the box would have no area, so only the two circles, both at the origin, are
    // returned.
    if (h > 0) out.push_back(ConvexPiece{ConvexPiece::POLYGON, {{-r, -h}, {r, -h}, {r, h}, {-r, h}}, 0});
    return out;
}

void SegmentShape2D::_bind(ClassBinder<SegmentShape2D>& b) {
    b.property("a", &SegmentShape2D::get_a, &SegmentShape2D::set_a);
    b.property("b", &SegmentShape2D::get_b, &SegmentShape2D::set_b);
}
void SegmentShape2D::set_a(Vector2 a) {
    if (!polygon::all_finite(a)) { print_error("SegmentShape2D: refused a non-finite point"); return; }
    a_ = a;
    emit_changed();
}
void SegmentShape2D::set_b(Vector2 b) {
    if (!polygon::all_finite(b)) { print_error("SegmentShape2D: refused a non-finite point"); return; }
    b_ = b;
    emit_changed();
}
std::vector<ConvexPiece> SegmentShape2D::get_pieces() const {
    // Equal ends make a segment without length, which yields no piece at all.
    if (a_ == b_) return {};
    return {ConvexPiece{ConvexPiece::SEGMENT, {a_, b_}, 0}};
}

void ConvexPolygonShape2D::_bind(ClassBinder<ConvexPolygonShape2D>& b) {
    b.property("points", &ConvexPolygonShape2D::get_points_array, &ConvexPolygonShape2D::set_points_array);
}
Array ConvexPolygonShape2D::get_points_array() const { return points_to_array(points_); }
void ConvexPolygonShape2D::set_points_array(const Array& pts) { set_points(array_to_points(pts)); }
// The points are replaced as a whole or not at all, and are kept as given; splitting happens
// later, in get_pieces().
bool ConvexPolygonShape2D::set_points(const std::vector<Vector2>& pts) {
    String why = polygon::check_polygon(pts);
    if (!why.empty()) {
        print_error("ConvexPolygonShape2D: refused the polygon: " + why);
        return false;
    }
    points_ = pts;
    emit_changed();
    return true;
}
std::vector<ConvexPiece> ConvexPolygonShape2D::get_pieces() const { return polygon_pieces(points_); }

std::vector<ConvexPiece> polygon_pieces(const std::vector<Vector2>& pts) {
    std::vector<ConvexPiece> out;
    // A shape whose points were never set reaches this with an empty list and simply has no
    // pieces.
    if (pts.size() < 3) return out;
    // 8 is the largest number of points a polygon ConvexPiece may hold.
    for (auto& piece : polygon::convex_pieces(pts, 8)) out.push_back(ConvexPiece{ConvexPiece::POLYGON, piece, 0});
    return out;
}

}  // namespace mx
