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

// The two attacks differ only in the action shown and in what they answer while an attack
// animation of their own plays.

Task Sprite::mem_free() {
    const String name = get_name();
    SpriteRules::release(*this);
    co_await wait_seconds(global_var::GARBAGECOLLECTOR_TIMEOUT_SEC);
    print_line("Sprite " + name + " freed");
    queue_free();
}

