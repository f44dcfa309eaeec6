// `Background_ParallaxLayer`: a layer of a parallax background that keeps the whole
// background scrolling sideways at a constant speed, for backdrops that move by themselves.
#pragma once

#include "engine/canvas/Parallax.h"

class Background_ParallaxLayer : public mx::ParallaxLayer {
    MX_CLASS(Background_ParallaxLayer, mx::ParallaxLayer)
public:
    // Horizontal scroll speed in pixels per second; 0 stops the scrolling.
    double speed_offset = -400;
    mx::WeakRef<mx::ParallaxBackground> background;

private:
    void _ready();
    void _process(double delta);
};
