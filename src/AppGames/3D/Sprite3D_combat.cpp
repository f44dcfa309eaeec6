// The 3D actor's animation selection (the 2D actor's names, with the direction part taken
// from the facing's x and y, and no main picture), its combat, death and release, its
// sight lists and finders, its contacts and carried items, vehicles and progress bar.
#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Print.h"
#include "src/AppGames/3D/Map3D.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "src/AppGames/Sprite_rules.h"

using namespace mx;
using namespace sprite_support;

namespace {

AnimationPlayer* player_of(const WeakRef<Node>& n) { return dynamic_cast<AnimationPlayer*>(n.get()); }

void set_emitting(Node* n, bool on) {
    if (n && n->has_property("emitting")) n->set("emitting", on);
}
bool is_emitting(Node* n) { return n && n->has_property("emitting") && n->get("emitting").to_bool(); }

}  // namespace

// ---- animation ---------------------------------------------------------------------------------

void Sprite3D::_updateAnimatedSprite() {
    if (disabled) return;
    AnimationPlayer* p = player_of(node_animationPlayer);
    const bool action_changed = actionInProgress != lastActionInProgress;
    const bool facing_changed = last_direction_vec != Variant(direction_vec);
    if (!action_changed && !facing_changed && (!p || p->is_playing())) return;
    lastActionInProgress = actionInProgress;
    last_direction_vec = direction_vec;
    if (!p || p->get_animation_list().empty()) return;

    const String action = actionInProgress.is_nil() ? String() : actionInProgress.to_string();
    Node* smog = node_smokeWalking.get();
    if (is_emitting(smog) && action != STATE_ACTION_WALK) set_emitting(smog, false);
    // The facing lies in the ground plane: its x and y give the direction part ("_Down" for
    // north and south, "_Left" or "_Right" otherwise).
    const Vector2 facing(direction_vec.x, direction_vec.y);
    AnimationPlayer* p2 = player_of(node_animationPlayer2);
    if (anim2_hasOnlyDefault && p2 && is_node_visible(node_animatedSprite2.get())) {
        SpriteRules::play_sound(fkSoundIdle, fkSoundIdleDisabled, false);
        const String name = "Default_" + sprite_shared::direction_suffix(facing);
        if (anim_8_dir && p2->has_animation(name)) p2->play(name);
    }
    String base = SpriteRules::animation_base(actionInProgress, anim_hasOnlyDefault);
    if (base.empty()) return;
    const bool idle = base == "Idle";
    const bool dying = !idle && action == STATE_ACTION_DIE;
    if (!idle && action == STATE_ACTION_DAMAGE) velocity_vec = Vector3();
    if (dying) {
        disabled = true;
        print_line(get_name() + ":_updateAnimatedSprite(STATE_ACTION_DIE)");
    }
    SpriteRules::branch_sound(*this, action, idle);
    String one_x0 = base, two_x0 = base + "_Right";
    if (idle) {
        if (anim_hasOnlyDefault || actionInProgress.is_nil() || !p->has_animation("Idle_Up")) base = "Default";
        one_x0 = "Default";
        two_x0 = "Default_Left";
    } else if (action == STATE_ACTION_WALK) {
        one_x0 = two_x0 = "";
    }
    // Without a main picture there is nothing to mirror.
    const SpriteRules::Layouts layouts{anim_8_dir, anim_1_dirFlipped, anim_2_dir};
    for (const SpriteRules::LayoutPlay& play : SpriteRules::layout_plays(layouts, base, facing, one_x0, two_x0, true))
        if (p->has_animation(play.name)) p->play(play.name);

    const String current = p->get_assigned_animation();
    if (Ref<Animation> a = p->get_animation(current)) anim_is_looping = a->has_loop();
    if (p2 && !current.empty() && p2->has_animation(current) && !anim2_hasOnlyDefault) p2->play(current);

    if (idle) {
        if (actionInProgress.is_nil()) {
            p->stop(true);
            p->seek(0, true);
        }
        return;
    }
    global_var* gv = get_global_var();
    const bool effects = gv && gv->GRFX_USE_EFFECTS;
    if (action == STATE_ACTION_WALK) {
        if (effects && onWalking_ShowSmog && smog) {
            set_node_visible(smog, true);
            set_emitting(smog, true);
        }
        return;
    }
    if (action == STATE_ACTION_DAMAGE) {
        SpriteRules::damage_effects(*this, cell_width());
        if (facing_changed && !action_changed) p->seek(10, true);
        return;
    }
    if (dying) {
        SpriteRules::show_blood(*this);
        if (effects && onDie_ShowSmog && node_smogEmitter) {
            set_node_visible(node_smogEmitter.get(), true);
            set_emitting(node_smogEmitter.get(), true);
        }
        wait_then_free_after_die();
    }
}

Task Sprite3D::wait_then_free_after_die() { return SpriteRules::free_after_die(*this); }

// Without a main picture the selection still runs: the animation player decides, and the die
// animation's end releases the actor.
void Sprite3D::_updateAnimatedSpriteDamage() {
    SpriteRules::show_damage(*this, false);
}

// ---- combat ------------------------------------------------------------------------------------

Task Sprite3D::mem_free() {
    const String name = get_name();
    SpriteRules::release(*this);
    co_await wait_seconds(global_var::GARBAGECOLLECTOR_TIMEOUT_SEC);
    print_line("Sprite " + name + " freed");
    queue_free();
}

// ---- sight -------------------------------------------------------------------------------------

// ---- contacts, carried items, vehicles, the progress bar -----------------------------------------

Sprite3D::~Sprite3D() { sprite_contacts::free_bag(*this); }

void Sprite3D::stop_emitters() { SpriteRules::stop_emitters(*this); }

