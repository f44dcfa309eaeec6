// The base of everything that takes part in 2D physics: bodies and areas. It holds the
// collision layer and mask (32 bits each) and gathers the shapes of its direct child
// shape nodes into one Box2D body.
#pragma once

#include <memory>
#include <vector>

#include "engine/canvas/Node2D.h"

class b2Body;

namespace mx {

class PhysicsWorld2D;
struct FixtureTag;

class CollisionObject2D : public Node2D {
    MX_CLASS(CollisionObject2D, Node2D)
public:
    CollisionObject2D();
    ~CollisionObject2D() override;

    uint32_t get_collision_layer() const { return layer_; }
    void set_collision_layer(int64_t layer);
    uint32_t get_collision_mask() const { return mask_; }
    void set_collision_mask(int64_t mask);
    bool get_collision_layer_bit(int bit) const;
    void set_collision_layer_bit(int bit, bool value);
    bool get_collision_mask_bit(int bit) const;
    void set_collision_mask_bit(int bit, bool value);

    virtual bool is_area() const { return false; }
    // 0 static, 1 kinematic (moved by code), 2 dynamic (moved by Box2D).
    virtual int get_b2_type() const { return 0; }
    virtual bool is_fixed_rotation() const { return false; }

    // ---- engine side (PhysicsWorld2D and the shape nodes) ----------------------------
    void _shapes_changed();
    bool _shapes_dirty() const { return shapes_dirty_; }
    void _rebuild_shapes();
    b2Body* _body() const { return body_; }
    PhysicsWorld2D* _world() const { return world_; }
    void _create_body(PhysicsWorld2D* world, uint64_t index);
    void _destroy_body();
    uint64_t _index() const { return index_; }
    // The global transform last handed to Box2D, and the parts it was made of.
    Transform2D synced_xform_, synced_parent_;
    Vector2 synced_position_, synced_local_scale_{1, 1};
    real_t synced_rotation_ = 0;
    Vector2 synced_scale_{1, 1};
    Vector2 last_step_origin_;
    Vector2 velocity_estimate_;  // pixels per second, from the node's motion between steps
    bool has_last_step_origin_ = false;
    // Where the node was left by the last write-back of a dynamic body (local form).
    Vector2 written_position_;
    real_t written_rotation_ = 0;
    // Friction, bounce and total mass used for the fixtures.
    virtual real_t _friction() const { return 1.0; }
    virtual real_t _bounce() const { return 0.0; }
    virtual real_t _mass() const { return 1.0; }
    // After the body is made: the subclass sets what Box2D needs of it.
    virtual void _body_created() {}
    // Velocity seen by others touching this object (pixels per second).
    virtual Vector2 _surface_velocity() const { return velocity_estimate_; }
    int _fixture_count() const;
    // Hooks the world calls on every step and contact; virtual rather than looked up by
    // type, as they run thousands of times a step.
    virtual void _contact_changed(CollisionObject2D* other, bool begin) {}
    virtual bool _excepts(const CollisionObject2D* other) const { return false; }
    virtual bool _reports_contacts() const { return false; }

protected:
    void _notification(int what) override;

private:
    uint32_t layer_ = 1, mask_ = 1;
    b2Body* body_ = nullptr;
    PhysicsWorld2D* world_ = nullptr;
    uint64_t index_ = 0;
    bool shapes_dirty_ = true;
    std::vector<std::unique_ptr<FixtureTag>> tags_;
};

// A body: static, kinematic or rigid. Collision exceptions are bodies it never meets.
class PhysicsBody2D : public CollisionObject2D {
    MX_CLASS(PhysicsBody2D, CollisionObject2D)
public:
    void add_collision_exception_with(Node* body);
    void remove_collision_exception_with(Node* body);
    Array get_collision_exceptions() const;
    bool has_collision_exception(const CollisionObject2D* other) const;
    bool _excepts(const CollisionObject2D* other) const override {
        return !exceptions_.empty() && has_collision_exception(other);
    }

private:
    std::vector<ObjectID> exceptions_;
};

// A body that does not move by physics; others slide along it and rest on it. Moving the
// node moves it (a moving platform is better a kinematic body).
class StaticBody2D : public PhysicsBody2D {
    MX_CLASS(StaticBody2D, PhysicsBody2D)
public:
    real_t get_friction() const { return friction_; }
    void set_friction(real_t f);
    real_t get_bounce() const { return bounce_; }
    void set_bounce(real_t b);
    // What kinematic bodies standing on it are carried by (pixels per second).
    Vector2 get_constant_linear_velocity() const { return constant_linear_velocity_; }
    void set_constant_linear_velocity(Vector2 v);
    real_t _friction() const override { return friction_; }
    real_t _bounce() const override { return bounce_; }
    Vector2 _surface_velocity() const override { return constant_linear_velocity_; }

private:
    real_t friction_ = 1, bounce_ = 0;
    Vector2 constant_linear_velocity_;
};

// Refuses non-finite values with one printed line naming who and what.
bool check_finite(const Object* who, const char* what, Vector2 v);
bool check_finite(const Object* who, const char* what, real_t v);

}  // namespace mx
