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

class Map;
namespace mx {
class AnimationPlayer;
class RayCast2D;
class Node2D;
}  // namespace mx

class Sprite : public mx::KinematicBody2D {
    MX_CLASS(Sprite, mx::KinematicBody2D)
    // The body-independent rules shared with the 3D actor (Sprite_rules.h).
    friend struct SpriteRules;

public:
    // ---- constants --------------------------------------------------------------------------
    static constexpr int CATEGORY_DEFAULT = 1;
    inline static const mx::String STR_CATEGORY_DEFAULT = "*";
    static constexpr int64_t TIME_DELAY_ACTIONATTACK_DEFAULT = 1000;
    inline static const mx::String STATE_ACTION_IDLE = "";
    inline static const mx::String STATE_ACTION_JUMP = "jump";
    inline static const mx::String STATE_ACTION_FIGHT = "fight";
    inline static const mx::String STATE_ACTION_FIGHT2 = "fight2";
    inline static const mx::String STATE_ACTION_DAMAGE = "damage";
    inline static const mx::String STATE_ACTION_WALK = "walk";
    inline static const mx::String STATE_ACTION_SLEEP = "sleep";
    inline static const mx::String STATE_ACTION_DIE = "die";
    static constexpr int DEBUG_TRACE_MAX = 40;

    // ---- settings ---------------------------------------------------------------------------
    mx::String spriteLabelName = "";
    mx::String ownerPlayerName = "";
    bool disabled = false;
    bool selectable = true;
    bool draggable = false;
    bool controllable = false;
    bool enableLabelName = false;
    bool enableSpeakBaloon = false;
    int64_t category = CATEGORY_DEFAULT;
    mx::String categoryDesc = STR_CATEGORY_DEFAULT;
    int64_t lifePoints = 100;
    bool debugAI = false;
    bool useAIPathPlanner = false;
    double activateAIPathPlannerAtDist = 500;
    mx::Vector2 velocity_vec;
    mx::Vector2 direction_vec;
    double speed = 400;
    double acceleration = -1;
    double rotate_speed = 400;
    bool gravity_disabled = true;
    double gravity = 2500;
    double jump = -900;
    bool isFiringSprite = false;
    bool isVehicle = false;
    mx::Vector2 onVehicleBoarding_zoom{-1, -1};
    int64_t attackPoints = 0, defendPoints = 0, attack2Points = 0;
    int64_t money = 0;
    int64_t resource_Food = 0, resource_Wood = 0, resource_Mineral = 0, resource_Production = 0, resource_House = 0;
    int64_t cost = 0, cost_Food = 0, cost_Wood = 0, cost_Mineral = 0, cost_Production = 0, cost_House = 0;
    bool anim_8_dir = true;
    bool anim_1_dirFlipped = false;
    bool anim_2_dir = false;
    bool anim_hasOnlyDefault = false;
    bool anim2_hasOnlyDefault = true;
    bool AnimSprite2_AlignVisibility = true;
    bool AnimSprite2_HideOnMove = false;
    bool onWalking_ShowSmog = false;
    bool onDamage_ShowDamageLabel = false;
    bool onDamage_ShowBlood = false;
    bool onDie_ShowSmog = false;
    bool freeMemAfterDeath = true;
    bool onLookAroundOut_forget = true;
    mx::Variant fkSoundIdle, fkSoundMove, fkSoundFire, fkSoundDamage, fkSoundJump, fkSoundManDie;
    bool collisionInheritFromPlayer = true;
    mx::Variant bulletTypeSceneObj;  // a scene path or a loaded scene, or nil
    mx::String fkTargetListPathName = "";
    int64_t moveAccessDenied = 0;
    int64_t placeNeeds = 0;
    int64_t timeDelay_lastActionAttack_ms = TIME_DELAY_ACTIONATTACK_DEFAULT;

    // ---- fields -----------------------------------------------------------------------------
    mx::String type = "Sprite";
    mx::Variant map, gameSession;
    mx::Variant AI_Astar;
    mx::Variant ownerPlayer;
    mx::Variant actionInProgress;  // nil, or one of the STATE_ACTION texts
    mx::Variant lastActionInProgress, last_direction_vec;
    mx::Variant fkTargetPos, fkTargetListPos, fkSpriteToAttack, fkSpriteToFollow;
    mx::Variant lastAttackedSprite, lastAttackedBySprite, last_collider;
    mx::Variant pos_last, pos_last_type;
    mx::Variant fkHomePos;
    mx::Array aroundSprites, aroundObjects, aroundNamedCells;
    mx::Array objectBag;
    mx::Variant bulletObj;
    int64_t clock_bornTime_ms = -1;
    int64_t clock_lastAction_ms = -1;
    int64_t clock_lastActionAttack_ms = -1;
    int64_t last_fired_bullet_time_ms = -1;
    int64_t freeze_time_limit_ms = -1;
    int64_t lastDamage = 0;
    int64_t difficulty_level = 0;
    bool jumping = false;
    int rotation_dir = 0;
    bool activateAIPathPlanner = false;
    bool anim_is_looping = true;
    int64_t lifePointsDefault = 0, attackPointsDefault = 0, defendPointsDefault = 0, attack2PointsDefault = 0;
    double speedDefault = 0;
    mx::Array debugTrace;
    mx::Dictionary data_dict;
    int64_t data_dict_lastHash = -1;
    mx::Vector2 orig_scale{1, 1};
    int orig_zindex = 0;
    bool fkSoundIdleDisabled = false, fkSoundMoveDisabled = false, fkSoundFireDisabled = false,
         fkSoundDamageDisabled = false, fkSoundJumpDisabled = false, fkSoundManDieDisabled = false;

