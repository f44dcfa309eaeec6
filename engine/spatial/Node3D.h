// A node placed in 3D: a translation, a rotation (Euler angles, Y then X then Z) and a
// scale relative to its parent Node3D, and their global forms. A Node3D whose parent is not
// a Node3D is placed relative to the world.
#pragma once

#include "engine/scene/Node.h"
#include "engine/spatial/Transform3D.h"

namespace mx {

class Node3D : public Node {
    MX_CLASS(Node3D, Node)
public:
    Vector3 get_translation() const { return translation_; }
    void set_translation(Vector3 t);
    Vector3 get_rotation() const { return rotation_; }  // radians
    void set_rotation(Vector3 r);
    Vector3 get_rotation_degrees() const;
    void set_rotation_degrees(Vector3 d);
    Vector3 get_scale() const { return scale_; }
    void set_scale(Vector3 s);

    Transform3D get_transform() const;
    void set_transform(const Transform3D& t);  // a non-finite transform is refused with a line
    Transform3D get_global_transform() const;
    void set_global_transform(const Transform3D& t);
    Vector3 get_global_translation() const { return get_global_transform().origin; }
    void set_global_translation(Vector3 t);
    // The nearest Node3D above that this node is placed in (nullptr: the world).
    Node3D* get_parent_node_3d() const;

    bool is_visible() const { return visible_; }
    void set_visible(bool v) { visible_ = v; }
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    bool is_visible_in_tree() const;

    Vector3 to_local(Vector3 global_point) const { return get_global_transform().xform_inv(global_point); }
    Vector3 to_global(Vector3 local_point) const { return get_global_transform().xform(local_point); }
    void translate(Vector3 offset);               // along the parent's axes
    void translate_object_local(Vector3 offset);  // along the node's own axes
    void global_translate(Vector3 offset);
    void rotate(Vector3 axis, real_t angle);  // about an axis of the parent's space
    void rotate_x(real_t angle) { rotate(Vector3(1, 0, 0), angle); }
    void rotate_y(real_t angle) { rotate(Vector3(0, 1, 0), angle); }
    void rotate_z(real_t angle) { rotate(Vector3(0, 0, 1), angle); }
    void rotate_object_local(Vector3 axis, real_t angle);  // about one of the node's own axes
    void global_rotate(Vector3 axis, real_t angle);
    void scale_object_local(Vector3 s);
    // Turns so that the node's -z axis points at a global point, keeping its scale.
    void look_at(Vector3 target, Vector3 up = Vector3(0, 1, 0));

protected:
    void _notification(int what) override;
    // The global transform of this node changed (it or a Node3D above it moved).
    virtual void _global_transform_changed() {}
    static bool refuse_non_finite(const Node* n, const char* what, const Vector3& v);

private:
    void invalidate_global();
    Vector3 translation_;
    Vector3 rotation_;
    Vector3 scale_{1, 1, 1};
    bool visible_ = true;
    mutable bool global_dirty_ = true;
    mutable Transform3D global_;
    // The basis of rotation and scale, kept while only the translation changes.
    mutable bool basis_dirty_ = true;
    mutable Basis basis_;
};

}  // namespace mx
