// The actor's combat: pursuit of the attack target with its period, melee hits along the
// facing with the damage rule, firing, damage and life, death, release and the dead-actor
// listener.
#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/io/ResourceLoader.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/RayCast2D.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpriteShared.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;

namespace {

bool debug_attack() {
    global_var* gv = get_global_var();
    return gv && gv->DEBUG && (gv->debugActionMode || gv->debugAttackDefendMode);
}

int64_t now_ms() { return Clock::system_time_msecs(); }

bool alive(Node* n) { return n && (!n->has_method("isAliveUnit") || n->call("isAliveUnit").to_bool()); }
String type_of(Node* n) { return n && n->has_method("getType") ? n->call("getType").to_string() : String(); }
Vector2 position_of(Node* n) {
    if (n->has_method("getPosition")) return n->call("getPosition").to_vector2();
    return prop(n, "position").to_vector2();
}

}  // namespace

// The ray's first hit; a "DamageArea" stands for its parent.
Node* Sprite::ray_hit() const {
    auto* ray = dynamic_cast<RayCast2D*>(node_rayCast.get());
    if (!ray) return nullptr;
    ray->force_raycast_update();
    if (!ray->is_colliding()) return nullptr;
    Node* hit = dynamic_cast<Node*>(ray->get_collider());
    if (hit && hit->get_name() == "DamageArea") hit = hit->get_parent();
    return hit;
}

void Sprite::actionAttackFkSprite(double delta) {
    Node* target = as_node(fkSpriteToAttack);
    if (!target) {
        fkSpriteToAttack = Variant();
        return;
    }
    if (!alive(target)) {
        freeFromBusyStatus();
        if (debug_attack()) printDebug("actionAttackFkSprite: stop to attack the sprite is dead.");
        return;
    }
    if (getOwnerPlayer() && !isEnemyOf(target)) {
        freeFromBusyStatus();
        if (debug_attack()) printDebug("actionAttackFkSprite: stop to attack because the players are no more enemies.");
        return;
    }
    const String action = actionInProgress.is_nil() ? String() : actionInProgress.to_string();
    if ((action == STATE_ACTION_FIGHT || action == STATE_ACTION_DAMAGE) && anim_player_playing()) return;
    const Vector2 tpos = position_of(target);
    if (isFiringSprite) {
        if (now_ms() - clock_lastActionAttack_ms > timeDelay_lastActionAttack_ms) actionFireToSprite(target);
        return;
    }
    setDirectionVector(tpos - get_position());
    if (ray_hit() == target) {
        actionIdle(delta);
        if (now_ms() - clock_lastActionAttack_ms > timeDelay_lastActionAttack_ms) {
            clock_lastActionAttack_ms = now_ms();
            actionAttack(delta);
        }
        return;
    }
    clock_lastActionAttack_ms = now_ms();
    setTargetPos(tpos);
}

bool Sprite::actionMoveToEnemy(double) {
    if (isBusyForOneTimeAnimation()) return false;
    Node* target = as_node(fkSpriteToAttack);
    if (jumping || !target) return false;
    if (!alive(target)) {
        fkSpriteToAttack = Variant();
        velocity_vec = Vector2();
        return false;
    }
    Vector2 d = position_of(target) - get_position();
    if (!gravity_disabled) d.y = 0;
    actionMoveToDirection(d);
    return true;
}

// The two attacks differ only in the action shown and in what they answer while an attack
// animation of their own plays.
bool Sprite::attack_with(const String& action_name) {
    if (isBusyForOneTimeAnimation()) return false;
    const String action = actionInProgress.is_nil() ? String() : actionInProgress.to_string();
    const bool second = action_name == STATE_ACTION_FIGHT2;
    velocity_vec = Vector2();
    setTargetPos(Variant());
    if ((action == STATE_ACTION_FIGHT || action == STATE_ACTION_DAMAGE || (second && action == STATE_ACTION_FIGHT2)) &&
        anim_player_playing())
        return !second;
    set_action(action_name);
    _updateAnimatedSprite();
    if (isFiringSprite) {
        clock_lastActionAttack_ms = now_ms();
        fireBulletDirection(bulletTypeSceneObj, direction_vec);
    }
    if (Node* hit = ray_hit()) {
        const String t = type_of(hit);
        if (t == "Sprite" && isEnemyOf(hit)) {
            if (hit == as_node(fkSpriteToAttack) && !alive(hit)) {
                fkSpriteToAttack = Variant();
            } else {
                clock_lastActionAttack_ms = now_ms();
                actionAttack_DamageLogic(hit, false);
            }
        } else if (t == "Object" && prop(hit, "movable").to_bool() && hit->has_method("apply_force")) {
            hit->call("apply_force", Variant(this), direction_vec, 100);
        }
    }
    return true;
}

bool Sprite::actionAttack(double) { return attack_with(STATE_ACTION_FIGHT); }
bool Sprite::actionAttack2(double) { return attack_with(STATE_ACTION_FIGHT2); }

