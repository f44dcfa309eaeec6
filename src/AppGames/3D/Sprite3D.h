// `Sprite3D`: the map actor as a 3D kinematic body on the 3D map. Its move verbs work in the
// actor's own horizontal axes (-z ahead) and its commit turns them into world directions,
// slides with a snap to the floor, keeps only the vertical speed from frame to frame, and
// faces one of the 3D map's eight directions; a jump lifts it by one move.
//
// This is the actor's 3D movement, facing, target approach and state; the rest of the
// actor's contract (combat, sight, items, animations) belongs to the 2D actor it twins.
#pragma once

#include "engine/spatial/Bodies3D.h"

class Sprite3D : public mx::KinematicBody3D {
    MX_CLASS(Sprite3D, mx::KinematicBody3D)
public:
    // ---- settings ---------------------------------------------------------------------------
    mx::Vector3 velocity_vec;
    mx::Vector3 direction_vec;
    double speed = 10;            // units per second
    double acceleration = 0;      // not read by this actor's commit
    bool gravity_disabled = false;
    double gravity = 300;         // units per second squared, downward
    double jump = -300;           // a jump gives the vertical velocity -jump
    int64_t lifePoints = 100;

    // ---- fields -----------------------------------------------------------------------------
    inline static const mx::Vector3 zero_dir_vec{0, -1, 0};
    inline static const mx::String type = "Sprite";
    bool jumping = false;
    bool isOnFloor = false;
    int rotation_dir = 0;
    mx::String actionInProgress = "idle";
    mx::Variant fkTargetPos;      // a Vector3, or nil
    mx::Variant fkTargetListPos;  // waypoints (Vector3), or nil
    mx::String fkTargetListPathName = "";
    mx::Variant pos_last;         // the position at the last change of cell, or nil
    mx::Variant pos_last_type;    // the terrain kind there (always -1 on the 3D map), or nil
    mx::WeakRef<mx::Node> last_collider;
    mx::Dictionary data_dict;

    // ---- verbs ------------------------------------------------------------------------------
    bool actionMoveRight(double delta);
    bool actionMoveLeft(double delta);
    bool actionMoveUp(double delta);
    bool actionMoveDown(double delta);
    bool actionJump(double delta);
    bool actionIdle(double delta);
    bool actionRotateRight(double delta);
    bool actionRotateLeft(double delta);
    void actionFallForGravity(double delta);
    void actionCommit(double delta);
    bool actionMoveToTargetPos(double delta);
    void approachTargetLoc_followPathWorld(double delta);
    // Ignored while a waypoint list is being followed; nil clears the target and the list.
    void setTargetPos(const mx::Variant& pos);
    void setTargetListPos(const mx::Array& points, const mx::String& pathName);
    // Targets a point within half the range along x and z at the same height, when the map
    // holds it.
    bool actionMoveToRandomWorldPos(double rangePx);

    // ---- position, cell, facing -------------------------------------------------------------
    mx::Vector3 getPosition() const { return get_global_translation(); }
    void setPosition(mx::Vector3 pos);
    mx::Vector3 getLocMapPos() const;
    // The cell change: its events, the terrain kind "none" (-1) when the map has a terrain
    // layer, and the session's events.
    void handleChangeLoc(mx::Vector3 newPos);
    // A vector of the actor's own axes (x right, z back) in world terms; y stays as given.
    mx::Vector3 getDirectionGlobal(mx::Vector3 v) const;
    // The inverse for x and z: a world vector in the actor's own axes, y as given.
    mx::Vector3 getDirectionLocal(mx::Vector3 v) const;
    void setDirectionVector(mx::Vector3 vec);
    void setDirectionStr(const mx::String& dir);
    mx::String getDirectionStr() const { return direction_name(); }
    mx::String getType() const { return type; }
    bool isAliveUnit() const { return lifePoints > 0; }

    mx::Dictionary get_state();
    void set_state(const mx::Dictionary& d);

private:
    void _ready();
    void _physics_process(double delta);
    mx::String direction_name() const;
    bool move_verb(mx::real_t mx::Vector3::*axis, double value, const char* trace);
    void set_action(const mx::String& action) { actionInProgress = action; }
    // Sets the velocity toward a world point for this frame (in the actor's own axes, so
    // the commit turns it back into the world direction); the length of this frame's step.
    double head_for(mx::Vector3 world_velocity, double delta);
    mx::Vector3 last_moved_velocity_;
    mx::WeakRef<mx::Node> ray_;
    mx::real_t ray_length_ = 0;
};
