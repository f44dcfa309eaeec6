// The rigid-body actor's registration, ready and per-frame steps, body modes, busy and freeze
// rules, selection, accessors, state dictionary, animation, life and contacts.
#include "src/AppGames/SpritePhysic.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/canvas/Node2D.h"
#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/RayCast2D.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/SpriteShared.h"
#include "src/AppGames/SpriteSharedContacts.h"
#include "src/AppGames/Sprite_rules.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_load_save.h"

using namespace mx;
using namespace sprite_support;
using namespace sprite_shared;

// Runs a map actor whose motion is left to the rigid-body engine. The ready step finds the child
// nodes first, since the picture scale, the ray length and the first animation are taken from
// them. Target, drive, facing and current action are shared fields: the setters and plan steps
// work on them, and _updateAnimatedSprite compares action and facing with those it last showed
// before choosing an animation. get_state and set_state carry the actor through data_dict, which
// execNetworkSync also sends. Life falling to zero runs die, while freeing the node is a separate
// task that the die animation starts.
MX_REGISTER_CLASS(SpritePhysic)

void SpritePhysic::_bind(ClassBinder<SpritePhysic>& b) {
    ActorCore::bind_shared(b);
    bind_body(b);
#define P(n) b.property(#n, &SpritePhysic::n)
    P(rotation_dir); P(velocity_friction); P(velocity_friction_aereodynamic);
    P(velocity_friction_drifting); P(DEBUG_ACCELERATION); P(isOnFloor); P(orig_zindex);
#undef P
#define M(n) b.method(#n, &SpritePhysic::n)
    M(activate_physic); M(stop_physic); M(stop); M(headingAngle); M(driveSchedule);
    M(toStringManifest); M(getMovementFwdProjection);
    M(setDirectionVector); M(findPathWorld); M(handleChangeLoc); M(call_contact_method);
#undef M
    b.signal("_on_AttackedBySprite", {"sprite"});
    b.ready(&SpritePhysic::_ready);
    b.process(&SpritePhysic::_process);
    b.physics_process(&SpritePhysic::_physics_process);
}

// ---- ready and per frame -----------------------------------------------------------------------

void SpritePhysic::find_children() {
    // The sheet picture is the main picture, with the visibility the template gives it.
    node_animatedSprite = get_node("AnimatedSpriteSheet");
    SpriteRules::find_common_children(*this);
    node_rayCast = get_node("RayCast2D");
    node_velocityRay = get_node("VelocityRayCast2D");
    node_forceRay = get_node("ForceRayCast2D");
    node_collisionShape = get_node("CollisionShape2D");
    node_referenceRect = get_node("ReferenceRect");
    // Uses the picture assigned at the top of this method, so that assignment has to stay ahead of
    // this line.
    if (!node_referenceRect) node_referenceRect = node_animatedSprite.get();
    node_lookAroundArea = get_node("LookAroundArea");
}

void SpritePhysic::_ready() {
    SpriteRules::ready_links(*this);
    find_children();
    keep_picture_scale();
    // The length is kept so that later turns scale a unit vector by one fixed number, instead of
    // measuring a ray that earlier turns have already rewritten.
    if (auto* ray = dynamic_cast<RayCast2D*>(node_rayCast.get())) ray_length_ = ray->get_cast_to().length();
    _speak(Variant());
    setBulletTypeScene(bulletTypeSceneObj);
    if (auto* m = dynamic_cast<Map*>(map_node())) AI_Astar = m->get_AI_Astar();
    SpriteRules::ready_common(*this);
    join_owner(dynamic_cast<Map*>(map_node()));
    // A scale of 0 turns the engine's gravity off for this body alone; other bodies keep theirs.
    if (gravity_disabled) set_gravity_scale(0);
    // Comes after the children are found and the owner is joined, so the first animation is chosen
    // from a set-up actor.
    if (node_animatedSprite) _updateAnimatedSprite();
    SpriteRules::listen_to_deaths(*this);
}

