// The actor core's registration: the shared settings and fields, the operations every body
// answers and the signals every body emits, under the names scene files, controllers and
// peers use. A body registers only what it adds (its vectors and its own operations).
#include "src/AppGames/ActorCore.h"

#include <tuple>
#include <utility>

#include "engine/anim/AnimationPlayer.h"
#include "src/AppGames/ItemCore.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Sprite_rules.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;

namespace {

using CoreOf = ActorCore::CoreOf;

// Adds one property whose getter and setter reach the field through `core_of`. The detour is
// needed because the actor core is a second base beside the engine body, so an Object pointer
// cannot simply be taken for an ActorCore pointer.
template <class M>
void field(ClassBinderBase& b, CoreOf core_of, const char* name, M ActorCore::*member) {
    PropertyInfo pi;
    pi.name = name;
    pi.type = caster_t<M>::type;
    pi.get = [core_of, member](const Object* o) { return to_variant(core_of(o)->*member); };
    // The setter keeps its own copy of the name for the error report, as it runs long after
    // registration.
    pi.set = [core_of, member, n = String(name)](Object* o, const Variant& v) {
        bool ok = false;
        // A value that does not convert leaves the field as it was, is reported with the expected
        // type, and makes the setter return false.
        auto val = caster_t<M>::from(v, ok);
        if (ok) core_of(o)->*member = val;
        else report_property_type_error(o, n, v, detail::expected_type_name<M>());
        return ok;
    };
    ClassInfo& info = b.info();
    // The index is taken before the push, when the list's size equals the new entry's place: with
    // five properties held, the name maps to 5 and the entry lands at 5. The name must also be
    // read before `pi` is moved away.
    info.property_index[pi.name] = info.properties.size();
    info.properties.push_back(std::move(pi));
}

template <class F>
void verb(ClassBinderBase& b, CoreOf core_of, const char* name, F fn) {
    using Tr = detail::member_fn_traits<F>;
    // The argument count comes from the member's signature, so changing a method's parameters
    // changes what callers by name must pass.
    constexpr int n = Tr::arity;
    MethodInfo mi;
    mi.name = name;
    mi.arg_count = n;
    mi.fn = [core_of, fn](Object* obj, const Array& args, CallError& err) -> Variant {
        ActorCore* self = core_of(obj);
        // `core_of` may give no core for an object; the call then ends as an invalid instance
        // before the arguments are looked at.
        if (!self) {
            err.kind = CallError::INVALID_INSTANCE;
            return Variant();
        }
        // The count must match exactly, because default values of C++ parameters are not part of a
        // member pointer's type. Calling `_selectUnit` by name without its zoom reports too few
        // arguments: 1 expected, 0 given.
        if (args.size() != n) {
            err.kind = args.size() < n ? CallError::TOO_FEW_ARGUMENTS : CallError::TOO_MANY_ARGUMENTS;
            err.min_args = n;
            err.max_args = n;
            err.given = args.size();
            return Variant();
        }
        // The null pointer carries just the type of the argument list, and the index sequence
        // numbers the arguments to unpack. Calling a virtual method through its member pointer
        // still runs the body's override, so one registration in the core serves the different
        // bodies.
        return detail::invoke_bound(self, fn, args, err, static_cast<typename Tr::args*>(nullptr),
                                    std::make_index_sequence<size_t(n)>{});
    };
    b.info().methods[name] = std::move(mi);
}

// A coroutine started by name: its task is not handed back.
template <class... A>
void task_verb(ClassBinderBase& b, CoreOf core_of, const char* name, Task (ActorCore::*fn)(A...)) {
    MethodInfo mi;
    mi.name = name;
    // No fixed count is announced, in keeping with the call below, which accepts any number of
    // arguments.
    mi.arg_count = -1;
    mi.fn = [core_of, fn](Object* obj, const Array& args, CallError& err) -> Variant {
        ActorCore* self = core_of(obj);
        if (!self) {
            err.kind = CallError::INVALID_INSTANCE;
            return Variant();
        }
        // A coroutine without parameters ignores what was passed. One with a parameter takes the
        // first argument, or nil when there is none, and further ones are dropped.
        if constexpr (sizeof...(A) == 0) (self->*fn)();
        else (self->*fn)(args.size() > 0 ? args[0] : Variant());
        // The caller gets nil, so it cannot wait for the coroutine or learn from the result when
        // it ends.
        return Variant();
    };
    b.info().methods[name] = std::move(mi);
}

}  // namespace

