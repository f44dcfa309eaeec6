// The actor core's carried items and held projectile: actionPickupObject, actionSelectObject,
// actionUseObject and setBulletObj (the contact flow is in SpriteSharedContacts.h).
#include "src/AppGames/Sprite_rules.h"

// ---- the operations ----------------------------------------------------------------------------

void ActorCore::setBulletObj(const mx::Variant& obj) { sprite_contacts::hold_bullet(*this, obj); }
bool ActorCore::actionPickupObject(mx::Node* obj) { return sprite_contacts::pickup(*this, obj); }
bool ActorCore::actionSelectObject(mx::Node* obj) { return sprite_contacts::select_item(*this, obj); }
bool ActorCore::actionUseObject(mx::Node* obj) { return sprite_contacts::use_item(*this, obj); }
