// `ObjectPhysic`: the physics item, an item on a 2D rigid body. Actors push it with their
// attack, it rolls and slows down by friction, and it switches between a simulated body
// (rigid) and a fixed one (static). It is the base of the projectile `Bullet`.
#pragma once

#include "engine/core/Task.h"
#include "engine/physics2d/RigidBody2D.h"

class ObjectPhysic : public mx::RigidBody2D {
    MX_CLASS(ObjectPhysic, mx::RigidBody2D)
public:
    // ---- item settings and fields ---------------------------------------------------------
    bool disabled = false;
    bool collectable = false;
    bool collectableByOwner = false;
    int64_t damagePoints = 0, lifePoints = 0, gamePoints = 0, attackAddedPoints = 0, defendAddedPoints = 0;
    bool onCollision_CauseDamage = false;
    bool onCollision_CauseDamageOnlyInMotion = true;
    bool onCollision_FreeMemAfterDamage = false;
    bool onCollision_Explosion = false;
    mx::Variant onCollision_fkSoundDamage;
    mx::Vector2 velocity_vec, direction_vec;
    mx::String type = "Object";
    mx::Variant ownerPlayer, sprite_owner;
    bool isAlive = true;
    mx::WeakRef<mx::Node> node_label, node_collisionShape, node_animatedSprite;

    // ---- physics-item settings ------------------------------------------------------------
    bool onCollision_FreeMem = true;
    bool onCollision_Stop = false;
    bool onCollision_DisableCollisions = false;
    bool onCollision_become_static = false;
    bool onCollision_become_rigid = false;
    bool on_stop_become_static = false;
    double velocity_friction = 0;  // acts only strictly between 0 and 1
    double speed = 400;
    double rotate_speed = 400;
    double jump = -900;
    bool gravity_disabled = true;
    mx::Variant onCreation_fkSoundFire;
    // Projectile settings (Bullet).
    bool collide_background = true;
    bool collide_enemy_only = false;
    bool onCreation_FireEmitter = false;
    bool onCollision_Smog = false;
    bool collide_single_unit_only = false;  // set by the actor before it fires the item

    // Braking force per unit of `velocity_friction`; below this speed a moving body stops dead.
    static constexpr double FRICTION_FORCE_SCALE = 1000;
    static constexpr double STOP_SPEED = 10;
    static constexpr int64_t DEBUG_STATUS_PERIOD_MS = 1000;

    mx::String getName() const { return get_name(); }
    mx::String getType() const { return type; }
    bool isMoving() const { return get_linear_velocity().length() > 0; }
    bool isRigid() const { return get_mode() == MODE_RIGID; }
    bool isStatic() const { return get_mode() == MODE_STATIC; }
    void setDirectionVector(mx::Vector2 vec);

    void apply_force(const mx::Variant& owner, mx::Vector2 direction, double entity);
    void activate_physic();
    void stop_physic();
    void activate_collision();
    void stop_collision();
    void stop();
    void _integrate_forces(const mx::Variant& state);
    mx::String debugStatus() const;
    void die();
    // Disabled and hidden at once, detached and freed GARBAGECOLLECTOR_TIMEOUT_SEC later; once.
    virtual void mem_free();

    mx::Task _on_ObjectPhysic_body_entered(mx::Node* body);
    void _on_area_entered(mx::Node* area);

protected:
    // The end-of-frame contact options, in their order, shared with the projectile.
    void after_contact_options(bool log_speed);
    bool collision_shape_off() const;

private:
    void _ready();
    void _process(double delta);
    mx::Task dispose();
    int64_t debug_status_clock_ms_ = -1;
    bool disposing_ = false;
};