// Registers the shared part of a body class on its binder. `core_of` must belong to the same class
// as `b`, since it is what turns that class's objects into their actor core in the entries made
// here.
void ActorCore::bind_shared(ClassBinderBase& b, CoreOf core_of) {
// The member's own spelling becomes the property name, so renaming a field also renames it for
// scene files and for callers by name.
#define F(n) field(b, core_of, #n, &ActorCore::n)
    F(spriteLabelName); F(ownerPlayerName); F(disabled); F(selectable); F(draggable); F(controllable);
    F(enableLabelName); F(enableSpeakBaloon); F(category); F(categoryDesc); F(lifePoints); F(debugAI);
    F(useAIPathPlanner); F(activateAIPathPlannerAtDist); F(speed); F(rotate_speed); F(gravity_disabled); F(jump);
    F(isFiringSprite); F(isVehicle); F(onVehicleBoarding_zoom); F(attackPoints); F(defendPoints); F(attack2Points);
    F(money); F(resource_Food); F(resource_Wood); F(resource_Mineral); F(resource_Production); F(resource_House);
    F(cost); F(cost_Food); F(cost_Wood); F(cost_Mineral); F(cost_Production); F(cost_House); F(anim_8_dir);
    F(anim_1_dirFlipped); F(anim_2_dir); F(anim_hasOnlyDefault); F(anim2_hasOnlyDefault);
    F(AnimSprite2_AlignVisibility); F(AnimSprite2_HideOnMove); F(onWalking_ShowSmog); F(onDamage_ShowDamageLabel);
    F(onDamage_ShowBlood); F(onDie_ShowSmog); F(freeMemAfterDeath); F(onLookAroundOut_forget); F(fkSoundIdle);
    F(fkSoundMove); F(fkSoundFire); F(fkSoundDamage); F(fkSoundJump); F(fkSoundManDie);
    F(collisionInheritFromPlayer); F(bulletTypeSceneObj); F(fkTargetListPathName); F(moveAccessDenied);
    F(placeNeeds); F(timeDelay_lastActionAttack_ms); F(type); F(map); F(gameSession); F(AI_Astar); F(ownerPlayer);
    F(actionInProgress); F(fkTargetPos); F(fkTargetListPos); F(fkSpriteToAttack); F(fkSpriteToFollow);
    F(lastAttackedSprite); F(lastAttackedBySprite); F(last_collider); F(pos_last); F(pos_last_type); F(fkHomePos);
    F(aroundSprites); F(aroundObjects); F(aroundNamedCells); F(objectBag); F(bulletObj); F(clock_bornTime_ms);
    F(clock_lastAction_ms); F(clock_lastActionAttack_ms); F(last_fired_bullet_time_ms); F(freeze_time_limit_ms);
    F(lastDamage); F(difficulty_level); F(jumping); F(activateAIPathPlanner); F(anim_is_looping);
    F(lifePointsDefault); F(speedDefault); F(attackPointsDefault); F(defendPointsDefault); F(attack2PointsDefault);
    F(debugTrace); F(data_dict); F(data_dict_lastHash); F(fkSoundIdleDisabled); F(fkSoundMoveDisabled);
    F(fkSoundFireDisabled); F(fkSoundDamageDisabled); F(fkSoundJumpDisabled); F(fkSoundManDieDisabled);
#undef F
// As with the fields, the C++ name is the public one. An overloaded method cannot be listed this
// way, since its bare name does not pick one member pointer.
#define M(n) verb(b, core_of, #n, &ActorCore::n)
    // Lifecycle, plan, busy state, accessors and small commands.
    M(giveLife); M(freeFromBusyStatus); M(resetPlan); M(freezeForMs); M(isBusy); M(isBusyBecauseMoving);
    M(isBusyBecauseAttacking); M(isBusyForOneTimeAnimation); M(_selectUnit); M(_deselectUnit); M(getName);
    M(getCategory); M(getCategoryDesc); M(getOwnerPlayer); M(getPlayerOwner); M(setPlayerOwner); M(getCpu);
    M(isAliveUnit); M(isMoving); M(isEnemyOf); M(isAlliedOf); M(getAgeMs); M(getAgeSec); M(getActionInProgress);
    M(setLabel); M(_speak); M(setVisible); M(setTargetPos); M(setSpriteToFollow); M(setSpriteToAttack);
    M(setBulletTypeScene); M(setBulletObj); M(setDifficultyLevel); M(toString); M(toStringPositionInfo);
    M(toStringDebug); M(printDebug);
    // State and network.
    M(get_state); M(set_state); M(complete_state); M(isNetworkHandledByMe); M(execNetworkSync); M(execNetworkMethod);
    // Animation and facing.
    M(_updateAnimatedSprite); M(_updateAnimatedSpriteDamage); M(_updateAnimatedSpriteDamageEffect);
    M(getLoopingCurrentAnim); M(setLoopingCurrentAnim); M(setDirectionStr); M(getDirectionStr); M(getTexture);
    // Movement.
    M(actionMoveUp); M(actionMoveDown); M(actionMoveLeft); M(actionMoveRight); M(actionRotateLeft);
    M(actionRotateRight); M(actionJump); M(actionIdle); M(actionMoveToTargetPos); M(actionMoveToRandomWorldPos);
    M(actionMoveToMapNavigationPath); M(actionFollowSprite); M(approachTargetLoc_followPathWorld);
    M(actionCommit); M(moveBackSprite);
    // Combat, life and death.
    M(actionAttack); M(actionAttack2); M(actionAttackFkSprite); M(actionMoveToEnemy); M(actionFireToSprite);
    M(actionAttack_DamageLogic); M(isAttackedBy); M(setDamage); M(getLifePoints); M(setLifePoints); M(die);
    M(spriteIsDead);
    // Contacts, carried items and the progress bar.
    M(actionPickupObject); M(actionSelectObject); M(actionUseObject); M(actionDropObject); M(actionDropAllObjects);
    M(actionInteractSprite); M(activateProgressBar); M(isRunningProgressBar); M(stopProgressBar);
    M(activate_collision); M(stop_collision);
    // Sight.
    M(_on_LookAroundArea_area_entered); M(_on_LookAroundArea_area_exited); M(_on_LookAroundArea_body_entered);
    M(_on_LookAroundArea_body_exited); M(actionLookAround_In); M(actionLookAround_Out);
    M(actionLookAround_FindSprite); M(actionLookAround_FindObject); M(actionLookAround_FindNamedCells);
    M(actionLookAround_FindCategoryDescr); M(actionLookAround_FindName); M(actionLookAround_FindSpriteEnemy);
#undef M
    // getType hands back the held text.
    verb(b, core_of, "getType", &ActorCore::getType);
    // These two return a Task rather than a value, so they go through task_verb, which drops it.
    task_verb(b, core_of, "mem_free", &ActorCore::mem_free);
    task_verb(b, core_of, "activateProgressBarTime", &ActorCore::activateProgressBarTime);

    // The signals are grouped by what they carry: these concern the actor itself, as when
    // `_selectUnit` emits `_on_SelectSprite` with its own body, and the next group names another
    // object.
    for (const char* sig : {"_on_SelectSprite", "_on_DeselectSprite", "_on_SpriteIsDead", "_on_ProgressBarFinished"})
        b.signal(sig, {"sprite"});
    for (const char* sig : {"_on_LookAround_In", "_on_LookAround_Out", "_on_SelectObject", "_on_UseObject",
                            "_on_DropObject", "_on_InteractSprite"})
        b.signal(sig, {"obj"});
    // Old values stand before new ones, and code that emits these signals has to pass its
    // arguments in the same order.
    b.signal("_on_ChangeLoc", {"pos_last", "newPos"});
    b.signal("_on_ChangeLocType", {"pos_last", "pos_last_type", "newPos", "newPos_type"});
    b.signal("_on_PathFinished", {"path"});
    b.signal("_on_Collision", {"colliderType", "collider", "where"});
}

