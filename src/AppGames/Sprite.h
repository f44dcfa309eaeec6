// `Sprite`: the map actor. A kinematic body under one of the actor containers that lives on
// the map under an owner player: it walks to targets, along A* paths and navigation lines,
// follows and attacks other actors, shows its action and facing through named animations,
// takes damage, dies and is released, and keeps a state dictionary by which it is saved,
// restored and kept in step with network peers.
//
// References to other nodes (targets, attackers, the last collider, the owner) are held as
// Variants of objects, which are weak: a freed node reads as nil.
#pragma once

#include <array>

#include "engine/core/Task.h"
#include "engine/physics2d/KinematicBody2D.h"
#include "src/AppGames/ActorBody.h"

class Map;
namespace mx {
class AnimationPlayer;
class RayCast2D;
class Node2D;
}  // namespace mx

class Sprite : public mx::KinematicBody2D, public ActorBody2D<Sprite> {
    MX_CLASS(Sprite, mx::KinematicBody2D)

public:
    Sprite() : ActorBody2D(this) {}

    // ---- what the kinematic body adds -------------------------------------------------------
    double acceleration = -1;
    double gravity = 2500;
    int rotation_dir = 0;
    mx::Vector2 orig_scale{1, 1};
    int orig_zindex = 0;

    // ---- lifecycle, plan and busy state -----------------------------------------------------
    void giveLife(double delta) override;

    // ---- accessors and small commands -------------------------------------------------------
    void setDifficultyLevel(int64_t level) override;

    Map* map_typed() const;  // the map, by a kept cast

    // ---- state and network ------------------------------------------------------------------
    mx::Dictionary get_state() override;
    void set_state(const mx::Dictionary& data) override;

    // ---- animation and facing ---------------------------------------------------------------
    void _updateAnimatedSprite() override;
    virtual void setDirectionVector(mx::Vector2 vec);

    // ---- movement and paths -----------------------------------------------------------------
    bool actionJump(double delta) override;
    bool actionIdle(double delta) override;
    bool actionMoveToTargetPos(double delta) override;
    void approachTargetLoc_followPathWorld(double delta) override;
    mx::Variant findPathWorld(mx::Vector2 end);
    void actionFallForGravity(double delta);
    void actionCommit(double delta) override;
    virtual void handleChangeLoc(mx::Vector2 newPos);
    mx::Vector2 getMovementFwdProjection() const;
    mx::Task _move_to_target(mx::Vector2 end, mx::Vector2 start);
    mx::Variant _move_and_collide_to_target(const mx::Variant& targetPos);

    // ---- combat, life and death -------------------------------------------------------------
    mx::Task mem_free() override;

    // ---- contacts, carried items, vehicles and the progress bar (Sprite_contacts.cpp) --------
    ~Sprite() override;  // frees the carried items: they are out of the tree, held by the bag
    void stop_emitters();
    // Calls a contact's method by name when the actor's own script classes register it;
    // any other name is refused with one line.
    bool call_contact_method(const mx::String& name, const mx::Variant& param);

    // ---- sight: the lists of what the sight area holds, the notices and the finders ---------

    // ---- what other pieces ask of the actor besides the above ---------------------------------
    // A plain actor's manifest: its name, life, attack and defence, one a line.
    mx::String toStringManifest() const;

protected:
    void _ready();
    void _process(double delta);

private:
    // Ready step pieces.
    void find_children();
    void join_owner_on_ready();
    // Animation helpers.
    void play_layouts(const mx::String& base, const mx::String& one_dir_x0, const mx::String& two_dir_x0,
                      bool keep_scale_at_x0);
    mx::Task wait_then_free_after_die();
    mx::Task wait_anim_end();
    // Movement helpers.
    // Sets the walk toward a waypoint for this frame; the length of this frame's step.
    double head_for(mx::Vector2 velocity, double delta);
    double cell_width() const override;
    bool anim_player_playing() const override;
    mx::Node* owner_of(mx::Node* actor) const;
    // Reference keys of a restored state whose actor did not exist yet (a later entry of the
    // same load): resolved by the next refresh, dropped at the next frame.
    void resolve_pending_refs(bool drop_unresolved) override;
    // Where each key get_state writes stood in data_dict at the last refresh (-1: unknown).
    std::array<int, 28> state_slots_ = make_state_slots();
    static std::array<int, 28> make_state_slots() {
        std::array<int, 28> a;
        a.fill(-1);
        return a;
    }
    double ray_length_ = -1;
    // setDirectionVector's last turn: the vector given, the map and its layout, the facing.
    mx::Vector2 facing_in_, facing_out_;
    mx::ObjectID facing_map_ = 0;
    bool facing_iso_ = false;
    // Typed casts of the map and the child nodes, kept by instance id.
    mx::CastById<Map> map_cast_;
    mx::CastById<mx::AnimationPlayer> player_cast_;
    mx::CastById<mx::RayCast2D> ray_cast_;
    mx::CastById<mx::Node2D> pic_cast_, dir_node_cast_;
    // Sight helpers.
};
