// The map actor's rules that do not depend on its body, for the 2D actor and its twins on
// other bodies (the 3D actor), beside those of SpriteShared.h: the 3D actor's state key
// kinds, the animation names through the layouts, the owner and the merge of a restored
// state, labels, targets, network sends, and combat (the attack pursuit with its period,
// melee hits with the damage rule, firing, damage, death, release and the dead-actor
// listener).
//
// The templates take the actor and use the members both actors have under the same names;
// points are the actor's own vector type (2D or 3D). Classes using them name `SpriteRules`
// a friend.
#pragma once

#include <cstdlib>
#include <type_traits>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Tween.h"
#include "engine/canvas/Node2D.h"
#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/core/Task.h"
#include "engine/scene/Node.h"
#include "src/AppGames/SpriteShared.h"
#include "src/AppGames/SpriteSharedContacts.h"
#include "src/AppGames/Sprite_support.h"
#include "src/lib/Lib_io_load_save.h"
#include "src/global_var.h"

struct SpriteRules {
    // ---- state keys -------------------------------------------------------------------------
    using Kind = sprite_shared::Kind;
    // The kind of value a restored key must hold, or nullptr for a key without a rule. The 3D
    // actor's keys add the "_z" keys and hold "rotation" as a 3D vector.
    static const Kind* key_kind(const mx::Variant& key, bool three_d);
    // The keys naming other actors, in the order the state writes them.
    static constexpr const char* REF_KEYS[4] = {"fkSpriteToAttack", "lastAttackedSprite", "lastAttackedBySprite",
                                                 "fkSpriteToFollow"};

    // ---- animation names --------------------------------------------------------------------
    // The base name of an action's animations ("Idle" for none, the idle text or
    // `only_default`, else sprite_shared::anim_base); "" for an action that selects none.
    static mx::String animation_base(const mx::Variant& action, bool only_default);
    // One animation to play for a layout, and how the main picture is to be mirrored first:
    // -1 facing left, +1 unmirrored, 0 as it stands.
    struct LayoutPlay {
        mx::String name;
        int mirror = 0;
    };
    struct Layouts {
        bool eight_dir = true, one_dir_flipped = false, two_dir = false;
    };
    // The plays of `base` through the layouts that are on, in order; at x = 0 the one-direction
    // layout plays `one_dir_x0` (nothing when empty, unmirrored unless `keep_scale_at_x0`) and
    // the two-direction layout `two_dir_x0`.
    static std::vector<LayoutPlay> layout_plays(Layouts layouts, const mx::String& base, mx::Vector2 facing,
                                                const mx::String& one_dir_x0, const mx::String& two_dir_x0,
                                                bool keep_scale_at_x0);

    // ---- bodies of either kind ------------------------------------------------------------------
    // The first hit of a 2D or 3D ray, updated now; a "DamageArea" stands for its parent.
    static mx::Node* ray_hit(mx::Node* ray);
    static void set_shape_disabled(mx::Node* shape, bool disabled);
    // A new projectile of a template (a scene path or a loaded scene) under the projectiles
    // container, else beside the actor; nullptr when the template makes nothing.
    static mx::Node* instance_template(const mx::Variant& tmpl, mx::Node* beside);
    static mx::String type_of(mx::Node* n) {
        return n && n->has_method("getType") ? n->call("getType").to_string() : mx::String();
    }
    static bool debug_attack() {
        global_var* gv = get_global_var();
        return gv && gv->DEBUG && (gv->debugActionMode || gv->debugAttackDefendMode);
    }
    static int64_t now_ms() { return mx::Clock::system_time_msecs(); }
    static int64_t attack_delay_ms(int64_t level);

    // ---- the owner in a restored state ----------------------------------------------------------
    // The owner named in a restored state ("ownerPlayerName", none for no owner): the actor
    // leaves a previous owner's units and joins the new owner's.
    template <class A, class W>
    static void restore_owner(A& a, const mx::Dictionary& d, const W& where);
    // The same with the state's "ownerPlayerName" value already found (nullptr: no such key).
    template <class A, class W>
    static void restore_owner_named(A& a, const mx::Variant* named, const W& where);
    // The text of a `where` given as a String or as a callable making one.
    template <class W>
    static mx::String where_text(const W& where) {
        if constexpr (std::is_invocable_v<const W&>) return mx::String(where());
        else return mx::String(where);
    }

    // ---- lifecycle, owner, labels, targets ---------------------------------------------------
    // The children every actor's scene may have, by their names.
    template <class A>
    static void find_common_children(A& a);
    // A ready actor's links to the running map and session.
    template <class A>
    static void ready_links(A& a);
    // A 2D actor keeps its main picture's first scale and drawing order.
    template <class A>
    static void keep_picture_scale(A& a);
    // The first state of a ready actor: its dictionary's first keys in one order for every
    // actor (so equal states hash alike) and the defaults of its points.
    template <class A>
    static void ready_state(A& a);
    // A ready actor without an owner takes the player named by "ownerPlayerName".
    template <class A>
    static void ready_owner(A& a);
    // The ready steps after the links and the bullet type: the first state, the visibility,
    // the home position, the label and the owner by name.
    template <class A>
    static void ready_common(A& a);
    // A ready actor listens to the session's deaths of actors.
    template <class A>
    static void listen_to_deaths(A& a);
    // One frame: nothing while the game pauses or ends or the actor is hidden; a frozen actor
    // thaws at its time limit; a changed state is sent to the network by its handler.
    template <class A>
    static void frame(A& a, double delta);
    template <class A>
    static void free_from_busy(A& a);
    // Shows or hides the actor with its collision shape.
    template <class A>
    static void set_visible_with_shape(A& a, bool value);
    // Switches the actor and its collision shape on or off.
    template <class A>
    static void set_collision(A& a, bool on);
    // A bullet template makes the actor one that fires.
    template <class A>
    static void set_bullet_type(A& a, const mx::Variant& scene);
    template <class A>
    static bool progress_running(const A& a);
    // The name and the points, one a line.
    template <class A>
    static mx::String manifest(const A& a);
    // Drops the list of targets still to go.
    template <class A>
    static void reset_plan(A& a);
    // Stops the actor until `ms` from now.
    template <class A>
    static void freeze_for(A& a, int64_t ms);
    // The width of a cell of the actor's map (of its map class), else `fallback`.
    template <class M>
    static double cell_width_of(const M* map, double fallback) {
        return map ? map->get_cell_size().x : fallback;
    }
    // "name((x, y))" of a 2D actor.
    template <class A>
    static mx::String text_2d(const A& a);
    // Whether the main player's current animation loops (true without one), and setting it.
    template <class A>
    static bool looping_current(const A& a);
    template <class A>
    static void set_looping_current(A& a, bool value);
    // Whether the actor's main animation player plays.
    static bool player_playing(const mx::AnimationPlayer* p) { return p && p->is_playing(); }
    template <class M, class A>
    static void select_unit(A& a, const mx::Variant& zoom);
    template <class M, class A>
    static void deselect_unit(A& a);
    template <class A>
    static void set_player_owner(A& a, mx::Node* player);
    template <class A>
    static bool get_cpu(const A& a);
    // The owner's relation ("isEnemyOf", "isAlliedOf") to the other actor's owner.
    template <class A>
    static bool relation(const A& a, const char* method, mx::Node* other);
    template <class A>
    static void set_label(A& a, const mx::Variant& text);
    template <class A>
    static void speak(A& a, const mx::Variant& text);
    template <class A>
    static void set_target_pos(A& a, const mx::Variant& pos);
    template <class A>
    static void set_sprite_to_attack(A& a, const mx::Variant& sprite);
    template <class A>
    static void print_debug(A& a, const mx::String& text);

