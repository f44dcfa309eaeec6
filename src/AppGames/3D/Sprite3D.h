// `Sprite3D`: the map actor as a 3D kinematic body on the 3D map. Its move verbs work in the
// actor's own horizontal axes (-z ahead) and its commit turns them into world directions,
// slides with a snap to the floor, keeps only the vertical speed from frame to frame, and
// faces one of the 3D map's eight directions; a jump lifts it by one move.
//
// It answers the 2D actor's contract under the same names, with 3D points (y upward): the
// owner and the ready steps, the state dictionary with the "_z" keys, the animation names,
// combat, death and release, and the carried items. It has no main picture, so every step
// on one is skipped. What does not depend on the body is the actor core's (ActorCore.h).
#pragma once

#include "engine/core/Task.h"
#include "engine/spatial/Bodies3D.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/3D/Map3D.h"

class Sprite3D : public mx::KinematicBody3D, public ActorBody<Sprite3D, mx::Vector3, Map3D> {
    MX_CLASS(Sprite3D, mx::KinematicBody3D)

public:
    // The 3D body's own defaults: speed in units per second, gravity on.
    Sprite3D() : ActorBody(this) {
        speed = 10;
        gravity_disabled = false;
        jump = -300;  // a jump gives the vertical velocity -jump
    }

    // ---- what the 3D body adds --------------------------------------------------------------
    inline static const mx::Vector3 zero_dir_vec{0, -1, 0};
    double acceleration = -1;  // not read by this actor's commit
    double gravity = 300;      // units per second squared, downward
    bool isOnFloor = false;
    int rotation_dir = 0;

    // ---- the frame's plan, place and small commands ------------------------------------------
    void giveLife(double delta) override;
    // Ignored while a waypoint list is being followed; nil clears the target and the list.
    void setTargetListPos(const mx::Array& points, const mx::String& pathName);
    void setDifficultyLevel(int64_t level) override;
    mx::String toString() const override;

    // ---- state and network ------------------------------------------------------------------
    mx::Dictionary get_state() override;
    void set_state(const mx::Dictionary& data) override;

    // ---- animation and facing ---------------------------------------------------------------
    void _updateAnimatedSprite() override;
    void _updateAnimatedSpriteDamage() override;
    void setDirectionVector(mx::Vector3 vec);
    void setDirectionStr(const mx::String& dir) override;
    mx::String getDirectionStr() const override { return direction_name(); }
    // A vector of the actor's own axes (x right, z back) in world terms; y stays as given.
    mx::Vector3 getDirectionGlobal(mx::Vector3 v) const;
    // The inverse for x and z: a world vector in the actor's own axes, y as given.
    mx::Vector3 getDirectionLocal(mx::Vector3 v) const;

    // ---- movement ---------------------------------------------------------------------------
    // The core's verbs, declared here so that member pointers of the 3D actor name them.
    bool actionMoveUp(double delta) override { return ActorCore::actionMoveUp(delta); }
    bool actionMoveDown(double delta) override { return ActorCore::actionMoveDown(delta); }
    bool actionMoveLeft(double delta) override { return ActorCore::actionMoveLeft(delta); }
    bool actionMoveRight(double delta) override { return ActorCore::actionMoveRight(delta); }
    bool actionJump(double delta) override;
    bool actionIdle(double delta) override;
    bool actionMoveToTargetPos(double delta) override;
    // Targets a point within half the range along x and z at the same height, when the map
    // holds it.
    bool actionMoveToRandomWorldPos(double rangePx) override;
    void actionFollowSprite(double delta) override;
    void approachTargetLoc_followPathWorld(double delta) override;
    void actionFallForGravity(double delta);
    void actionCommit(double delta) override;
    // The cell change: its events, the terrain kind "none" (-1) when the map has a terrain
    // layer, and the session's events.
    void handleChangeLoc(mx::Vector3 newPos);
    mx::Vector3 getMovementFwdProjection() const;

    // ---- combat, life and death -------------------------------------------------------------
    mx::Task mem_free() override;

    // ---- sight: the lists of what the sight area holds, the notices and the finders ---------
    // The sight area's handlers and losing sight are the core's.

    // ---- collisions and carried items -------------------------------------------------------
    // A dropped item lands within 150 units along x and z of the actor.
    // A passenger leaves 200 units along x from the vehicle; a boarding actor sits at the
    // origin of the vehicle's passenger holder.
    void stop_emitters();
    ~Sprite3D() override;  // frees the carried items: they are out of the tree, held by the bag

private:
    void _ready();
    void _physics_process(double delta);
    void find_children();
    mx::String direction_name() const;
    bool move_verb(mx::real_t mx::Vector3::*axis, double value, const char* trace);
    // Sets the velocity toward a world point for this frame (in the actor's own axes, so
    // the commit turns it back into the world direction); the length of this frame's step.
    double head_for(mx::Vector3 world_velocity, double delta);
    mx::Task wait_then_free_after_die();
    bool drive(bool horizontal, double value, const char* verb) override;
    double cell_width() const override;
    mx::Vector3 last_moved_velocity_;
    mx::real_t ray_length_ = 0;
    // Reference keys of a restored state whose actor did not exist yet (a later entry of the
    // same load): resolved by the next refresh, dropped at the next frame.
    void resolve_pending_refs(bool drop_unresolved) override;
};