void SpritePhysic::_process(double delta) { SpriteRules::frame(*this, delta); }

// No following and no chase of the actor to attack, no gravity step of its own: the
// physics engine applies gravity when the body's gravity scale allows it.
void SpritePhysic::giveLife(double delta) {
    // A dead actor skips the commit as well, which is why die has to clear the force and torque
    // itself.
    if (!isAliveUnit()) return;
    global_var* gv = get_global_var();
    // The plan rests during a one-time animation and, in a net game, on peers that do not handle
    // this actor. The commit below stands outside this test, so it still runs for them.
    if (!isBusyForOneTimeAnimation() && (!gv || !gv->netGameMode || isNetworkHandledByMe())) {
        clock_lastAction_ms = Clock::system_time_msecs();
        actionMoveToTargetPos(delta);
        approachTargetLoc_followPathWorld(delta);
    }
    actionCommit(delta);
}

// ---- body modes ----------------------------------------------------------------------------------

void SpritePhysic::activate_physic() {
    set_mode(MODE_RIGID);
    activate_collision();
}

void SpritePhysic::stop_physic() { set_mode(MODE_STATIC); }

void SpritePhysic::stop() {
    stop_physic();
    // A static body is not moved by forces, so these values matter once the body is rigid again:
    // it then starts from rest, and the high damping brakes new motion for as long as it is set.
    set_linear_velocity(Vector2());
    set_angular_velocity(0);
    set_linear_damp(60);
    set_angular_damp(60);
}

// ---- busy, freeze, plan, selection -----------------------------------------------------------------

void SpritePhysic::_selectUnit(const Variant& zoom) {
    if (!selectable || !isAliveUnit()) return;
    auto* m = dynamic_cast<Map*>(map_node());
    // The previous unit must be deselected before the map learns of the new one. _deselectUnit
    // returns early unless the map still holds that unit, so in the other order its cursor would
    // stay visible.
    if (m)
        if (Node* prev = m->userSelectedUnit.get(); prev && prev != this && prev->has_method("_deselectUnit"))
            prev->call("_deselectUnit");
    global_var* gv = get_global_var();
    if (gv && gv->VIDEO_AUTOZOOM) gv->setCamera(this, zoom);
    // Control passes to the actor only if it is controllable, while the manifest is set for
    // whichever unit gets selected.
    if (gv && controllable) gv->setController(this);
    if (gv) gv->setUnitManifest(this);
    if (m) m->setUserSelectedUnit(this);
    // Sent after the map, controller and manifest have been set, so listeners can already ask them
    // about the new unit.
    emit_signal("_on_SelectSprite", Variant(this));
    if (Node* c = node_selectionCursor.get()) {
        set_node_visible(c, true);
        // The cursor may be a plain picture with nothing to play, hence the check by method name.
        if (c->has_method("play")) c->call("play", String());
    }
}

void SpritePhysic::_deselectUnit() {
    auto* m = dynamic_cast<Map*>(map_node());
    // An actor that is not the map's selected unit leaves everything alone, cursor and signal
    // included, so a stray call cannot clear another unit's selection.
    if (!m || m->userSelectedUnit.get() != this) return;
    if (Node* c = node_selectionCursor.get()) {
        if (c->has_method("stop")) c->call("stop");
        set_node_visible(c, false);
    }
    m->setUserSelectedUnit(nullptr);
    emit_signal("_on_DeselectSprite", Variant(this));
}

// ---- accessors and small commands ----------------------------------------------------------------

