// `Unit`: the war game's actor, a map actor under a war side on the war map, acting within
// its side's turn.
#pragma once

#include "src/AppGames/Sprite.h"

class Unit : public Sprite {
    MX_CLASS(Unit, Sprite)
public:
    // ---- settings ---------------------------------------------------------------------------
    mx::String bookmarkPath = "";  // the folder of the bookmark pictures, when the scene sets one

    // ---- fields -----------------------------------------------------------------------------
    mx::Variant bookmarkTexture;
};
