// The actor core's animation effects: whether the current animation loops, the branch sounds,
// the second picture following the main one, and the damage and death effects (the damage
// label and its rise, blood, smoke); for the two 2D bodies (`ActorBody2D`, made here for
// both) the main picture's first scale (keep_picture_scale) and the second picture's default
// before the branch (second_picture_default).
#include "src/AppGames/Sprite_rules.h"

#include "src/AppGames/ActorBody.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpritePhysic.h"

// Reads the loop flag of the animation assigned to the main player. With no player, or no assigned
// animation, the answer is true, so callers can't tell a missing animation from a looping one.
bool SpriteRules::looping_current(const ActorCore& a) {
    auto* p = dynamic_cast<mx::AnimationPlayer*>(a.node_animationPlayer.get());
    mx::Ref<mx::Animation> anim = p ? p->get_animation(p->get_assigned_animation()) : mx::Ref<mx::Animation>();
    return anim ? anim->has_loop() : true;
}

// The flag is written on the animation object itself, not on the player, so it outlasts this
// playback and anything else holding the same object sees it. Does nothing without a player or an
// animation.
void SpriteRules::set_looping_current(ActorCore& a, bool value) {
    auto* p = dynamic_cast<mx::AnimationPlayer*>(a.node_animationPlayer.get());
    if (mx::Ref<mx::Animation> anim = p ? p->get_animation(p->get_assigned_animation()) : mx::Ref<mx::Animation>())
        anim->set_loop(value);
}

// `idle_branch` wins over `action`. Otherwise the action text picks the sound, and both fight
// actions share the fire sound. A text with no branch here, such as "sleep" or the empty idle
// text, plays nothing.
void SpriteRules::branch_sound(ActorCore& a, const mx::String& action, bool idle_branch) {
    if (idle_branch) play_sound(a.fkSoundIdle, a.fkSoundIdleDisabled, false);
    else if (action == ActorCore::STATE_ACTION_WALK) play_sound(a.fkSoundMove, a.fkSoundMoveDisabled, false);
    else if (action == ActorCore::STATE_ACTION_JUMP) play_sound(a.fkSoundJump, a.fkSoundJumpDisabled, true);
    else if (action == ActorCore::STATE_ACTION_FIGHT || action == ActorCore::STATE_ACTION_FIGHT2)
        play_sound(a.fkSoundFire, a.fkSoundFireDisabled, true);
    else if (action == ActorCore::STATE_ACTION_DAMAGE) play_sound(a.fkSoundDamage, a.fkSoundDamageDisabled, false);
    else if (action == ActorCore::STATE_ACTION_DIE) play_sound(a.fkSoundManDie, a.fkSoundManDieDisabled, true);
}

// The second player copies the main one by animation name. If it has no animation of that name,
// the return comes before the visibility step too, so the second picture stays as it was.
void SpriteRules::second_picture_follow(ActorCore& a, const mx::String& action) {
    auto* p = dynamic_cast<mx::AnimationPlayer*>(a.node_animationPlayer.get());
    auto* p2 = dynamic_cast<mx::AnimationPlayer*>(a.node_animationPlayer2.get());
    const mx::String current = p ? p->get_assigned_animation() : mx::String();
    if (!p2 || current.empty() || !p2->has_animation(current)) return;
    if (mx::Node* pic2 = a.node_animatedSprite2.get(); pic2 && a.AnimSprite2_AlignVisibility) {
        const bool moving = action == ActorCore::STATE_ACTION_JUMP || action == ActorCore::STATE_ACTION_WALK;
        // With AnimSprite2_HideOnMove set, "walk" and "jump" hide the second picture; for "fight"
        // it takes the main picture's visibility again.
        set_node_visible(pic2, moving && a.AnimSprite2_HideOnMove ? false : is_node_visible(a.node_animatedSprite.get()));
    }
    if (!a.anim2_hasOnlyDefault) p2->play(current);
}

// The life points must already be lowered when this runs, because they choose the action: 1 left
// gives "damage", 0 or less gives "die". A lastDamage of 15 makes the label read "-15".
void SpriteRules::show_damage(ActorCore& a, bool needs_picture) {
    if (a.onDamage_ShowDamageLabel && a.node_labelDamage)
        a.node_labelDamage->set("text", "-" + mx::str(mx::Variant(a.lastDamage)));
    // The sync call runs while actionInProgress still holds the previous action.
    a.execNetworkSync();
    a.actionInProgress = a.isAliveUnit() ? ActorCore::STATE_ACTION_DAMAGE : ActorCore::STATE_ACTION_DIE;
    if (!needs_picture || a.node_animatedSprite) a._updateAnimatedSprite();
}

// Needs both the global VIDEO_BLOOD setting and the actor's own onDamage_ShowBlood.
void SpriteRules::show_blood(ActorCore& a) {
    global_var* gv = get_global_var();
    mx::Node* blood = a.node_bloodEmitter.get();
    if (!gv || !gv->VIDEO_BLOOD || !a.onDamage_ShowBlood || !blood) return;
    set_node_visible(blood, true);
    if (blood->has_property("one_shot")) blood->set("one_shot", true);
    set_emitting(blood, true, true);
}

