// A body moved by the physics engine: mass, friction, bounce, velocities, damping,
// constant forces and impulses, sleeping, and contact reports. Modes: rigid (moved and
// turned by physics), static (fixed), character (moved, never turned) and kinematic
// (moved by code only).
#pragma once

#include <vector>

#include "engine/physics2d/CollisionObject2D.h"

namespace mx {

class RigidBody2D;

// What a rigid body's `_integrate_forces(state)` sees and changes, once per physics step
// before the physics engine moves it: velocities, contacts, forces and impulses.
class Physics2DDirectBodyState : public Object {
    MX_CLASS(Physics2DDirectBodyState, Object)
public:
    Vector2 get_linear_velocity() const;
    void set_linear_velocity(Vector2 v);
    real_t get_angular_velocity() const;
    void set_angular_velocity(real_t w);
    Vector2 get_applied_force() const;
    void set_applied_force(Vector2 f);
    void add_central_force(Vector2 f);
    void apply_central_impulse(Vector2 impulse);
    int get_contact_count() const;
    Vector2 get_contact_local_normal(int i) const;
    Vector2 get_contact_local_position(int i) const;
    Object* get_contact_collider_object(int i) const;
    real_t get_step() const { return step_; }
    bool is_sleeping() const;
    void set_sleeping(bool s);

private:
    friend class RigidBody2D;
    WeakRef<RigidBody2D> body_;
    real_t step_ = 0;
};

class RigidBody2D : public PhysicsBody2D {
    MX_CLASS(RigidBody2D, PhysicsBody2D)
public:
    enum Mode { MODE_RIGID = 0, MODE_STATIC = 1, MODE_CHARACTER = 2, MODE_KINEMATIC = 3 };

    int get_mode() const { return mode_; }
    void set_mode(int mode);
    real_t get_mass() const { return mass_; }
    void set_mass(real_t m);
    real_t get_weight() const;
    real_t get_friction() const { return friction_; }
    void set_friction(real_t f);
    real_t get_bounce() const { return bounce_; }
    void set_bounce(real_t b);
    real_t get_gravity_scale() const { return gravity_scale_; }
    void set_gravity_scale(real_t s);
    // -1: the world's default (0.1 linear, 1 angular).
    real_t get_linear_damp() const { return linear_damp_; }
    void set_linear_damp(real_t d);
    real_t get_angular_damp() const { return angular_damp_; }
    void set_angular_damp(real_t d);
    // Pixels per second; radians per second.
    Vector2 get_linear_velocity() const;
    void set_linear_velocity(Vector2 v);
    real_t get_angular_velocity() const;
    void set_angular_velocity(real_t w);
    void set_axis_velocity(Vector2 axis_velocity);
    // Forces that act on every step until changed (mass times pixels per second squared).
    Vector2 get_applied_force() const { return applied_force_; }
    void set_applied_force(Vector2 f);
    real_t get_applied_torque() const { return applied_torque_; }
    void set_applied_torque(real_t t);
    void add_central_force(Vector2 f);
    void add_force(Vector2 offset, Vector2 f);
    void add_torque(real_t t);
    // Impulses change the velocity at once (mass times pixels per second).
    void apply_central_impulse(Vector2 impulse);
    void apply_impulse(Vector2 offset, Vector2 impulse);
    void apply_torque_impulse(real_t t);

    bool is_sleeping() const;
    void set_sleeping(bool s);
    bool is_able_to_sleep() const { return can_sleep_; }
    void set_can_sleep(bool on);
    int get_continuous_collision_detection_mode() const { return ccd_; }
    void set_continuous_collision_detection_mode(int m);

    // Contact reports: with the monitor on and at least one report asked for, the body
    // emits body_entered(body) when it starts touching a body and body_exited(body) when
    // it stops.
    bool is_contact_monitor_enabled() const { return contact_monitor_; }
    void set_contact_monitor(bool on);
    int get_max_contacts_reported() const { return contacts_reported_; }
    void set_max_contacts_reported(int n);
    Array get_colliding_bodies() const;
    // The current touching contacts: the normal on this body's side (pointing from the
    // other body into this one), the point, the other body.
    int get_contact_count() const;
    Vector2 get_contact_local_normal(int i) const;
    Vector2 get_contact_local_position(int i) const;
    Object* get_contact_collider(int i) const;

    // Runs the script's `_integrate_forces(state)` when it has one (the world calls it).
    void _integrate_forces_step(double delta);

    int get_b2_type() const override;
    bool is_fixed_rotation() const override { return mode_ == MODE_CHARACTER; }
    real_t _friction() const override { return friction_; }
    real_t _bounce() const override { return bounce_; }
    real_t _mass() const override { return mass_; }
    Vector2 _surface_velocity() const override;
    void _body_created() override;
    // Around the Box2D step of a body in rigid mode (the world calls them): constant forces
    // before, the node moved where Box2D has the body after (awake bodies only), and a
    // change of sleep Box2D made.
    void _before_step();
    void _write_back();
    void _sleep_changed(bool asleep) { sleeping_ = asleep; }
    // Starts loading what those passes read of the node, ahead of them.
    void _prefetch_step() const {
        __builtin_prefetch(this);
        _prefetch_transform();
        __builtin_prefetch(&written_position_);
        __builtin_prefetch(&mode_);
    }
    void _contact_changed(CollisionObject2D* other, bool begin) override;
    bool _reports_contacts() const override { return reports(); }
    void _forget_contacts();

private:
    struct Contact {
        CollisionObject2D* collider;
        Vector2 position, normal;
    };
    std::vector<Contact> contacts() const;
    void apply_damping();
    void reporting_changed(bool was);
    bool reports() const { return contact_monitor_ && contacts_reported_ > 0; }

    // Read together before each step.
    int mode_ = MODE_RIGID;
    Vector2 applied_force_;
    real_t applied_torque_ = 0;
    real_t mass_ = 1, friction_ = 1, bounce_ = 0, gravity_scale_ = 1;
    real_t linear_damp_ = -1, angular_damp_ = -1;
    Vector2 linear_velocity_;
    real_t angular_velocity_ = 0;
    bool sleeping_ = false, can_sleep_ = true;
    int ccd_ = 0;
    bool contact_monitor_ = false;
    int contacts_reported_ = 0;
    std::vector<std::pair<ObjectID, int>> touching_;  // other body, touching contact count
    Ref<Physics2DDirectBodyState> state_;
    const ClassInfo* integrate_class_ = nullptr;  // the class whose `_integrate_forces` was looked up
    const MethodInfo* integrate_method_ = nullptr;
    Array integrate_args_;
};

}  // namespace mx