    // ---- state and network ------------------------------------------------------------------
    // Copies a state into the actor's dictionary, keeping the actor's own value of each key
    // that holds the wrong kind; false (and nothing copied) for a state made from a scene
    // outside the project.
    // `where` (the text before each printed problem) is a String or a callable giving one, made
    // only when a line is printed.
    template <class A, class W>
    static bool merge_state(A& a, const mx::Dictionary& data, const W& where, bool three_d);
    // References to other actors in a restored state: each found by name on the map `m`; a
    // name no actor of the map has yet is kept as an actor of the same load made after this
    // one (the state still gives that name), looked up again until the actor's next frame.
    // `keys` are the four REF_KEYS as the actor's own key values.
    template <class A, class M>
    static void restore_refs(A& a, M* m, const mx::Dictionary& d, const mx::Variant* const (&keys)[4]);
    // The same with the four values already found in the state (nullptr: no such key).
    template <class A, class M>
    static void restore_refs_named(A& a, M* m, const mx::Variant* const (&names)[4],
                                   const mx::Variant* const (&keys)[4]);
    template <class A, class M>
    static void resolve_pending_refs(A& a, M* m, const mx::Variant* const (&keys)[4], bool drop_unresolved);
    // Whether some actor of the map, living or dead, has that name.
    template <class M>
    static bool names_an_actor(M* m, const mx::String& name);
    // The state's keys from "rotation" to "visible", in that order.
    template <class A>
    static void put_points_and_owner(A& a, mx::Dictionary& d);
    // The four references by name; one still waiting for its actor keeps the name the
    // restored state gave.
    template <class A>
    static void put_refs(A& a, mx::Dictionary& d, const mx::Variant* const (&keys)[4]);
    // The carried items by name ("objectBag").
    template <class A>
    static void put_bag(A& a, mx::Dictionary& d);
    // Adds the keys the actor's state does not hold yet.
    template <class A>
    static void complete_state(A& a, const mx::Dictionary& data);
    // The carried items of a restored state: each living item `find` gives for a name is
    // picked up; nothing without names.
    template <class A, class F>
    static void pickup_named(A& a, const mx::Variant* names, F find);
    // After a restore: the state refreshed and taken as sent, and the animation for it.
    template <class A>
    static void restored(A& a);
    template <class A>
    static void network_sync(A& a);
    template <class A>
    static void network_method(A& a, const mx::String& method, const mx::Variant& args);

    // ---- sight ----------------------------------------------------------------------------------
    // The kind a node gives ("" for none), whether it lives, and its place, the actor class `A`
    // asked directly.
    template <class A>
    static mx::String sight_kind(mx::Node* n);
    template <class A>
    static bool sight_alive(mx::Node* n);
    // What an entering or leaving node stands for: the node itself when it has a kind; a map
    // cell's contact area stands for its cell (the cell node itself has no shape); else none.
    template <class A>
    static mx::Node* sight_subject(const A& a, mx::Node* node, bool is_area);
    template <class M, class A>
    static void look_in(A& a, mx::Node* obj);
    template <class A>
    static void look_out(A& a, mx::Node* obj);
    // Spotting tells the own owner, then the other's owner, then the session, then listeners;
    // losing sight tells the other's owner nothing.
    template <class A>
    static void sight_notify(A& a, mx::Node* obj, bool came_in);
    // The nearest matching entry by straight-line distance; ties go to the later entry, and an
    // entry farther than Integer_MAX_VALUE is never chosen.
    template <class M, class A>
    static mx::Node* nearest_in(const A& a, const mx::Array& list, int64_t category, const mx::Variant& desc,
                                bool living_only, bool enemies_only);

    // The nearest actor, else item, else named cell seen of that description.
    template <class A>
    static mx::Node* find_category_descr(const A& a, const mx::Variant& desc);
    static mx::Node* find_name(const mx::String& name) {
        global_var* gv = get_global_var();
        return gv ? gv->find_scene_node(name) : nullptr;
    }
    // The nearest living enemy seen, taken as the actor to attack (none clears it).
    template <class M, class A>
    static mx::Node* find_enemy(A& a);

    // ---- waits of the animation selection ---------------------------------------------------
    // The damage label rises by three cells (`cell` units each) over 2 seconds; unless its
    // tween repeats it is hidden again and the damage count starts over.
    template <class A>
    static mx::Task damage_label_rise(A& a, double cell);
    // After the die animation: release, or leave the body without collisions. A die
    // animation that loops never reports its end, so the actor is released after one pass.
    template <class A>
    static mx::Task free_after_die(A& a);

    // ---- sounds, second picture and effects of the animation selection ------------------------
    // Switches an emitter's emission, restarting a particle emitter when asked.
    static void set_emitting(mx::Node* emitter, bool on, bool restart);
    // A sound queued or played at once; nothing when muted or not given.
    static void play_sound(const mx::Variant& sound, bool muted, bool at_once) {
        global_var* gv = get_global_var();
        if (muted || sound.is_nil() || !gv) return;
        if (at_once) gv->playSoundFast(sound);
        else gv->playSound(sound);
    }
    // Before the branch: the second picture takes the main picture's visibility and, when it
    // shows only its default, plays "Default_" and the facing's suffix with the idle sound.
    template <class A>
    static void second_picture_default(A& a);
    // The sound of the branch of `action`.
    template <class A>
    static void branch_sound(A& a, const mx::String& action, bool idle_branch);
    // After the main player: the second player follows its current animation.
    template <class A>
    static void second_picture_follow(A& a, const mx::String& action);
    template <class A>
    static void show_blood(A& a);
    // A damage taken: the label's count, the network, and the damage or die animation (only
    // with a main picture when `needs_picture`).
    template <class A>
    static void show_damage(A& a, bool needs_picture);
    // The damage branch's blood and the rise of the damage label when its tween is idle.
    template <class A>
    static void damage_effects(A& a, double cell);
    // The die branch's blood, the damage label (hidden again at once unless its tween
    // repeats) and the death smoke.
    template <class A>
    static void die_effects(A& a, double cell);

    // ---- combat -----------------------------------------------------------------------------
    template <class A>
    static void attack_fk_sprite(A& a, double delta);
    template <class A>
    static bool move_to_enemy(A& a);

    // ---- moves -----------------------------------------------------------------------------------
    // A 2D actor's drive along x or y; it walks unless jumping.
    template <class A>
    static void move_verb(A& a, bool horizontal, double value);
    // A drive along `vec` at `intensity` times the speed; it walks unless jumping.
    template <class A, class V>
    static bool move_and_modulate(A& a, V vec, double intensity);

    // ---- following and random moves -----------------------------------------------------------
    // Goes to a free cell beside the followed actor (or beside where it is going); stops
    // following a dead one and stands still once beside it.
    template <class M, class A>
    static void follow_sprite(A& a);
    // A target within `range` pixels around the actor, when the map can reach it.
    template <class M, class A>
    static bool move_to_random_world_pos(A& a, double range);
    // `range` pixels left or right at random.
    template <class A>
    static bool move_to_random_platform_pos(A& a, double range);
    template <class A>
    static bool attack_with(A& a, const mx::String& action_name);
    template <class A>
    static void fire_to_sprite(A& a, mx::Node* sprite);
    template <class A, class V>
    static void fire_bullet(A& a, const mx::Variant& tmpl, mx::Node* attacked, V dest);
    template <class A, class V>
    static void fire_bullet_direction(A& a, const mx::Variant& tmpl, V direction);
    template <class A>
    static void set_damage(A& a, int64_t damage);
    template <class A>
    static void set_life_points(A& a, int64_t value);
    template <class A>
    static void die(A& a);
    // Everything of the release before the wait that frees the actor.
    template <class A>
    static void release(A& a);

    // ---- the progress bar and the emitters --------------------------------------------------
    template <class A>
    static mx::Task progress_bar(A& a, mx::Variant time);
    template <class A>
    static void stop_progress_bar(A& a);
    template <class A>
    static void stop_emitters(A& a);
};

// ---- templates ---------------------------------------------------------------------------------

template <class A, class W>
void SpriteRules::restore_owner(A& a, const mx::Dictionary& d, const W& where) {
    static const mx::Variant key("ownerPlayerName");
    restore_owner_named(a, d.getptr(key), where);
}