void SpritePhysic::setTargetPos(const Variant& pos) {
    if (!isAliveUnit()) return;
    if (!pos.is_nil()) {
        // While a list of points is being followed, a single new point is ignored. A nil position
        // skips this branch and still cancels the walk.
        if (!fkTargetListPos.is_nil()) return;
        const Vector2 p = pos.to_vector2();
        fkTargetPos = p;
        // A target equal to the present position gives a zero vector, which setDirectionVector
        // ignores, so the facing stays.
        setDirectionVector(p - get_position());
        // Switches the planner on for far targets and leaves the flag as it is for near ones. With
        // a threshold of 100 and the actor at (0, 0), a target at (90, 120) is 150 away and
        // switches it on; (60, 80) is exactly 100 away and does not.
        if (get_position().distance_to(p) > activateAIPathPlannerAtDist && useAIPathPlanner) activateAIPathPlanner = true;
        global_var* gv = get_global_var();
        if (gv && gv->DEBUG && gv->debugMoveMode) printDebug("setTargetPos:" + str(Variant(p)));
        return;
    }
    // Nil means stop: the target and the drive are cleared together, as a drive left behind would
    // outlive its target.
    fkTargetPos = Variant();
    velocity_vec = Vector2();
    resetPlan();
}

void SpritePhysic::setSpriteToAttack(const Variant& sprite) {
    Node* s = as_node(sprite);
    // Setting the same actor again changes nothing. When neither side yields a node, the return
    // also requires the stored Variant to be nil; otherwise the leftover value is replaced by a
    // plain nil below.
    if (s == as_node(fkSpriteToAttack) && (s || fkSpriteToAttack.is_nil())) return;
    fkSpriteToAttack = s ? Variant(s) : Variant();
    if (!s) return;
    // The position is asked for by method name, so a target of another class works too. The turn
    // comes before the animation update, which reads the new facing.
    if (s->has_method("getPosition")) setDirectionVector(s->call("getPosition").to_vector2() - get_position());
    if (node_animatedSprite) _updateAnimatedSprite();
}

void SpritePhysic::setDifficultyLevel(int64_t level) {
    difficulty_level = level;
    // Keeps the delay in step with the level, which is why set_state restores the level through
    // this setter.
    timeDelay_lastActionAttack_ms = SpriteRules::attack_delay_ms(level);
}

String SpritePhysic::toStringManifest() const { return SpriteRules::manifest(*this); }


void SpritePhysic::printDebug(const String& text) {
    global_var* gv = get_global_var();
    if (gv && gv->DEBUG) print_line(get_name() + ":" + text);
    // The trace is recorded with DEBUG off as well. Past DEBUG_TRACE_MAX entries the oldest are
    // dropped from the front.
    debugTrace.push_back(text);
    while (debugTrace.size() > DEBUG_TRACE_MAX) debugTrace.remove(0);
}

// ---- state ---------------------------------------------------------------------------------------

// The kinematic actor's keys; "vel_x" and "vel_y" hold the drive request, "rotation" the
// body's rotation in degrees.
namespace {
// The key names are built as Variants once, so the state methods need not build them on each call.
const Variant STATE_REF_NAMES[4] = {Variant(SpriteRules::REF_KEYS[0]), Variant(SpriteRules::REF_KEYS[1]),
                                    Variant(SpriteRules::REF_KEYS[2]), Variant(SpriteRules::REF_KEYS[3])};
// Pointers into the array above, in the same order. Writing, restoring and resolving share this
// one table and so agree on which key is which.
const Variant* const STATE_REFS[4] = {&STATE_REF_NAMES[0], &STATE_REF_NAMES[1], &STATE_REF_NAMES[2], &STATE_REF_NAMES[3]};
}  // namespace

void SpritePhysic::resolve_pending_refs(bool drop_unresolved) {
    // A cheap way out for the usual case in which no restored reference is waiting for its actor.
    if (!pending_refs_held_) return;
    resolve_refs(dynamic_cast<Map*>(map_node()), STATE_REFS, drop_unresolved);
}