    // Child nodes, looked up when ready; any may be missing.
    mx::WeakRef<mx::Node> node_animatedSprite, node_animatedSprite2, node_animationPlayer, node_animationPlayer2,
        node_rayCast, node_collisionShape, node_damageArea, node_label, node_labelSpeak, node_labelDamage,
        node_labelDamage_tween, node_tween, node_bloodEmitter, node_smogEmitter, node_smokeWalking, node_particles2D,
        node_referenceRect, node_progressBar, node_posDirRotating, node_vehiclePassengerNode, node_flag,
        node_selectionCursor, node_image, node_lookAroundArea;

    // ---- lifecycle, plan and busy state -----------------------------------------------------
    void giveLife(double delta);
    void freeFromBusyStatus();
    void resetPlan();
    void freezeForMs(int64_t ms);
    bool isBusy() const;
    bool isBusyBecauseMoving() const;
    bool isBusyBecauseAttacking() const;
    bool isBusyForOneTimeAnimation() const;
    void _selectUnit(const mx::Variant& zoom);
    void _deselectUnit();

    // ---- accessors and small commands -------------------------------------------------------
    mx::String getName() const { return get_name(); }
    mx::String getType() const { return type; }
    int64_t getCategory() const { return category; }
    mx::String getCategoryDesc() const { return categoryDesc; }
    mx::Node* getOwnerPlayer() const;
    mx::Node* getPlayerOwner() const { return getOwnerPlayer(); }
    void setPlayerOwner(mx::Node* player);
    bool getCpu() const;
    bool isAliveUnit() const { return lifePoints > 0; }
    bool isMoving() const { return velocity_vec.length() > 0; }
    bool isEnemyOf(mx::Node* other) const;
    bool isAlliedOf(mx::Node* other) const;
    mx::Vector2 getPosition() const { return get_position(); }
    void setPosition(mx::Vector2 pos);
    mx::Vector2 getLocMapPos() const;
    int64_t getAgeMs() const;
    int64_t getAgeSec() const { return getAgeMs() / 1000; }
    mx::Variant getActionInProgress() const { return actionInProgress; }
    bool is_inside_bounds(mx::Vector2 point) const;
    void setLabel(const mx::Variant& text);
    void _speak(const mx::Variant& text);
    void setVisible(bool value);
    void setTargetPos(const mx::Variant& pos);
    void setSpriteToFollow(const mx::Variant& sprite) { fkSpriteToFollow = sprite; }
    void setSpriteToAttack(const mx::Variant& sprite);
    void setBulletTypeScene(const mx::Variant& scene);
    void setBulletObj(const mx::Variant& obj);
    void setDifficultyLevel(int64_t level);
    mx::String toString() const;
    mx::String toStringPositionInfo() const { return toString(); }
    mx::String toStringDebug();
    void printDebug(const mx::String& text);

    // ---- state and network ------------------------------------------------------------------
    mx::Dictionary get_state();
    void set_state(const mx::Dictionary& data);
    void complete_state(const mx::Dictionary& data);
    bool isNetworkHandledByMe() const;
    void execNetworkSync();
    void execNetworkMethod(const mx::String& methodName, const mx::Variant& methodArgs);

    // ---- animation and facing ---------------------------------------------------------------
    void _updateAnimatedSprite();
    void _updateAnimatedSpriteDamage();
    void _updateAnimatedSpriteDamageEffect();
    bool getLoopingCurrentAnim() const;
    void setLoopingCurrentAnim(bool value);
    void setDirectionVector(mx::Vector2 vec);
    void setDirectionStr(const mx::String& dir);
    mx::Vector2 getDirectionVector() const { return direction_vec; }
    mx::String getDirectionStr() const;
    mx::Variant getTexture() const;

    // ---- movement and paths -----------------------------------------------------------------
    bool actionMoveUp(double delta);
    bool actionMoveDown(double delta);
    bool actionMoveLeft(double delta);
    bool actionMoveRight(double delta);
    bool actionRotateLeft(double delta);
    bool actionRotateRight(double delta);
    bool actionMoveAndModulateVelocity(mx::Vector2 vec, double intensity, double delta);
    bool actionJump(double delta);
    bool actionIdle(double delta);
    bool actionMoveToTargetPos(double delta);
    bool actionMoveToDirection(mx::Vector2 dirVect);
    bool actionMoveToRandomWorldPos(double rangePx);
    bool actionMoveToRandomPlatformPos(double rangePx);
    mx::Variant actionMoveToMapNavigationPath(const mx::Variant& pathName);
    void actionFollowSprite(double delta);
    void approachTargetLoc_followPathWorld(double delta);
    mx::Variant findPathWorld(mx::Vector2 end);
    void actionFallForGravity(double delta);
    void actionCommit(double delta);
    void handleChangeLoc(mx::Vector2 newPos);
    void moveBackSprite();
    mx::Vector2 getMovementFwdProjection() const;
    mx::Task _move_to_target(mx::Vector2 end, mx::Vector2 start);
    mx::Variant _move_and_collide_to_target(const mx::Variant& targetPos);

