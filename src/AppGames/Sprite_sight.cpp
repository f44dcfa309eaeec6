// The actor's sight: the four handlers of its sight area ("LookAroundArea"), the lists of
// actors, items and named cells in sight, the notices to the owners, the session and the
// actor's listeners, and the finders of the nearest actor, item, cell or enemy in sight.
// The sight area is an ordinary area of the physics world, whose overlap pass asks its
// broad phase for the shapes near each area, so an actor only meets what is around it.
#include "engine/core/Print.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/Sprite_rules.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;

// ---- spotting and losing sight -----------------------------------------------------------------

void Sprite::actionLookAround_In(Node* obj) { SpriteRules::look_in<Map>(*this, obj); }

// ---- finders -----------------------------------------------------------------------------------

Node* Sprite::nearest_in(const Array& list, int64_t targetCategory, const Variant& targetCategoryDesc,
                         bool living_only, bool enemies_only) const {
    return SpriteRules::nearest_in<Map>(*this, list, targetCategory, targetCategoryDesc, living_only, enemies_only);
}
Node* Sprite::actionLookAround_FindSprite(int64_t targetCategory, const Variant& targetCategoryDesc) const {
    return nearest_in(aroundSprites, targetCategory, targetCategoryDesc, true, false);
}

Node* Sprite::actionLookAround_FindObject(int64_t targetCategory, const Variant& targetCategoryDesc) const {
    return nearest_in(aroundObjects, targetCategory, targetCategoryDesc, false, false);
}

Node* Sprite::actionLookAround_FindNamedCells(int64_t targetCategory, const Variant& targetCategoryDesc) const {
    return nearest_in(aroundNamedCells, targetCategory, targetCategoryDesc, false, false);
}

Node* Sprite::actionLookAround_FindSpriteEnemy() { return SpriteRules::find_enemy<Map>(*this); }
