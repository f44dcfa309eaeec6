// The actor core's combat: actionAttack and actionAttack2 over the body's attack, melee damage
// (actionAttack_DamageLogic), setDamage, setLifePoints, die, spriteIsDead, mem_free's release
// before the collector's wait, and what follows the die animation; and over the body's
// vectors (`ActorBody`, made here for the three bodies): isAttackedBy, the attack pursuit
// (actionAttackFkSprite, actionMoveToEnemy), the attack itself, actionFireToSprite, fireBullet
// and fireBulletDirection, setSpriteToAttack.
#include "src/AppGames/3D/Map3D.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "src/AppGames/ActorBody.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpritePhysic.h"
#include "src/AppGames/Sprite_rules.h"

// Carries an attack from the choice of a target to the death of the one struck. setSpriteToAttack
// stores the target in fkSpriteToAttack; actionAttackFkSprite then drops it, fires at it, strikes
// it or walks towards it, depending on its state and on what the ray touches. attack_with shows
// the blow and acts on the node the ray hits, while fire_projectile serves both ways of shooting.
// Damage lowers life through setLifePoints, which calls die at zero or below. The pursuit and the
// attacks share clock_lastActionAttack_ms, which spaces the blows.
void SpriteRules::set_damage(ActorCore& a, int64_t damage) {
    // Negative damage counts as zero, so it can neither heal nor lower lastDamage.
    if (damage < 0) damage = 0;
    if (damage > 0 && a.isAliveUnit()) a.setLifePoints(a.lifePoints - damage);
    // Adds up instead of replacing: hits of 5 and 7 raise it by 12. It also grows when the actor
    // is no longer alive and its life is left alone.
    a.lastDamage += damage;
}

// The death test sits here, so a change of life must come through this method to be able to kill.
// With 30 life and 50 damage the value arrives as -20, and die then sets it to 0.
void SpriteRules::set_life_points(ActorCore& a, int64_t value) {
    a.lifePoints = value;
    if (a.lifePoints <= 0) a.die();
}

// Only marks the death: the node stays in the tree, and release does the removal. The erased
// listener entry is not written back, so this relies on to_array handing out the session's own
// array.
void SpriteRules::die(ActorCore& a) {
    mx::print_line(a.node()->get_name() + " died");
    a.lifePoints = 0;
    a.data_dict["lifeDays"] = 0;
    if (mx::Node* s = a.session_node()) sprite_support::prop(s, "spriteDeadListeners").to_array().erase(mx::Variant(a.node()));
}

// Takes the actor out of play but does not free the actor's own node. Setting disabled first makes
// the frame step return early from here on.
void SpriteRules::release(ActorCore& a) {
    a.disabled = true;
    a.setVisible(false);
    mx::print_line("Sprite " + a.node()->get_name() + " called mem_free()!!!");
    if (mx::Node* p = a.node()->get_parent()) p->remove_child(a.node());
    // The shape is switched off as well as queued, so that it does not wait for the queued
    // deletion to stop colliding.
    if (mx::Node* shape = a.node_collisionShape.get()) {
        set_shape_disabled(shape, true);
        shape->queue_free();
    }
    // Any of these children may be absent. The references are reset so that later code sees no
    // node instead of one about to go.
    for (mx::WeakRef<mx::Node>* r : {&a.node_lookAroundArea, &a.node_rayCast, &a.node_label, &a.node_labelSpeak,
                                     &a.node_labelDamage_tween, &a.node_labelDamage}) {
        if (mx::Node* n = r->get()) n->queue_free();
        r->reset();
    }
    a.node_animationPlayer.reset();
    if (mx::Node* s = a.session_node()) {
        // The actor leaves the list before the others are informed, and then gets the same news
        // directly through its own spriteIsDead.
        sprite_support::prop(s, "spriteDeadListeners").to_array().erase(mx::Variant(a.node()));
        if (s->has_method("spriteDeadListenersInform")) s->call("spriteDeadListenersInform", mx::Variant(a.node()));
    }
    a.spriteIsDead(a.node());
}

