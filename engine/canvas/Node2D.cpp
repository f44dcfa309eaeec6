// Node2D: local and global position, rotation and scale.
#include "engine/canvas/Node2D.h"

namespace mx {

// Stores position, rotation and scale as the source of truth and derives the local matrix from
// them on demand. Setters change a part, mark or patch the cached matrix, and call
// _transform_changed(). The global setters first convert the wanted value into the parent's space
// and then use the local setters, so both routes share the same cache handling and notification.
// Movement helpers such as translate() and look_at() are built on the same setters.
MX_REGISTER_CLASS(Node2D)

void Node2D::_bind(ClassBinder<Node2D>& b) {
    b.property("position", &Node2D::get_position, &Node2D::set_position);
    b.property("rotation", &Node2D::get_rotation, &Node2D::set_rotation);
    b.property("rotation_degrees", &Node2D::get_rotation_degrees, &Node2D::set_rotation_degrees);
    b.property("scale", &Node2D::get_scale, &Node2D::set_scale);
    b.property("global_position", &Node2D::get_global_position, &Node2D::set_global_position);
    b.property("global_rotation", &Node2D::get_global_rotation, &Node2D::set_global_rotation);
    b.property("global_rotation_degrees", &Node2D::get_global_rotation_degrees, &Node2D::set_global_rotation_degrees);
    b.property("global_scale", &Node2D::get_global_scale, &Node2D::set_global_scale);
    b.method("get_position", &Node2D::get_position);
    b.method("set_position", &Node2D::set_position);
    b.method("get_rotation", &Node2D::get_rotation);
    b.method("set_rotation", &Node2D::set_rotation);
    b.method("get_rotation_degrees", &Node2D::get_rotation_degrees);
    b.method("set_rotation_degrees", &Node2D::set_rotation_degrees);
    b.method("get_scale", &Node2D::get_scale);
    b.method("set_scale", &Node2D::set_scale);
    b.method("get_global_position", &Node2D::get_global_position);
    b.method("set_global_position", &Node2D::set_global_position);
    b.method("to_local", &Node2D::to_local);
    b.method("to_global", &Node2D::to_global);
    b.method("look_at", &Node2D::look_at);
    b.method("get_angle_to", &Node2D::get_angle_to);
    b.method("translate", &Node2D::translate);
    b.method("global_translate", &Node2D::global_translate);
    b.method("rotate", &Node2D::rotate);
    b.method("apply_scale", &Node2D::apply_scale);
    b.method("move_local_x", &Node2D::move_local_x, {false});
    b.method("move_local_y", &Node2D::move_local_y, {false});
}

// Position does not affect the basis, so a valid cached matrix only needs its origin replaced. An
// invalid one is left alone, as get_transform() will rebuild it from position_.
void Node2D::set_position(Vector2 p) {
    position_ = p;
    if (local_valid_) local_.origin = p;
    _transform_changed();
}
void Node2D::set_rotation(real_t rad) {
    rotation_ = rad;
    local_valid_ = false;
    _transform_changed();
}
real_t Node2D::get_rotation_degrees() const { return rad2deg(rotation_); }
void Node2D::set_rotation_degrees(real_t deg) { set_rotation(deg2rad(deg)); }
void Node2D::set_scale(Vector2 s) {
    // A zero scale would make the transform singular; keep it just off zero.
    if (s.x == 0) s.x = CMP_EPSILON;
    if (s.y == 0) s.y = CMP_EPSILON;
    scale_ = s;
    local_valid_ = false;
    _transform_changed();
}

// Several changes of rotation or scale in a row cost one rebuild, at the next read. The cache
// fields are mutable because this const method fills them.
Transform2D Node2D::get_transform() const {
    if (!local_valid_) {
        local_ = Transform2D::from_parts(position_, rotation_, scale_);
        local_valid_ = true;
    }
    return local_;
}

// Position and rotation are written directly, so _transform_changed() runs once, from set_scale(),
// after all the parts are in place. Going through set_scale() also keeps zero scales out.
void Node2D::set_transform(const Transform2D& xform) {
    position_ = xform.get_origin();
    rotation_ = xform.get_rotation();
    local_valid_ = false;
    set_scale(xform.get_scale());
}

Vector2 Node2D::get_global_position() const { return get_global_transform().get_origin(); }
void Node2D::set_global_position(Vector2 p) { set_position(_parent_global_transform().affine_inverse().xform(p)); }
real_t Node2D::get_global_rotation() const { return get_global_transform().get_rotation(); }
void Node2D::set_global_rotation(real_t rad) {
    // The local x axis that the parent's basis (scale and skew included) turns into the
    // wanted global direction.
    Vector2 local = _parent_global_transform().basis_xform_inv(Vector2(std::cos(rad), std::sin(rad)));
    // Under a parent turned by 90 degrees, a wanted global 120 gives a local 30. A zero vector has
    // no direction, so the angle is then taken as it is.
    set_rotation(local == Vector2() ? rad : local.angle());
}
real_t Node2D::get_global_rotation_degrees() const { return rad2deg(get_global_rotation()); }
void Node2D::set_global_rotation_degrees(real_t deg) { set_global_rotation(deg2rad(deg)); }
Vector2 Node2D::get_global_scale() const { return get_global_transform().get_scale(); }
// Divides by the parent's scale per axis: a wanted 3 under a parent scale of 2 sets 1.5. Where the
// parent's scale is 0, the value is used undivided.
void Node2D::set_global_scale(Vector2 s) {
    Vector2 ps = _parent_global_transform().get_scale();
    set_scale(Vector2(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y));
}
void Node2D::set_global_transform(const Transform2D& xform) {
    // The global matrix is parent * local, so the parent's inverse must stand on the left.
    set_transform(_parent_global_transform().affine_inverse() * xform);
}

Vector2 Node2D::to_local(Vector2 p) const { return get_global_transform().affine_inverse().xform(p); }
Vector2 Node2D::to_global(Vector2 p) const { return get_global_transform().xform(p); }

void Node2D::look_at(Vector2 p) { rotate(get_angle_to(p)); }

// to_local() divides out this node's own scale, which would bend the angle when the axes differ;
// multiplying by the scale undoes that. For an unrotated node at the origin without a parent and
// with scale (2, 1), the point (2, 2) becomes (1, 2) locally, then (2, 2) again, giving 45
// degrees.
real_t Node2D::get_angle_to(Vector2 p) const {
    return (to_local(p) * get_scale()).angle();
}

void Node2D::translate(Vector2 o) { set_position(position_ + o); }
void Node2D::global_translate(Vector2 o) { set_global_position(get_global_position() + o); }
void Node2D::rotate(real_t rad) { set_rotation(rotation_ + rad); }
void Node2D::apply_scale(Vector2 r) { set_scale(scale_ * r); }

// The matrix's x column is the local axis seen in the parent's space, where position_ lives. With
// a scale of 2, a delta of 10 moves 10 units, or 20 when `scaled` is true.
void Node2D::move_local_x(real_t delta, bool scaled) {
    Vector2 m = get_transform().x;
    if (!scaled) m = m.normalized();
    set_position(position_ + m * delta);
}

void Node2D::move_local_y(real_t delta, bool scaled) {
    Vector2 m = get_transform().y;
    if (!scaled) m = m.normalized();
    set_position(position_ + m * delta);
}

// Multiplies local matrices upward, outermost on the left. The walk ends at the given node or at
// the first parent that is not a Node2D, so a node not met on the way gives the transform up to
// that point. Asking for the node itself gives the identity.
Transform2D Node2D::get_relative_transform_to_parent(const Node* parent) const {
    if (parent == this) return Transform2D();
    auto* p = dynamic_cast<const Node2D*>(get_parent());
    if (!p || p == parent) return get_transform();
    return p->get_relative_transform_to_parent(parent) * get_transform();
}

}  // namespace mx