Dictionary SpritePhysic::get_state() {
    // Done before the references are written, so that actors which have appeared since the load
    // are included. Passing false keeps the ones still not found for a later try.
    resolve_pending_refs(false);
    // The kept dictionary is updated in place and not cleared first, so entries that came from a
    // merge or from die are not wiped here.
    Dictionary& d = data_dict;
    const Vector2 p = get_position();
    d["name"] = get_name();
    d["clock_bornTime_ms"] = clock_bornTime_ms;
    d["speed"] = speed;
    d["jump"] = jump;
    d["pos_x"] = p.x;
    d["pos_y"] = p.y;
    d["vel_x"] = velocity_vec.x;
    d["vel_y"] = velocity_vec.y;
    d["dir_x"] = direction_vec.x;
    d["dir_y"] = direction_vec.y;
    put_points_and_owner(d);
    const bool target = fkTargetPos.get_type() == Variant::VECTOR2;
    // Nil is written when there is no target, instead of leaving the key out, so an older target
    // is overwritten. A target at (120, 40) stores 120 and 40; once it is cleared both become nil,
    // and set_state reads that pair back as no target.
    d["fkTargetPos_x"] = target ? Variant(fkTargetPos.to_vector2().x) : Variant();
    d["fkTargetPos_y"] = target ? Variant(fkTargetPos.to_vector2().y) : Variant();
    const bool last = pos_last.get_type() == Variant::VECTOR2;
    d["pos_last_x"] = last ? Variant(pos_last.to_vector2().x) : Variant();
    d["pos_last_y"] = last ? Variant(pos_last.to_vector2().y) : Variant();
    SpriteRules::put_bag(*this, d);
    SpriteRules::put_bag_states(*this, d);
    SpriteRules::put_refs(*this, d, STATE_REFS);
    return d;
}

void SpritePhysic::set_state(const Dictionary& data) {
    // A refused merge leaves the actor untouched. After an accepted one the values are read from
    // data_dict, not from the argument.
    if (!merge_state(data, "SpritePhysic", false)) return;
    Dictionary& d = data_dict;
    // The fallback serves a missing key, which lets a partial state leave the other values as they
    // are.
    auto num = [&](const char* k, double fallback) { return d.has(k) ? d[k].to_real() : fallback; };
    auto point = [&](const char* kx, const char* ky) {
        // Both halves must be present and not nil; an x of 120 with a nil y gives nil, not a point
        // on an axis.
        return d.has(kx) && !d[kx].is_nil() && d.has(ky) && !d[ky].is_nil() ? Variant(Vector2(d[kx].to_real(), d[ky].to_real()))
                                                                          : Variant();
    };
    // Whole numbers pass through a double here, which is exact up to 2^53 and so has ample room
    // for a clock in milliseconds.
    clock_bornTime_ms = int64_t(num("clock_bornTime_ms", double(clock_bornTime_ms)));
    speed = num("speed", speed);
    jump = num("jump", jump);
    // Cleared before the move below and filled from the state near the end, so setPosition runs
    // without a last position from before the restore.
    pos_last = Variant();
    pos_last_type = Variant();
    const Vector2 p = get_position();
    setPosition(Vector2(num("pos_x", p.x), num("pos_y", p.y)));
    set_rotation_degrees(num("rotation", get_rotation_degrees()));
    if (d.has("actionInProgress")) actionInProgress = d["actionInProgress"];
    attackPoints = int64_t(num("attackPoints", double(attackPoints)));
    defendPoints = int64_t(num("defendPoints", double(defendPoints)));
    attack2Points = int64_t(num("attack2Points", double(attack2Points)));
    restore_owner(d.getptr("ownerPlayerName"), "SpritePhysic");
    // A stored life of 0 or less runs die, so a dead actor comes back dead.
    setLifePoints(int64_t(num("lifePoints", double(lifePoints))));
    setVisible(d.has("visible") ? d["visible"].to_bool() : is_visible());
    setDifficultyLevel(int64_t(num("difficulty_level", double(difficulty_level))));
    // The place matters. It follows the life points because setTargetPos does nothing for a dead
    // actor, and precedes the drive and facing because it changes them: a point turns the actor
    // toward it, and nil zeroes the drive.
    setTargetPos(point("fkTargetPos_x", "fkTargetPos_y"));
    // The drive and the facing stay the ones stored: a restored actor resumes its drive.
    velocity_vec = Vector2(num("vel_x", velocity_vec.x), num("vel_y", velocity_vec.y));
    direction_vec = Vector2(num("dir_x", direction_vec.x), num("dir_y", direction_vec.y));
    pos_last = point("pos_last_x", "pos_last_y");
    // References and bag items are restored with the map's help, so without a map this part is
    // skipped.
    if (auto* m = dynamic_cast<Map*>(map_node())) {
        restore_refs(m, d, STATE_REFS);
        pickup_named(m, d.getptr("objectBag"));
    }
    SpriteRules::restored(*this);
}

