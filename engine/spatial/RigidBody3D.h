// A 3D body moved by the physics engine (Bullet): mass, friction, bounce, velocities,
// damping, impulses and sleeping. Modes: rigid (moved and turned by physics), static
// (fixed, moved only by code), character (moved, never turned) and kinematic (moved by
// code, pushing rigid bodies). Its shapes are its CollisionShape3D children, boxes or
// spheres. The world of the tree steps it at the fixed rate (PhysicsWorld3D).
#pragma once

#include <vector>

#include "engine/spatial/Bodies3D.h"

class btRigidBody;

namespace mx {

class PhysicsWorld3D;

class RigidBody3D : public CollisionObject3D {
    MX_CLASS(RigidBody3D, CollisionObject3D)
public:
    enum Mode { MODE_RIGID = 0, MODE_STATIC = 1, MODE_CHARACTER = 2, MODE_KINEMATIC = 3 };
    ~RigidBody3D() override;

    int get_mode() const { return mode_; }
    void set_mode(int mode);
    real_t get_mass() const { return mass_; }
    void set_mass(real_t m);
    real_t get_friction() const { return friction_; }
    void set_friction(real_t f);
    real_t get_bounce() const { return bounce_; }
    void set_bounce(real_t b);
    real_t get_gravity_scale() const { return gravity_scale_; }
    void set_gravity_scale(real_t s);
    real_t get_linear_damp() const { return linear_damp_; }
    void set_linear_damp(real_t d);
    real_t get_angular_damp() const { return angular_damp_; }
    void set_angular_damp(real_t d);
    // Units per second; radians per second about each axis.
    Vector3 get_linear_velocity() const;
    void set_linear_velocity(Vector3 v);
    Vector3 get_angular_velocity() const;
    void set_angular_velocity(Vector3 w);
    // Mass times units per second, at once.
    void apply_central_impulse(Vector3 impulse);
    void apply_impulse(Vector3 offset, Vector3 impulse);
    bool is_sleeping() const;
    void set_sleeping(bool s);
    bool is_able_to_sleep() const { return can_sleep_; }
    void set_can_sleep(bool on);

    // For the world: the Bullet body (nullptr outside a tree) and its rebuild.
    btRigidBody* _body() const { return body_; }
    void _set_body(btRigidBody* b) { body_ = b; }
    // A forced rebuild (mode, mass, entering the world), or shapes that may have changed.
    bool _needs_rebuild() const { return rebuild_; }
    bool _shapes_dirty() const { return shapes_dirty_; }
    void _clear_rebuild() { rebuild_ = shapes_dirty_ = false; }
    // The shapes as the body last built them (kind, size, place relative to the body).
    std::vector<real_t> _shape_signature;
    void _apply_settings();
    // After a step: emits sleeping_state_changed when the body fell asleep or woke.
    void _sleep_changed();
    void _shapes_changed() override;
    // Set while the world writes the body's step back to the node.
    bool _writing_back = false;
    bool _teleported = false;

protected:
    void _notification(int what) override;
    void _global_transform_changed() override;

private:
    void mark_rebuild();
    bool live() const;  // the Bullet body is current
    int mode_ = MODE_RIGID;
    real_t mass_ = 1, friction_ = 1, bounce_ = 0, gravity_scale_ = 1, linear_damp_ = -1, angular_damp_ = -1;
    bool can_sleep_ = true, sleeping_ = false;  // sleeping_: asked for outside a world
    Vector3 linear_velocity_, angular_velocity_;  // kept while outside a world
    btRigidBody* body_ = nullptr;
    bool rebuild_ = true, shapes_dirty_ = false;
    bool reported_sleeping_ = false;  // as last told by sleeping_state_changed
};

}  // namespace mx
