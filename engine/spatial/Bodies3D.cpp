// Box shapes, static bodies and kinematic bodies with the sliding move.
#include "engine/spatial/Bodies3D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/SceneTree.h"
#include "engine/spatial/Area3D.h"
#include "engine/spatial/World3D.h"

namespace mx {

// Keeps one cached world box per body, built from its shape children, and moves kinematic bodies
// by sweeping that box against the obstacles World3D gathers. A change of shape or transform marks
// the box dirty and tells the world; get_world_box rebuilds it when next asked. Moves go through
// move_and_collide_info, which pushes the body out of overlaps, sweeps it and stops a margin
// short. move_and_slide repeats that with the remainder turned along each surface met, and the
// snap variant adds one move along the snap. Floor flag and floor velocity carry over from one
// sliding move to the next.
MX_REGISTER_CLASS(CollisionShape3D)
MX_REGISTER_CLASS(CollisionObject3D)
MX_REGISTER_CLASS(StaticBody3D)
MX_REGISTER_CLASS(KinematicCollision3D)
MX_REGISTER_CLASS(KinematicBody3D)

void CollisionShape3D::_bind(ClassBinder<CollisionShape3D>& b) {
    b.property("extents", &CollisionShape3D::get_extents, &CollisionShape3D::set_extents);
    b.property("radius", &CollisionShape3D::get_radius, &CollisionShape3D::set_radius);
    b.property("disabled", &CollisionShape3D::is_disabled, &CollisionShape3D::set_disabled);
}

void CollisionShape3D::_notification(int what) {
    Node3D::_notification(what);
    if (what == NOTIFICATION_PARENTED) {
        auto* body = dynamic_cast<CollisionObject3D*>(get_parent());
        body_ = body ? body->get_instance_id() : 0;
        touch_body();
    } else if (what == NOTIFICATION_UNPARENTED) {
        // The old body is told while body_ still names it; with the id cleared first, its cached
        // box would go on counting this shape.
        touch_body();
        body_ = 0;
    }
}

void CollisionShape3D::touch_body() {
    if (auto* body = dynamic_cast<CollisionObject3D*>(ObjectDB::get_instance(body_))) body->_shapes_changed();
}

void CollisionShape3D::_global_transform_changed() { touch_body(); }

void CollisionShape3D::set_extents(Vector3 e) {
    if (refuse_non_finite(this, "extents", e)) return;
    // Zero is allowed on any axis. A refused value leaves the old extents and the body's cached
    // box as they were.
    if (e.x < 0 || e.y < 0 || e.z < 0) {
        print_error("CollisionShape3D " + get_name() + ": extents " + Variant(e).to_string() +
                    " must not be negative; ignored.");
        return;
    }
    extents_ = e;
    touch_body();
}

void CollisionShape3D::set_radius(real_t r) {
    // NaN fails every comparison, so r < 0 alone would let it in. A radius of 0 is valid and makes
    // the shape a box again.
    if (!std::isfinite(r) || r < 0) {
        print_error("CollisionShape3D " + get_name() + ": radius " + Variant(r).to_string() +
                    " must be a number of at least 0; ignored.");
        return;
    }
    radius_ = r;
    touch_body();
}

real_t CollisionShape3D::get_world_radius() const {
    Vector3 s = get_global_transform().basis.get_scale();
    // The largest axis wins, so uneven scale still gives a sphere: radius 0.5 at scale (1, 2, 3)
    // becomes 1.5.
    return radius_ * std::max({s.x, s.y, s.z});
}

AABB3 CollisionShape3D::get_world_box() const {
    if (is_sphere()) {
        real_t r = get_world_radius();
        return AABB3::from_center(get_global_transform().origin, Vector3(r, r, r));
    }
    return AABB3::from_center(Vector3(), extents_).transformed(get_global_transform());
}

void CollisionObject3D::_bind(ClassBinder<CollisionObject3D>& b) {
    b.property("collision_layer", &CollisionObject3D::get_collision_layer, &CollisionObject3D::set_collision_layer);
    b.property("collision_mask", &CollisionObject3D::get_collision_mask, &CollisionObject3D::set_collision_mask);
    b.method("get_collision_layer_bit", &CollisionObject3D::get_collision_layer_bit);
    b.method("set_collision_layer_bit", &CollisionObject3D::set_collision_layer_bit);
    b.method("get_collision_mask_bit", &CollisionObject3D::get_collision_mask_bit);
    b.method("set_collision_mask_bit", &CollisionObject3D::set_collision_mask_bit);
}

void CollisionObject3D::set_collision_layer(uint32_t l) {
    layer_ = l;
    // The mask setters make no such call, because a move hands the current mask to gather each
    // time.
    if (world_) world_->_body_changed(slot_);
}

void CollisionObject3D::set_collision_layer_bit(int bit, bool on) {
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such bits are
    // ignored. Turning bit 2 on in layer 1 gives 1 | 4 = 5.
    if (bit < 0 || bit >= 32) return;
    set_collision_layer(on ? layer_ | (1u << bit) : layer_ & ~(1u << bit));
}

void CollisionObject3D::box_changed() {
    // Marked dirty before the world is told, so a box read during that call is already rebuilt.
    box_state_ = BOX_DIRTY;
    if (world_) world_->_body_changed(slot_);
}

void CollisionObject3D::_shapes_changed() { box_changed(); }
void CollisionObject3D::_global_transform_changed() { box_changed(); }

void CollisionObject3D::set_collision_mask_bit(int bit, bool on) {
    if (bit < 0 || bit >= 32) return;
    mask_ = on ? mask_ | (1u << bit) : mask_ & ~(1u << bit);
}

// Const because it writes only the mutable cache. The first enabled shape replaces box_ and later
// ones are merged in; merging from the start would keep the stale box. Only direct children count.
void CollisionObject3D::update_world_box() const {
    bool any = false;
    for (int i = 0; i < get_child_count(); ++i) {
        auto* s = dynamic_cast<CollisionShape3D*>(get_child(i));
        if (!s || s->is_disabled()) continue;
        AABB3 b = s->get_world_box();
        box_ = any ? box_.merged(b) : b;
        any = true;
    }
    box_state_ = any ? BOX_SET : BOX_NONE;
}

void CollisionObject3D::_notification(int what) {
    Node3D::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) World3D::for_node(this)._add_body(this);
    else if (what == NOTIFICATION_EXIT_TREE) {
        World3D::for_node(this)._remove_body(this);
        Area3D::_left_tree(this);
    }
}