void Sprite::actionFireToSprite(Node* sprite) {
    if (!sprite) return;
    velocity_vec = Vector2();
    setTargetPos(Variant());
    clock_lastActionAttack_ms = now_ms();
    setDirectionVector(position_of(sprite) - get_position());
    set_action(STATE_ACTION_FIGHT);
    _updateAnimatedSprite();
    fireBullet(bulletTypeSceneObj, sprite, position_of(sprite));
}

namespace {

// A new projectile from a template (a scene path or a loaded scene), placed under the
// projectiles container; nullptr when the template makes nothing.
Node* instance_template(const Variant& tmpl, Node* beside) {
    Ref<PackedScene> scene;
    if (tmpl.is_string()) scene = ResourceLoader::load_as<PackedScene>(tmpl.to_string());
    else scene = std::dynamic_pointer_cast<PackedScene>(tmpl.to_shared_object());
    if (!scene) return nullptr;
    Node* b = scene->instance();
    if (!b) return nullptr;
    global_var* gv = get_global_var();
    Node* parent = gv && gv->bulletsNodeContainer ? gv->bulletsNodeContainer.get() : beside->get_parent();
    if (parent) parent->add_child(b);
    return b;
}

}  // namespace

void Sprite::fireBullet(const Variant& bulletTypeScene_Class, Node* attackedUnit, Vector2 destPosition) {
    Node* held = as_node(bulletObj);
    Node* bullet = nullptr;
    if (held && objectBag.has(Variant(held))) {
        actionUseObject(held);
        bullet = held;
    } else if (!held && !bulletTypeScene_Class.is_nil()) {
        bullet = instance_template(bulletTypeScene_Class, this);
        bulletObj = bullet ? Variant(bullet) : Variant();
    } else {
        bullet = held;
    }
    if (!bullet) return;
    global_var* gv = get_global_var();
    if (gv && !gv->realtimeMode && bullet->has_property("collide_single_unit_only"))
        bullet->set("collide_single_unit_only", true);
    if (bullet->has_method("fire")) bullet->call("fire", Variant(this), Variant(attackedUnit), destPosition);
    last_fired_bullet_time_ms = now_ms();
    setBulletObj(Variant());
}

void Sprite::fireBulletDirection(const Variant& bulletTypeScene_Class, Vector2 direction) {
    Node* held = as_node(bulletObj);
    Node* bullet = nullptr;
    bool used_up = false;
    if (held && objectBag.has(Variant(held))) {
        actionUseObject(held);
        bullet = held;
        used_up = true;
    } else if (!held && !bulletTypeScene_Class.is_nil()) {
        bullet = instance_template(bulletTypeScene_Class, this);
        bulletObj = bullet ? Variant(bullet) : Variant();
        used_up = true;
    } else {
        bullet = held;
    }
    if (!bullet) return;
    global_var* gv = get_global_var();
    if (gv && !gv->realtimeMode && bullet->has_property("collide_single_unit_only"))
        bullet->set("collide_single_unit_only", true);
    if (bullet->has_method("fireDirection")) bullet->call("fireDirection", Variant(this), direction);
    last_fired_bullet_time_ms = now_ms();
    if (used_up) setBulletObj(Variant());
}

void Sprite::actionAttack_DamageLogic(Node* fkUnitToDamage, bool) { sprite_shared::damage_logic(*this, fkUnitToDamage); }

void Sprite::isAttackedBy(Node* attacker) { sprite_shared::attacked_by(*this, attacker); }

void Sprite::setDamage(int64_t damage) {
    if (damage < 0) damage = 0;
    if (damage > 0 && isAliveUnit()) setLifePoints(lifePoints - damage);
    lastDamage += damage;
}

void Sprite::setLifePoints(int64_t value) {
    lifePoints = value;
    if (lifePoints <= 0) die();
}

void Sprite::die() {
    print_line(get_name() + " died");
    lifePoints = 0;
    data_dict["lifeDays"] = 0;
    if (Node* s = session_node()) prop(s, "spriteDeadListeners").to_array().erase(Variant(this));
}

Task Sprite::mem_free() {
    disabled = true;
    setVisible(false);
    const String name = get_name();
    print_line("Sprite " + name + " called mem_free()!!!");
    if (Node* p = get_parent()) p->remove_child(this);
    if (auto* shape = dynamic_cast<CollisionShape2D*>(node_collisionShape.get())) {
        shape->set_disabled(true);
        shape->queue_free();
    }
    for (WeakRef<Node>* r : {&node_lookAroundArea, &node_rayCast, &node_label, &node_labelSpeak, &node_labelDamage_tween,
                             &node_labelDamage}) {
        if (Node* n = r->get()) n->queue_free();
        r->reset();
    }
    node_animationPlayer.reset();
    if (Node* s = session_node()) {
        prop(s, "spriteDeadListeners").to_array().erase(Variant(this));
        if (s->has_method("spriteDeadListenersInform")) s->call("spriteDeadListenersInform", Variant(this));
    }
    spriteIsDead(this);
    co_await wait_seconds(global_var::GARBAGECOLLECTOR_TIMEOUT_SEC);
    print_line("Sprite " + name + " freed");
    queue_free();
}

void Sprite::spriteIsDead(Node* sprite) { sprite_shared::forget_dead(*this, sprite); }