void SpritePhysic::execNetworkSync() {
    global_var* gv = get_global_var();
    if (!gv || !gv->netGameMode || !gv->networkMultiplayer) return;
    // Called for its effect on data_dict; the returned dictionary is not needed.
    get_state();
    // Taken after the refresh and before the send, so the hash describes the very state that goes
    // out.
    data_dict_lastHash = int64_t(data_dict.hash());
    gv->networkMultiplayer->call("update_network_node_info", String(get_path()), data_dict);
}

void SpritePhysic::execNetworkMethod(const String& methodName, const Variant& methodArgs) {
    global_var* gv = get_global_var();
    if (!gv || !gv->netGameMode || !gv->networkMultiplayer) return;
    // The actor is named by its tree path, since an object reference means nothing in another
    // process.
    gv->networkMultiplayer->call("exec_method_network_node", String(get_path()), methodName, methodArgs);
}

// ---- animation and facing ------------------------------------------------------------------------

// The animation of the action and facing through the layouts that are on, with the second
// picture, the sounds and the effects of the action; the walking smoke shows whatever the
// effects setting, restarted each time it is switched on.
void SpritePhysic::_updateAnimatedSprite() {
    // Set further down when the die action is first shown, so a later call cannot start the death
    // sequence twice.
    if (disabled) return;
    auto* p = dynamic_cast<AnimationPlayer*>(node_animationPlayer.get());
    const bool action_changed = actionInProgress != lastActionInProgress;
    const bool facing_changed = last_direction_vec != Variant(direction_vec);
    // An unchanged actor is left alone while its animation plays. If the player has stopped, the
    // call goes on and starts the animation again; with no player there is nothing to restart.
    if (!action_changed && !facing_changed && (!p || p->is_playing())) return;
    lastActionInProgress = actionInProgress;
    last_direction_vec = direction_vec;
    const String action = actionInProgress.is_nil() ? String() : actionInProgress.to_string();
    Node* smog = node_smokeWalking.get();
    if (smog) {
        const bool walk = action == STATE_ACTION_WALK && onWalking_ShowSmog;
        // Smoke that is already emitting is left running, so a turn in mid-walk does not restart
        // it.
        if (walk && !(smog->has_property("emitting") && smog->get("emitting").to_bool())) {
            set_node_visible(smog, true);
            SpriteRules::set_emitting(smog, true, true);
        } else if (!walk) {
            SpriteRules::set_emitting(smog, false, false);
        }
    }
    const bool idle = anim_hasOnlyDefault || actionInProgress.is_nil() || action == STATE_ACTION_IDLE;
    // True when idle or when the action has an animation base. Second picture and sound depend on
    // this, not on whether the player holds a matching animation.
    const bool branch = idle || !anim_base(action).empty();
    const bool dying = action == STATE_ACTION_DIE;
    if (dying) disabled = true;
    if (p && branch) {
        second_picture_default();
        // Being hit cancels the drive request, so the actor does not keep pushing forward during
        // the damage animation.
        if (!idle && action == STATE_ACTION_DAMAGE) velocity_vec = Vector2();
        if (!idle && dying) print_line(get_name() + ":_updateAnimatedSprite(STATE_ACTION_DIE)");
        SpriteRules::branch_sound(*this, action, idle);
    }
    const String name = p ? animation_for(*p, idle) : String();
    if (!name.empty()) {
        p->play(name);
        if (Ref<Animation> a = p->get_animation(name)) anim_is_looping = a->has_loop();
    }
    if (p && branch) SpriteRules::second_picture_follow(*this, action);
    if (!name.empty() && actionInProgress.is_nil()) {
        // With no action set, the animation was played just to make it current; stopping it and
        // seeking to 0 leaves its first frame showing. The second player gets the same treatment
        // if it is running.
        p->stop(true);
        p->seek(0, true);
        auto* p2 = dynamic_cast<AnimationPlayer*>(node_animationPlayer2.get());
        if (p2 && p2->is_playing()) {
            p2->stop(true);
            p2->seek(0, true);
        }
    }
    if (p && !idle && action == STATE_ACTION_DAMAGE) {
        SpriteRules::damage_effects(*this, cell_width());
        // A turn while damaged moves the new damage animation past its end.
        if (!name.empty() && facing_changed && !action_changed) p->seek(10, true);
    }
    if (p && !idle && dying) SpriteRules::die_effects(*this, cell_width());
    // Without a die animation the actor is released at once.
    if (dying) wait_then_free_after_die(!name.empty());
}

