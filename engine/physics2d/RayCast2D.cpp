// RayCast2D: a ray node over the world's ray query.
#include "engine/physics2d/RayCast2D.h"

#include <algorithm>

#include "engine/physics2d/CollisionObject2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"

namespace mx {

// Casts one ray through the physics world and keeps what it hit. The internal physics notification
// runs the test while the node is enabled, and force_raycast_update() runs the same test on
// demand. Each test copies the node's settings into a filter, then stores the hit for the getters
// to read.
MX_REGISTER_CLASS(RayCast2D)

void RayCast2D::_bind(ClassBinder<RayCast2D>& b) {
    b.property("enabled", &RayCast2D::is_enabled, &RayCast2D::set_enabled);
    b.property("cast_to", &RayCast2D::get_cast_to, &RayCast2D::set_cast_to);
    b.property("collision_mask", &RayCast2D::get_collision_mask, &RayCast2D::set_collision_mask);
    b.property("exclude_parent", &RayCast2D::get_exclude_parent_body, &RayCast2D::set_exclude_parent_body);
    b.property("collide_with_areas", &RayCast2D::is_collide_with_areas_enabled, &RayCast2D::set_collide_with_areas);
    b.property("collide_with_bodies", &RayCast2D::is_collide_with_bodies_enabled, &RayCast2D::set_collide_with_bodies);
    b.method("force_raycast_update", &RayCast2D::force_raycast_update);
    b.method("is_colliding", &RayCast2D::is_colliding);
    b.method("get_collider", &RayCast2D::get_collider);
    b.method("get_collider_shape", &RayCast2D::get_collider_shape);
    b.method("get_collision_point", &RayCast2D::get_collision_point);
    b.method("get_collision_normal", &RayCast2D::get_collision_normal);
    b.method("add_exception", &RayCast2D::add_exception);
    b.method("remove_exception", &RayCast2D::remove_exception);
    b.method("clear_exceptions", &RayCast2D::clear_exceptions);
    b.method("get_cast_to", &RayCast2D::get_cast_to);
    b.method("set_cast_to", &RayCast2D::set_cast_to);
    b.method("get_collision_mask", &RayCast2D::get_collision_mask);
    b.method("set_collision_mask", &RayCast2D::set_collision_mask);
    b.method("get_collision_mask_bit", &RayCast2D::get_collision_mask_bit);
    b.method("set_collision_mask_bit", &RayCast2D::set_collision_mask_bit);
}

// Asks for the internal physics notification, without which _notification() would never start a
// test.
RayCast2D::RayCast2D() { set_physics_process_internal(true); }

void RayCast2D::set_cast_to(Vector2 v) {
    if (check_finite(this, "cast_to", v)) cast_to_ = v;
}

// The shift binds tighter than the &, so mask 5 with bit 2 gives 5 >> 2 = 1, which is set.
bool RayCast2D::get_collision_mask_bit(int bit) const { return bit >= 0 && bit < 32 && (mask_ >> bit & 1u); }
void RayCast2D::set_collision_mask_bit(int bit, bool value) {
    if (bit < 0 || bit >= 32) {
        print_error("collision bit " + std::to_string(bit) + " is outside 0..31");
        return;
    }
    // Mask 1 with bit 3 set becomes 9, and clearing bit 0 then leaves 8. The unsigned 1u keeps the
    // shift valid for bit 31.
    mask_ = value ? (mask_ | 1u << bit) : (mask_ & ~(1u << bit));
}

Object* RayCast2D::get_collider() const { return colliding_ ? ObjectDB::get_instance(collider_) : nullptr; }

void RayCast2D::add_exception(Node* node) {
    if (node && std::find(exceptions_.begin(), exceptions_.end(), node->get_instance_id()) == exceptions_.end())
        exceptions_.push_back(node->get_instance_id());
}

void RayCast2D::remove_exception(Node* node) {
    if (node) exceptions_.erase(std::remove(exceptions_.begin(), exceptions_.end(), node->get_instance_id()), exceptions_.end());
}

void RayCast2D::force_raycast_update() {
    // Cleared first, so a missing world or a miss reads as no collision. The shape, point and
    // normal still hold the previous hit then.
    colliding_ = false;
    PhysicsWorld2D* w = PhysicsWorld2D::of(get_tree());
    if (!w) return;
    PhysicsWorld2D::Filter f;
    f.mask = mask_;
    f.bodies = bodies_;
    f.areas = areas_;
    f.exclude = exceptions_;
    if (exclude_parent_)
        if (auto* p = dynamic_cast<CollisionObject2D*>(get_parent())) f.exclude.push_back(p->get_instance_id());
    Transform2D g = get_global_transform();
    PhysicsWorld2D::Hit h;
    // Both ends are global: an unrotated, unscaled node at (100, 20) with cast_to (0, 50) casts to
    // (100, 70).
    if (!w->cast_ray(g.origin, g.xform(cast_to_), f, h)) return;
    colliding_ = true;
    collider_ = h.collider->get_instance_id();
    shape_ = h.shape;
    point_ = h.position;
    normal_ = h.normal;
}

void RayCast2D::_notification(int what) {
    Node2D::_notification(what);
    // Only the automatic test depends on enabled_; a direct call works on a disabled node.
    if (what == NOTIFICATION_INTERNAL_PHYSICS_PROCESS && enabled_) force_raycast_update();
}

}  // namespace mx