template <class A, class W>
void SpriteRules::restore_owner_named(A& a, const mx::Variant* named, const W& where) {
    using namespace sprite_support;
    mx::Node* owner = nullptr;
    if (named && !named->is_nil()) {
        global_var* gv = get_global_var();
        mx::String name = named->to_string();
        if (gv && gv->playersNodeContainer) owner = gv->playersNodeContainer->get_node(name);
        if (!owner) mx::print_line(where_text(where) + "no player named \"" + name + "\"; the actor has no owner");
    }
    mx::Node* previous = a.getOwnerPlayer();
    if (previous && previous != owner) prop(previous, "unitsAtCommand").to_array().erase(mx::Variant(&a));
    a.setPlayerOwner(owner);
    if (owner) {
        mx::Array units = prop(owner, "unitsAtCommand").to_array();
        if (!units.has(mx::Variant(&a))) units.push_back(mx::Variant(&a));
    }
}

template <class A>
void SpriteRules::attack_fk_sprite(A& a, double delta) {
    using V = decltype(a.velocity_vec);
    mx::Node* target = sprite_support::as_node(a.fkSpriteToAttack);
    if (!target) {
        a.fkSpriteToAttack = mx::Variant();
        return;
    }
    if (!sprite_shared::alive(target)) {
        a.freeFromBusyStatus();
        if (debug_attack()) a.printDebug("actionAttackFkSprite: stop to attack the sprite is dead.");
        return;
    }
    if (a.getOwnerPlayer() && !a.isEnemyOf(target)) {
        a.freeFromBusyStatus();
        if (debug_attack()) a.printDebug("actionAttackFkSprite: stop to attack because the players are no more enemies.");
        return;
    }
    const mx::String action = a.actionInProgress.is_nil() ? mx::String() : a.actionInProgress.to_string();
    if ((action == A::STATE_ACTION_FIGHT || action == A::STATE_ACTION_DAMAGE) && a.anim_player_playing()) return;
    const V tpos = sprite_shared::position_as<V>(target);
    if (a.isFiringSprite) {
        if (now_ms() - a.clock_lastActionAttack_ms > a.timeDelay_lastActionAttack_ms) a.actionFireToSprite(target);
        return;
    }
    a.setDirectionVector(tpos - a.getPosition());
    if (a.ray_hit() == target) {
        a.actionIdle(delta);
        if (now_ms() - a.clock_lastActionAttack_ms > a.timeDelay_lastActionAttack_ms) {
            a.clock_lastActionAttack_ms = now_ms();
            a.actionAttack(delta);
        }
        return;
    }
    a.clock_lastActionAttack_ms = now_ms();
    a.setTargetPos(tpos);
}

template <class A>
bool SpriteRules::move_to_enemy(A& a) {
    using V = decltype(a.velocity_vec);
    if (a.isBusyForOneTimeAnimation()) return false;
    mx::Node* target = sprite_support::as_node(a.fkSpriteToAttack);
    if (a.jumping || !target) return false;
    if (!sprite_shared::alive(target)) {
        a.fkSpriteToAttack = mx::Variant();
        a.velocity_vec = V();
        return false;
    }
    V d = sprite_shared::position_as<V>(target) - a.getPosition();
    if (!a.gravity_disabled) d.y = 0;
    a.actionMoveToDirection(d);
    return true;
}

template <class M, class A>
void SpriteRules::follow_sprite(A& a) {
    using V = decltype(a.velocity_vec);
    mx::Node* f = sprite_support::as_node(a.fkSpriteToFollow);
    if (!f) {
        a.fkSpriteToFollow = mx::Variant();
        return;
    }
    if (a.isBusy()) return;
    global_var* gv = get_global_var();
    const bool debug = gv && gv->DEBUG && gv->debugMoveMode;
    auto stand = [&a] {
        a.setTargetPos(mx::Variant());
        a.set_action(A::STATE_ACTION_IDLE);
        a._updateAnimatedSprite();
    };
    if (!sprite_shared::alive(f)) {
        a.fkSpriteToFollow = mx::Variant();
        stand();
        if (debug) a.printDebug("actionFollowUnit:Stop to follow because is dead.");
        return;
    }
    auto* m = dynamic_cast<M*>(a.map_node());
    if (!m) return;
    const V fpos = sprite_shared::position_as<V>(f);
    if (!m->isValidMapPos(fpos) || m->isAdiacentMapPos(a.getPosition(), fpos)) {
        stand();
        return;
    }
    const mx::Variant ftarget = sprite_support::prop(f, "fkTargetPos");
    const bool to_dest = ftarget.get_type() == mx::Variant(V()).get_type();
    const V goal = to_dest ? static_cast<V>(ftarget) : fpos;
    mx::Variant cell = m->findAdjacentMapPos(goal, a.getPosition(), &a, 1);
    if (cell.is_nil()) {
        a.setTargetPos(mx::Variant());
        if (!to_dest) a.printDebug("actionFollowUnit: findAdjacentCell returned NULL!!");
        return;
    }
    a.setTargetPos(cell);
    if (debug)
        a.printDebug(mx::String(to_dest ? "actionFollowUnit: to follow unit (that is going to a dest) go to "
                                        : "actionFollowUnit: to follow unit go to ") + mx::str(cell));
}

template <class M, class A>
bool SpriteRules::move_to_random_world_pos(A& a, double range) {
    using V = decltype(a.velocity_vec);
    auto* m = dynamic_cast<M*>(a.map_node());
    auto rnd = [&] { return (double(std::rand()) / (double(RAND_MAX) + 1.0) - 0.5) * range; };
    const V dest = a.getPosition() + V(mx::real_t(rnd()), mx::real_t(rnd()));
    if (m && m->isValidMapPos(dest) && m->is_reachableMapPos(dest)) a.setTargetPos(dest);
    return true;
}

template <class A>
bool SpriteRules::move_to_random_platform_pos(A& a, double range) {
    a.velocity_vec.x = std::rand() % 2 == 0 ? -1 : 1;
    a.actionMoveToDirection(a.velocity_vec * mx::real_t(range));
    if (!a.jumping) {
        a.set_action(A::STATE_ACTION_WALK);
        a._updateAnimatedSprite();
    }
    return true;
}

// The two attacks differ only in the action shown and in what they answer while an attack
// animation of their own plays.
template <class A>
bool SpriteRules::attack_with(A& a, const mx::String& action_name) {
    using V = decltype(a.velocity_vec);
    if (a.isBusyForOneTimeAnimation()) return false;
    const mx::String action = a.actionInProgress.is_nil() ? mx::String() : a.actionInProgress.to_string();
    const bool second = action_name == A::STATE_ACTION_FIGHT2;
    a.velocity_vec = V();
    a.setTargetPos(mx::Variant());
    if ((action == A::STATE_ACTION_FIGHT || action == A::STATE_ACTION_DAMAGE || (second && action == A::STATE_ACTION_FIGHT2)) &&
        a.anim_player_playing())
        return !second;
    a.set_action(action_name);
    a._updateAnimatedSprite();
    if (a.isFiringSprite) {
        a.clock_lastActionAttack_ms = now_ms();
        a.fireBulletDirection(a.bulletTypeSceneObj, a.direction_vec);
    }
    if (mx::Node* hit = a.ray_hit()) {
        const mx::String t = type_of(hit);
        if (t == "Sprite" && a.isEnemyOf(hit)) {
            if (hit == sprite_support::as_node(a.fkSpriteToAttack) && !sprite_shared::alive(hit)) {
                a.fkSpriteToAttack = mx::Variant();
            } else {
                a.clock_lastActionAttack_ms = now_ms();
                a.actionAttack_DamageLogic(hit, false);
            }
        } else if (t == "Object" && sprite_support::prop(hit, "movable").to_bool() && hit->has_method("apply_force")) {
            hit->call("apply_force", mx::Variant(&a), a.direction_vec, 100);
        }
    }
    return true;
}

