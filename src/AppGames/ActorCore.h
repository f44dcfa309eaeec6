// `ActorCore`: what the map actor's three bodies (`Sprite` on a kinematic body, `SpritePhysic`
// on a rigid body, `Sprite3D` on a 3D kinematic body) share: the constants, the settings and
// fields, the child nodes, the clocks and the state dictionary, and the contract of the
// operations every body answers under the same names. A body class holds the core beside its
// engine body and adds only what its body does differently (the vectors of its space, the
// slide, the drive, the 3D axes).
//
// Registration for scene files and calls by name of the shared settings, fields, operations
// and signals happens once, in ActorCore.cpp (`bind_shared`). Other code asks an actor's kind,
// owner and life through the typed interface (`ActorCore::of`), not by name.
//
// Where the operations live (each file's first lines list its operations):
//   ActorCore.cpp            registration, the typed questions to other nodes, the helpers
//   ActorCore_life.cpp       ready and per-frame steps, busy, freeze, plan, owner (and its
//                            join when ready), labels
//   ActorCore_combat.cpp     the attacks, melee damage, life points, death and the release
//   ActorCore_state.cpp      the state dictionary, the restored state's merge, owner,
//                            references and carried items, the carried items' states, the network
//   ActorCore_anim.cpp       animation effects (looping, sounds, damage and death effects, the
//                            2D pictures' scale and second picture)
//   ActorCore_sight.cpp      sight and its finders
//   ActorCore_move.cpp       the move verbs, the turns, navigation lines and waypoints, the 2D
//                            drive and cell change
//   ActorCore_items.cpp      pick up, select, use, the held projectile
//   ActorCore_progress.cpp   the progress bar and the emitters
//   ActorBody.h/.cpp         what needs the body's point type and map class (defined in the
//                            files above, the place and selection in ActorBody.cpp)
//   Sprite_rules.h/.cpp, SpriteShared.h, SpriteSharedContacts.h: plain functions over the core
//                            the files above use (no templates over the body)
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Variant.h"
#include "engine/core/Task.h"
#include "engine/scene/Node.h"

class ActorCore {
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
    double speed = 400;  // the 2D bodies' default; the 3D body's units per second differ
    double rotate_speed = 400;
    bool gravity_disabled = true;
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
    bool fkSoundIdleDisabled = false, fkSoundMoveDisabled = false, fkSoundFireDisabled = false,
         fkSoundDamageDisabled = false, fkSoundJumpDisabled = false, fkSoundManDieDisabled = false;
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
    mx::Variant fkTargetPos, fkTargetListPos;  // the body's vectors, or nil
    mx::Variant fkSpriteToAttack, fkSpriteToFollow;
    mx::Variant lastAttackedSprite, lastAttackedBySprite, last_collider;
    mx::Variant pos_last, pos_last_type;  // at the last change of cell, or nil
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
    bool activateAIPathPlanner = false;
    bool anim_is_looping = true;
    int64_t lifePointsDefault = 0, attackPointsDefault = 0, defendPointsDefault = 0, attack2PointsDefault = 0;
    double speedDefault = 0;
    mx::Array debugTrace;
    mx::Dictionary data_dict;
    int64_t data_dict_lastHash = -1;

    // Child nodes, looked up when ready; any may be missing, and a body looks up only those
    // its scenes have.
    mx::WeakRef<mx::Node> node_animatedSprite, node_animatedSprite2, node_animationPlayer, node_animationPlayer2,
        node_rayCast, node_collisionShape, node_damageArea, node_label, node_labelSpeak, node_labelDamage,
        node_labelDamage_tween, node_tween, node_bloodEmitter, node_smogEmitter, node_smokeWalking, node_particles2D,
        node_referenceRect, node_progressBar, node_posDirRotating, node_vehiclePassengerNode, node_flag,
        node_selectionCursor, node_image, node_lookAroundArea;

    // ---- the typed interface ----------------------------------------------------------------
    explicit ActorCore(mx::Node* self) : self_(self) {}
    ActorCore(const ActorCore&) = delete;
    ActorCore& operator=(const ActorCore&) = delete;
    virtual ~ActorCore() = default;

    // The actor a node is (of any body), or nullptr.
    static ActorCore* of(const mx::Node* n) { return n ? const_cast<ActorCore*>(dynamic_cast<const ActorCore*>(n)) : nullptr; }
    static ActorCore* of(const mx::Variant& v) { return of(dynamic_cast<const mx::Node*>(v.to_object())); }
    // The body node holding this core.
    mx::Node* node() const { return self_; }
    // getPosition as a value (the body's vector).
    virtual mx::Variant position_value() const = 0;

