// The actor's animation selection by action, facing and layout, with its one-shot waits,
// sounds and effects, the damage display, and the facing itself.
#include <cmath>

#include "engine/anim/AnimationPlayer.h"
#include "engine/canvas/Node2D.h"
#include "engine/core/Print.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/RayCast2D.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpriteShared.h"
#include "src/AppGames/Sprite_rules.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;
using namespace sprite_shared;

namespace {

// Passing false for restart means that switching on an emitter leaves particles already in flight
// alone.
void set_emitting(Node* n, bool on) { SpriteRules::set_emitting(n, on, false); }

bool is_emitting(Node* n) { return n && n->has_property("emitting") && n->get("emitting").to_bool(); }

}  // namespace

bool Sprite::anim_player_playing() const {
    return SpriteRules::player_playing(player_cast_.of(node_animationPlayer));
}

// Plays `base` through the layouts that are on; at x = 0 the one-direction layout plays
// `one_dir_x0` (nothing when empty) and the two-direction layout `two_dir_x0`.
void Sprite::play_layouts(const String& base, const String& one_dir_x0, const String& two_dir_x0, bool keep_scale_at_x0) {
    // The player is used without a null check, so it must exist before this is called;
    // _updateAnimatedSprite returns earlier when it does not.
    AnimationPlayer* p = player_cast_.of(node_animationPlayer);
    Node2D* pic = pic_cast_.of(node_animatedSprite);
    const SpriteRules::Layouts layouts{anim_8_dir, anim_1_dirFlipped, anim_2_dir};
    for (const SpriteRules::LayoutPlay& play :
         SpriteRules::layout_plays(layouts, base, direction_vec, one_dir_x0, two_dir_x0, keep_scale_at_x0)) {
        // The scale is computed from orig_scale, not from the current scale, so repeated turns
        // cannot accumulate: with orig_scale.x = 2, mirror -1 gives -2 each time and mirror 1
        // gives 2. Mirror 0 leaves the picture as it is.
        if (pic && play.mirror != 0) pic->set_scale(Vector2(real_t(play.mirror * orig_scale.x), orig_scale.y));
        // Several layouts may be on at once; each existing name is played in turn, so the last one
        // found wins. A missing name is skipped and the earlier animation stays assigned.
        if (p->has_animation(play.name)) p->play(play.name);
    }
}