void StaticBody3D::_bind(ClassBinder<StaticBody3D>& b) {
    b.property("constant_linear_velocity", &StaticBody3D::get_constant_linear_velocity,
               &StaticBody3D::set_constant_linear_velocity);
}

void StaticBody3D::set_constant_linear_velocity(Vector3 v) {
    if (refuse_non_finite(this, "constant_linear_velocity", v)) return;
    constant_velocity_ = v;
}

void KinematicCollision3D::_bind(ClassBinder<KinematicCollision3D>& b) {
    b.method("get_position", &KinematicCollision3D::get_position);
    b.method("get_normal", &KinematicCollision3D::get_normal);
    b.method("get_travel", &KinematicCollision3D::get_travel);
    b.method("get_remainder", &KinematicCollision3D::get_remainder);
    b.method("get_collider", &KinematicCollision3D::get_collider);
    b.method("get_collider_velocity", &KinematicCollision3D::get_collider_velocity);
}

void KinematicBody3D::_bind(ClassBinder<KinematicBody3D>& b) {
    b.method("move_and_collide", &KinematicBody3D::move_and_collide, {false});
    // The defaults fill the trailing parameters, so linear_velocity must be given. They repeat
    // those in the header, and both places must change together. The angle is in radians, about 45
    // degrees.
    b.method("move_and_slide", &KinematicBody3D::move_and_slide, {Variant(Vector3()), false, 4, 0.785398});
    b.method("move_and_slide_with_snap", &KinematicBody3D::move_and_slide_with_snap,
             {Variant(Vector3()), false, 4, 0.785398});
    b.method("test_move", &KinematicBody3D::test_move);
    b.method("is_on_floor", &KinematicBody3D::is_on_floor);
    b.method("is_on_wall", &KinematicBody3D::is_on_wall);
    b.method("is_on_ceiling", &KinematicBody3D::is_on_ceiling);
    b.method("get_floor_normal", &KinematicBody3D::get_floor_normal);
    b.method("get_floor_velocity", &KinematicBody3D::get_floor_velocity);
    b.method("get_slide_count", &KinematicBody3D::get_slide_count);
    b.method("get_slide_collision", &KinematicBody3D::get_slide_collision);
}

