// `MultiTargetCamera2D`: a 2D camera that keeps several actors in view together. Every frame
// it moves towards the mean of its targets and zooms so that all of them, with a margin, fit
// on the screen, within limits; horizontally it stays inside the used part of the 2D map.
#pragma once

#include "engine/canvas/Camera2D.h"

class MultiTargetCamera2D : public mx::Camera2D {
    MX_CLASS(MultiTargetCamera2D, mx::Camera2D)
public:
    mx::String target_sprite_1 = "";
    mx::String target_sprite_2 = "";
    double move_speed = 0.5;
    double zoom_speed = 0.05;
    double min_zoom = 1;
    double max_zoom = 5;
    mx::Vector2 margin{400, 200};

    // The tracked nodes in order, each once; a freed one is left out and dropped.
    mx::Array targets;
    mx::Vector2 screen_size;

    void add_target(mx::Node* node);
    void remove_target(mx::Node* node);
    // The zoom that fits the targets seen from the current position (before gliding).
    double fitting_zoom() const;

private:
    void _ready();
    void _process(double delta);
};