// The animation of the action and facing through the layouts that are on; "" when the
// player has none of it.
String SpritePhysic::animation_for(AnimationPlayer& p, bool idle) {
    const String action = actionInProgress.is_nil() ? String() : actionInProgress.to_string();
    // "Idle" needs the player to have "Idle_Up", an action that is not nil and an actor with more
    // than the default animation; otherwise "Default" is used.
    const String base = idle ? (p.has_animation("Idle_Up") && !anim_hasOnlyDefault && !actionInProgress.is_nil() ? "Idle" : "Default")
                             : anim_base(action);
    if (base.empty()) return "";
    auto* pic = dynamic_cast<Node2D*>(node_animatedSprite.get());
    String name;
    // The layouts are tried from the most detailed down, and each later one applies if the name so
    // far is not in the player. With only anim_2_dir on, base "Idle" and facing (-1, 0), the name
    // becomes "Idle_Left", then plain "Idle" if that is missing, and finally "".
    if (anim_8_dir) name = base + "_" + direction_suffix(direction_vec);
    if (anim_1_dirFlipped && !p.has_animation(name)) {
        name = base;
        // Facing left is drawn by mirroring: an orig_scale of (2, 2) with facing (-0.6, 0.8) gives
        // (-2, 2). Straight up or down has x 0 and keeps the last mirroring.
        if (pic && direction_vec.x != 0) pic->set_scale(Vector2(direction_vec.x < 0 ? -orig_scale.x : orig_scale.x, orig_scale.y));
    }
    // An x of 0 counts as right, so vertical movement shows the "_Right" animation.
    if (anim_2_dir && !p.has_animation(name)) name = base + (direction_vec.x < 0 ? "_Left" : "_Right");
    if (!p.has_animation(name)) name = base;
    return p.has_animation(name) ? name : String();
}

Task SpritePhysic::wait_then_free_after_die(bool animated) {
    auto* p = dynamic_cast<AnimationPlayer*>(node_animationPlayer.get());
    // Null when there is no player or no die animation was started; both waits are then skipped.
    Ref<Animation> a = p && animated ? p->get_animation(p->get_assigned_animation()) : nullptr;
    // A looping animation does not finish by itself, so waiting for its signal could last forever;
    // one length is waited instead.
    if (a && a->has_loop()) co_await wait_seconds(a->get_length());
    else if (a) co_await wait_signal(p, "animation_finished");
    // An actor that is not to be freed stays on the map as a body, with its collision shape
    // switched off.
    if (freeMemAfterDeath) mem_free();
    else if (auto* s = dynamic_cast<CollisionShape2D*>(node_collisionShape.get())) s->set_disabled(true);
}

