// Node3D: local and global transforms.
#include "engine/spatial/Node3D.h"

namespace mx {

// Keeps a node's place as translation, Euler rotation and scale, and derives the local basis and
// the global transform from them when asked. Setters refuse non-finite input, store the value and
// mark the cached results stale; getters rebuild them, walking up through the Node3D parents. The
// remaining movers and rotators compute a new transform and pass it through those same setters, so
// checks and marking happen in one place.
MX_REGISTER_CLASS(Node3D)

void Node3D::_bind(ClassBinder<Node3D>& b) {
    b.property("translation", &Node3D::get_translation, &Node3D::set_translation);
    b.property("rotation", &Node3D::get_rotation, &Node3D::set_rotation);
    b.property("rotation_degrees", &Node3D::get_rotation_degrees, &Node3D::set_rotation_degrees);
    b.property("scale", &Node3D::get_scale, &Node3D::set_scale);
    b.property("global_translation", &Node3D::get_global_translation, &Node3D::set_global_translation);
    b.property("visible", &Node3D::is_visible, &Node3D::set_visible);
    b.method("get_translation", &Node3D::get_translation);
    b.method("set_translation", &Node3D::set_translation);
    b.method("get_rotation", &Node3D::get_rotation);
    b.method("set_rotation", &Node3D::set_rotation);
    b.method("get_rotation_degrees", &Node3D::get_rotation_degrees);
    b.method("set_rotation_degrees", &Node3D::set_rotation_degrees);
    b.method("get_scale", &Node3D::get_scale);
    b.method("set_scale", &Node3D::set_scale);
    b.method("get_global_translation", &Node3D::get_global_translation);
    b.method("set_global_translation", &Node3D::set_global_translation);
    b.method("is_visible", &Node3D::is_visible);
    b.method("is_visible_in_tree", &Node3D::is_visible_in_tree);
    b.method("show", &Node3D::show);
    b.method("hide", &Node3D::hide);
    b.method("to_local", &Node3D::to_local);
    b.method("to_global", &Node3D::to_global);
    b.method("translate", &Node3D::translate);
    b.method("translate_object_local", &Node3D::translate_object_local);
    b.method("global_translate", &Node3D::global_translate);
    b.method("rotate", &Node3D::rotate);
    b.method("rotate_x", &Node3D::rotate_x);
    b.method("rotate_y", &Node3D::rotate_y);
    b.method("rotate_z", &Node3D::rotate_z);
    b.method("rotate_object_local", &Node3D::rotate_object_local);
    b.method("global_rotate", &Node3D::global_rotate);
    b.method("scale_object_local", &Node3D::scale_object_local);
    b.method("look_at", &Node3D::look_at, {Variant(Vector3(0, 1, 0))});
}

// Returns true when the vector was refused, so callers return at once and keep their old state.
bool Node3D::refuse_non_finite(const Node* n, const char* what, const Vector3& v) {
    if (vec3_is_finite(v)) return false;
    print_error(n->get_class() + " " + n->get_name() + ": " + what + " " + Variant(v).to_string() +
                " is not a finite vector; ignored.");
    return true;
}

// Each of these events can change which parent the global transform is built on, even though the
// local values stay the same.
void Node3D::_notification(int what) {
    if (what == NOTIFICATION_PARENTED || what == NOTIFICATION_UNPARENTED || what == NOTIFICATION_ENTER_TREE)
        invalidate_global();
}

void Node3D::invalidate_global() {
    // A dirty node's Node3D children are dirty already.
    if (global_dirty_) {
        // The hook still runs for this node, but the walk stops. This relies on a clean node never
        // having a stale parent, which holds because get_global_transform refreshes the parent
        // before the child.
        _global_transform_changed();
        return;
    }
    // Must be set before the hook, which may read the global transform at once, as
    // DirectionalLight3D does, and would otherwise get the old one.
    global_dirty_ = true;
    _global_transform_changed();
    for (int i = 0; i < get_child_count(); ++i)
        if (auto* c = dynamic_cast<Node3D*>(get_child(i))) c->invalidate_global();
}

void Node3D::set_translation(Vector3 t) {
    if (refuse_non_finite(this, "translation", t)) return;
    translation_ = t;
    invalidate_global();
}

void Node3D::set_rotation(Vector3 r) {
    if (refuse_non_finite(this, "rotation", r)) return;
    rotation_ = r;
    basis_dirty_ = true;
    invalidate_global();
}

Vector3 Node3D::get_rotation_degrees() const { return rotation_ * real_t(180 / M_PI); }
// Rotation is stored in radians; 90 degrees becomes about 1.5708.
void Node3D::set_rotation_degrees(Vector3 d) { set_rotation(d * real_t(M_PI / 180)); }

void Node3D::set_scale(Vector3 s) {
    if (refuse_non_finite(this, "scale", s)) return;
    // A zero scale would make the transform singular; keep it just off zero.
    for (int i = 0; i < 3; ++i)
        if (vec3_get(s, i) == 0) vec3_set(s, i, CMP_EPSILON);
    scale_ = s;
    basis_dirty_ = true;
    invalidate_global();
}

Transform3D Node3D::get_transform() const {
    if (basis_dirty_) {
        // The scale acts first, along the node's own axes, and the result is then turned. Both
        // setters mark the basis stale, and it is rebuilt once on the next read.
        basis_ = Basis::from_euler(rotation_) * Basis::from_scale(scale_);
        basis_dirty_ = false;
    }
    return Transform3D(basis_, translation_);
}

// Splits the transform into translation, rotation and scale. A shear has no place in these three,
// so it is not kept and get_transform may then differ from what was given.
void Node3D::set_transform(const Transform3D& t) {
    if (!t.is_finite()) {
        print_error(get_class() + " " + get_name() + ": the transform is not finite; ignored.");
        return;
    }
    translation_ = t.origin;
    Vector3 s = t.basis.get_scale();
    // Negating all three axes reverses handedness just as negating one does, so a mirrored basis
    // can be held without knowing which axis was mirrored.
    if (t.basis.determinant() < 0) s = -s;
    rotation_ = t.basis.get_euler();
    basis_dirty_ = true;
    set_scale(s);  // marks the global transform changed
}

Node3D* Node3D::get_parent_node_3d() const { return dynamic_cast<Node3D*>(get_parent()); }

Transform3D Node3D::get_global_transform() const {
    if (global_dirty_) {
        const Node3D* p = get_parent_node_3d();
        // A parent at (10, 0, 0) with scale 2 puts a child with translation (1, 0, 0) at (12, 0,
        // 0). A parent that is not a Node3D breaks the chain, and the local transform is then the
        // global one.
        global_ = p ? p->get_global_transform() * get_transform() : get_transform();
        global_dirty_ = false;
    }
    return global_;
}

void Node3D::set_global_transform(const Transform3D& t) {
    Node3D* p = get_parent_node_3d();
    // Solves parent * local = t for the local transform.
    set_transform(p ? p->get_global_transform().affine_inverse() * t : t);
}

void Node3D::set_global_translation(Vector3 t) {
    if (refuse_non_finite(this, "global translation", t)) return;
    Node3D* p = get_parent_node_3d();
    set_translation(p ? p->get_global_transform().xform_inv(t) : t);
}

// Stops at the first ancestor that is not a Node3D, so a hidden node above such a break does not
// hide this one.
bool Node3D::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->get_parent()) {
        auto* s = dynamic_cast<const Node3D*>(n);
        if (!s) break;
        if (!s->visible_) return false;
    }
    return true;
}