namespace {

// First contact of a box (centre c, half size h) moved by m with box b, as a fraction of m
// in [0, 1], and the normal of b's face that is met. A box already overlapping b by less
// than two margins along the face it is moving into is met at once; one sliding along a
// face it touches is not.
bool sweep_box(const Vector3& c, const Vector3& h, const Vector3& m, const AABB3& b, real_t& t, Vector3& n) {
    // The centre's line through b grown by h.
    real_t t0 = 0, t1 = 0;
    // Growing b by h lets the moving box be treated as a point. t0 is where it enters and t1 where
    // it leaves; t1 <= 0 means b lies behind, t0 > 1 beyond the move. On x, with c = 0, h = 1, m =
    // 4 and b from 3 to 4, the grown span is 2 to 5, so t0 = 0.5 and t1 = 1.25.
    if (!AABB3(b.position - h, b.size + h * 2).clip_line(c, m, t0, t1, n) || t1 <= 0 || t0 > 1) return false;
    if (t0 < 0) {
        // The entry lies behind the start, so this product is how deep the centre already is past
        // the face. A depth of 0.001 is within 0.002 and is met at 0; a deeper overlap does not
        // block the move.
        if (-t0 * std::abs(m.dot(n)) > 2 * KinematicBody3D::MARGIN) return false;
        t0 = 0;
    }
    t = t0;
    return true;
}

// The smallest push that takes box a out of box b (zero when they do not overlap).
Vector3 separation(const AABB3& a, const AABB3& b) {
    if (!a.intersects(b)) return Vector3();
    Vector3 best;
    real_t best_depth = std::numeric_limits<real_t>::infinity();
    for (int i = 0; i < 3; ++i) {
        real_t up = vec3_get(b.end(), i) - vec3_get(a.position, i);    // push towards +axis
        real_t down = vec3_get(a.end(), i) - vec3_get(b.position, i);  // push towards -axis
        // The shorter way out is this axis's depth. With a from 0 to 2 and b from 1.5 to 4, up is
        // 4 and down is 0.5, so the push is -0.5. Equal depths keep the earlier axis.
        real_t depth = std::min(up, down);
        if (depth < best_depth) {
            best_depth = depth;
            best = Vector3();
            vec3_set(best, i, up <= down ? up : -down);
        }
    }
    return best;
}

}  // namespace