mx::Task SpriteRules::free_after_die(ActorCore& a) {
    co_await mx::owned_by(a.node());
    auto* p = dynamic_cast<mx::AnimationPlayer*>(a.node_animationPlayer.get());
    mx::Ref<mx::Animation> anim = p->get_animation(p->get_assigned_animation());
    // A looping animation has no end to signal, so one full length is waited instead: a 1.5 second
    // loop resumes after 1.5 seconds.
    if (anim && anim->has_loop()) co_await mx::wait_seconds(anim->get_length());
    else co_await mx::wait_signal(p, "animation_finished");
    // An actor that is kept after death stays in the scene, but its shape is disabled so that the
    // body no longer collides.
    if (a.freeMemAfterDeath) a.mem_free();
    else set_shape_disabled(a.node_collisionShape.get(), true);
}

// ---- the operations ----------------------------------------------------------------------------

void ActorCore::die() { SpriteRules::die(*this); }
void ActorCore::setDamage(int64_t damage) { SpriteRules::set_damage(*this, damage); }
void ActorCore::setLifePoints(int64_t value) { SpriteRules::set_life_points(*this, value); }
void ActorCore::spriteIsDead(mx::Node* sprite) { sprite_shared::forget_dead(*this, sprite); }
void ActorCore::actionAttack_DamageLogic(mx::Node* fkUnitToDamage, bool considerBackSideAttack) {
    sprite_shared::damage_logic(*this, fkUnitToDamage);
}
bool ActorCore::actionAttack(double) { return attack_with(STATE_ACTION_FIGHT); }
bool ActorCore::actionAttack2(double) { return attack_with(STATE_ACTION_FIGHT2); }

// ---- the attack pursuit, the attacks and firing over the body's vectors -----------------------

template <class Body, class V, class M>
void ActorBody<Body, V, M>::isAttackedBy(mx::Node* attacker) {
    Body& a = body();
    // An actor struck by its own projectile can arrive here from contact_item as its own attacker;
    // that must not make it turn on itself.
    if (!attacker || attacker == &a) return;
    lastAttackedBySprite = mx::Variant(attacker);
    // The player is told the attacker's owner and the place of the attack, not the attacking
    // actor. The signal below goes out even without an owner.
    if (mx::Node* owner = getOwnerPlayer(); owner && owner->has_method("isAttackedBy"))
        owner->call("isAttackedBy", mx::Variant(sprite_shared::owner_of(attacker)),
                    this->place_of(attacker));
    a.emit_signal("_on_AttackedBySprite", mx::Variant(attacker));
}

// One step of the pursuit, meant to be called repeatedly. The tests run from giving up (no target,
// dead, no longer an enemy) through waiting for an animation to acting, and each one that applies
// ends the step.
template <class Body, class V, class M>
void ActorBody<Body, V, M>::actionAttackFkSprite(double delta) {
    Body& a = body();
    mx::Node* target = sprite_support::as_node(fkSpriteToAttack);
    if (!target) {
        fkSpriteToAttack = mx::Variant();
        return;
    }
    if (!sprite_shared::alive(target)) {
        a.freeFromBusyStatus();
        if (SpriteRules::debug_attack()) a.printDebug("actionAttackFkSprite: stop to attack the sprite is dead.");
        return;
    }
    // The relation is asked only when there is an owner: isEnemyOf answers false without one, and
    // an ownerless actor would otherwise drop each target at once.
    if (a.getOwnerPlayer() && !a.isEnemyOf(target)) {
        a.freeFromBusyStatus();
        if (SpriteRules::debug_attack())
            a.printDebug("actionAttackFkSprite: stop to attack because the players are no more enemies.");
        return;
    }
    const mx::String action = actionInProgress.is_nil() ? mx::String() : actionInProgress.to_string();
    if ((action == STATE_ACTION_FIGHT || action == STATE_ACTION_DAMAGE) && this->anim_player_playing()) return;
    const V tpos = this->place_of(target);
    // A firing actor shoots from where it stands, without walking closer or asking the ray. The
    // comparison is strict: with a delay of 1000 and a shot at 5000, it still waits at 6000 and
    // fires at 6001.
    if (isFiringSprite) {
        if (SpriteRules::now_ms() - clock_lastActionAttack_ms > timeDelay_lastActionAttack_ms)
            a.actionFireToSprite(target);
        return;
    }
    a.setDirectionVector(tpos - getPosition());
    // Touching the target ends the walk. Until the delay has passed, the actor just stands idle in
    // front of it.
    if (ray_hit() == target) {
        a.actionIdle(delta);
        if (SpriteRules::now_ms() - clock_lastActionAttack_ms > timeDelay_lastActionAttack_ms) {
            clock_lastActionAttack_ms = SpriteRules::now_ms();
            a.actionAttack(delta);
        }
        return;
    }
    // The clock restarts on every walking step, so the first blow after arrival also waits the
    // full delay. The target position is renewed too, which lets the actor follow a moving target.
    clock_lastActionAttack_ms = SpriteRules::now_ms();
    a.setTargetPos(tpos);
}

