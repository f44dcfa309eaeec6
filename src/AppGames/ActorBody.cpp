// The actor core's operations over the body's kind of point and map class: the modulated
// drive, firing at a point and along a direction, contacts, being attacked, the attack
// pursuit, the move to the enemy, the drop and the vehicle, what comes into sight and the
// nearest in sight; made here for the three bodies.
#include "src/AppGames/ActorBody.h"

#include "src/AppGames/3D/Map3D.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpritePhysic.h"
#include "src/AppGames/Sprite_rules.h"

template <class Body, class V, class M>
bool ActorBody<Body, V, M>::actionMoveAndModulateVelocity(V vec, double intensity, double) {
    return SpriteRules::move_and_modulate(body(), vec, intensity);
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::fireBullet(const mx::Variant& bulletTypeScene_Class, mx::Node* attackedUnit, V destPosition) {
    SpriteRules::fire_bullet(body(), bulletTypeScene_Class, attackedUnit, destPosition);
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::fireBulletDirection(const mx::Variant& bulletTypeScene_Class, V direction) {
    SpriteRules::fire_bullet_direction(body(), bulletTypeScene_Class, direction);
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::handleCollision(mx::Node* collider, V where) {
    sprite_contacts::handle_collision(body(), collider, where);
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::isAttackedBy(mx::Node* attacker) {
    sprite_shared::attacked_by(body(), attacker);
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::actionAttackFkSprite(double delta) {
    SpriteRules::attack_fk_sprite(body(), delta);
}

template <class Body, class V, class M>
bool ActorBody<Body, V, M>::actionMoveToEnemy(double) {
    return SpriteRules::move_to_enemy(body());
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::actionFireToSprite(mx::Node* sprite) {
    SpriteRules::fire_to_sprite(body(), sprite);
}

template <class Body, class V, class M>
bool ActorBody<Body, V, M>::attack_with(const mx::String& action_name) {
    return SpriteRules::attack_with(body(), action_name);
}

template <class Body, class V, class M>
bool ActorBody<Body, V, M>::actionDropObject(mx::Node* obj) {
    return sprite_contacts::drop_item(body(), obj);
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::actionDropAllObjects() {
    sprite_contacts::drop_all(body());
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::actionInteractSprite(mx::Node* obj) {
    sprite_contacts::interact(body(), obj);
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::actionLookAround_In(mx::Node* obj) {
    SpriteRules::look_in<M>(body(), obj);
}

template <class Body, class V, class M>
mx::Node* ActorBody<Body, V, M>::nearest_in(const mx::Array& list, int64_t category, const mx::Variant& desc,
                                            bool living_only, bool enemies_only) const {
    return SpriteRules::nearest_in<M>(body(), list, category, desc, living_only, enemies_only);
}

template class ActorBody<Sprite, mx::Vector2, Map>;
template class ActorBody<SpritePhysic, mx::Vector2, Map>;
template class ActorBody<Sprite3D, mx::Vector3, Map3D>;