template <class A>
void SpriteRules::fire_to_sprite(A& a, mx::Node* sprite) {
    using V = decltype(a.velocity_vec);
    if (!sprite) return;
    a.velocity_vec = V();
    a.setTargetPos(mx::Variant());
    a.clock_lastActionAttack_ms = now_ms();
    a.setDirectionVector(sprite_shared::position_as<V>(sprite) - a.getPosition());
    a.set_action(A::STATE_ACTION_FIGHT);
    a._updateAnimatedSprite();
    a.fireBullet(a.bulletTypeSceneObj, sprite, sprite_shared::position_as<V>(sprite));
}

template <class A, class V>
void SpriteRules::fire_bullet(A& a, const mx::Variant& tmpl, mx::Node* attacked, V dest) {
    mx::Node* held = sprite_support::as_node(a.bulletObj);
    mx::Node* bullet = nullptr;
    if (held && a.objectBag.has(mx::Variant(held))) {
        a.actionUseObject(held);
        bullet = held;
    } else if (!held && !tmpl.is_nil()) {
        bullet = instance_template(tmpl, &a);
        a.bulletObj = bullet ? mx::Variant(bullet) : mx::Variant();
    } else {
        bullet = held;
    }
    if (!bullet) return;
    global_var* gv = get_global_var();
    if (gv && !gv->realtimeMode && bullet->has_property("collide_single_unit_only"))
        bullet->set("collide_single_unit_only", true);
    if (bullet->has_method("fire")) bullet->call("fire", mx::Variant(&a), mx::Variant(attacked), dest);
    a.last_fired_bullet_time_ms = now_ms();
    a.setBulletObj(mx::Variant());
}

template <class A, class V>
void SpriteRules::fire_bullet_direction(A& a, const mx::Variant& tmpl, V direction) {
    mx::Node* held = sprite_support::as_node(a.bulletObj);
    mx::Node* bullet = nullptr;
    bool used_up = false;
    if (held && a.objectBag.has(mx::Variant(held))) {
        a.actionUseObject(held);
        bullet = held;
        used_up = true;
    } else if (!held && !tmpl.is_nil()) {
        bullet = instance_template(tmpl, &a);
        a.bulletObj = bullet ? mx::Variant(bullet) : mx::Variant();
        used_up = true;
    } else {
        bullet = held;
    }
    if (!bullet) return;
    global_var* gv = get_global_var();
    if (gv && !gv->realtimeMode && bullet->has_property("collide_single_unit_only"))
        bullet->set("collide_single_unit_only", true);
    if (bullet->has_method("fireDirection")) bullet->call("fireDirection", mx::Variant(&a), direction);
    a.last_fired_bullet_time_ms = now_ms();
    if (used_up) a.setBulletObj(mx::Variant());
}

template <class A>
void SpriteRules::set_damage(A& a, int64_t damage) {
    if (damage < 0) damage = 0;
    if (damage > 0 && a.isAliveUnit()) a.setLifePoints(a.lifePoints - damage);
    a.lastDamage += damage;
}

template <class A>
void SpriteRules::set_life_points(A& a, int64_t value) {
    a.lifePoints = value;
    if (a.lifePoints <= 0) a.die();
}

template <class A>
void SpriteRules::die(A& a) {
    mx::print_line(a.get_name() + " died");
    a.lifePoints = 0;
    a.data_dict["lifeDays"] = 0;
    if (mx::Node* s = a.session_node()) sprite_support::prop(s, "spriteDeadListeners").to_array().erase(mx::Variant(&a));
}

template <class A>
void SpriteRules::release(A& a) {
    a.disabled = true;
    a.setVisible(false);
    mx::print_line("Sprite " + a.get_name() + " called mem_free()!!!");
    if (mx::Node* p = a.get_parent()) p->remove_child(&a);
    if (mx::Node* shape = a.node_collisionShape.get()) {
        set_shape_disabled(shape, true);
        shape->queue_free();
    }
    for (mx::WeakRef<mx::Node>* r : {&a.node_lookAroundArea, &a.node_rayCast, &a.node_label, &a.node_labelSpeak,
                                     &a.node_labelDamage_tween, &a.node_labelDamage}) {
        if (mx::Node* n = r->get()) n->queue_free();
        r->reset();
    }
    a.node_animationPlayer.reset();
    if (mx::Node* s = a.session_node()) {
        sprite_support::prop(s, "spriteDeadListeners").to_array().erase(mx::Variant(&a));
        if (s->has_method("spriteDeadListenersInform")) s->call("spriteDeadListenersInform", mx::Variant(&a));
    }
    a.spriteIsDead(&a);
}

template <class A>
mx::Task SpriteRules::progress_bar(A& a, mx::Variant time) {
    co_await mx::owned_by(&a);
    mx::Node* bar = a.node_progressBar.get();
    if (!bar) {
        a.emit_signal("_on_ProgressBarFinished", mx::Variant(&a));
        co_return;
    }
    a.disabled = true;
    bar->call("setMinMaxValues", 0, time);
    bar->call("startMonitor");
    const int64_t wait = a.progress_wait_ = ++a.progress_waits_;
    co_await mx::wait_signal(bar, "_on_Bar_Completed");
    // A stop (or a later start) took this wait over: it ends with nothing more.
    if (a.progress_wait_ != wait) co_return;
    a.progress_wait_ = 0;
    if (mx::Node* b = a.node_progressBar.get()) b->call("stopMonitor");
    a.disabled = false;
    a.emit_signal("_on_ProgressBarFinished", mx::Variant(&a));
}

template <class A>
void SpriteRules::stop_progress_bar(A& a) {
    if (mx::Node* bar = a.node_progressBar.get()) {
        bar->call("stopMonitor");
        a.disabled = false;
    }
    a.progress_wait_ = 0;
    a.emit_signal("_on_ProgressBarFinished", mx::Variant(&a));
}

template <class A>
void SpriteRules::stop_emitters(A& a) {
    mx::Node* emitters = a.get_node("Emitters");
    if (!emitters) return;
    for (int i = 0; i < emitters->get_child_count(); ++i) {
        mx::Node* e = emitters->get_child(i);
        set_node_visible(e, false);
        if (e->has_property("emitting")) e->set("emitting", false);
    }
}

template <class A>
void SpriteRules::find_common_children(A& a) {
    a.node_animatedSprite2 = a.get_node("AnimatedSpriteSheet2");
    a.node_animationPlayer = a.get_node("AnimationPlayer");
    a.node_animationPlayer2 = a.get_node("AnimationPlayer2");
    a.node_damageArea = a.get_node("DamageArea");
    a.node_label = a.get_node("Label");
    a.node_labelSpeak = a.get_node("LabelSpeak");
    a.node_labelDamage = a.get_node("LabelDamage");
    a.node_labelDamage_tween = a.node_labelDamage ? a.node_labelDamage->get_node("Tween") : nullptr;
    a.node_bloodEmitter = a.get_node("Emitters/BloodEmitter");
    a.node_smogEmitter = a.get_node("Emitters/SmogEmitter");
    a.node_smokeWalking = a.get_node("Emitters/SmokeWalking");
    a.node_progressBar = a.get_node("Bar");
    a.node_vehiclePassengerNode = a.get_node("VehiclePassengers");
    a.node_flag = a.get_node("Flag");
    a.node_selectionCursor = a.get_node("SelectionAnimatedSprite");
    a.node_image = a.get_node("Sprite");
}

template <class A>
void SpriteRules::ready_links(A& a) {
    global_var* gv = get_global_var();
    a.map = gv ? mx::Variant(gv->map.get()) : mx::Variant();
    a.gameSession = gv ? mx::Variant(gv->gameSession.get()) : mx::Variant();
}

template <class A>
void SpriteRules::keep_picture_scale(A& a) {
    if (auto* pic = dynamic_cast<mx::Node2D*>(a.node_animatedSprite.get())) {
        a.orig_scale = pic->get_scale();
        a.orig_zindex = pic->get_z_index();
    }
}

