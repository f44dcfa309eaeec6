// Kinematic bodies: moves that stop at or slide along what they meet.
#include "engine/physics2d/KinematicBody2D.h"

#include <cmath>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/scene/SceneTree.h"

namespace mx {

// Moves a body by asking the physics world how far it can travel, then applying that travel to the
// node and reporting what was hit. Every real move passes through collide(), which wraps the hit
// in a KinematicCollision2D; move_and_slide() repeats it on the remainder of the motion and sorts
// the hits into floor, wall and ceiling. The floor state and slide list stay between calls: the
// next move_and_slide() reads the old floor to carry the body along before it clears them, and the
// snap variant reads the floor flag before it delegates.
MX_REGISTER_CLASS(KinematicCollision2D)
MX_REGISTER_CLASS(KinematicBody2D)

void KinematicCollision2D::_bind(ClassBinder<KinematicCollision2D>& b) {
    b.property("position", &KinematicCollision2D::get_position);
    b.property("normal", &KinematicCollision2D::get_normal);
    b.property("travel", &KinematicCollision2D::get_travel);
    b.property("remainder", &KinematicCollision2D::get_remainder);
    b.property("collider", &KinematicCollision2D::get_collider);
    b.property("collider_id", &KinematicCollision2D::get_collider_id);
    b.property("collider_velocity", &KinematicCollision2D::get_collider_velocity);
    b.property("collider_shape_index", &KinematicCollision2D::get_collider_shape_index);
    b.property("local_shape_index", &KinematicCollision2D::get_local_shape_index);
    b.property("collider_shape", &KinematicCollision2D::get_collider_shape);
    b.property("local_shape", &KinematicCollision2D::get_local_shape);
    b.method("get_position", &KinematicCollision2D::get_position);
    b.method("get_normal", &KinematicCollision2D::get_normal);
    b.method("get_travel", &KinematicCollision2D::get_travel);
    b.method("get_remainder", &KinematicCollision2D::get_remainder);
    b.method("get_collider", &KinematicCollision2D::get_collider);
    b.method("get_collider_velocity", &KinematicCollision2D::get_collider_velocity);
}

// The shape node with that index among the object's shape nodes.
static Object* shape_node(Object* obj, int index) {
    // A null or non-node object ends here, since dynamic_cast gives null for both. The lookup runs
    // at call time, so adding or removing shape nodes after the collision can change which node an
    // index names. Disabled shape nodes are counted too, and an index past the last one gives
    // null.
    auto* n = dynamic_cast<Node*>(obj);
    if (!n) return nullptr;
    int i = -1;
    for (Node* c : n->get_children()) {
        if (!c->is_class("CollisionShapeNode2D")) continue;
        if (++i == index) return c;
    }
    return nullptr;
}

Object* KinematicCollision2D::get_local_shape() const { return shape_node(self_.get(), local_shape_); }
Object* KinematicCollision2D::get_collider_shape() const { return shape_node(collider_.get(), collider_shape_); }

void KinematicBody2D::_bind(ClassBinder<KinematicBody2D>& b) {
    b.property("safe_margin", &KinematicBody2D::get_safe_margin, &KinematicBody2D::set_safe_margin);
    b.property("motion/sync_to_physics", &KinematicBody2D::is_sync_to_physics_enabled, &KinematicBody2D::set_sync_to_physics);
    // The brace lists line up with the last parameters of each method and repeat the defaults in
    // the header, so a changed default has to be edited in both places.
    b.method("move_and_collide", &KinematicBody2D::move_and_collide, {true, true, false});
    b.method("move_and_slide", &KinematicBody2D::move_and_slide, {Vector2(), false, 4, 0.785398, true});
    b.method("move_and_slide_with_snap", &KinematicBody2D::move_and_slide_with_snap,
             {Vector2(), false, 4, 0.785398, true});
    // Bound to the variant taking a position; the overload with a full transform is reachable from
    // C++ only.
    b.method("test_move", &KinematicBody2D::test_move_v, {true});
    b.method("is_on_floor", &KinematicBody2D::is_on_floor);
    b.method("is_on_wall", &KinematicBody2D::is_on_wall);
    b.method("is_on_ceiling", &KinematicBody2D::is_on_ceiling);
    b.method("get_floor_normal", &KinematicBody2D::get_floor_normal);
    b.method("get_floor_velocity", &KinematicBody2D::get_floor_velocity);
    b.method("get_slide_count", &KinematicBody2D::get_slide_count);
    b.method("get_slide_collision", &KinematicBody2D::get_slide_collision);
}

void KinematicBody2D::set_safe_margin(real_t m) {
    if (!check_finite(this, "safe_margin", m)) return;
    // Zero and negative margins are raised to 0.001, so set_safe_margin(0) stores 0.001.
    margin_ = std::max(0.001, m);
}

// The one place that turns a motion into a position change. A null result has two meanings: no
// world, where nothing moved, or no hit, where the travel has still been applied unless test_only
// is set.
Ref<KinematicCollision2D> KinematicBody2D::collide(Vector2 motion, bool infinite_inertia, bool test_only) {
    PhysicsWorld2D* w = _world();
    if (!w) return nullptr;
    w->sync_object(this);
    PhysicsWorld2D::Motion m;
    Transform2D from = get_global_transform();
    bool hit = w->test_motion(this, from, motion, margin_, infinite_inertia, m);
    if (!test_only) {
        // Only the origin changes; rotation and scale stay. The second sync passes the new place
        // to the world, so the next query in a slide loop starts from there.
        set_global_position(from.origin + m.travel);
        w->sync_object(this);
    }
    if (!hit) return nullptr;
    auto c = std::make_shared<KinematicCollision2D>();
    c->position_ = m.position;
    c->normal_ = m.normal;
    c->travel_ = m.travel;
    c->remainder_ = m.remainder;
    c->collider_velocity_ = m.collider_velocity;
    c->collider_ = m.collider;
    c->self_ = this;
    c->collider_shape_ = m.collider_shape;
    c->local_shape_ = m.local_shape;
    return c;
}

Ref<KinematicCollision2D> KinematicBody2D::move_and_collide(Vector2 rel_vec, bool infinite_inertia, bool,
                                                            bool test_only) {
    if (!check_finite(this, "motion", rel_vec)) return nullptr;
    return collide(rel_vec, infinite_inertia, test_only);
}

bool KinematicBody2D::test_move(const Transform2D& from, Vector2 rel_vec, bool infinite_inertia) {
    PhysicsWorld2D* w = _world();
    if (!w || !check_finite(this, "motion", rel_vec)) return false;
    // The details of the hit are dropped; only the yes or no is returned, and the body stays where
    // it is. A missing world or a motion that is not finite also answers false.
    PhysicsWorld2D::Motion m;
    return w->test_motion(this, from, rel_vec, margin_, infinite_inertia, m);
}

bool KinematicBody2D::test_move_v(Vector2 from_position, Vector2 rel_vec, bool infinite_inertia) {
    // Keeps the body's current global rotation and scale and replaces only the position.
    Transform2D g = get_global_transform();
    g.origin = from_position;
    return test_move(g, rel_vec, infinite_inertia);
}

Vector2 KinematicBody2D::move_and_slide(Vector2 linear_velocity, Vector2 up_direction, bool stop_on_slope,
                                        int max_slides, real_t floor_max_angle, bool infinite_inertia) {
    // Refused input returns before any state is touched, so the floor flags and the slide list of
    // the previous call remain.
    if (!check_finite(this, "linear_velocity", linear_velocity) || !check_finite(this, "up_direction", up_direction))
        return linear_velocity;
    Vector2 body_velocity = linear_velocity;
    Vector2 up = up_direction.normalized();
    // Standing on something that moves carries the body along.
    Vector2 carried = floor_velocity_;
    // Asks the floor body for its velocity now, as it may have changed since the hit; the velocity
    // stored with the hit serves when that body is gone or is no CollisionObject2D.
    if (on_floor_) {
        if (auto* fb = dynamic_cast<CollisionObject2D*>(floor_body_.get())) carried = fb->_surface_velocity();
    }
    double delta = get_tree() ? get_physics_process_delta_time() : 1.0 / SceneTree::PHYSICS_FPS;
    // The carried part moves the body but stays out of body_velocity, so it does not pile up when
    // the caller feeds the result back in. With a floor moving at (60, 0), a body at rest and a
    // step of 1/60 s, the motion is (1, 0) and the returned velocity has no platform part.
    Vector2 motion = (carried + body_velocity) * delta;

    // Cleared only after the old floor has been read above. From here the flags add up over the
    // slides, so one call can end on a floor and against a wall at once.
    on_floor_ = on_wall_ = on_ceiling_ = false;
    floor_body_.reset();
    floor_normal_ = floor_velocity_ = Vector2();
    slides_.clear();
    // With max_slides at 0 the body does not move and the flags stay cleared.
    for (int slide = 0; slide < max_slides; ++slide) {
        Ref<KinematicCollision2D> c = collide(motion, infinite_inertia, false);
        if (!c) break;
        slides_.push_back(c);
        Vector2 n = c->get_normal();
        motion = c->get_remainder();
        if (up == Vector2()) {
            on_wall_ = true;
        } else if (std::acos(std::clamp(n.dot(up), -1.0, 1.0)) <= floor_max_angle + FLOOR_ANGLE_THRESHOLD) {
            // The clamp keeps rounding from pushing the dot product past 1, where acos gives NaN
            // and a flat floor would fall through to the wall case. The threshold lets a slope
            // exactly at the limit count: with 0.785398 the bound is 0.795398 rad, so a 45 degree
            // slope is a floor.
            on_floor_ = true;
            floor_normal_ = n;
            floor_body_ = c->get_collider();
            floor_velocity_ = c->get_collider_velocity();
            if (stop_on_slope && (body_velocity.normalized() + up).length() < 0.01 && c->get_travel().length() < 1) {
                // Only falling onto a slope: stay put instead of sliding down it.
                Vector2 t = c->get_travel();
                // Takes back the part of the travel across the up direction and keeps the part
                // along it. With up (0, -1) and travel (0.3, 0.5), the body goes back by (0.3, 0)
                // and keeps the 0.5 downwards.
                set_global_position(get_global_position() - (t - up * t.dot(up)));
                if (auto* w = _world()) w->sync_object(this);
                return Vector2();
            }
        } else if (std::acos(std::clamp(n.dot(-up), -1.0, 1.0)) <= floor_max_angle + FLOOR_ANGLE_THRESHOLD) {
            on_ceiling_ = true;
        } else {
            on_wall_ = true;
        }
        // Removes the part along the normal, leaving the slide along the surface. A remainder of
        // (3, 4) on a floor with normal (0, -1) becomes (3, 0), and a velocity of (100, 200)
        // becomes (100, 0) in the same way.
        motion = motion - n * motion.dot(n);
        body_velocity = body_velocity - n * body_velocity.dot(n);
        if (motion == Vector2()) break;
    }
    return body_velocity;
}

Vector2 KinematicBody2D::move_and_slide_with_snap(Vector2 linear_velocity, Vector2 snap, Vector2 up_direction,
                                                  bool stop_on_slope, int max_slides, real_t floor_max_angle,
                                                  bool infinite_inertia) {
    // Has to be read first, because move_and_slide() clears the flag.
    bool was_on_floor = on_floor_;
    Vector2 v = move_and_slide(linear_velocity, up_direction, stop_on_slope, max_slides, floor_max_angle, infinite_inertia);
    // Snapping needs a floor before the move and none after it; a body that was already in the air
    // is never pulled down.
    if (!was_on_floor || on_floor_ || snap == Vector2() || !check_finite(this, "snap", snap)) return v;
    // Lost the floor: fall back onto it when it is within the snap.
    Ref<KinematicCollision2D> c = collide(snap, infinite_inertia, true);
    if (c && std::acos(std::clamp(c->get_normal().dot(up_direction.normalized()), -1.0, 1.0)) <=
                 floor_max_angle + FLOOR_ANGLE_THRESHOLD) {
        // The query above was only a test, so the body moves here, once the hit is known to be a
        // floor. With stop_on_slope only the part along the up direction is used, which keeps the
        // snap from shifting the body sideways. This hit is not added to the slide list.
        Vector2 t = c->get_travel();
        if (stop_on_slope) t = up_direction.normalized() * up_direction.normalized().dot(t);
        set_global_position(get_global_position() + t);
        if (auto* w = _world()) w->sync_object(this);
        on_floor_ = true;
        floor_normal_ = c->get_normal();
        floor_body_ = c->get_collider();
        floor_velocity_ = c->get_collider_velocity();
    }
    return v;
}

Ref<KinematicCollision2D> KinematicBody2D::get_slide_collision(int i) const {
    // Valid indices run from 0 to get_slide_count() - 1. The list is emptied by the next
    // move_and_slide(), but a report already handed out lives on through its reference.
    if (i < 0 || i >= int(slides_.size())) {
        print_error("KinematicBody2D.get_slide_collision(): index " + std::to_string(i) + " out of range (" +
                    std::to_string(slides_.size()) + " collisions)");
        return nullptr;
    }
    return slides_[size_t(i)];
}

}  // namespace mx