// Starts the label's rise without waiting for it. The label and tween are checked here because
// damage_label_rise uses them unchecked. A hit during a running rise starts no second one.
void SpriteRules::damage_effects(ActorCore& a, double cell) {
    show_blood(a);
    auto* tween = dynamic_cast<mx::Tween*>(a.node_labelDamage_tween.get());
    if (a.onDamage_ShowDamageLabel && a.node_labelDamage && tween && !tween->is_active()) damage_label_rise(a, cell);
}

void SpriteRules::die_effects(ActorCore& a, double cell) {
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
    // Smog has its own pair of switches, one global and one per actor. Its one_shot is turned off,
    // where blood turns it on.
    if (mx::Node* smog = a.node_smogEmitter.get(); gv && gv->GRFX_USE_EFFECTS && a.onDie_ShowSmog && smog) {
        set_node_visible(smog, true);
        if (smog->has_property("one_shot")) smog->set("one_shot", false);
        set_emitting(smog, true, false);
    }
}

// A coroutine: the caller gets control back at a wait, and the rest runs once the tween completes.
// Call it only with a label and a tween present.
mx::Task SpriteRules::damage_label_rise(ActorCore& a, double cell) {
    co_await mx::owned_by(a.node());
    auto* tween = dynamic_cast<mx::Tween*>(a.node_labelDamage_tween.get());
    mx::Node* label = a.node_labelDamage.get();
    set_node_visible(label, true);
    // Labels are controls: their place is "rect_position"; other nodes' is "position".
    const char* place = label->has_property("rect_position") ? "rect_position" : "position";
    // The rise starts at zero, not at the label's place in the scene. With a cell of 64 it ends at
    // y = -192, which is upward in 2D, after 2 seconds.
    tween->interpolate_property(label, place, mx::Vector2(), mx::Vector2(0, -3 * cell), 2, mx::TRANS_LINEAR, mx::EASE_IN);
    tween->start();
    co_await mx::wait_signal(tween, "tween_all_completed");
    // Label and tween are fetched again through their weak references, as either may have gone
    // during the wait. A repeating tween keeps the label shown and lastDamage unchanged.
    if (auto* t = dynamic_cast<mx::Tween*>(a.node_labelDamage_tween.get()); t && !t->is_repeat()) {
        set_node_visible(a.node_labelDamage.get(), false);
        a.lastDamage = 0;
    }
}

// ---- the operations ----------------------------------------------------------------------------

bool ActorCore::getLoopingCurrentAnim() const { return SpriteRules::looping_current(*this); }
void ActorCore::setLoopingCurrentAnim(bool value) { SpriteRules::set_looping_current(*this, value); }
mx::Variant ActorCore::getTexture() const { return sprite_support::prop(node_image.get(), "texture"); }
void ActorCore::_updateAnimatedSpriteDamageEffect() { sprite_shared::damage_effect(*this); }
// With true, an actor lacking its main picture still changes action but skips the picture update.
void ActorCore::_updateAnimatedSpriteDamage() { SpriteRules::show_damage(*this, true); }

// ---- the two 2D bodies' pictures ---------------------------------------------------------------

template <class Body>
void ActorBody2D<Body>::keep_picture_scale() {
    // Keeps the scale and z index the picture has at this moment, so call it before anything
    // alters them.
    if (auto* pic = dynamic_cast<mx::Node2D*>(this->node_animatedSprite.get())) {
        body().orig_scale = pic->get_scale();
        body().orig_zindex = pic->get_z_index();
    }
}

template <class Body>
void ActorBody2D<Body>::second_picture_default() {
    mx::Node* pic2 = this->node_animatedSprite2.get();
    if (!pic2) return;
    // Copied first, because the next test reads the second picture's visibility: hidden, it gets
    // neither sound nor animation.
    if (this->AnimSprite2_AlignVisibility) set_node_visible(pic2, is_node_visible(this->node_animatedSprite.get()));
    if (!this->anim2_hasOnlyDefault || !is_node_visible(pic2)) return;
    SpriteRules::play_sound(this->fkSoundIdle, this->fkSoundIdleDisabled, false);
    auto* p2 = dynamic_cast<mx::AnimationPlayer*>(this->node_animationPlayer2.get());
    const mx::String name = "Default_" + sprite_shared::direction_suffix(this->direction_vec);
    if (this->anim_8_dir && p2 && p2->has_animation(name)) p2->play(name);
}

#define MX_ACTOR_PICTURES_2D(B)                             \
    template void ActorBody2D<B>::keep_picture_scale();     \
    template void ActorBody2D<B>::second_picture_default();
// The template bodies live in this .cpp, so each 2D body needs its instantiation here for other
// files to link.
MX_ACTOR_PICTURES_2D(Sprite)
MX_ACTOR_PICTURES_2D(SpritePhysic)
#undef MX_ACTOR_PICTURES_2D