// ---- helpers of the shared rules ---------------------------------------------------------------

Node* ActorCore::map_node() const { return sprite_support::as_node(map); }

Node* ActorCore::session_node() const {
    // The actor's own session wins over the global one, so an actor given a session keeps to it
    // even if the global points elsewhere. With neither, the result is null.
    if (Node* s = sprite_support::as_node(gameSession)) return s;
    global_var* gv = get_global_var();
    return gv ? gv->gameSession.get() : nullptr;
}

Node* ActorCore::session_map() const {
    // The session's map comes before the actor's own `map` field, which serves when there is no
    // session or its `map` holds no node. Selecting and deselecting both ask here, so they compare
    // against the same map.
    if (Node* s = session_node())
        if (Node* m = sprite_support::as_node(sprite_support::prop(s, "map"))) return m;
    return map_node();
}

Node* ActorCore::ray_hit() const { return SpriteRules::ray_hit(node_rayCast.get()); }

bool ActorCore::anim_player_playing() const {
    // A missing node and a node of another class both come out of the cast as null, so
    // player_playing is handed null in either case.
    return SpriteRules::player_playing(dynamic_cast<AnimationPlayer*>(node_animationPlayer.get()));
}

// ---- typed questions to other nodes ------------------------------------------------------------

String ActorCore::kind_of(Node* n) {
    // Null and nodes without a getType method both give an empty text, so callers can compare
    // kinds without checking first. The known classes are asked directly, and the call by name is
    // left for the others.
    if (!n) return String();
    if (const ActorCore* c = of(n)) return c->getType();
    if (auto* item = dynamic_cast<const ItemCore*>(n)) return item->getType();
    if (auto* cell = dynamic_cast<const MapCell*>(n)) return cell->getType();
    return n->has_method("getType") ? n->call("getType").to_string() : String();
}

