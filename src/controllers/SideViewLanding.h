// A side-view actor taken by a controller or a behaviour: on a floor it stands (no vertical
// velocity, not jumping); otherwise it is in the air. False for a node that is no 2D actor.
#pragma once

#include "src/AppGames/Sprite.h"

inline bool settle_side_view_actor(mx::Node* n) {
    auto* s = dynamic_cast<Sprite*>(n);
    if (!s) return false;
    if (s->is_on_floor()) {
        s->velocity_vec.y = 0;
        s->jumping = false;
    } else {
        s->jumping = true;
    }
    return true;
}
