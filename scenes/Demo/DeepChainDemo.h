// A chain of nested squares thousands of levels deep, each turned, moved and shrunk a little
// from its parent: the canvas draws it as a spiral (scenes/Demo/DeepChain).
#pragma once

#include "engine/canvas/Node2D.h"

class DeepChainDemo : public mx::Node2D {
    MX_CLASS(DeepChainDemo, mx::Node2D)
public:
    int depth = 5000;
    static constexpr int BANDS = 6;
    // The colour of a level: six bands from red at the top to blue at the deepest.
    static mx::Color band_color(int level, int depth);

private:
    void _ready();
};
