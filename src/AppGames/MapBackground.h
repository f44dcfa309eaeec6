// `MapBackground`: the map's background picture "Scene/World/Map/Background", a picture
// rectangle that covers at least the device's screen; the map fits it to a background
// texture when it sets one.
#pragma once

#include "engine/ui/TextureRect.h"

class MapBackground : public mx::TextureRect {
    MX_CLASS(MapBackground, mx::TextureRect)
public:
    void _ready();
};
