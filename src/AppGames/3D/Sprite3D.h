// `Sprite3D`: the map actor as a 3D kinematic body on the 3D map. Its move verbs work in the
// actor's own horizontal axes (-z ahead) and its commit turns them into world directions,
// slides with a snap to the floor, keeps only the vertical speed from frame to frame, and
// faces one of the 3D map's eight directions; a jump lifts it by one move.
//
// It answers the 2D actor's contract under the same names, with 3D points (y upward): the
// owner and the ready steps, the state dictionary with the "_z" keys, the animation names,
// combat, death and release, and the carried items. It has no main picture, so every step
// on one is skipped. The rules that do not depend on the body are the 2D actor's own
// (Sprite_rules.h).
#pragma once

#include "engine/core/Task.h"
#include "engine/spatial/Bodies3D.h"
#include "src/AppGames/Sprite.h"

class Sprite3D : public mx::KinematicBody3D {
    MX_CLASS(Sprite3D, mx::KinematicBody3D)
    friend struct SpriteRules;

public:
    // ---- constants (the 2D actor's) -----------------------------------------------------------
    inline static const mx::String& STATE_ACTION_IDLE = Sprite::STATE_ACTION_IDLE;
    inline static const mx::String& STATE_ACTION_JUMP = Sprite::STATE_ACTION_JUMP;
    inline static const mx::String& STATE_ACTION_FIGHT = Sprite::STATE_ACTION_FIGHT;
    inline static const mx::String& STATE_ACTION_FIGHT2 = Sprite::STATE_ACTION_FIGHT2;
    inline static const mx::String& STATE_ACTION_DAMAGE = Sprite::STATE_ACTION_DAMAGE;
    inline static const mx::String& STATE_ACTION_WALK = Sprite::STATE_ACTION_WALK;
    inline static const mx::String& STATE_ACTION_SLEEP = Sprite::STATE_ACTION_SLEEP;
    inline static const mx::String& STATE_ACTION_DIE = Sprite::STATE_ACTION_DIE;
    static constexpr int DEBUG_TRACE_MAX = Sprite::DEBUG_TRACE_MAX;

    // ---- settings ---------------------------------------------------------------------------
    mx::String spriteLabelName = "";
    mx::String ownerPlayerName = "";
    bool disabled = false;
    bool selectable = true;
    bool draggable = false;
    bool controllable = false;
    bool enableLabelName = false;
    bool enableSpeakBaloon = false;
    int64_t category = Sprite::CATEGORY_DEFAULT;
    mx::String categoryDesc = Sprite::STR_CATEGORY_DEFAULT;
    int64_t lifePoints = 100;
    bool debugAI = false;
    bool useAIPathPlanner = false;
    double activateAIPathPlannerAtDist = 500;
    mx::Vector3 velocity_vec;
    mx::Vector3 direction_vec;
    double speed = 10;            // units per second
    double acceleration = -1;     // not read by this actor's commit
    double rotate_speed = 400;
    bool gravity_disabled = false;
    double gravity = 300;         // units per second squared, downward
    double jump = -300;           // a jump gives the vertical velocity -jump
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
    mx::Variant bulletTypeSceneObj;
    mx::String fkTargetListPathName = "";
    int64_t moveAccessDenied = 0;
    int64_t placeNeeds = 0;
    int64_t timeDelay_lastActionAttack_ms = Sprite::TIME_DELAY_ACTIONATTACK_DEFAULT;

    // ---- fields -----------------------------------------------------------------------------
    inline static const mx::Vector3 zero_dir_vec{0, -1, 0};
    mx::String type = "Sprite";
    mx::Variant map, gameSession, AI_Astar, ownerPlayer;
    mx::Variant actionInProgress;  // nil, or one of the STATE_ACTION texts
    mx::Variant lastActionInProgress, last_direction_vec;
    mx::Variant fkTargetPos;      // a Vector3, or nil
    mx::Variant fkTargetListPos;  // waypoints (Vector3), or nil
    mx::Variant fkSpriteToAttack, fkSpriteToFollow, lastAttackedSprite, lastAttackedBySprite, last_collider;
    mx::Variant pos_last;         // the position at the last change of cell, or nil
    mx::Variant pos_last_type;    // the terrain kind there (always -1 on the 3D map), or nil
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
    bool isOnFloor = false;
    int rotation_dir = 0;
    bool activateAIPathPlanner = false;
    bool anim_is_looping = true;
    int64_t lifePointsDefault = 0, attackPointsDefault = 0, defendPointsDefault = 0, attack2PointsDefault = 0;
    double speedDefault = 0;
    mx::Array debugTrace;
    mx::Dictionary data_dict;
    int64_t data_dict_lastHash = -1;
    bool fkSoundIdleDisabled = false, fkSoundMoveDisabled = false, fkSoundFireDisabled = false,
         fkSoundDamageDisabled = false, fkSoundJumpDisabled = false, fkSoundManDieDisabled = false;

