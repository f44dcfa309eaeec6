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

class SpritePhysic : public mx::RigidBody2D {
    MX_CLASS(SpritePhysic, mx::RigidBody2D)
    friend struct SpriteRules;

public:
    // ---- constants (as on the kinematic actor) ----------------------------------------------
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
    mx::Vector2 velocity_vec;   // drive request in the body's frame: (0, -1) is ahead
    mx::Vector2 direction_vec;  // facing: the body's ahead, refreshed by every commit
    double speed = 400;         // full drive, a force
    double rotate_speed = 400;  // torque = turn request x rotate_speed x 10
    bool gravity_disabled = true;
    double jump = -900;
    double velocity_friction = 0.0;
    double velocity_friction_aereodynamic = 0.5;
    double velocity_friction_drifting = 1.0;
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
    bool fkSoundIdleDisabled = false, fkSoundMoveDisabled = false, fkSoundFireDisabled = false,
         fkSoundDamageDisabled = false, fkSoundJumpDisabled = false, fkSoundManDieDisabled = false;
    bool collisionInheritFromPlayer = true;
    mx::Variant bulletTypeSceneObj;
    mx::String fkTargetListPathName = "";
    int64_t moveAccessDenied = 0;
    int64_t placeNeeds = 0;
    int64_t timeDelay_lastActionAttack_ms = TIME_DELAY_ACTIONATTACK_DEFAULT;

    // ---- fields -----------------------------------------------------------------------------
    bool DEBUG_ACCELERATION = false;  // prints the drive decisions
    mx::String type = "Sprite";
    mx::Variant map, gameSession;
    mx::Variant AI_Astar;
    mx::Variant ownerPlayer;
    mx::Variant actionInProgress;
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
    bool isOnFloor = false;
    double rotation_dir = 0;  // turn request of one frame: +1 clockwise, -1 counter-clockwise
    bool activateAIPathPlanner = false;
    bool anim_is_looping = true;
    int64_t lifePointsDefault = 0, attackPointsDefault = 0, defendPointsDefault = 0, attack2PointsDefault = 0;
    double speedDefault = 0;
    mx::Array debugTrace;
    mx::Dictionary data_dict;
    int64_t data_dict_lastHash = -1;
    mx::Vector2 orig_scale{1, 1};
    int orig_zindex = 0;

    mx::WeakRef<mx::Node> node_animatedSprite, node_animatedSprite2, node_animationPlayer, node_animationPlayer2,
        node_labelDamage_tween, node_rayCast, node_velocityRay, node_forceRay,
        node_collisionShape, node_damageArea, node_label, node_labelSpeak, node_labelDamage, node_smogEmitter,
        node_smokeWalking, node_bloodEmitter, node_referenceRect, node_flag, node_selectionCursor, node_image,
        node_vehiclePassengerNode, node_progressBar, node_lookAroundArea;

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

    // ---- lifecycle, plan and busy state -----------------------------------------------------
    void giveLife(double delta);
    void freeFromBusyStatus();
    void resetPlan();
    void freezeForMs(int64_t ms);
    bool isBusy() const { return isBusyBecauseMoving() || isBusyBecauseAttacking(); }
    bool isBusyBecauseMoving() const { return !fkTargetPos.is_nil() || !fkTargetListPos.is_nil(); }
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
    bool isMoving() const { return get_linear_velocity().length() > 0; }
    bool isEnemyOf(mx::Node* other) const;
    bool isAlliedOf(mx::Node* other) const;
    mx::Vector2 getPosition() const { return get_position(); }
    void setPosition(mx::Vector2 pos);
    mx::Vector2 getLocMapPos() const;
    int64_t getAgeMs() const;
    int64_t getAgeSec() const { return getAgeMs() / 1000; }
    mx::Variant getActionInProgress() const { return actionInProgress; }
    void setLabel(const mx::Variant& text);
    void _speak(const mx::Variant& text);
    void setVisible(bool value);
    void setTargetPos(const mx::Variant& pos);
    void setSpriteToFollow(const mx::Variant& sprite) { fkSpriteToFollow = sprite; }
    void setSpriteToAttack(const mx::Variant& sprite);
    void setBulletTypeScene(const mx::Variant& scene);
    void setDifficultyLevel(int64_t level);
    mx::String toString() const;
    mx::String toStringPositionInfo() const { return toString(); }
    mx::String toStringDebug();
    mx::String toStringManifest() const;
    bool is_inside_bounds(mx::Vector2 point) const;
    void printDebug(const mx::String& text);

