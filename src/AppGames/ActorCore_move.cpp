// The actor core's movement plans shared by every body: actionMoveToMapNavigationPath (the
// verbs and the commit are each body's own).
#include "src/AppGames/Sprite_rules.h"

// ---- the operations ----------------------------------------------------------------------------

mx::Variant ActorCore::actionMoveToMapNavigationPath(const mx::Variant& pathName) {
    return sprite_shared::move_to_navigation_path(*this, pathName);
}
