// Shape nodes: what they give their body, and their optional drawing.
#include "engine/physics2d/CollisionShape2D.h"

#include <cmath>

#include "engine/physics2d/CollisionObject2D.h"
#include "engine/canvas/Polygon2D.h"
#include "engine/physics2d/PolygonTools.h"

namespace mx {

// Supplies the geometry a collision object is built from and draws it when its colour is visible.
// Nodes offer convex pieces through get_pieces(), which the parent reads in _rebuild_shapes().
// Geometry changes end in changed(), which marks the parent's shapes dirty and asks for a redraw.
// CollisionShape2D takes its pieces from a shared shape and listens to that shape's signal, while
// CollisionPolygon2D cuts its own points into pieces once and stores them.
MX_REGISTER_CLASS(CollisionShapeNode2D)
MX_REGISTER_CLASS(CollisionShape2D)
MX_REGISTER_CLASS(CollisionPolygon2D)

void CollisionShapeNode2D::_bind(ClassBinder<CollisionShapeNode2D>& b) {
    b.property("disabled", &CollisionShapeNode2D::is_disabled, &CollisionShapeNode2D::set_disabled);
    b.property("color", &CollisionShapeNode2D::get_color, &CollisionShapeNode2D::set_color);
    b.method("is_disabled", &CollisionShapeNode2D::is_disabled);
    b.method("set_disabled", &CollisionShapeNode2D::set_disabled);
}

void CollisionShapeNode2D::set_disabled(bool d) {
    if (disabled_ == d) return;
    disabled_ = d;
    changed();
}

void CollisionShapeNode2D::set_color(const Color& c) {
    color_ = c;
    // Colour affects only the drawing, so the parent's shapes are left alone.
    update();
}

CollisionObject2D* CollisionShapeNode2D::get_collision_object() const {
    // Only the direct parent counts; under any other kind of node this gives null and the shape
    // joins no body.
    return dynamic_cast<CollisionObject2D*>(get_parent());
}

void CollisionShapeNode2D::changed() {
    if (CollisionObject2D* o = get_collision_object()) o->_shapes_changed();
    update();
}

void CollisionShapeNode2D::_notification(int what) {
    Node2D::_notification(what);
    // These are the moments when the set of children that _rebuild_shapes() accepts can change.
    if (what == NOTIFICATION_PARENTED || what == NOTIFICATION_ENTER_TREE || what == NOTIFICATION_EXIT_TREE) {
        if (CollisionObject2D* o = get_collision_object()) o->_shapes_changed();
    }
}

void CollisionShapeNode2D::_draw_self() {
    if (color_.a <= 0) return;
    for (const ConvexPiece& p : get_pieces()) {
        switch (p.kind) {
            case ConvexPiece::CIRCLE: draw_circle(p.points[0], p.radius, color_); break;
            case ConvexPiece::SEGMENT: draw_line(p.points[0], p.points[1], color_, 2.0); break;
            case ConvexPiece::POLYGON: draw_colored_polygon(p.points, color_); break;
        }
    }
}

// ---- CollisionShape2D ---------------------------------------------------------------

void CollisionShape2D::_bind(ClassBinder<CollisionShape2D>& b) {
    b.property("shape", &CollisionShape2D::get_shape_variant, &CollisionShape2D::set_shape_variant);
    b.property("one_way_collision", &CollisionShape2D::is_one_way_collision, &CollisionShape2D::set_one_way_collision);
    b.method("get_shape", &CollisionShape2D::get_shape_variant);
    b.method("set_shape", &CollisionShape2D::set_shape_variant);
}

CollisionShape2D::~CollisionShape2D() {
    // The shape is shared and may outlive this node, and the connected function holds a raw this.
    if (shape_ && changed_handle_) shape_->disconnect_fn("changed", changed_handle_);
}

Variant CollisionShape2D::get_shape_variant() const { return shape_ ? Variant(std::static_pointer_cast<Object>(shape_)) : Variant(); }

void CollisionShape2D::set_shape_variant(const Variant& v) {
    if (v.is_nil()) {
        set_shape(nullptr);
        return;
    }
    // A value that yields no shape leaves the current one in place; only nil clears it.
    if (auto s = Shape2D::from_variant(v, "CollisionShape2D \"" + get_name() + "\"")) set_shape(s);
}

void CollisionShape2D::set_shape(const Ref<Shape2D>& s) {
    // Has to happen before shape_ is replaced, as the handle belongs to the old shape. Setting the
    // same shape again therefore ends with one connection, not two.
    if (shape_ && changed_handle_) shape_->disconnect_fn("changed", changed_handle_);
    changed_handle_ = 0;
    shape_ = s;
    if (shape_) changed_handle_ = shape_->connect_fn("changed", this, [this](const Array&) { changed(); });
    changed();
}

std::vector<ConvexPiece> CollisionShape2D::get_pieces() const { return shape_ ? shape_->get_pieces() : std::vector<ConvexPiece>{}; }

// ---- CollisionPolygon2D -------------------------------------------------------------

void CollisionPolygon2D::_bind(ClassBinder<CollisionPolygon2D>& b) {
    b.property("build_mode", &CollisionPolygon2D::get_build_mode, &CollisionPolygon2D::set_build_mode);
    b.property("polygon", &CollisionPolygon2D::get_polygon_array, &CollisionPolygon2D::set_polygon_array);
    b.method("get_polygon", &CollisionPolygon2D::get_polygon_array);
    b.method("set_polygon", &CollisionPolygon2D::set_polygon_array);
}

Array CollisionPolygon2D::get_polygon_array() const { return points_to_array(polygon_); }
void CollisionPolygon2D::set_polygon_array(const Array& pts) { set_polygon(array_to_points(pts)); }

bool CollisionPolygon2D::set_polygon(const std::vector<Vector2>& pts) {
    // Checked before anything is stored, so a refused polygon leaves the old points and pieces in
    // use.
    String why = polygon::check_polygon(pts);
    if (!why.empty()) {
        print_error("CollisionPolygon2D \"" + get_name() + "\": refused the polygon: " + why);
        return false;
    }
    polygon_ = pts;
    pieces_.clear();
    if (build_mode_ == BUILD_SEGMENTS) {
        // The remainder closes the outline: three points give the segments 0-1, 1-2 and 2-0.
        for (size_t i = 0; i < pts.size(); ++i)
            pieces_.push_back(ConvexPiece{ConvexPiece::SEGMENT, {pts[i], pts[(i + 1) % pts.size()]}, 0});
    } else {
        pieces_ = polygon_pieces(pts);
    }
    changed();
    return true;
}

void CollisionPolygon2D::set_build_mode(int m) {
    if (m != BUILD_SOLIDS && m != BUILD_SEGMENTS) {
        print_error("CollisionPolygon2D: unknown build mode " + std::to_string(m));
        return;
    }
    build_mode_ = m;
    // Runs the stored points through set_polygon() again to cut them for the new mode. The copy
    // keeps the argument from being polygon_ itself, which that method assigns to. With no points
    // yet, the mode simply applies to the next set_polygon().
    if (!polygon_.empty()) set_polygon(std::vector<Vector2>(polygon_));
}

std::vector<ConvexPiece> CollisionPolygon2D::get_pieces() const { return pieces_; }

}  // namespace mx