template <class A>
void SpriteRules::ready_state(A& a) {
    a.data_dict = mx::Dictionary();
    a.data_dict["filename"] = a.get_filename();
    a.data_dict["name"] = a.get_name();
    a.data_dict["type"] = a.type;
    a.data_dict["parent"] = a.get_parent() ? mx::String(a.get_parent()->get_path()) : mx::String();
    a.data_dict["attackPoints"] = 0;
    a.data_dict["defendPoints"] = 0;
    a.data_dict["attack2Points"] = 0;
    a.data_dict["ownerPlayerName"] = mx::Variant();  // null without an owner, held from the start
    a.lifePointsDefault = a.lifePoints;
    a.speedDefault = a.speed;
    a.attackPointsDefault = a.attackPoints;
    a.defendPointsDefault = a.defendPoints;
    a.attack2PointsDefault = a.attack2Points;
}

template <class A>
void SpriteRules::ready_owner(A& a) {
    global_var* gv = get_global_var();
    if (!a.getOwnerPlayer() && !a.ownerPlayerName.empty() && gv && gv->playersNodeContainer)
        if (mx::Node* p = gv->playersNodeContainer->get_node(a.ownerPlayerName)) a.setPlayerOwner(p);
}

template <class A>
void SpriteRules::ready_common(A& a) {
    ready_state(a);
    a.get_state();
    a.setVisible(a.is_visible());
    a.fkHomePos = a.getPosition();
    a.setLabel(a.spriteLabelName);
    ready_owner(a);
}

template <class A>
void SpriteRules::listen_to_deaths(A& a) {
    if (mx::Node* s = a.session_node()) {
        mx::Array listeners = s->get("spriteDeadListeners").to_array();
        if (!listeners.has(mx::Variant(&a))) listeners.push_back(mx::Variant(&a));
    }
}

template <class A>
void SpriteRules::frame(A& a, double delta) {
    global_var* gv = get_global_var();
    if ((gv && (gv->GAME_PAUSE || gv->GAME_END)) || !a.is_visible()) return;
    const int64_t now = mx::Clock::system_time_msecs();
    if (a.freeze_time_limit_ms != -1 && a.disabled && now >= a.freeze_time_limit_ms) {
        a.freeze_time_limit_ms = -1;
        a.disabled = false;
    }
    if (a.disabled) return;
    a.resolve_pending_refs(true);
    if (a.clock_bornTime_ms == -1) a.clock_bornTime_ms = now;
    a.giveLife(delta);
    a.get_state();
    const int64_t h = int64_t(a.data_dict.hash());
    if (h == a.data_dict_lastHash) return;
    a.data_dict_lastHash = h;
    if (a.isNetworkHandledByMe()) a.execNetworkSync();
}

template <class A>
void SpriteRules::move_verb(A& a, bool horizontal, double value) {
    if (horizontal) a.velocity_vec.x = mx::real_t(value);
    else a.velocity_vec.y = mx::real_t(value);
    if (a.jumping) return;
    a.set_action(A::STATE_ACTION_WALK);
    a._updateAnimatedSprite();
}

template <class A, class V>
bool SpriteRules::move_and_modulate(A& a, V vec, double intensity) {
    if (a.isBusyForOneTimeAnimation()) return false;
    a.velocity_vec = vec.normalized() * mx::real_t(intensity * a.speed);
    if (a.jumping) return true;
    a.set_action(A::STATE_ACTION_WALK);
    a._updateAnimatedSprite();
    return true;
}

template <class A>
void SpriteRules::set_visible_with_shape(A& a, bool value) {
    a.set_visible(value);
    set_shape_disabled(a.node_collisionShape.get(), !value);
}

template <class A>
void SpriteRules::set_collision(A& a, bool on) {
    a.disabled = !on;
    set_shape_disabled(a.node_collisionShape.get(), !on);
}

template <class A>
void SpriteRules::set_bullet_type(A& a, const mx::Variant& scene) {
    a.bulletTypeSceneObj = scene;
    a.isFiringSprite = !scene.is_nil();
}

template <class A>
bool SpriteRules::progress_running(const A& a) {
    mx::Node* bar = a.node_progressBar.get();
    return bar && bar->call("isRunningMonitor").to_bool();
}

template <class A>
mx::String SpriteRules::manifest(const A& a) {
    return a.get_name() + "\nlifePoints=" + std::to_string(a.lifePoints) +
           "\nattackPoints=" + std::to_string(a.attackPoints) + "\ndefendPoints=" + std::to_string(a.defendPoints) + "\n";
}

template <class A>
void SpriteRules::reset_plan(A& a) {
    global_var* gv = get_global_var();
    if (gv && gv->DEBUG && gv->debugMoveMode) a.printDebug("resetPlan()");
    a.fkTargetListPos = mx::Variant();
    a.fkTargetListPathName = "";
}

template <class A>
void SpriteRules::freeze_for(A& a, int64_t ms) {
    a.disabled = true;
    a.freeze_time_limit_ms = mx::Clock::system_time_msecs() + ms;
}

template <class A>
mx::String SpriteRules::text_2d(const A& a) {
    const mx::Vector2 p = a.get_position();
    return a.get_name() + "((" + mx::str(mx::Variant(p.x)) + ", " + mx::str(mx::Variant(p.y)) + "))";
}

template <class A>
bool SpriteRules::looping_current(const A& a) {
    auto* p = dynamic_cast<mx::AnimationPlayer*>(a.node_animationPlayer.get());
    mx::Ref<mx::Animation> anim = p ? p->get_animation(p->get_assigned_animation()) : mx::Ref<mx::Animation>();
    return anim ? anim->has_loop() : true;
}

template <class A>
void SpriteRules::set_looping_current(A& a, bool value) {
    auto* p = dynamic_cast<mx::AnimationPlayer*>(a.node_animationPlayer.get());
    if (mx::Ref<mx::Animation> anim = p ? p->get_animation(p->get_assigned_animation()) : mx::Ref<mx::Animation>())
        anim->set_loop(value);
}

template <class A>
void SpriteRules::free_from_busy(A& a) {
    a.setTargetPos(mx::Variant());
    a.resetPlan();
    a.fkSpriteToAttack = mx::Variant();
    a.fkSpriteToFollow = mx::Variant();
    a.actionInProgress = mx::Variant();
    if (a.node_animatedSprite) a._updateAnimatedSprite();
}

template <class M, class A>
void SpriteRules::select_unit(A& a, const mx::Variant& zoom) {
    if (!a.selectable || !a.isAliveUnit()) return;
    auto* m = dynamic_cast<M*>(a.session_map());
    if (m)
        if (mx::Node* prev = m->userSelectedUnit.get(); prev && prev != &a && prev->has_method("_deselectUnit"))
            prev->call("_deselectUnit");
    global_var* gv = get_global_var();
    if (gv && gv->VIDEO_AUTOZOOM) gv->setCamera(&a, zoom);
    if (gv && a.controllable) gv->setController(&a);
    if (gv) gv->setUnitManifest(&a);
    if (m) m->setUserSelectedUnit(&a);
    a.emit_signal("_on_SelectSprite", mx::Variant(&a));
    if (mx::Node* c = a.node_selectionCursor.get()) {
        set_node_visible(c, true);
        if (c->has_method("play")) c->call("play", mx::String());
    }
}

template <class M, class A>
void SpriteRules::deselect_unit(A& a) {
    auto* m = dynamic_cast<M*>(a.session_map());
    if (!m || m->userSelectedUnit.get() != &a) return;
    if (mx::Node* c = a.node_selectionCursor.get()) {
        if (c->has_method("stop")) c->call("stop");
        set_node_visible(c, false);
    }
    m->setUserSelectedUnit(nullptr);
    a.emit_signal("_on_DeselectSprite", mx::Variant(&a));
}

template <class A>
void SpriteRules::set_player_owner(A& a, mx::Node* player) {
    a.ownerPlayer = player ? mx::Variant(player) : mx::Variant();
    if (!player) return;
    mx::Node* flag = a.node_flag.get();
    if (!flag) return;
    for (int i = 0; i < player->get_child_count(); ++i) {
        mx::Node* c = player->get_child(i);
        if (c->has_property("texture")) {
            flag->set("texture", c->get("texture"));
            break;
        }
    }
}

