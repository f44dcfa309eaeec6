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

// ---- finders -----------------------------------------------------------------------------------

