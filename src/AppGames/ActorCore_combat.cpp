// The actor core's combat: actionAttack and actionAttack2 over the body's attack, melee damage
// (actionAttack_DamageLogic), setDamage, setLifePoints, die, spriteIsDead, mem_free's release
// before the collector's wait, and what follows the die animation.
#include "src/AppGames/Sprite_rules.h"

void SpriteRules::set_damage(ActorCore& a, int64_t damage) {
    if (damage < 0) damage = 0;
    if (damage > 0 && a.isAliveUnit()) a.setLifePoints(a.lifePoints - damage);
    a.lastDamage += damage;
}

void SpriteRules::set_life_points(ActorCore& a, int64_t value) {
    a.lifePoints = value;
    if (a.lifePoints <= 0) a.die();
}

void SpriteRules::die(ActorCore& a) {
    mx::print_line(a.node()->get_name() + " died");
    a.lifePoints = 0;
    a.data_dict["lifeDays"] = 0;
    if (mx::Node* s = a.session_node()) sprite_support::prop(s, "spriteDeadListeners").to_array().erase(mx::Variant(a.node()));
}

void SpriteRules::release(ActorCore& a) {
    a.disabled = true;
    a.setVisible(false);
    mx::print_line("Sprite " + a.node()->get_name() + " called mem_free()!!!");
    if (mx::Node* p = a.node()->get_parent()) p->remove_child(a.node());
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
        sprite_support::prop(s, "spriteDeadListeners").to_array().erase(mx::Variant(a.node()));
        if (s->has_method("spriteDeadListenersInform")) s->call("spriteDeadListenersInform", mx::Variant(a.node()));
    }
    a.spriteIsDead(a.node());
}

mx::Task SpriteRules::free_after_die(ActorCore& a) {
    co_await mx::owned_by(a.node());
    auto* p = dynamic_cast<mx::AnimationPlayer*>(a.node_animationPlayer.get());
    mx::Ref<mx::Animation> anim = p->get_animation(p->get_assigned_animation());
    if (anim && anim->has_loop()) co_await mx::wait_seconds(anim->get_length());
    else co_await mx::wait_signal(p, "animation_finished");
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