template <class A>
bool SpriteRules::get_cpu(const A& a) {
    mx::Node* owner = a.getOwnerPlayer();
    if (!owner) return true;
    return owner->has_method("getCpu") ? owner->call("getCpu").to_bool() : owner->get("cpu").to_bool();
}

template <class A>
bool SpriteRules::relation(const A& a, const char* method, mx::Node* other) {
    mx::Node* owner = a.getOwnerPlayer();
    if (!owner || !other || !owner->has_method(method)) return false;
    return owner->call(method, mx::Variant(sprite_shared::owner_of(other))).to_bool();
}

template <class A>
void SpriteRules::set_label(A& a, const mx::Variant& text) {
    a.spriteLabelName = text.is_nil() ? mx::String() : text.to_string();
    mx::Node* l = a.node_label.get();
    if (!l) return;
    set_node_visible(l, a.enableLabelName);
    if (a.spriteLabelName.empty()) a.spriteLabelName = a.get_name();
    l->set("text", a.spriteLabelName);
}

template <class A>
void SpriteRules::speak(A& a, const mx::Variant& text) {
    mx::Node* b = a.node_labelSpeak.get();
    if (!a.enableSpeakBaloon) {
        if (b) set_node_visible(b, false);
        return;
    }
    if (!b) return;
    b->set("text", text.is_nil() ? mx::String() : text.to_string());
    set_node_visible(b, !text.is_nil());
}

template <class A>
void SpriteRules::set_target_pos(A& a, const mx::Variant& pos) {
    using V = decltype(a.velocity_vec);
    if (!a.isAliveUnit()) return;
    if (!pos.is_nil()) {
        if (!a.fkTargetListPos.is_nil()) return;
        V p;
        if constexpr (std::is_same_v<V, mx::Vector2>) p = pos.to_vector2();
        else p = pos.to_vector3();
        a.fkTargetPos = p;
        a.setDirectionVector(p - a.getPosition());
        if (a.getPosition().distance_to(p) > a.activateAIPathPlannerAtDist && a.useAIPathPlanner)
            a.activateAIPathPlanner = true;
        global_var* gv = get_global_var();
        if (gv && gv->DEBUG && gv->debugMoveMode) a.printDebug("setTargetPos:" + mx::str(mx::Variant(p)));
        return;
    }
    a.fkTargetPos = mx::Variant();
    a.velocity_vec = V();
    a.resetPlan();
}

template <class A>
void SpriteRules::set_sprite_to_attack(A& a, const mx::Variant& sprite) {
    using V = decltype(a.velocity_vec);
    mx::Node* s = sprite_support::as_node(sprite);
    if (s == sprite_support::as_node(a.fkSpriteToAttack) && (s || a.fkSpriteToAttack.is_nil())) return;
    a.fkSpriteToAttack = s ? mx::Variant(s) : mx::Variant();
    if (!s) return;
    if (s->has_method("getPosition")) a.setDirectionVector(sprite_shared::position_as<V>(s) - a.getPosition());
    if (a.node_animatedSprite) a._updateAnimatedSprite();
    if (debug_attack()) a.printDebug("decides to attack " + s->get_name());
}

template <class A>
void SpriteRules::print_debug(A& a, const mx::String& text) {
    global_var* gv = get_global_var();
    if (gv && gv->DEBUG) mx::print_line(a.get_name() + ":" + text);
    a.debugTrace.push_back(text);
    while (a.debugTrace.size() > A::DEBUG_TRACE_MAX) a.debugTrace.remove(0);
}

template <class A, class W>
bool SpriteRules::merge_state(A& a, const mx::Dictionary& data, const W& where, bool three_d) {
    static const mx::Variant filename_key("filename");
    mx::Dictionary& d = a.data_dict;
    // The same rule as for a save file: a state made from a scene outside the project is refused.
    if (const mx::Variant* fv = data.getptr_at(filename_key, 0); fv && !fv->is_nil()) {
        const mx::Variant* held = d.getptr_at(filename_key, 0);
        const bool own = held && *fv == *held;
        if (!fv->is_string() || (!own && !fv->as_string_ref().empty() &&
                                 !Lib_io_load_save::is_resource_scene_path(fv->as_string_ref()))) {
            mx::print_line(where_text(where) + "refused, \"" + fv->to_string() + "\" is not a scene of the project");
            return false;
        }
    }
    a.get_state();  // the actor's own values stand in for wrongly typed ones
    // A saved state lists its keys in the order of the actor's dictionary: each is looked for
    // at its own place first.
    int place = 0;
    for (const auto& [k, v] : data) {
        const Kind* kind = key_kind(k, three_d);
        mx::Variant* slot = d.getptr_at(k, place++);
        if (kind && !sprite_shared::fits(v, *kind)) {
            mx::print_line(where_text(where) + "key \"" + k.to_string() + "\" holds " + mx::str(v) + ", not " +
                           sprite_shared::kind_text(*kind) + "; kept " + mx::str(d[k]));
            continue;
        }
        if (!slot) slot = &d[k];
        // An equal text or plain value already held stays (with the hash it keeps).
        if (!sprite_shared::same_plain_value(*slot, v)) *slot = v;
    }
    return true;
}

template <class M>
bool SpriteRules::names_an_actor(M* m, const mx::String& name) {
    // A plain name is found by the container at once (a load of many actors asks often).
    global_var* gv = get_global_var();
    mx::Node* box = gv ? gv->unitArmyNodeContainer.get() : nullptr;
    if (box && !name.empty() && name.find_first_of("/:.%@") == mx::String::npos) {
        mx::Node* c = box->get_node(name);
        return c && c->get_parent() == box;
    }
    for (const mx::Variant& u : m->getUnits())
        if (mx::Node* n = sprite_support::as_node(u); n && n->get_name() == name) return true;
    return false;
}

template <class A, class M>
void SpriteRules::restore_refs(A& a, M* m, const mx::Dictionary& d, const mx::Variant* const (&keys)[4]) {
    const mx::Variant* names[4] = {d.getptr(*keys[0]), d.getptr(*keys[1]), d.getptr(*keys[2]), d.getptr(*keys[3])};
    restore_refs_named(a, m, names, keys);
}

template <class A, class M>
void SpriteRules::restore_refs_named(A& a, M* m, const mx::Variant* const (&names)[4],
                                     const mx::Variant* const (&keys)[4]) {
    mx::Variant* fields[4] = {&a.fkSpriteToAttack, &a.lastAttackedSprite, &a.lastAttackedBySprite, &a.fkSpriteToFollow};
    if (!a.pending_refs_.empty()) a.pending_refs_.clear();
    for (int i = 0; i < 4; ++i) {
        const mx::Variant* name = names[i];
        mx::Node* n = name && !name->is_nil() ? m->getSpriteFromName(*name) : nullptr;
        *fields[i] = n ? mx::Variant(n) : mx::Variant();
        if (!n && name && name->is_string() && !names_an_actor(m, name->as_string_ref()))
            a.pending_refs_[*keys[i]] = *name;
    }
    a.pending_refs_held_ = !a.pending_refs_.empty();
}

template <class A, class M>
void SpriteRules::resolve_pending_refs(A& a, M* m, const mx::Variant* const (&keys)[4], bool drop_unresolved) {
    if (!a.pending_refs_held_) return;
    mx::Variant* fields[4] = {&a.fkSpriteToAttack, &a.lastAttackedSprite, &a.lastAttackedBySprite, &a.fkSpriteToFollow};
    for (int i = 0; i < 4; ++i) {
        const mx::Variant* pending = a.pending_refs_.getptr(*keys[i]);
        if (!pending) continue;
        if (!fields[i]->is_nil() && sprite_support::as_node(*fields[i])) {
            a.pending_refs_.erase(*keys[i]);  // set since by other code
            continue;
        }
        if (mx::Node* n = m ? m->getSpriteFromName(*pending) : nullptr) {
            *fields[i] = mx::Variant(n);
            a.pending_refs_.erase(*keys[i]);
        }
    }
    if (drop_unresolved) a.pending_refs_.clear();
    a.pending_refs_held_ = !a.pending_refs_.empty();
}

