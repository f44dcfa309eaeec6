// The actor's contacts: the effects of items, projectiles, actors, map cells and plain
// obstacles in their fixed order with one report per new contact; the bag of carried items
// kept in step with the inventory bar; boarding and leaving vehicles; the progress bar that
// holds the actor still while a production runs; the switches of its collision and emitters.
#include "engine/core/Print.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpriteSharedContacts.h"
#include "src/AppGames/Sprite_rules.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;
using namespace sprite_contacts;

Sprite::~Sprite() { free_bag(*this); }

// ---- contacts ----------------------------------------------------------------------------------

bool Sprite::call_contact_method(const String& name, const Variant& param) {
    return sprite_contacts::call_contact_method(*this, &base_type::static_class_info(), name, param);
}

// ---- the bag -----------------------------------------------------------------------------------

// ---- vehicles ----------------------------------------------------------------------------------

// ---- collision and emitters --------------------------------------------------------------------

void Sprite::stop_emitters() { SpriteRules::stop_emitters(*this); }