bool KinematicBody3D::move_and_collide_info(Vector3 motion, bool test_only, Collision& hit) {
    if (refuse_non_finite(this, "motion", motion)) return false;
    AABB3 box;
    if (!get_world_box(box)) {
        // With no enabled shape nothing can be hit, so the whole motion is applied.
        if (!test_only) global_translate(motion);
        return false;
    }
    World3D& world = World3D::for_node(this);
    std::vector<World3D::Obstacle> near;
    // Out of anything the body was left inside (placed there, or something moved into it).
    Vector3 pushed;
    // Each round applies only the largest push, since adding those of neighbouring boxes would
    // overshoot. Leaving one box may enter another, so obstacles are gathered again. A body wedged
    // between boxes may still overlap after the last round.
    for (int round = 0; round < 4; ++round) {
        near.clear();
        world.gather(box, get_collision_mask(), this, near);
        Vector3 push;
        for (const auto& o : near) {
            Vector3 s = separation(box, o.box);
            if (s.length_squared() > push.length_squared()) push = s;
        }
        if (push == Vector3()) break;
        push += push.normalized() * MARGIN;
        box.position += push;
        pushed += push;
    }
    Vector3 h = box.size * 0.5, c = box.center();
    near.clear();
    AABB3 moved = box;
    moved.position += motion;
    // One query spans the start and end boxes, with two margins added to match the overlap
    // sweep_box still accepts.
    world.gather(box.merged(moved).grown(MARGIN * 2), get_collision_mask(), this, near);
    // sweep_box gives at most 1, so 2 stands for no hit yet. On a tie the obstacle gathered first
    // is kept.
    real_t best_t = 2;
    Vector3 best_n;
    // Points into near, which must not change until the hit has been filled in.
    const World3D::Obstacle* best = nullptr;
    for (const auto& o : near) {
        real_t t;
        Vector3 n;
        if (sweep_box(c, h, motion, o.box, t, n) && t < best_t) {
            best_t = t;
            best_n = n;
            best = &o;
        }
    }
    Vector3 travel = motion;
    if (best) {
        Vector3 end = c + motion * best_t;
        // Keep a margin off the face that was met.
        int axis = best_n.x != 0 ? 0 : best_n.y != 0 ? 1 : 2;
        real_t sign = vec3_get(best_n, axis);
        // The centre position that leaves the margin. In the sweep_box example the face is 3 - 1 -
        // 0.001 = 1.999, so the centre stops there and not at 2. A body that starts closer than
        // the margin is moved back to it.
        real_t face = sign < 0 ? vec3_get(best->box.position, axis) - vec3_get(h, axis) - MARGIN
                               : vec3_get(best->box.end(), axis) + vec3_get(h, axis) + MARGIN;
        real_t v = vec3_get(end, axis);
        vec3_set(end, axis, sign < 0 ? std::min(v, face) : std::max(v, face));
        travel = end - c;
        hit.normal = best_n;
        // Includes the push out of overlaps, so it is the full displacement of the node. The
        // remainder comes from the swept fraction alone and does not give back the margin.
        hit.travel = travel + pushed;
        hit.remainder = motion * (1 - best_t);
        hit.collider_id = best->collider ? best->collider->get_instance_id() : 0;
        hit.collider_velocity = best->velocity;
        // The point of contact: the middle of the touching faces' overlap.
        Vector3 lo = box.position + travel, hi = box.end() + travel;
        Vector3 p;
        for (int i = 0; i < 3; ++i) {
            real_t a = std::max(vec3_get(lo, i), vec3_get(best->box.position, i));
            real_t e = std::min(vec3_get(hi, i), vec3_get(best->box.end(), i));
            vec3_set(p, i, (a + e) * 0.5);
        }
        // Along this axis the boxes are a margin apart, so the midpoint would fall in the gap; the
        // obstacle's own face is used.
        vec3_set(p, axis, sign < 0 ? vec3_get(best->box.position, axis) : vec3_get(best->box.end(), axis));
        hit.position = p;
    }
    // A push out of an overlap is applied even when the sweep hits nothing and the result is
    // false.
    if (!test_only) global_translate(travel + pushed);
    return best != nullptr;
}

Ref<KinematicCollision3D> KinematicBody3D::collision_object(const Collision& c) {
    // A separate copy, so it stays valid after the next slide clears slides_.
    auto r = std::make_shared<KinematicCollision3D>();
    r->position = c.position;
    r->normal = c.normal;
    r->travel = c.travel;
    r->remainder = c.remainder;
    r->collider_velocity = c.collider_velocity;
    r->collider_id = c.collider_id;
    return r;
}

Ref<KinematicCollision3D> KinematicBody3D::move_and_collide(Vector3 motion, bool test_only) {
    Collision c;
    if (!move_and_collide_info(motion, test_only, c)) return nullptr;
    return collision_object(c);
}

bool KinematicBody3D::test_move(Vector3 motion) {
    Collision c;
    return move_and_collide_info(motion, true, c);
}