template <class A>
void SpriteRules::put_points_and_owner(A& a, mx::Dictionary& d) {
    d["rotation"] = a.get_rotation_degrees();
    d["difficulty_level"] = a.difficulty_level;
    d["actionInProgress"] = a.actionInProgress;
    d["attackPoints"] = a.attackPoints;
    d["defendPoints"] = a.defendPoints;
    d["attack2Points"] = a.attack2Points;
    if (mx::Node* owner = a.getOwnerPlayer()) d["ownerPlayerName"] = owner->get_name();
    else if (!a.ownerPlayerName.empty()) d["ownerPlayerName"] = a.ownerPlayerName;
    d["lifePoints"] = a.lifePoints;
    d["visible"] = a.is_visible();
}

template <class A>
void SpriteRules::put_refs(A& a, mx::Dictionary& d, const mx::Variant* const (&keys)[4]) {
    const mx::Variant* refs[4] = {&a.fkSpriteToAttack, &a.lastAttackedSprite, &a.lastAttackedBySprite, &a.fkSpriteToFollow};
    for (int i = 0; i < 4; ++i) {
        const mx::Variant* pending = a.pending_refs_held_ ? a.pending_refs_.getptr(*keys[i]) : nullptr;
        d[*keys[i]] = pending ? *pending : sprite_support::name_or_nil(*refs[i]);
    }
}

template <class A>
void SpriteRules::put_bag(A& a, mx::Dictionary& d) {
    mx::Array bag;
    for (const mx::Variant& o : a.objectBag)
        if (mx::Node* n = sprite_support::as_node(o)) bag.push_back(n->get_name());
    d["objectBag"] = bag;
}

template <class A>
void SpriteRules::complete_state(A& a, const mx::Dictionary& data) {
    for (const mx::Variant& k : data.keys())
        if (!a.data_dict.has(k)) a.data_dict[k] = data[k];
}

template <class A>
mx::Node* SpriteRules::find_category_descr(const A& a, const mx::Variant& desc) {
    if (mx::Node* s = a.actionLookAround_FindSprite(-1, desc)) return s;
    if (mx::Node* o = a.actionLookAround_FindObject(-1, desc)) return o;
    return a.actionLookAround_FindNamedCells(-1, desc);
}

template <class M, class A>
mx::Node* SpriteRules::find_enemy(A& a) {
    mx::Node* enemy = nearest_in<M>(a, a.aroundSprites, -1, mx::Variant(), true, true);
    a.setSpriteToAttack(enemy ? mx::Variant(enemy) : mx::Variant());
    return enemy;
}

template <class A, class F>
void SpriteRules::pickup_named(A& a, const mx::Variant* names, F find) {
    if (!names) return;
    for (const mx::Variant& name : names->to_array())
        if (mx::Node* o = find(name); sprite_shared::alive(o)) a.actionPickupObject(o);
}

template <class A>
void SpriteRules::restored(A& a) {
    a.get_state();
    a.data_dict_lastHash = int64_t(a.data_dict.hash());
    a._updateAnimatedSprite();
}

template <class A>
void SpriteRules::network_sync(A& a) {
    global_var* gv = get_global_var();
    if (!gv || !gv->netGameMode || !gv->networkMultiplayer) return;
    a.get_state();
    a.data_dict_lastHash = int64_t(a.data_dict.hash());
    gv->networkMultiplayer->call("update_network_node_info", mx::String(a.get_path()), a.data_dict);
}

template <class A>
void SpriteRules::network_method(A& a, const mx::String& method, const mx::Variant& args) {
    global_var* gv = get_global_var();
    if (!gv || !gv->netGameMode || !gv->networkMultiplayer) return;
    gv->networkMultiplayer->call("exec_method_network_node", mx::String(a.get_path()), method, args);
}

template <class A>
mx::Task SpriteRules::damage_label_rise(A& a, double cell) {
    co_await mx::owned_by(&a);
    auto* tween = dynamic_cast<mx::Tween*>(a.node_labelDamage_tween.get());
    mx::Node* label = a.node_labelDamage.get();
    set_node_visible(label, true);
    // Labels are controls: their place is "rect_position"; other nodes' is "position".
    const char* place = label->has_property("rect_position") ? "rect_position" : "position";
    tween->interpolate_property(label, place, mx::Vector2(), mx::Vector2(0, -3 * cell), 2, mx::TRANS_LINEAR, mx::EASE_IN);
    tween->start();
    co_await mx::wait_signal(tween, "tween_all_completed");
    if (auto* t = dynamic_cast<mx::Tween*>(a.node_labelDamage_tween.get()); t && !t->is_repeat()) {
        set_node_visible(a.node_labelDamage.get(), false);
        a.lastDamage = 0;
    }
}

template <class A>
mx::Task SpriteRules::free_after_die(A& a) {
    co_await mx::owned_by(&a);
    auto* p = dynamic_cast<mx::AnimationPlayer*>(a.node_animationPlayer.get());
    mx::Ref<mx::Animation> anim = p->get_animation(p->get_assigned_animation());
    if (anim && anim->has_loop()) co_await mx::wait_seconds(anim->get_length());
    else co_await mx::wait_signal(p, "animation_finished");
    if (a.freeMemAfterDeath) a.mem_free();
    else set_shape_disabled(a.node_collisionShape.get(), true);
}

template <class A>
void SpriteRules::second_picture_default(A& a) {
    mx::Node* pic2 = a.node_animatedSprite2.get();
    if (!pic2) return;
    if (a.AnimSprite2_AlignVisibility) set_node_visible(pic2, is_node_visible(a.node_animatedSprite.get()));
    if (!a.anim2_hasOnlyDefault || !is_node_visible(pic2)) return;
    play_sound(a.fkSoundIdle, a.fkSoundIdleDisabled, false);
    auto* p2 = dynamic_cast<mx::AnimationPlayer*>(a.node_animationPlayer2.get());
    const mx::String name = "Default_" + sprite_shared::direction_suffix(a.direction_vec);
    if (a.anim_8_dir && p2 && p2->has_animation(name)) p2->play(name);
}

template <class A>
void SpriteRules::branch_sound(A& a, const mx::String& action, bool idle_branch) {
    if (idle_branch) play_sound(a.fkSoundIdle, a.fkSoundIdleDisabled, false);
    else if (action == A::STATE_ACTION_WALK) play_sound(a.fkSoundMove, a.fkSoundMoveDisabled, false);
    else if (action == A::STATE_ACTION_JUMP) play_sound(a.fkSoundJump, a.fkSoundJumpDisabled, true);
    else if (action == A::STATE_ACTION_FIGHT || action == A::STATE_ACTION_FIGHT2)
        play_sound(a.fkSoundFire, a.fkSoundFireDisabled, true);
    else if (action == A::STATE_ACTION_DAMAGE) play_sound(a.fkSoundDamage, a.fkSoundDamageDisabled, false);
    else if (action == A::STATE_ACTION_DIE) play_sound(a.fkSoundManDie, a.fkSoundManDieDisabled, true);
}

template <class A>
void SpriteRules::second_picture_follow(A& a, const mx::String& action) {
    auto* p = dynamic_cast<mx::AnimationPlayer*>(a.node_animationPlayer.get());
    auto* p2 = dynamic_cast<mx::AnimationPlayer*>(a.node_animationPlayer2.get());
    const mx::String current = p ? p->get_assigned_animation() : mx::String();
    if (!p2 || current.empty() || !p2->has_animation(current)) return;
    if (mx::Node* pic2 = a.node_animatedSprite2.get(); pic2 && a.AnimSprite2_AlignVisibility) {
        const bool moving = action == A::STATE_ACTION_JUMP || action == A::STATE_ACTION_WALK;
        set_node_visible(pic2, moving && a.AnimSprite2_HideOnMove ? false : is_node_visible(a.node_animatedSprite.get()));
    }
    if (!a.anim2_hasOnlyDefault) p2->play(current);
}