    // ---- state ------------------------------------------------------------------------------
    mx::Dictionary get_state();
    void set_state(const mx::Dictionary& data);
    void complete_state(const mx::Dictionary& data);
    bool isNetworkHandledByMe() const;
    void execNetworkSync();
    void execNetworkMethod(const mx::String& methodName, const mx::Variant& methodArgs);

    // ---- animation and facing ---------------------------------------------------------------
    void _updateAnimatedSprite();
    void _updateAnimatedSpriteDamage();
    void setDirectionVector(mx::Vector2 vec);
    void setDirectionStr(const mx::String& dir);
    mx::Vector2 getDirectionVector() const { return direction_vec; }
    mx::String getDirectionStr() const;
    mx::Variant getTexture() const;
    bool getLoopingCurrentAnim() const;
    void setLoopingCurrentAnim(bool value);

    // ---- movement ---------------------------------------------------------------------------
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
    void actionFollowSprite(double delta);
    mx::Variant actionMoveToMapNavigationPath(const mx::Variant& pathName);
    void approachTargetLoc_followPathWorld(double delta);
    mx::Variant findPathWorld(mx::Vector2 end);
    void actionCommit(double delta);
    void handleChangeLoc(mx::Vector2 newPos);
    void moveBackSprite();
    mx::Vector2 getMovementFwdProjection() const;

    // ---- life, damage and contacts ----------------------------------------------------------
    bool actionAttack(double delta);
    bool actionAttack2(double delta);
    void actionAttackFkSprite(double delta);
    bool actionMoveToEnemy(double delta);
    void actionFireToSprite(mx::Node* sprite);
    void fireBullet(const mx::Variant& bulletTypeScene_Class, mx::Node* attackedUnit, mx::Vector2 destPosition);
    void fireBulletDirection(const mx::Variant& bulletTypeScene_Class, mx::Vector2 direction);
    void actionAttack_DamageLogic(mx::Node* fkUnitToDamage, bool considerBackSideAttack);
    void _updateAnimatedSpriteDamageEffect();
    void isAttackedBy(mx::Node* attacker);
    void setDamage(int64_t damage);
    int64_t getLifePoints() const { return lifePoints; }
    void setLifePoints(int64_t value);
    void die();
    mx::Task mem_free();
    void spriteIsDead(mx::Node* sprite);
    ~SpritePhysic() override;  // frees the carried items: they are out of the tree, held by the bag
    void handleCollision(mx::Node* collider, mx::Vector2 where);
    bool call_contact_method(const mx::String& name, const mx::Variant& param);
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
    void setBulletObj(const mx::Variant& obj);
    void activate_collision();
    void stop_collision();

    // ---- sight ------------------------------------------------------------------------------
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

protected:
    void _ready();
    void _process(double delta);
    void _physics_process(double delta);

private:
    void find_children();
    void set_action(const mx::Variant& a) { actionInProgress = a; }
    bool attack_with(const mx::String& action_name);
    void walk_or_jump();
    void land();
    double cell_width() const;
    mx::Node* map_node() const;
    mx::Node* ray_hit() const;
    bool anim_player_playing() const;
    mx::Node* session_node() const;
    mx::String animation_for(mx::AnimationPlayer& p, bool idle);
    mx::Task wait_then_free_after_die(bool animated);
    // References of a restored state to actors made later in the same load, by key.
    void resolve_pending_refs(bool drop_unresolved);
    mx::Dictionary pending_refs_;
    bool pending_refs_held_ = false;
    double ray_length_ = -1;
    bool airborne_ = false;  // left the floor since the jump
    int64_t progress_wait_ = 0;  // the pending bar wait's number; 0: none
    int64_t progress_waits_ = 0;
};