// The facing, normalised and not snapped; the ray ahead points straight ahead of the body.
void SpritePhysic::setDirectionVector(Vector2 vec) {
    // A zero vector has no direction to normalise, so the last facing is kept.
    if (vec.x == 0 && vec.y == 0) return;
    direction_vec = vec.normalized();
    if (auto* ray = dynamic_cast<RayCast2D*>(node_rayCast.get())) {
        // Covers a turn that comes before the ready step has measured the ray.
        if (ray_length_ < 0) ray_length_ = ray->get_cast_to().length();
        // The ray turns with the body, so the body's rotation is taken off again. With the body at
        // 90 degrees, facing (0, 1) and length 50, the local ray is (50, 0), which points along
        // (0, 1) on the map.
        ray->set_cast_to(direction_vec.rotated(-get_rotation()) * real_t(ray_length_));
    }
}

Map* SpritePhysic::map_typed() const { return dynamic_cast<Map*>(map_node()); }

// ---- life, damage and contacts ---------------------------------------------------------------------

void SpritePhysic::setDamage(int64_t damage) {
    // Negative damage counts as 0, so a hit cannot heal.
    if (damage < 0) damage = 0;
    if (damage > 0 && isAliveUnit()) setLifePoints(lifePoints - damage);
    // Adds up instead of replacing. From 10 life and a lastDamage of 0, hits of 4 and 7 leave 6
    // and then -1, which die sets to 0, while lastDamage reads 11.
    lastDamage += damage;
}

void SpritePhysic::setLifePoints(int64_t value) {
    lifePoints = value;
    // Runs on each call with 0 or less, even for an actor already dead; setDamage avoids the
    // repeat by testing isAliveUnit first.
    if (lifePoints <= 0) die();
}

// A dead actor commits no more: its last drive and turn are taken off the body, which
// would otherwise drive on under them.
void SpritePhysic::die() {
    print_line(get_name() + " died");
    lifePoints = 0;
    set_applied_force(Vector2());
    set_applied_torque(0);
    data_dict["lifeDays"] = 0;
    // Takes the actor off the session's spriteDeadListeners; without a session there is no list to
    // leave.
    if (Node* s = session_node()) prop(s, "spriteDeadListeners").to_array().erase(Variant(this));
}

Task SpritePhysic::mem_free() {
    // Copied now because it is printed after the release and the wait.
    const String name = get_name();
    SpriteRules::release(*this);
    // The release has already happened; the node itself lives on for this delay, which gives code
    // still holding it time to let go.
    co_await wait_seconds(global_var::GARBAGECOLLECTOR_TIMEOUT_SEC);
    print_line("Sprite " + name + " freed");
    queue_free();
}

// Reached only from the items, projectiles and map cells the body touches.

bool SpritePhysic::call_contact_method(const String& name, const Variant& param) {
    return sprite_contacts::call_contact_method(*this, &base_type::static_class_info(), name, param);
}

// Carried items are held by the bag outside the tree, so no parent node would free them along with
// the actor.
SpritePhysic::~SpritePhysic() { sprite_contacts::free_bag(*this); }

// ---- sight -------------------------------------------------------------------------------------

// ---- helpers -------------------------------------------------------------------------------------

double SpritePhysic::cell_width() const {
    const Map* m = dynamic_cast<Map*>(map_node());
    // The same fallback of 64 as the kinematic actor uses, so the damage and die effects get a
    // width even without a map.
    return m ? m->get_cell_size().x : 64;
}