template <class A>
void SpriteRules::show_damage(A& a, bool needs_picture) {
    if (a.onDamage_ShowDamageLabel && a.node_labelDamage)
        a.node_labelDamage->set("text", "-" + mx::str(mx::Variant(a.lastDamage)));
    a.execNetworkSync();
    a.actionInProgress = a.isAliveUnit() ? A::STATE_ACTION_DAMAGE : A::STATE_ACTION_DIE;
    if (!needs_picture || a.node_animatedSprite) a._updateAnimatedSprite();
}

template <class A>
void SpriteRules::show_blood(A& a) {
    global_var* gv = get_global_var();
    mx::Node* blood = a.node_bloodEmitter.get();
    if (!gv || !gv->VIDEO_BLOOD || !a.onDamage_ShowBlood || !blood) return;
    set_node_visible(blood, true);
    if (blood->has_property("one_shot")) blood->set("one_shot", true);
    set_emitting(blood, true, true);
}

template <class A>
void SpriteRules::damage_effects(A& a, double cell) {
    show_blood(a);
    auto* tween = dynamic_cast<mx::Tween*>(a.node_labelDamage_tween.get());
    if (a.onDamage_ShowDamageLabel && a.node_labelDamage && tween && !tween->is_active()) damage_label_rise(a, cell);
}

template <class A>
void SpriteRules::die_effects(A& a, double cell) {
    show_blood(a);
    auto* tween = dynamic_cast<mx::Tween*>(a.node_labelDamage_tween.get());
    mx::Node* label = a.node_labelDamage.get();
    if (a.onDamage_ShowDamageLabel && label && tween && !tween->is_active()) {
        set_node_visible(label, true);
        const char* place = label->has_property("rect_position") ? "rect_position" : "position";
        tween->interpolate_property(label, place, mx::Vector2(), mx::Vector2(0, mx::real_t(-3 * cell)), 2, mx::TRANS_LINEAR,
                                    mx::EASE_IN);
        tween->start();
        if (!tween->is_repeat()) set_node_visible(label, false);
    }
    global_var* gv = get_global_var();
    if (mx::Node* smog = a.node_smogEmitter.get(); gv && gv->GRFX_USE_EFFECTS && a.onDie_ShowSmog && smog) {
        set_node_visible(smog, true);
        if (smog->has_property("one_shot")) smog->set("one_shot", false);
        set_emitting(smog, true, false);
    }
}

template <class A>
mx::String SpriteRules::sight_kind(mx::Node* n) {
    if (!n) return mx::String();
    if (auto* s = dynamic_cast<A*>(n)) return s->getType();
    return n->has_method("getType") ? n->call("getType").to_string() : mx::String();
}

template <class A>
bool SpriteRules::sight_alive(mx::Node* n) {
    if (auto* s = dynamic_cast<A*>(n)) return s->isAliveUnit();
    return !n->has_method("isAliveUnit") || n->call("isAliveUnit").to_bool();
}

template <class A>
mx::Node* SpriteRules::sight_subject(const A& a, mx::Node* node, bool is_area) {
    if (!node || node == &a) return nullptr;
    if (!sight_kind<A>(node).empty()) return node;
    if (!is_area) return nullptr;
    mx::Node* parent = node->get_parent();
    return parent && parent != &a && sight_kind<A>(parent) == "MapCell" ? parent : nullptr;
}

template <class M, class A>
void SpriteRules::look_in(A& a, mx::Node* obj) {
    if (!obj || obj == &a) return;
    const mx::String t = sight_kind<A>(obj);
    const mx::Variant v(obj);
    if (t == "Sprite") {
        if (!sight_alive<A>(obj)) return;
        if (!a.aroundSprites.has(v)) a.aroundSprites.push_back(v);
    } else if (t == "Object") {
        if (!sight_alive<A>(obj)) return;
        if (!a.aroundObjects.has(v)) a.aroundObjects.push_back(v);
    } else if (t == "MapCell") {
        if (!a.aroundNamedCells.has(v)) a.aroundNamedCells.push_back(v);
    } else if (t == "Bullet") {
        return;
    } else {
        mx::print_line("WARNING: " + a.get_name() + " actionLookAround_In() node " + obj->get_name() +
                       " of unhandled type " + t);
    }
    sight_notify(a, obj, true);
    a.get_state();
    if (auto* m = dynamic_cast<M*>(a.map_node())) m->update();
}

template <class A>
void SpriteRules::look_out(A& a, mx::Node* obj) {
    if (!obj || obj == &a) return;
    const mx::String t = sight_kind<A>(obj);
    const mx::Variant v(obj);
    if (t == "Sprite") {
        if (!sight_alive<A>(obj)) return;
        if (a.onLookAroundOut_forget && a.aroundSprites.has(v)) {
            a.aroundSprites.erase(v);
            if (sprite_support::as_node(a.fkSpriteToAttack) == obj) a.fkSpriteToAttack = mx::Variant();
        }
    } else if (t == "Object") {
        if (!sight_alive<A>(obj)) return;
        if (a.onLookAroundOut_forget) a.aroundObjects.erase(v);
    }
    sight_notify(a, obj, false);
}

template <class A>
void SpriteRules::sight_notify(A& a, mx::Node* obj, bool came_in) {
    const mx::Variant self(&a), other(obj);
    global_var* gv = get_global_var();
    if (gv && gv->DEBUG && gv->debugLookAroundMode)
        a.printDebug(mx::String(came_in ? "sees " : "loses sight of ") + obj->get_name());
    const char* unit_call = came_in ? "_on_unit_LookAround_In" : "_on_unit_LookAround_Out";
    if (mx::Node* owner = a.getOwnerPlayer(); owner && owner->has_method(unit_call)) owner->call(unit_call, self, other);
    if (came_in)
        if (mx::Node* theirs = sprite_shared::owner_of(obj); theirs && theirs->has_method(unit_call)) theirs->call(unit_call, self, other);
    const char* event = came_in ? "_on_LookAround_In" : "_on_LookAround_Out";
    if (mx::Node* s = a.session_node(); s && s->has_method(event)) s->call(event, self, other);
    a.emit_signal(event, other);
}

template <class M, class A>
mx::Node* SpriteRules::nearest_in(const A& a, const mx::Array& list, int64_t category, const mx::Variant& desc_v,
                                  bool living_only, bool enemies_only) {
    using V = decltype(a.velocity_vec);
    using sprite_support::prop;
    auto* m = dynamic_cast<M*>(a.map_node());
    const V here = a.getPosition();
    const bool any_desc = desc_v.is_nil();
    const mx::String desc = any_desc ? mx::String() : desc_v.to_string();
    mx::Node* best = nullptr;
    double best_distance = global_var::Integer_MAX_VALUE;
    for (const mx::Variant& e : list) {
        mx::Node* n = sprite_support::as_node(e);
        if (!n) continue;
        if (living_only && !sight_alive<A>(n)) continue;
        if (enemies_only && !a.isEnemyOf(n)) continue;
        if (category != -1) {
            const mx::Variant c = n->has_method("getCategory") ? n->call("getCategory") : prop(n, "category");
            if (c.to_int() != category) continue;
        }
        if (!any_desc) {
            const mx::Variant d = n->has_method("getCategoryDesc") ? n->call("getCategoryDesc") : prop(n, "categoryDesc");
            if (d.to_string() != desc) continue;
        }
        const A* s = dynamic_cast<const A*>(n);
        const V there = s ? s->getPosition() : sprite_shared::position_as<V>(n);
        const double distance = m ? m->getDistanceWorld(here, there) : here.distance_to(there);
        if (distance <= best_distance) {
            best = n;
            best_distance = distance;
        }
    }
    return best;
}
