// The map actor's rules that do not depend on its body, for the 2D actor and its twins on
// other bodies (the 3D actor), beside those of SpriteShared.h: the 3D actor's state key
// kinds, the animation names through the layouts, the owner and the merge of a restored
// state, labels, targets, network sends, and combat (the attack pursuit with its period,
// melee hits with the damage rule, firing, damage, death, release and the dead-actor
// listener).
//
// The rules take the actor core (ActorCore) and are defined in the ActorCore_*.cpp files
// named for their operations, beside the ActorCore and ActorBody members that need the
// body's point type or map class (the restored state's merge, owner and references, the 2D
// drive and cell change, the pictures, the owner join, the waypoints).
#pragma once

#include <cstdlib>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Tween.h"
#include "engine/canvas/Node2D.h"
#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/core/Task.h"
#include "engine/scene/Node.h"
#include "src/AppGames/ActorCore.h"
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
        return ActorCore::kind_of(n);
    }
    static bool debug_attack() {
        global_var* gv = get_global_var();
        return gv && gv->DEBUG && (gv->debugActionMode || gv->debugAttackDefendMode);
    }
    static int64_t now_ms() { return mx::Clock::system_time_msecs(); }
    static int64_t attack_delay_ms(int64_t level);

    // ---- lifecycle, owner, labels, targets ---------------------------------------------------
    // The children every actor's scene may have, by their names.
    static void find_common_children(ActorCore& a);
    // A ready actor's links to the running map and session.
    static void ready_links(ActorCore& a);
    // The first state of a ready actor: its dictionary's first keys in one order for every
    // actor (so equal states hash alike) and the defaults of its points.
    static void ready_state(ActorCore& a);
    // A ready actor without an owner takes the player named by "ownerPlayerName".
    static void ready_owner(ActorCore& a);
    // The ready steps after the links and the bullet type: the first state, the visibility,
    // the home position, the label and the owner by name.
    static void ready_common(ActorCore& a);
    // A ready actor listens to the session's deaths of actors.
    static void listen_to_deaths(ActorCore& a);
    // One frame: nothing while the game pauses or ends or the actor is hidden; a frozen actor
    // thaws at its time limit; a changed state is sent to the network by its handler.
    static void frame(ActorCore& a, double delta);
    static void free_from_busy(ActorCore& a);
    // Shows or hides the actor with its collision shape.
    static void set_visible_with_shape(ActorCore& a, bool value);
    // Switches the actor and its collision shape on or off.
    static void set_collision(ActorCore& a, bool on);
    // A bullet template makes the actor one that fires.
    static void set_bullet_type(ActorCore& a, const mx::Variant& scene);
    static bool progress_running(const ActorCore& a);
    // The name and the points, one a line.
    static mx::String manifest(const ActorCore& a);
    // Drops the list of targets still to go.
    static void reset_plan(ActorCore& a);
    // Stops the actor until `ms` from now.
    static void freeze_for(ActorCore& a, int64_t ms);
    // Whether the main player's current animation loops (true without one), and setting it.
    static bool looping_current(const ActorCore& a);
    static void set_looping_current(ActorCore& a, bool value);
    // Whether the actor's main animation player plays.
    static bool player_playing(const mx::AnimationPlayer* p) { return p && p->is_playing(); }
    static void set_player_owner(ActorCore& a, mx::Node* player);
    static bool get_cpu(const ActorCore& a);
    // The owner's relation ("isEnemyOf", "isAlliedOf") to the other actor's owner.
    static bool relation(const ActorCore& a, const char* method, mx::Node* other);
    static void set_label(ActorCore& a, const mx::Variant& text);
    static void speak(ActorCore& a, const mx::Variant& text);
    static void print_debug(ActorCore& a, const mx::String& text);

    // ---- state and network ------------------------------------------------------------------
    // The four references by name; one still waiting for its actor keeps the name the
    // restored state gave.
    static void put_refs(ActorCore& a, mx::Dictionary& d, const mx::Variant* const (&keys)[4]);
    // The carried items by name ("objectBag").
    static void put_bag(ActorCore& a, mx::Dictionary& d);
    // The carried items' own states by name ("objectBagStates", only while the bag holds
    // items): they are out of the tree, so a save keeps them with their carrier.
    static void put_bag_states(ActorCore& a, mx::Dictionary& d);
    // An item of the bag made again from its saved state, under the items container; nullptr
    // (and one line) when the state cannot make one.
    static mx::Node* restore_carried(ActorCore& a, const mx::Variant& name, const mx::Variant* states);
    // Adds the keys the actor's state does not hold yet.
    static void complete_state(ActorCore& a, const mx::Dictionary& data);
    // Whether the bag holds an item of that name already.
    static bool bag_holds(const ActorCore& a, const mx::Variant& name);
    // After a restore: the state refreshed and taken as sent, and the animation for it.
    static void restored(ActorCore& a);
    static void network_sync(ActorCore& a);
    static void network_method(ActorCore& a, const mx::String& method, const mx::Variant& args);

    // ---- sight ----------------------------------------------------------------------------------
    // The kind a node gives ("" for none), whether it lives, and its place, the actor class `A`
    // asked directly.
    static mx::String sight_kind(mx::Node* n);
    static bool sight_alive(mx::Node* n);
    // What an entering or leaving node stands for: the node itself when it has a kind; a map
    // cell's contact area stands for its cell (the cell node itself has no shape); else none.
    static mx::Node* sight_subject(const ActorCore& a, mx::Node* node, bool is_area);
    static void look_out(ActorCore& a, mx::Node* obj);
    // Spotting tells the own owner, then the other's owner, then the session, then listeners;
    // losing sight tells the other's owner nothing.
    static void sight_notify(ActorCore& a, mx::Node* obj, bool came_in);

    // The nearest actor, else item, else named cell seen of that description.
    static mx::Node* find_category_descr(const ActorCore& a, const mx::Variant& desc);
    static mx::Node* find_name(const mx::String& name) {
        global_var* gv = get_global_var();
        return gv ? gv->find_scene_node(name) : nullptr;
    }

    // ---- waits of the animation selection ---------------------------------------------------
    // The damage label rises by three cells (`cell` units each) over 2 seconds; unless its
    // tween repeats it is hidden again and the damage count starts over.
    static mx::Task damage_label_rise(ActorCore& a, double cell);
    // After the die animation: release, or leave the body without collisions. A die
    // animation that loops never reports its end, so the actor is released after one pass.
    static mx::Task free_after_die(ActorCore& a);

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
    // The sound of the branch of `action`.
    static void branch_sound(ActorCore& a, const mx::String& action, bool idle_branch);
    // After the main player: the second player follows its current animation.
    static void second_picture_follow(ActorCore& a, const mx::String& action);
    static void show_blood(ActorCore& a);
    // A damage taken: the label's count, the network, and the damage or die animation (only
    // with a main picture when `needs_picture`).
    static void show_damage(ActorCore& a, bool needs_picture);
    // The damage branch's blood and the rise of the damage label when its tween is idle.
    static void damage_effects(ActorCore& a, double cell);
    // The die branch's blood, the damage label (hidden again at once unless its tween
    // repeats) and the death smoke.
    static void die_effects(ActorCore& a, double cell);

    // ---- combat -----------------------------------------------------------------------------
    static void set_damage(ActorCore& a, int64_t damage);
    static void set_life_points(ActorCore& a, int64_t value);
    static void die(ActorCore& a);
    // Everything of the release before the wait that frees the actor.
    static void release(ActorCore& a);

    // ---- the progress bar and the emitters --------------------------------------------------
    static mx::Task progress_bar(ActorCore& a, mx::Variant time);
    static void stop_progress_bar(ActorCore& a);
    static void stop_emitters(ActorCore& a);
};
