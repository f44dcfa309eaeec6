// `ObjectPhysic`: the physics item, an item on a 2D rigid body. Actors push it with their
// attack, it rolls and slows down by friction, and it switches between a simulated body
// (rigid) and a fixed one (static). Its item data and operations are the shared item half
// (ItemCore); it is the base of the projectile `Bullet`. Type text "Object".
#pragma once

#include "engine/physics2d/RigidBody2D.h"
#include "src/AppGames/ItemCore.h"

class ObjectPhysic : public mx::RigidBody2D, public ItemCore {
    MX_CLASS(ObjectPhysic, mx::RigidBody2D)
public:
    ObjectPhysic();
    mx::Node2D* item_node() override { return this; }
    const mx::Node2D* item_node() const override { return this; }

    // ---- settings (besides the item's) -----------------------------------------------------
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
    bool collide_single_unit_only = false;  // a field: the actor sets it before it fires the item

    // Braking force per unit of `velocity_friction`; below this speed a moving body stops dead.
    static constexpr double FRICTION_FORCE_SCALE = 1000;
    static constexpr double STOP_SPEED = 10;
    static constexpr int64_t DEBUG_STATUS_PERIOD_MS = 1000;

    bool isMoving() const override { return get_linear_velocity().length() > 0; }
    bool isRigid() const { return get_mode() == MODE_RIGID; }
    bool isStatic() const { return get_mode() == MODE_STATIC; }

    void apply_force(const mx::Variant& owner, mx::Vector2 direction, double entity);
    void activate_physic();
    void stop_physic();
    void stop();
    mx::String debugStatus() const;
    mx::Dictionary get_state() override;
    void set_state(const mx::Dictionary& data) override;

    void _on_ObjectPhysic_body_entered(mx::Node* body);
    void _on_area_entered(mx::Node* area);

protected:
    // The end-of-frame contact options, in their order; the projectile logs the speed.
    void after_contact_options(bool log_speed);
    void after_contact_handled() override { after_contact_options(false); }
    bool collision_shape_off() const;

private:
    void _ready();
    void _process(double delta);
    void _physics_process(double delta);
    int64_t debug_status_clock_ms_ = -1;
};
