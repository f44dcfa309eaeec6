// Collision shapes and bodies: a box shape, static bodies, and kinematic bodies that move
// by code with a sliding move (floor, wall and ceiling contacts, snapping to the floor).
#pragma once

#include <vector>

#include "engine/spatial/Node3D.h"

namespace mx {

class World3D;

// A box of half size `extents`, or a sphere when `radius` is above 0, centred on the node;
// it belongs to its parent body. Bodies collide as the box around it; areas test a sphere
// as a sphere.
class CollisionShape3D : public Node3D {
    MX_CLASS(CollisionShape3D, Node3D)
public:
    Vector3 get_extents() const { return extents_; }
    void set_extents(Vector3 e);
    real_t get_radius() const { return radius_; }
    void set_radius(real_t r);
    bool is_sphere() const { return radius_ > 0; }
    // The sphere's radius in world units (its largest scale).
    real_t get_world_radius() const;
    bool is_disabled() const { return disabled_; }
    void set_disabled(bool d) {
        disabled_ = d;
        touch_body();
    }
    // The shape's box in world space (around the turned box when turned).
    AABB3 get_world_box() const;

protected:
    void _notification(int what) override;
    void _global_transform_changed() override;

private:
    void touch_body();
    Vector3 extents_{1, 1, 1};
    real_t radius_ = 0;
    bool disabled_ = false;
    ObjectID body_ = 0;  // the body it belongs to
};

// A node that collides through its CollisionShape3D children, on `collision_layer`, with
// the layers of `collision_mask`.
class CollisionObject3D : public Node3D {
    MX_CLASS(CollisionObject3D, Node3D)
public:
    uint32_t get_collision_layer() const { return layer_; }
    void set_collision_layer(uint32_t l);
    uint32_t get_collision_mask() const { return mask_; }
    void set_collision_mask(uint32_t m) { mask_ = m; }
    bool get_collision_layer_bit(int bit) const { return bit >= 0 && bit < 32 && (layer_ >> bit) & 1u; }
    void set_collision_layer_bit(int bit, bool on);
    bool get_collision_mask_bit(int bit) const { return bit >= 0 && bit < 32 && (mask_ >> bit) & 1u; }
    void set_collision_mask_bit(int bit, bool on);

    // The box around the enabled shapes in world space; false without one. Kept until the
    // body moves or its shapes change (every move query reads it for every body).
    bool get_world_box(AABB3& box) const {
        if (box_state_ == BOX_DIRTY) update_world_box();
        if (box_state_ == BOX_NONE) return false;
        box = box_;
        return true;
    }
    virtual void _shapes_changed();
    // The velocity a body standing on this one is carried by.
    virtual Vector3 get_carry_velocity() const { return Vector3(); }
    // Areas only watch: nothing moving or casting a ray meets them.
    virtual bool is_area() const { return false; }

protected:
    void _notification(int what) override;
    void _global_transform_changed() override;

private:
    friend class World3D;
    void update_world_box() const;
    void box_changed();
    World3D* world_ = nullptr;  // the world it is a body of, at `slot_`
    int slot_ = -1;
    enum BoxState { BOX_DIRTY, BOX_NONE, BOX_SET };
    uint32_t layer_ = 1, mask_ = 1;
    mutable BoxState box_state_ = BOX_DIRTY;
    mutable AABB3 box_;
};

class StaticBody3D : public CollisionObject3D {
    MX_CLASS(StaticBody3D, CollisionObject3D)
public:
    Vector3 get_constant_linear_velocity() const { return constant_velocity_; }
    void set_constant_linear_velocity(Vector3 v);
    Vector3 get_carry_velocity() const override { return constant_velocity_; }

private:
    Vector3 constant_velocity_;
};

// One contact of a move.
class KinematicCollision3D : public Object {
    MX_CLASS(KinematicCollision3D, Object)
public:
    Vector3 position, normal, travel, remainder, collider_velocity;
    ObjectID collider_id = 0;
    Object* get_collider() const { return ObjectDB::get_instance(collider_id); }
    Vector3 get_position() const { return position; }
    Vector3 get_normal() const { return normal; }
    Vector3 get_travel() const { return travel; }
    Vector3 get_remainder() const { return remainder; }
    Vector3 get_collider_velocity() const { return collider_velocity; }
};

class KinematicBody3D : public CollisionObject3D {
    MX_CLASS(KinematicBody3D, CollisionObject3D)
public:
    static constexpr real_t MARGIN = 0.001;  // the gap a move leaves before what it hits

    struct Collision {
        Vector3 position, normal, travel, remainder, collider_velocity;
        ObjectID collider_id = 0;
    };

    // Moves by `motion` until it hits something; true on a hit (filled in). With `test_only`
    // the body stays where it is.
    bool move_and_collide_info(Vector3 motion, bool test_only, Collision& hit);
    Ref<KinematicCollision3D> move_and_collide(Vector3 motion, bool test_only = false);
    // Moves with `linear_velocity` over one physics step, sliding along what it hits (at most
    // `max_slides` times); surfaces within `floor_max_angle` of `up_direction` are floor.
    // Returns the velocity left after sliding.
    Vector3 move_and_slide(Vector3 linear_velocity, Vector3 up_direction = Vector3(), bool stop_on_slope = false,
                           int max_slides = 4, real_t floor_max_angle = 0.785398);
    // The same; when the body started on the floor it is then put back onto a floor found
    // along `snap`.
    Vector3 move_and_slide_with_snap(Vector3 linear_velocity, Vector3 snap, Vector3 up_direction = Vector3(),
                                     bool stop_on_slope = false, int max_slides = 4, real_t floor_max_angle = 0.785398);
    // Whether a move of `motion` would hit something (the body does not move).
    bool test_move(Vector3 motion);

    bool is_on_floor() const { return on_floor_; }
    bool is_on_wall() const { return on_wall_; }
    bool is_on_ceiling() const { return on_ceiling_; }
    Vector3 get_floor_normal() const { return floor_normal_; }
    Vector3 get_floor_velocity() const { return floor_velocity_; }
    int get_slide_count() const { return int(slides_.size()); }
    Ref<KinematicCollision3D> get_slide_collision(int index) const;
    const std::vector<Collision>& get_slide_collisions() const { return slides_; }
    // The velocity of the last sliding move (for bodies standing on this one).
    Vector3 get_carry_velocity() const override { return last_velocity_; }

private:
    static Ref<KinematicCollision3D> collision_object(const Collision& c);
    bool on_floor_ = false, on_wall_ = false, on_ceiling_ = false;
    Vector3 floor_normal_, floor_velocity_, last_velocity_;
    std::vector<Collision> slides_;
};

}  // namespace mx