void Node3D::translate(Vector3 o) { set_translation(translation_ + o); }

// The basis includes the scale, so an offset of (1, 0, 0) on a node with scale 2 moves it 2 units
// in its parent's space.
void Node3D::translate_object_local(Vector3 o) { set_translation(translation_ + get_transform().basis.xform(o)); }

void Node3D::global_translate(Vector3 o) { set_global_translation(get_global_translation() + o); }

void Node3D::rotate(Vector3 axis, real_t angle) {
    // A zero axis names no direction and is ignored without a message. The angle is not checked
    // here; a non-finite one spoils the basis and is refused by set_transform.
    if (refuse_non_finite(this, "rotation axis", axis) || axis == Vector3()) return;
    Transform3D t = get_transform();
    t.basis = t.basis.rotated(axis, angle);
    set_transform(t);
}

void Node3D::rotate_object_local(Vector3 axis, real_t angle) {
    if (refuse_non_finite(this, "rotation axis", axis) || axis == Vector3()) return;
    Transform3D t = get_transform();
    // Multiplying on the right turns about the node's own axes, where rotate turns about its
    // parent's.
    t.basis = t.basis * Basis::from_axis_angle(axis, angle);
    set_transform(t);
}

// Turns about a world axis. The basis alone is changed, so the node spins in place instead of
// circling the world's origin.
void Node3D::global_rotate(Vector3 axis, real_t angle) {
    if (refuse_non_finite(this, "rotation axis", axis) || axis == Vector3()) return;
    Transform3D g = get_global_transform();
    g.basis = g.basis.rotated(axis, angle);
    set_global_transform(g);
}

// Multiplies axis by axis; a factor of 0 ends as the tiny scale that set_scale puts in place of
// zero.
void Node3D::scale_object_local(Vector3 s) { set_scale(scale_ * s); }

void Node3D::look_at(Vector3 target, Vector3 up) {
    if (refuse_non_finite(this, "look-at target", target)) return;
    Transform3D g = get_global_transform();
    Vector3 s = g.basis.get_scale();
    Transform3D l = g.looking_at(target, up);
    // The scale was read before turning and is put back on the right, along the node's own axes,
    // so that aiming the node does not resize it.
    l.basis = l.basis * Basis::from_scale(s);
    set_global_transform(l);
}

}  // namespace mx