    // Typed questions to any node met (contacts, sight, targets): an actor, an item or a map
    // cell answers through its class; any other node by name, as before.
    static mx::String kind_of(mx::Node* n);           // getType, "" for none
    static bool alive(mx::Node* n);                   // isAliveUnit, true without one
    static mx::Node* owner_of(mx::Node* n);           // the owner player
    static mx::Node* item_sprite_owner(mx::Node* n);  // the actor an item or projectile belongs to

    // ---- accessors --------------------------------------------------------------------------
    mx::String getName() const { return self_->get_name(); }
    const mx::String& getType() const { return type; }
    int64_t getCategory() const { return category; }
    mx::String getCategoryDesc() const { return categoryDesc; }
    bool isAliveUnit() const { return lifePoints > 0; }
    int64_t getLifePoints() const { return lifePoints; }
    mx::Variant getActionInProgress() const { return actionInProgress; }
    mx::Node* getPlayerOwner() const { return getOwnerPlayer(); }
    int64_t getAgeSec() const { return getAgeMs() / 1000; }
    void setSpriteToFollow(const mx::Variant& sprite) { fkSpriteToFollow = sprite; }
    mx::String toStringPositionInfo() const { return toString(); }

    // ---- the contract every body answers ----------------------------------------------------
    // Lifecycle, plan and busy state.
    virtual void giveLife(double delta) = 0;
    virtual void freeFromBusyStatus();
    virtual void resetPlan();
    virtual void freezeForMs(int64_t ms);
    virtual bool isBusy() const;
    virtual bool isBusyBecauseMoving() const;
    virtual bool isBusyBecauseAttacking() const;
    virtual bool isBusyForOneTimeAnimation() const;
    virtual void _selectUnit(const mx::Variant& zoom) = 0;
    virtual void _deselectUnit() = 0;
    // Owner, relations and small commands.
    virtual mx::Node* getOwnerPlayer() const;
    virtual void setPlayerOwner(mx::Node* player);
    virtual bool getCpu() const;
    virtual bool isMoving() const = 0;
    virtual bool isEnemyOf(mx::Node* other) const;
    virtual bool isAlliedOf(mx::Node* other) const;
    virtual int64_t getAgeMs() const;
    virtual void setLabel(const mx::Variant& text);
    virtual void _speak(const mx::Variant& text);
    virtual void setVisible(bool value);
    virtual void setTargetPos(const mx::Variant& pos) = 0;
    virtual void setSpriteToAttack(const mx::Variant& sprite) = 0;
    virtual void setBulletTypeScene(const mx::Variant& scene);
    virtual void setBulletObj(const mx::Variant& obj);
    virtual void setDifficultyLevel(int64_t level) = 0;
    virtual mx::String toString() const = 0;
    virtual mx::String toStringDebug();
    virtual void printDebug(const mx::String& text);
    // State and network.
    virtual mx::Dictionary get_state() = 0;
    virtual void set_state(const mx::Dictionary& data) = 0;
    virtual void complete_state(const mx::Dictionary& data);
    virtual bool isNetworkHandledByMe() const;
    virtual void execNetworkSync();
    virtual void execNetworkMethod(const mx::String& methodName, const mx::Variant& methodArgs);
    // Animation and facing.
    virtual void _updateAnimatedSprite() = 0;
    virtual void _updateAnimatedSpriteDamage();
    virtual void _updateAnimatedSpriteDamageEffect();
    virtual bool getLoopingCurrentAnim() const;
    virtual void setLoopingCurrentAnim(bool value);
    virtual void setDirectionStr(const mx::String& dir) = 0;
    virtual mx::String getDirectionStr() const = 0;
    virtual mx::Variant getTexture() const;
    // Movement verbs and plans.
    virtual bool actionMoveUp(double delta);
    virtual bool actionMoveDown(double delta);
    virtual bool actionMoveLeft(double delta);
    virtual bool actionMoveRight(double delta);
    virtual bool actionRotateLeft(double delta);
    virtual bool actionRotateRight(double delta);
    virtual bool actionJump(double delta) = 0;
    virtual bool actionIdle(double delta) = 0;
    virtual bool actionMoveToTargetPos(double delta) = 0;
    virtual bool actionMoveToRandomWorldPos(double rangePx) = 0;
    virtual mx::Variant actionMoveToMapNavigationPath(const mx::Variant& pathName);
    virtual void actionFollowSprite(double delta) = 0;
    virtual void approachTargetLoc_followPathWorld(double delta) = 0;
    virtual void actionCommit(double delta) = 0;
    virtual void moveBackSprite();
    // Combat, life and death (ActorCore_combat.cpp holds the shared ones).
    virtual bool actionAttack(double delta);
    virtual bool actionAttack2(double delta);
    virtual void actionAttackFkSprite(double delta) = 0;
    virtual bool actionMoveToEnemy(double delta) = 0;
    virtual void actionFireToSprite(mx::Node* sprite) = 0;
    virtual void actionAttack_DamageLogic(mx::Node* fkUnitToDamage, bool considerBackSideAttack);
    virtual void isAttackedBy(mx::Node* attacker) = 0;
    virtual void setDamage(int64_t damage);
    virtual void setLifePoints(int64_t value);
    virtual void die();
    virtual mx::Task mem_free() = 0;
    virtual void spriteIsDead(mx::Node* sprite);
    // Contacts, carried items and the progress bar.
    virtual bool actionPickupObject(mx::Node* obj);
    virtual bool actionSelectObject(mx::Node* obj);
    virtual bool actionUseObject(mx::Node* obj);
    virtual bool actionDropObject(mx::Node* obj) = 0;
    virtual void actionDropAllObjects() = 0;
    virtual void actionInteractSprite(mx::Node* obj) = 0;
    virtual void activateProgressBar();
    virtual mx::Task activateProgressBarTime(const mx::Variant& time);
    virtual bool isRunningProgressBar() const;
    virtual void stopProgressBar();
    virtual void activate_collision();
    virtual void stop_collision();
    // Sight.
    virtual void _on_LookAroundArea_area_entered(mx::Node* area);
    virtual void _on_LookAroundArea_area_exited(mx::Node* area);
    virtual void _on_LookAroundArea_body_entered(mx::Node* body);
    virtual void _on_LookAroundArea_body_exited(mx::Node* body);
    virtual void actionLookAround_In(mx::Node* obj) = 0;
    virtual void actionLookAround_Out(mx::Node* obj);
    virtual mx::Node* actionLookAround_FindSprite(int64_t targetCategory, const mx::Variant& targetCategoryDesc) const;
    virtual mx::Node* actionLookAround_FindObject(int64_t targetCategory, const mx::Variant& targetCategoryDesc) const;
    virtual mx::Node* actionLookAround_FindNamedCells(int64_t targetCategory,
                                                      const mx::Variant& targetCategoryDesc) const;
    virtual mx::Node* actionLookAround_FindCategoryDescr(const mx::Variant& targetCategoryDescr) const;
    virtual mx::Node* actionLookAround_FindName(const mx::String& nodeName) const;
    virtual mx::Node* actionLookAround_FindSpriteEnemy();