    // ---- combat, life and death -------------------------------------------------------------
    bool actionAttack(double delta);
    bool actionAttack2(double delta);
    void actionAttackFkSprite(double delta);
    bool actionMoveToEnemy(double delta);
    void actionFireToSprite(mx::Node* sprite);
    void actionAttack_DamageLogic(mx::Node* fkUnitToDamage, bool considerBackSideAttack);
    void fireBullet(const mx::Variant& bulletTypeScene_Class, mx::Node* attackedUnit, mx::Vector2 destPosition);
    void fireBulletDirection(const mx::Variant& bulletTypeScene_Class, mx::Vector2 direction);
    void isAttackedBy(mx::Node* attacker);
    void setDamage(int64_t damage);
    int64_t getLifePoints() const { return lifePoints; }
    void setLifePoints(int64_t value);
    void die();
    mx::Task mem_free();
    void spriteIsDead(mx::Node* sprite);

    // ---- contacts, carried items, vehicles and the progress bar (Sprite_contacts.cpp) --------
    ~Sprite() override;  // frees the carried items: they are out of the tree, held by the bag
    void handleCollision(mx::Node* collider, mx::Vector2 where);
    bool actionPickupObject(mx::Node* obj);
    bool actionSelectObject(mx::Node* obj);
    bool actionUseObject(mx::Node* obj);
    bool actionDropObject(mx::Node* obj);
    void actionDropAllObjects();
    void actionInteractSprite(mx::Node* obj);
    void activateProgressBar();
    mx::Task activateProgressBarTime(const mx::Variant& time);
    bool isRunningProgressBar() const;
    void stopProgressBar();
    void activate_collision();
    void stop_collision();
    void stop_emitters();
    // Calls a contact's method by name when the actor's own script classes register it;
    // any other name is refused with one line.
    bool call_contact_method(const mx::String& name, const mx::Variant& param);
    static void bind_contacts(mx::ClassBinder<Sprite>& b);

private:
    int64_t progress_wait_ = 0;  // the pending bar wait's number; 0: none
    int64_t progress_waits_ = 0;

public:

    // ---- sight: the lists of what the sight area holds, the notices and the finders ---------
    void _on_LookAroundArea_area_entered(mx::Node* area);
    void _on_LookAroundArea_area_exited(mx::Node* area);
    void _on_LookAroundArea_body_entered(mx::Node* body);
    void _on_LookAroundArea_body_exited(mx::Node* body);
    void actionLookAround_In(mx::Node* obj);
    void actionLookAround_Out(mx::Node* obj);
    mx::Node* actionLookAround_FindSprite(int64_t targetCategory, const mx::Variant& targetCategoryDesc) const;
    mx::Node* actionLookAround_FindObject(int64_t targetCategory, const mx::Variant& targetCategoryDesc) const;
    mx::Node* actionLookAround_FindNamedCells(int64_t targetCategory, const mx::Variant& targetCategoryDesc) const;
    mx::Node* actionLookAround_FindCategoryDescr(const mx::Variant& targetCategoryDescr) const;
    mx::Node* actionLookAround_FindName(const mx::String& nodeName) const;
    mx::Node* actionLookAround_FindSpriteEnemy();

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
    void set_action(const mx::Variant& a) { actionInProgress = a; }
    // The same text again keeps the value held (no new text on every frame).
    void set_action(const mx::String& a) {
        if (!actionInProgress.is_string() || actionInProgress.as_string_ref() != a) actionInProgress = a;
    }
    bool attack_with(const mx::String& action_name);
    // Movement helpers.
    double cell_width() const;
    mx::Node* map_node() const;
    mx::Node* session_node() const;
    mx::Node* session_map() const;
    mx::Node* ray_hit() const;
    bool anim_player_playing() const;
    mx::Node* owner_of(mx::Node* actor) const;
    // Reference keys of a restored state whose actor did not exist yet (a later entry of the
    // same load): kept by name, resolved by the next refresh, dropped at the next frame.
    void resolve_pending_refs(bool drop_unresolved);
    mx::Dictionary pending_refs_;
    bool pending_refs_held_ = false;  // pending_refs_ is not empty (asked twice a frame)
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
    Map* map_typed() const;  // map_node() as the map
    // Sight helpers.
    static void bind_sight(mx::ClassBinder<Sprite>& b);
    mx::Node* sight_subject(mx::Node* node, bool is_area) const;
    void sight_notify(mx::Node* obj, bool came_in);
    mx::Node* nearest_in(const mx::Array& list, int64_t targetCategory, const mx::Variant& targetCategoryDesc,
                         bool living_only, bool enemies_only) const;
};
