// A body moved by code: move_and_collide stops at the first obstacle, move_and_slide
// slides along what it meets (floors, walls, slopes, corners, moving platforms) and
// reports each collision. Rigid bodies do not stop it (it pushes them) unless
// infinite_inertia is off.
#pragma once

#include <vector>

#include "engine/physics2d/CollisionObject2D.h"

namespace mx {

// The report of one collision of a kinematic move (pixels, global frame).
class KinematicCollision2D : public Object {
    MX_CLASS(KinematicCollision2D, Object)
public:
    Vector2 get_position() const { return position_; }
    Vector2 get_normal() const { return normal_; }
    Vector2 get_travel() const { return travel_; }
    Vector2 get_remainder() const { return remainder_; }
    Vector2 get_collider_velocity() const { return collider_velocity_; }
    Object* get_collider() const { return collider_.get(); }
    int64_t get_collider_id() const { return int64_t(collider_.id()); }
    int get_collider_shape_index() const { return collider_shape_; }
    int get_local_shape_index() const { return local_shape_; }
    Object* get_local_shape() const;
    Object* get_collider_shape() const;

private:
    friend class KinematicBody2D;
    Vector2 position_, normal_, travel_, remainder_, collider_velocity_;
    WeakRef<Object> collider_;
    WeakRef<Object> self_;
    int collider_shape_ = 0, local_shape_ = 0;
};

class KinematicBody2D : public PhysicsBody2D {
    MX_CLASS(KinematicBody2D, PhysicsBody2D)
public:
    static constexpr real_t FLOOR_ANGLE_THRESHOLD = 0.01;

    // Moves by rel_vec, stopping at the first obstacle; the collision, or null.
    Ref<KinematicCollision2D> move_and_collide(Vector2 rel_vec, bool infinite_inertia = true,
                                               bool exclude_raycast_shapes = true, bool test_only = false);
    // Moves by linear_velocity times the fixed step, sliding along what it meets; gives the
    // velocity left after the slides. With an up direction, collisions within
    // floor_max_angle of it are floors, of its opposite ceilings, the rest walls; with
    // (0, 0) every collision is a wall. Standing on a moving body carries this one along.
    Vector2 move_and_slide(Vector2 linear_velocity, Vector2 up_direction = Vector2(), bool stop_on_slope = false,
                           int max_slides = 4, real_t floor_max_angle = 0.785398, bool infinite_inertia = true);
    // The same with a snap: while on the floor it keeps to it by up to `snap`.
    Vector2 move_and_slide_with_snap(Vector2 linear_velocity, Vector2 snap, Vector2 up_direction = Vector2(),
                                     bool stop_on_slope = false, int max_slides = 4, real_t floor_max_angle = 0.785398,
                                     bool infinite_inertia = true);
    // Would a move by rel_vec from `from` collide?
    bool test_move(const Transform2D& from, Vector2 rel_vec, bool infinite_inertia = true);
    bool test_move_v(Vector2 from_position, Vector2 rel_vec, bool infinite_inertia);

    bool is_on_floor() const { return on_floor_; }
    bool is_on_wall() const { return on_wall_; }
    bool is_on_ceiling() const { return on_ceiling_; }
    Vector2 get_floor_normal() const { return floor_normal_; }
    Vector2 get_floor_velocity() const { return floor_velocity_; }
    int get_slide_count() const { return int(slides_.size()); }
    Ref<KinematicCollision2D> get_slide_collision(int i) const;

    real_t get_safe_margin() const { return margin_; }
    void set_safe_margin(real_t m);
    bool is_sync_to_physics_enabled() const { return sync_to_physics_; }
    void set_sync_to_physics(bool on) { sync_to_physics_ = on; }

    int get_b2_type() const override { return 1; }

private:
    Ref<KinematicCollision2D> collide(Vector2 motion, bool infinite_inertia, bool test_only);

    real_t margin_ = 0.08;
    bool sync_to_physics_ = false;
    bool on_floor_ = false, on_wall_ = false, on_ceiling_ = false;
    Vector2 floor_normal_, floor_velocity_;
    WeakRef<Object> floor_body_;
    std::vector<Ref<KinematicCollision2D>> slides_;
};

}  // namespace mx