    // ---- registration -----------------------------------------------------------------------
    // The shared settings, fields, operations and signals, by the names scene files and calls
    // by name use (ActorCore.cpp).
    using CoreOf = ActorCore* (*)(const mx::Object*);
    static void bind_shared(mx::ClassBinderBase& b, CoreOf core_of);
    template <class Body>
    static void bind_shared(mx::ClassBinder<Body>& b) {
        bind_shared(b, [](const mx::Object* o) -> ActorCore* {
            return const_cast<Body*>(dynamic_cast<const Body*>(o));
        });
    }

    // A core field registered for one body only.
    template <class Body, class M>
    static void bind_field(mx::ClassBinder<Body>& b, const char* name, M ActorCore::*member) {
        bind_property<ActorCore>(b, name, &cast_to<Body, ActorCore>, member);
    }

    // A member of `Self` (the core or a layer over it) by name on a body: the object is cast
    // to the body, then to `Self`, and the member used there (never through a member pointer
    // converted to the body's).
    template <class Body, class Self>
    static Self* cast_to(const mx::Object* o) {
        return const_cast<Body*>(dynamic_cast<const Body*>(o));
    }
    template <class Self, class M>
    static void bind_property(mx::ClassBinderBase& b, const char* name, Self* (*cast)(const mx::Object*),
                              M Self::*member) {
        mx::PropertyInfo pi;
        pi.name = name;
        pi.type = mx::caster_t<M>::type;
        pi.get = [cast, member](const mx::Object* o) { return mx::to_variant(cast(o)->*member); };
        pi.set = [cast, member, n = mx::String(name)](mx::Object* o, const mx::Variant& v) {
            bool ok = false;
            auto val = mx::caster_t<M>::from(v, ok);
            if (ok) cast(o)->*member = val;
            else mx::report_property_type_error(o, n, v, mx::detail::expected_type_name<M>());
            return ok;
        };
        mx::ClassInfo& info = b.info();
        info.property_index[pi.name] = info.properties.size();
        info.properties.push_back(std::move(pi));
    }
    template <class Self, class F>
    static void bind_verb(mx::ClassBinderBase& b, const char* name, Self* (*cast)(const mx::Object*), F fn) {
        using Tr = mx::detail::member_fn_traits<F>;
        constexpr int n = Tr::arity;
        mx::MethodInfo mi;
        mi.name = name;
        mi.arg_count = n;
        mi.fn = [cast, fn](mx::Object* obj, const mx::Array& args, mx::CallError& err) -> mx::Variant {
            Self* self = cast(obj);
            if (!self) {
                err.kind = mx::CallError::INVALID_INSTANCE;
                return mx::Variant();
            }
            if (args.size() != n) {
                err.kind = args.size() < n ? mx::CallError::TOO_FEW_ARGUMENTS : mx::CallError::TOO_MANY_ARGUMENTS;
                err.min_args = n;
                err.max_args = n;
                err.given = args.size();
                return mx::Variant();
            }
            return mx::detail::invoke_bound(self, fn, args, err, static_cast<typename Tr::args*>(nullptr),
                                            std::make_index_sequence<size_t(n)>{});
        };
        b.info().methods[name] = std::move(mi);
    }

protected:
    // ---- helpers of the shared rules --------------------------------------------------------
    void set_action(const mx::Variant& a) { actionInProgress = a; }
    // The same text again keeps the value held (no new text on every frame).
    void set_action(const mx::String& a) {
        if (!actionInProgress.is_string() || actionInProgress.as_string_ref() != a) actionInProgress = a;
    }
    mx::Node* map_node() const;
    // The actor's session, else the running one; the session's map, else the actor's own.
    mx::Node* session_node() const;
    mx::Node* session_map() const;
    // The first hit of the ray, updated now; a "DamageArea" stands for its parent.
    mx::Node* ray_hit() const;
    // Whether the main animation player plays.
    virtual bool anim_player_playing() const;
    // The body's own visibility (a canvas item's or a 3D node's).
    virtual bool body_visible() const = 0;
    virtual void set_body_visible(bool on) = 0;
    // The body's drive along its own horizontal (x) or forward (y, or z in 3D) axis by
    // `value` (the verb's name for the trace), and its turn request of one frame (+1, -1).
    virtual bool drive(bool horizontal, double value, const char* verb) = 0;
    virtual void turn(int direction) = 0;
    // An attack with the action shown (STATE_ACTION_FIGHT or STATE_ACTION_FIGHT2).
    virtual bool attack_with(const mx::String& action_name) = 0;
    // The nearest entry of a sight list by the map's distance, matching the category (-1: any)
    // and the description (nil: any); ties go to the later entry.
    virtual mx::Node* nearest_in(const mx::Array& list, int64_t category, const mx::Variant& desc, bool living_only,
                                 bool enemies_only) const = 0;
    // The width of a cell of the actor's map.
    virtual double cell_width() const = 0;
    // Resolves the references of a restored state still waiting for their actors.
    virtual void resolve_pending_refs(bool drop_unresolved) = 0;

    // ---- the restored state (ActorCore_state.cpp) -------------------------------------------
    // Copies a state into the dictionary, keeping the actor's own value of each key that holds
    // the wrong kind; false (and nothing copied) for a state made from a scene outside the
    // project. A printed problem starts with "<body_name>:set_state() <name>: ".
    bool merge_state(const mx::Dictionary& data, const char* body_name, bool three_d);
    // The owner named in a restored state (the "ownerPlayerName" value, nullptr or nil for no
    // owner): the actor leaves a previous owner's units and joins the new owner's.
    void restore_owner(const mx::Variant* named, const char* body_name);
    // The text before a printed problem of a restore.
    mx::String state_where(const char* body_name) const;

    // References of a restored state to actors made later in the same load, by key: kept by
    // name, resolved by the next refresh, dropped at the next frame.
    mx::Dictionary pending_refs_;
    bool pending_refs_held_ = false;  // pending_refs_ is not empty (asked twice a frame)
    int64_t progress_wait_ = 0;       // the pending bar wait's number; 0: none
    int64_t progress_waits_ = 0;

private:
    mx::Node* const self_;
};