// Answers whether a move was started. A one-time animation or a jump is left to finish first.
template <class Body, class V, class M>
bool ActorBody<Body, V, M>::actionMoveToEnemy(double) {
    Body& a = body();
    if (a.isBusyForOneTimeAnimation()) return false;
    mx::Node* target = sprite_support::as_node(fkSpriteToAttack);
    if (jumping || !target) return false;
    if (!sprite_shared::alive(target)) {
        fkSpriteToAttack = mx::Variant();
        velocity_vec = V();
        return false;
    }
    V d = this->place_of(target) - getPosition();
    // Under gravity the height difference is ignored, so the actor walks instead of climbing: (30,
    // -40) becomes (30, 0).
    if (!gravity_disabled) d.y = 0;
    a.actionMoveToDirection(d);
    return true;
}

// The two attacks differ only in the action shown and in what they answer while an attack
// animation of their own plays.
template <class Body, class V, class M>
bool ActorBody<Body, V, M>::attack_with(const mx::String& action_name) {
    Body& a = body();
    if (a.isBusyForOneTimeAnimation()) return false;
    const mx::String action = actionInProgress.is_nil() ? mx::String() : actionInProgress.to_string();
    const bool second = action_name == STATE_ACTION_FIGHT2;
    // The actor stops even when the test below then refuses a new blow.
    velocity_vec = V();
    a.setTargetPos(mx::Variant());
    // One-time animations were refused above, so this concerns looping ones. While a fight
    // animation loops, actionAttack answers true, as the attack is still going on, and
    // actionAttack2 answers false.
    if ((action == STATE_ACTION_FIGHT || action == STATE_ACTION_DAMAGE || (second && action == STATE_ACTION_FIGHT2)) &&
        this->anim_player_playing())
        return !second;
    set_action(action_name);
    a._updateAnimatedSprite();
    // Shooting does not replace the blow: whatever the ray touches is still handled below.
    if (isFiringSprite) {
        clock_lastActionAttack_ms = SpriteRules::now_ms();
        a.fireBulletDirection(bulletTypeSceneObj, direction_vec);
    }
    if (mx::Node* hit = ray_hit()) {
        const mx::String t = SpriteRules::type_of(hit);
        if (t == "Sprite" && a.isEnemyOf(hit)) {
            // A target that has died is forgotten instead of struck again.
            if (hit == sprite_support::as_node(fkSpriteToAttack) && !sprite_shared::alive(hit)) {
                fkSpriteToAttack = mx::Variant();
            } else {
                clock_lastActionAttack_ms = SpriteRules::now_ms();
                a.actionAttack_DamageLogic(hit, false);
            }
        } else if (t == "Object" && sprite_support::prop(hit, "movable").to_bool() && hit->has_method("apply_force")) {
            hit->call("apply_force", mx::Variant(&a), direction_vec, 100);
        }
    }
    // True also when the ray met nothing, since the attack was shown.
    return true;
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::actionFireToSprite(mx::Node* sprite) {
    Body& a = body();
    if (!sprite) return;
    velocity_vec = V();
    a.setTargetPos(mx::Variant());
    clock_lastActionAttack_ms = SpriteRules::now_ms();
    // The turn comes before the animation update, so the attack is shown facing the target.
    a.setDirectionVector(this->place_of(sprite) - getPosition());
    set_action(STATE_ACTION_FIGHT);
    a._updateAnimatedSprite();
    a.fireBullet(bulletTypeSceneObj, sprite, this->place_of(sprite));
}

// Fires the projectile held (used from the bag when carried there), else a new one of the
// template: `fire` is the projectile's call, with the actor and `args`. Whether one was fired;
// `used_up` tells whether it came from the bag or was made now.
template <class Body, class V, class M>
template <class... Args>
bool ActorBody<Body, V, M>::fire_projectile(const mx::Variant& tmpl, const char* fire, bool& used_up,
                                            const Args&... args) {
    Body& a = body();
    mx::Node* held = sprite_support::as_node(bulletObj);
    mx::Node* bullet = nullptr;
    used_up = false;
    // Three cases: a projectile in the bag is used up, an empty hand gets a new one from the
    // template, and one held outside the bag is fired again with used_up left false.
    if (held && objectBag.has(mx::Variant(held))) {
        a.actionUseObject(held);
        bullet = held;
        used_up = true;
    } else if (!held && !tmpl.is_nil()) {
        bullet = SpriteRules::instance_template(tmpl, &a);
        bulletObj = bullet ? mx::Variant(bullet) : mx::Variant();
        used_up = true;
    } else {
        bullet = held;
    }
    if (!bullet) return false;
    global_var* gv = get_global_var();
    if (gv && !gv->realtimeMode && bullet->has_property("collide_single_unit_only"))
        bullet->set("collide_single_unit_only", true);
    if (bullet->has_method(fire)) bullet->call(fire, mx::Variant(&a), args...);
    last_fired_bullet_time_ms = SpriteRules::now_ms();
    return true;
}

// A projectile fired at a point leaves the hand; one fired along a direction only when it
// came from the bag or was made now.
template <class Body, class V, class M>
void ActorBody<Body, V, M>::fireBullet(const mx::Variant& bulletTypeScene_Class, mx::Node* attackedUnit, V destPosition) {
    bool used_up = false;
    if (fire_projectile(bulletTypeScene_Class, "fire", used_up, mx::Variant(attackedUnit), destPosition))
        body().setBulletObj(mx::Variant());
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::fireBulletDirection(const mx::Variant& bulletTypeScene_Class, V direction) {
    bool used_up = false;
    // The call must stand on the left, because it writes used_up. A projectile held outside the
    // bag leaves it false and stays in the hand for the next shot.
    if (fire_projectile(bulletTypeScene_Class, "fireDirection", used_up, direction) && used_up)
        body().setBulletObj(mx::Variant());
}

// The actor to attack (nil: none); the actor turns to it.
template <class Body, class V, class M>
void ActorBody<Body, V, M>::setSpriteToAttack(const mx::Variant& sprite) {
    Body& a = body();
    mx::Node* s = sprite_support::as_node(sprite);
    // The second half matters when both sides give no node: a stored reference whose node is gone
    // is not nil, so the code goes on and clears it.
    if (s == sprite_support::as_node(a.fkSpriteToAttack) && (s || a.fkSpriteToAttack.is_nil())) return;
    a.fkSpriteToAttack = s ? mx::Variant(s) : mx::Variant();
    if (!s) return;
    if (s->has_method("getPosition")) a.setDirectionVector(this->place_of(s) - a.getPosition());
    if (a.node_animatedSprite) a._updateAnimatedSprite();
    if (SpriteRules::debug_attack()) a.printDebug("decides to attack " + s->get_name());
}

// The templates are defined in this .cpp, so other units can link only to what is instantiated
// here. fire_projectile needs no entry, as its callers are here.
#define MX_ACTOR_COMBAT(B, V, M)                                                                            \
    template void ActorBody<B, V, M>::isAttackedBy(mx::Node*);                                              \
    template void ActorBody<B, V, M>::actionAttackFkSprite(double);                                         \
    template bool ActorBody<B, V, M>::actionMoveToEnemy(double);                                            \
    template bool ActorBody<B, V, M>::attack_with(const mx::String&);                                       \
    template void ActorBody<B, V, M>::actionFireToSprite(mx::Node*);                                        \
    template void ActorBody<B, V, M>::fireBullet(const mx::Variant&, mx::Node*, V);                          \
    template void ActorBody<B, V, M>::fireBulletDirection(const mx::Variant&, V);                            \
    template void ActorBody<B, V, M>::setSpriteToAttack(const mx::Variant&);
MX_ACTOR_COMBAT(Sprite, mx::Vector2, Map)
MX_ACTOR_COMBAT(SpritePhysic, mx::Vector2, Map)
MX_ACTOR_COMBAT(Sprite3D, mx::Vector3, Map3D)
#undef MX_ACTOR_COMBAT
