// RayCast3D.
#include "engine/spatial/RayCast3D.h"

#include <algorithm>

#include "engine/spatial/World3D.h"

namespace mx {

// Casts a ray through the World3D of the node and keeps the outcome for the getters. While
// enabled, the internal physics notification repeats the cast; force_raycast_update can also be
// called directly, even when disabled. The getters read the last cast, so a change of target, mask
// or exceptions shows up at the next one.
MX_REGISTER_CLASS(RayCast3D)

void RayCast3D::_bind(ClassBinder<RayCast3D>& b) {
    b.property("enabled", &RayCast3D::is_enabled, &RayCast3D::set_enabled);
    b.property("cast_to", &RayCast3D::get_cast_to, &RayCast3D::set_cast_to);
    b.property("collision_mask", &RayCast3D::get_collision_mask, &RayCast3D::set_collision_mask);
    b.property("exclude_parent", &RayCast3D::get_exclude_parent, &RayCast3D::set_exclude_parent);
    b.method("force_raycast_update", &RayCast3D::force_raycast_update);
    b.method("is_colliding", &RayCast3D::is_colliding);
    b.method("get_collider", &RayCast3D::get_collider);
    b.method("get_collision_point", &RayCast3D::get_collision_point);
    b.method("get_collision_normal", &RayCast3D::get_collision_normal);
    b.method("add_exception", &RayCast3D::add_exception);
    b.method("remove_exception", &RayCast3D::remove_exception);
    b.method("clear_exceptions", &RayCast3D::clear_exceptions);
    b.method("get_cast_to", &RayCast3D::get_cast_to);
    b.method("set_cast_to", &RayCast3D::set_cast_to);
    b.method("set_enabled", &RayCast3D::set_enabled);
    b.method("is_enabled", &RayCast3D::is_enabled);
}

void RayCast3D::set_enabled(bool on) {
    enabled_ = on;
    set_physics_process_internal(on);
    // Disabling drops the hit and its collider; the point and normal keep the values of the last
    // cast.
    if (!on) {
        colliding_ = false;
        collider_ = 0;
    }
}

void RayCast3D::set_cast_to(Vector3 v) {
    if (refuse_non_finite(this, "cast_to", v)) return;
    cast_to_ = v;
}

// The collider is kept as an id and looked up on each call, so no pointer to a node is held
// between casts.
Object* RayCast3D::get_collider() const { return colliding_ ? ObjectDB::get_instance(collider_) : nullptr; }

void RayCast3D::add_exception(Object* node) {
    if (node) exceptions_.push_back(node->get_instance_id());
}

// add_exception does not check for duplicates, so this erases every entry with the node's id.
void RayCast3D::remove_exception(Object* node) {
    if (!node) return;
    exceptions_.erase(std::remove(exceptions_.begin(), exceptions_.end(), node->get_instance_id()), exceptions_.end());
}

void RayCast3D::force_raycast_update() {
    Transform3D t = get_global_transform();
    // Works on a copy, so the parent is excluded for this cast without entering the lasting
    // exceptions.
    std::vector<ObjectID> exclude = exceptions_;
    if (exclude_parent_ && get_parent()) exclude.push_back(get_parent()->get_instance_id());
    World3D::RayHit hit;
    // The target goes through the full transform, scale included: from (0, 5, 0), unrotated, a
    // cast_to of (0, -1, 0) ends at (0, 4, 0), or at (0, 3, 0) under scale 2.
    colliding_ = World3D::for_node(this).intersect_ray(t.origin, t.xform(cast_to_), mask_, exclude, hit);
    collider_ = colliding_ && hit.collider ? hit.collider->get_instance_id() : 0;
    point_ = colliding_ ? hit.position : Vector3();
    normal_ = colliding_ ? hit.normal : Vector3();
}

void RayCast3D::_notification(int what) {
    Node3D::_notification(what);
    // enabled_ starts as true without set_enabled having run, so the physics notification is
    // switched on or off here when the node enters the tree.
    if (what == NOTIFICATION_ENTER_TREE) set_physics_process_internal(enabled_);
    else if (what == NOTIFICATION_INTERNAL_PHYSICS_PROCESS && enabled_) force_raycast_update();
}

}  // namespace mx
