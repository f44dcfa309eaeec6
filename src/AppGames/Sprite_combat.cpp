// The actor's combat: pursuit of the attack target with its period, melee hits along the
// facing with the damage rule, firing, damage and life, death, release and the dead-actor
// listener.
#include "engine/core/Print.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpriteShared.h"
#include "src/AppGames/Sprite_rules.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;

// The ray's first hit; a "DamageArea" stands for its parent.

void Sprite::actionAttackFkSprite(double delta) { SpriteRules::attack_fk_sprite(*this, delta); }

bool Sprite::actionMoveToEnemy(double) { return SpriteRules::move_to_enemy(*this); }

// The two attacks differ only in the action shown and in what they answer while an attack
// animation of their own plays.
bool Sprite::attack_with(const String& action_name) { return SpriteRules::attack_with(*this, action_name); }


void Sprite::actionFireToSprite(Node* sprite) { SpriteRules::fire_to_sprite(*this, sprite); }

void Sprite::fireBullet(const Variant& bulletTypeScene_Class, Node* attackedUnit, Vector2 destPosition) {
    SpriteRules::fire_bullet(*this, bulletTypeScene_Class, attackedUnit, destPosition);
}

void Sprite::fireBulletDirection(const Variant& bulletTypeScene_Class, Vector2 direction) {
    SpriteRules::fire_bullet_direction(*this, bulletTypeScene_Class, direction);
}

void Sprite::isAttackedBy(Node* attacker) { sprite_shared::attacked_by(*this, attacker); }

Task Sprite::mem_free() {
    const String name = get_name();
    SpriteRules::release(*this);
    co_await wait_seconds(global_var::GARBAGECOLLECTOR_TIMEOUT_SEC);
    print_line("Sprite " + name + " freed");
    queue_free();
}

