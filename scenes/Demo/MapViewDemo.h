// `MapViewDemo`: what the map demos share: the left mouse button held and moved drags the
// view (the wheel zooms through the camera itself).
#pragma once

#include "engine/canvas/Node2D.h"

class MapViewDemo : public mx::Node2D {
    MX_CLASS(MapViewDemo, mx::Node2D)
public:
    // The scene's current camera, or nullptr.
    mx::Node* camera() const;

private:
    void _unhandled_input(const mx::InputEventRef& event);
};
