// `Bullet`: the projectile, a physics item that an actor fires from its muzzle at a unit, a
// position or along a direction, or that a player drops from above onto a map position.
// It hits only what the masks chosen at launch let it touch, deals its damage through the
// touched actor's collision handling, shows smog and explosion effects, and frees itself
// on impact or `timeTriggerMs_FreeMem` after launch.
#pragma once

#include "src/AppGames/ObjectPhysic.h"

class Bullet : public ObjectPhysic {
    MX_CLASS(Bullet, ObjectPhysic)
public:
    Bullet();

    static constexpr int COLLISION_LEVEL_BULLET_UNIT = 19;
    static constexpr int COLLISION_LEVEL_WORLD = 0;

    int64_t timeTriggerMs_FreeMem = 5000;  // -1: never times out
    mx::Variant attackedUnit;              // weak: a freed unit reads as nil
    int64_t clock_lastAction_ms = -1;      // launch time; -1 before launch
    mx::Variant fkTargetPos;

    void fire(mx::Node* owner, mx::Node* attackedUnitParam, const mx::Variant& destPosition);
    void fireDirection(mx::Node* owner, mx::Vector2 direction);
    void fireTopDown(mx::Node* ownerPlayerParam, mx::Node* attackedUnitParam, const mx::Variant& destPosition);
    void setTargetPos(const mx::Variant& detPos);
    bool isNetworkHandledByMe() const override;
    mx::Task mem_free() override;
    void _updateAnimatedBulletFired();
    void _updateAnimatedBulletDamageEffect();
    mx::Task _on_Bullet_body_entered(mx::Node* body);

    // The muzzle offset from the shooter's position: its marker for the shooter's facing,
    // else the zero vector; `marker` tells which.
    static mx::Vector2 muzzleOffset(mx::Node* owner, bool* marker = nullptr);
    static mx::Vector2 muzzlePosition(mx::Node* owner);

private:
    void _ready();
    void _process(double delta);
    void launch_masks(mx::Node* owner_player);
    void start_fire_emitter(mx::Node* owner);
    bool animation_playing() const;
    mx::WeakRef<mx::Node> node_explosionEmitter_;
};