// Null counts as not alive, but a node that has no isAliveUnit method counts as living. Code that
// filters out the dead therefore keeps plain nodes that have no notion of life.
bool ActorCore::alive(Node* n) {
    if (!n) return false;
    if (const ActorCore* c = of(n)) return c->isAliveUnit();
    if (auto* item = dynamic_cast<const ItemCore*>(n)) return item->isAliveUnit();
    return !n->has_method("isAliveUnit") || n->call("isAliveUnit").to_bool();
}

Node* ActorCore::owner_of(Node* n) {
    if (!n) return nullptr;
    if (const ActorCore* c = of(n)) return c->getOwnerPlayer();
    // The method takes precedence over the property: when getOwnerPlayer exists but gives no node,
    // the result is null and `ownerPlayer` is not consulted. Items have no typed branch here and
    // are asked by name like other nodes.
    if (n->has_method("getOwnerPlayer")) return sprite_support::as_node(n->call("getOwnerPlayer"));
    return sprite_support::as_node(sprite_support::prop(n, "ownerPlayer"));
}

Node* ActorCore::item_sprite_owner(Node* n) {
    // An item's field is read directly; a node of another class is asked for a property of the
    // same name.
    if (auto* item = dynamic_cast<const ItemCore*>(n)) return sprite_support::as_node(item->sprite_owner);
    return sprite_support::as_node(sprite_support::prop(n, "sprite_owner"));
}