Vector3 KinematicBody3D::move_and_slide(Vector3 lv, Vector3 up, bool stop_on_slope, int max_slides,
                                        real_t floor_max_angle) {
    // Returns before any state is cleared, so the flags and slides of the previous move remain.
    if (refuse_non_finite(this, "velocity", lv) || refuse_non_finite(this, "up direction", up)) return Vector3();
    const real_t delta = real_t(1.0 / SceneTree::PHYSICS_FPS);
    // Uses the floor velocity found by the previous move, so it must be read before the reset
    // below. The returned velocity does not include it.
    Vector3 motion = (floor_velocity_ + lv) * delta;
    on_floor_ = on_wall_ = on_ceiling_ = false;
    floor_normal_ = floor_velocity_ = Vector3();
    slides_.clear();
    up = up.normalized();
    // Slack against rounding, so that a slope right at the limit still counts as floor.
    const real_t eps = 0.01;
    // At least one move is made, even when max_slides is 0 or negative.
    for (int i = 0; i < std::max(1, max_slides); ++i) {
        Collision c;
        if (!move_and_collide_info(motion, false, c)) break;
        slides_.push_back(c);
        motion = c.remainder;
        // Without an up direction floor and ceiling cannot be told apart, so every contact is a
        // wall.
        if (up == Vector3()) {
            on_wall_ = true;
        } else if (vec3_angle_to(c.normal, up) <= floor_max_angle + eps) {
            on_floor_ = true;
            floor_normal_ = c.normal;
            floor_velocity_ = c.collider_velocity;
            if (stop_on_slope && (vec3_slide(lv, c.normal) + up).length() < eps && c.travel.length() < 1) {
                // Standing still on a slope: undo the slide down it.
                global_translate(-vec3_slide(c.travel, up));
                last_velocity_ = Vector3();
                return Vector3();
            }
        } else if (vec3_angle_to(c.normal, -up) <= floor_max_angle + eps) {
            on_ceiling_ = true;
        } else {
            on_wall_ = true;
        }
        // Motion and velocity both lose their part into the surface: (3, -2, 0) against normal (0,
        // 1, 0) becomes (3, 0, 0).
        motion = vec3_slide(motion, c.normal);
        lv = vec3_slide(lv, c.normal);
        if (motion.length_squared() < 1e-18) break;
    }
    last_velocity_ = lv;
    return lv;
}

Vector3 KinematicBody3D::move_and_slide_with_snap(Vector3 lv, Vector3 snap, Vector3 up, bool stop_on_slope,
                                                  int max_slides, real_t floor_max_angle) {
    if (refuse_non_finite(this, "snap", snap)) return Vector3();
    // Read before the slide, which resets the flag.
    bool was_on_floor = on_floor_;
    Vector3 ret = move_and_slide(lv, up, stop_on_slope, max_slides, floor_max_angle);
    // A body that was already in the air is not pulled down.
    if (!was_on_floor || snap == Vector3()) return ret;
    Collision c;
    // Only a test, so the body stays put until the surface is accepted; one too steep leaves the
    // result of the slide untouched.
    if (!move_and_collide_info(snap, true, c)) return ret;
    up = up.normalized();
    // With no up direction any surface found is snapped to, and the floor state stays as the slide
    // left it.
    if (up != Vector3()) {
        if (vec3_angle_to(c.normal, up) > floor_max_angle + 0.01) return ret;
        on_floor_ = true;
        floor_normal_ = c.normal;
        floor_velocity_ = c.collider_velocity;
        // Drops the sideways part so the body does not creep: travel (0.1, -0.3, 0) with up on y
        // becomes (0, -0.3, 0).
        if (stop_on_slope) c.travel = up * up.dot(c.travel);
    }
    global_translate(c.travel);
    return ret;
}

Ref<KinematicCollision3D> KinematicBody3D::get_slide_collision(int index) const {
    if (index < 0 || index >= int(slides_.size())) {
        print_error("KinematicBody3D " + get_name() + ": no slide collision " + std::to_string(index) + ".");
        return nullptr;
    }
    return collision_object(slides_[size_t(index)]);
}

}  // namespace mx