// Selects an animation for the current action and facing, then runs what goes with the action.
// Call it after changing either of them: it compares both with the values of the last run.
void Sprite::_updateAnimatedSprite() {
    if (disabled) return;
    const bool action_changed = actionInProgress != lastActionInProgress;
    const bool facing_changed =
        last_direction_vec.get_type() != Variant::VECTOR2 || last_direction_vec.to_vector2() != direction_vec;
    AnimationPlayer* p = player_cast_.of(node_animationPlayer);
    // With nothing changed, a playing animation is left alone. Once the player has stopped, the
    // update goes on and starts the animation again.
    if (!action_changed && !facing_changed && (!p || p->is_playing())) return;
    lastActionInProgress = actionInProgress;
    last_direction_vec = direction_vec;
    if (!p || !p->has_animations()) return;

    Node* smog = node_smokeWalking.get();
    const bool none = actionInProgress.is_nil();
    const String action = none ? String() : actionInProgress.to_string();
    // Smoke belongs to walking, so it is switched off here, ahead of the exits below that leave
    // before a new animation is chosen.
    if (smog && is_node_visible(smog) && is_emitting(smog) && action != STATE_ACTION_WALK) set_emitting(smog, false);
    auto* p2 = dynamic_cast<AnimationPlayer*>(node_animationPlayer2.get());
    second_picture_default();

    const bool idle_branch = anim_hasOnlyDefault || none || action == STATE_ACTION_IDLE;
    String base;
    // An action without an animation name ends here, with the current animation untouched.
    if (idle_branch) base = "Idle";
    else if ((base = anim_base(action)).empty()) return;

    const bool dying = !idle_branch && action == STATE_ACTION_DIE;
    if (!idle_branch && action == STATE_ACTION_DAMAGE) velocity_vec = Vector2();
    if (dying) {
        // Set before the death effects: later calls return at the first line, so the death branch
        // runs once.
        disabled = true;
        print_line(get_name() + ":_updateAnimatedSprite(STATE_ACTION_DIE)");
    }

    SpriteRules::branch_sound(*this, action, idle_branch);
    if (idle_branch) {
        // "Idle" is kept only where "Idle_Up" exists; otherwise the eight-direction layout would
        // ask for idle names that the player lacks.
        if (anim_hasOnlyDefault || none || !p->has_animation("Idle_Up")) base = "Default";
        play_layouts(base, "Default", "Default_Left", true);
    } else if (action == STATE_ACTION_WALK) {
        // The empty names mean that walking straight up or down starts nothing in the one- and
        // two-direction layouts, so the last sideways walk stays assigned.
        play_layouts(base, "", "", true);
    } else {
        play_layouts(base, base, base + "_Right", false);
    }

    // Asked of the player after the layouts have played, because names may have been skipped; the
    // loop flag must describe what is really assigned.
    const String current = p->get_assigned_animation();
    if (Ref<Animation> a = p->get_animation(current)) anim_is_looping = a->has_loop();
    SpriteRules::second_picture_follow(*this, action);

    if (idle_branch) {
        if (none) {
            // Without any action the animation is halted and reset to its first frame; an explicit
            // idle action returns with it still playing.
            p->stop(true);
            p->seek(0, true);
            if (p2 && p2->is_playing()) {
                p2->stop(true);
                p2->seek(0, true);
            }
        }
        return;
    }
    if (action == STATE_ACTION_WALK) {
        global_var* gv = get_global_var();
        if (gv && gv->GRFX_USE_EFFECTS && onWalking_ShowSmog && smog) {
            set_node_visible(smog, true);
            if (!is_emitting(smog)) {
                // A one-shot emitter would stop after a single burst, so this is cleared before
                // emission starts.
                if (smog->has_property("one_shot")) smog->set("one_shot", false);
                set_emitting(smog, true);
            }
        }
        return;
    }
    if (action == STATE_ACTION_DAMAGE) {
        SpriteRules::damage_effects(*this, cell_width());
        // A turn during the same damage action has just selected the animation for the new facing;
        // the jump forward keeps the hit from being shown again from its start.
        if (facing_changed && !action_changed) p->seek(10, true);
        return;  // the wait for the end of the damage animation has nothing after it
    }
    if (dying) {
        SpriteRules::die_effects(*this, cell_width());
        wait_then_free_after_die();
    }
}

Task Sprite::wait_then_free_after_die() { return SpriteRules::free_after_die(*this); }

void Sprite::setDirectionVector(Vector2 vec) {
    // A zero vector keeps the last facing, so an actor that stops still looks where it was going.
    if (vec.x == 0 && vec.y == 0) return;
    Vector2 n = vec.normalized();
    // A tiny non-zero vector can normalise to zero when its squared length underflows, such as
    // (1e-30, 0) in single precision; it then faces down.
    if (n.x == 0 && n.y == 0) n = Vector2(0, 1);
    auto* m = map_typed();
    if (!m) {
        direction_vec = n;
    } else {
        // Walking on in one direction turns to the same facing: worked out once.
        const bool iso = m->get_mode() == TileMap::MODE_ISOMETRIC;
        // The cached facing depends on the map, its isometric mode and the input direction, so a
        // change in any of them forces a new match.
        if (facing_map_ != m->get_instance_id() || facing_iso_ != iso || facing_in_ != n) {
            facing_out_ = m->getDirection9DirMatched(n);
            facing_in_ = n;
            facing_map_ = m->get_instance_id();
            facing_iso_ = iso;
        }
        direction_vec = facing_out_;
    }
    if (RayCast2D* ray = ray_cast_.of(node_rayCast)) {
        // The length is read once, while still negative, because the next line overwrites the
        // vector it comes from. The rotation is undone since the cast vector is local to the ray:
        // the ray then points along the facing in a turned actor too.
        if (ray_length_ < 0) ray_length_ = ray->get_cast_to().length();
        ray->set_cast_to(direction_vec.rotated(-get_rotation()) * real_t(ray_length_));
    }
    if (Node2D* ptr = dir_node_cast_.of(node_posDirRotating); ptr && m)
        ptr->set_rotation(real_t(m->getDirectionRad(direction_vec)));
}


