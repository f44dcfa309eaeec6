// `SpritePhysic`: the map actor on a rigid body (vehicles, anything the physics engine moves
// by forces). It answers the actor's operations under the same names; what differs is how
// motion is made: the move verbs fill a drive request in the body's own frame ((0, -1) is
// ahead) and a one-frame turn request, and once per frame the commit turns them, with a
// friction force and a sideways grip force, into the body's constant force and torque.
// Target approach and path following steer by turn requests and dose the drive by distance
// and speed, braking before the goal.
//
// References to other nodes are held as Variants of objects, which are weak.
#pragma once

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Task.h"
#include "engine/physics2d/RigidBody2D.h"
#include "src/AppGames/ActorBody.h"

class Map;

class SpritePhysic : public mx::RigidBody2D, public ActorBody2D<SpritePhysic> {
    MX_CLASS(SpritePhysic, mx::RigidBody2D)

public:
    SpritePhysic() : ActorBody2D(this) {}

    // ---- what the rigid body adds -----------------------------------------------------------
    double velocity_friction = 0.0;
    double velocity_friction_aereodynamic = 0.5;
    double velocity_friction_drifting = 1.0;
    bool DEBUG_ACCELERATION = false;  // prints the drive decisions
    bool isOnFloor = false;
    double rotation_dir = 0;  // turn request of one frame: +1 clockwise, -1 counter-clockwise
    mx::Vector2 orig_scale{1, 1};
    int orig_zindex = 0;
    mx::WeakRef<mx::Node> node_velocityRay, node_forceRay;

    // ---- rigid-body operations --------------------------------------------------------------
    void activate_physic();
    void stop_physic();
    void stop();
    // The angle from the facing to a point in whole degrees, positive clockwise on the screen.
    int headingAngle(mx::Vector2 point) const;
    // The turn request for a heading angle: +1, +0.2, 0, -0.2 or -1.
    static double steerFor(int angle);
    // The drive request toward a point at distance d, after the heading angle.
    mx::Vector2 driveSchedule(double d, int angle) const;
    // Target approach and path following, steered by turn requests and the drive schedule.
    bool actionMoveToTargetPos(double delta) override;
    void approachTargetLoc_followPathWorld(double delta) override;
    mx::Variant findPathWorld(mx::Vector2 end);

    // ---- lifecycle, plan and busy state -----------------------------------------------------
    void giveLife(double delta) override;
    void _selectUnit(const mx::Variant& zoom) override;
    void _deselectUnit() override;

    // ---- accessors and small commands -------------------------------------------------------
    bool isMoving() const override { return get_linear_velocity().length() > 0; }
    void setTargetPos(const mx::Variant& pos) override;
    void setSpriteToAttack(const mx::Variant& sprite) override;
    void setDifficultyLevel(int64_t level) override;
    mx::String toStringManifest() const;
    void printDebug(const mx::String& text) override;

    Map* map_typed() const;  // the map

    // ---- state ------------------------------------------------------------------------------
    mx::Dictionary get_state() override;
    void set_state(const mx::Dictionary& data) override;
    void execNetworkSync() override;
    void execNetworkMethod(const mx::String& methodName, const mx::Variant& methodArgs) override;

    // ---- animation and facing ---------------------------------------------------------------
    void _updateAnimatedSprite() override;
    void setDirectionVector(mx::Vector2 vec);

    // ---- movement ---------------------------------------------------------------------------
    bool actionJump(double delta) override;
    bool actionIdle(double delta) override;
    void actionCommit(double delta) override;
    void handleChangeLoc(mx::Vector2 newPos);
    mx::Vector2 getMovementFwdProjection() const;

    // ---- life, damage and contacts ----------------------------------------------------------
    void setDamage(int64_t damage) override;
    void setLifePoints(int64_t value) override;
    void die() override;
    mx::Task mem_free() override;
    ~SpritePhysic() override;  // frees the carried items: they are out of the tree, held by the bag
    bool call_contact_method(const mx::String& name, const mx::Variant& param);

    // ---- sight ------------------------------------------------------------------------------

protected:
    void _ready();
    void _process(double delta);
    void _physics_process(double delta);

private:
    void find_children();
    void walk_or_jump();
    void land();
    double cell_width() const override;
    mx::String animation_for(mx::AnimationPlayer& p, bool idle);
    mx::Task wait_then_free_after_die(bool animated);
    // References of a restored state to actors made later in the same load, by key.
    void resolve_pending_refs(bool drop_unresolved) override;
    double ray_length_ = -1;
    bool airborne_ = false;  // left the floor since the jump
};