    // Child nodes, looked up when ready; any may be missing. There is no main picture: its
    // reference stays empty. The ray and the collision shape are the first 3D ones.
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
    bool isBusy() const { return isBusyBecauseMoving() || isBusyBecauseAttacking(); }
    bool isBusyBecauseMoving() const { return !fkTargetPos.is_nil() || !fkTargetListPos.is_nil(); }
    bool isBusyBecauseAttacking() const;
    bool isBusyForOneTimeAnimation() const { return !anim_is_looping && anim_player_playing(); }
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
    mx::Vector3 getPosition() const { return get_global_translation(); }
    void setPosition(mx::Vector3 pos);
    mx::Vector3 getLocMapPos() const;
    int64_t getAgeMs() const;
    int64_t getAgeSec() const { return getAgeMs() / 1000; }
    mx::Variant getActionInProgress() const { return actionInProgress; }
    // Whether the point lies in the reference box: the child "ReferenceRect" (a 3D shape or
    // mesh), the point taken into its own axes; false without one.
    bool is_inside_bounds(mx::Vector3 point) const;
    void setLabel(const mx::Variant& text);
    void _speak(const mx::Variant& text);
    void setVisible(bool value);
    // Ignored while a waypoint list is being followed; nil clears the target and the list.
    void setTargetPos(const mx::Variant& pos);
    void setTargetListPos(const mx::Array& points, const mx::String& pathName);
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
    void setDirectionVector(mx::Vector3 vec);
    void setDirectionStr(const mx::String& dir);
    mx::Vector3 getDirectionVector() const { return direction_vec; }
    mx::String getDirectionStr() const { return direction_name(); }
    mx::Variant getTexture() const;
    // A vector of the actor's own axes (x right, z back) in world terms; y stays as given.
    mx::Vector3 getDirectionGlobal(mx::Vector3 v) const;
    // The inverse for x and z: a world vector in the actor's own axes, y as given.
    mx::Vector3 getDirectionLocal(mx::Vector3 v) const;

    // ---- movement ---------------------------------------------------------------------------
    bool actionMoveRight(double delta);
    bool actionMoveLeft(double delta);
    bool actionMoveUp(double delta);
    bool actionMoveDown(double delta);
    bool actionRotateRight(double delta);
    bool actionRotateLeft(double delta);
    bool actionMoveAndModulateVelocity(mx::Vector3 vec, double intensity, double delta);
    bool actionJump(double delta);
    bool actionIdle(double delta);
    bool actionMoveToTargetPos(double delta);
    bool actionMoveToDirection(mx::Vector3 dirVect);
    // Targets a point within half the range along x and z at the same height, when the map
    // holds it.
    bool actionMoveToRandomWorldPos(double rangePx);
    void actionFollowSprite(double delta);
    void approachTargetLoc_followPathWorld(double delta);
    mx::Variant actionMoveToMapNavigationPath(const mx::Variant& pathName);
    void actionFallForGravity(double delta);
    void actionCommit(double delta);
    // The cell change: its events, the terrain kind "none" (-1) when the map has a terrain
    // layer, and the session's events.
    void handleChangeLoc(mx::Vector3 newPos);
    void moveBackSprite();
    mx::Vector3 getMovementFwdProjection() const;

    // ---- combat, life and death -------------------------------------------------------------
    bool actionAttack(double delta);
    bool actionAttack2(double delta);
    void actionAttackFkSprite(double delta);
    bool actionMoveToEnemy(double delta);
    void actionFireToSprite(mx::Node* sprite);
    void actionAttack_DamageLogic(mx::Node* fkUnitToDamage, bool considerBackSideAttack);
    void fireBullet(const mx::Variant& bulletTypeScene_Class, mx::Node* attackedUnit, mx::Vector3 destPosition);
    void fireBulletDirection(const mx::Variant& bulletTypeScene_Class, mx::Vector3 direction);
    void isAttackedBy(mx::Node* attacker);
    void setDamage(int64_t damage);
    int64_t getLifePoints() const { return lifePoints; }
    void setLifePoints(int64_t value);
    void die();
    mx::Task mem_free();
    void spriteIsDead(mx::Node* sprite);

    // ---- sight: the lists of what the sight area holds, the notices and the finders ---------
    // The engine has no 3D area yet: the handlers are there for one, and the lists fill
    // through actionLookAround_In and actionLookAround_Out.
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

    // ---- collisions and carried items -------------------------------------------------------
    void handleCollision(mx::Node* collider, mx::Vector3 where);
    bool actionPickupObject(mx::Node* obj);
    bool actionSelectObject(mx::Node* obj);
    bool actionUseObject(mx::Node* obj);
    // A dropped item lands within 150 units along x and z of the actor.
    bool actionDropObject(mx::Node* obj);
    void actionDropAllObjects();
    // A passenger leaves 200 units along x from the vehicle; a boarding actor sits at the
    // origin of the vehicle's passenger holder.
    void actionInteractSprite(mx::Node* obj);
    void activateProgressBar();
    mx::Task activateProgressBarTime(const mx::Variant& time);
    bool isRunningProgressBar() const;
    void stopProgressBar();
    void activate_collision();
    void stop_collision();
    void stop_emitters();
    ~Sprite3D() override;  // frees the carried items: they are out of the tree, held by the bag

private:
    void _ready();
    void _physics_process(double delta);
    void find_children();
    mx::String direction_name() const;
    bool move_verb(mx::real_t mx::Vector3::*axis, double value, const char* trace);
    void set_action(const mx::Variant& action) { actionInProgress = action; }
    // Sets the velocity toward a world point for this frame (in the actor's own axes, so
    // the commit turns it back into the world direction); the length of this frame's step.
    double head_for(mx::Vector3 world_velocity, double delta);
    bool attack_with(const mx::String& action_name);
    mx::Node* ray_hit() const;
    bool anim_player_playing() const;
    mx::Task wait_then_free_after_die();
    mx::Node* map_node() const;
    mx::Node* session_node() const;
    mx::Node* session_map() const;
    double cell_width() const;
    int64_t progress_wait_ = 0;  // the pending bar wait's number; 0: none
    int64_t progress_waits_ = 0;
    mx::Vector3 last_moved_velocity_;
    mx::real_t ray_length_ = 0;
    // Reference keys of a restored state whose actor did not exist yet (a later entry of the
    // same load): kept by name, resolved by the next refresh, dropped at the next frame.
    void resolve_pending_refs(bool drop_unresolved);
    mx::Dictionary pending_refs_;
    bool pending_refs_held_ = false;
};
