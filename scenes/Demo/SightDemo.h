// The sight demo's director: on the demo scenario's map (built by the actors demo's
// director) a red guard stands while a blue fighter walks past it. When the guard spots the intruder it turns toward it and attacks
// it (the nearest enemy in its sight); the director draws the guard's sight circle, grey
// while it sees no enemy and yellow with a line to its target while it does.
#pragma once

#include "engine/canvas/Node2D.h"

class Sprite;

class SightDemo : public mx::Node2D {
    MX_CLASS(SightDemo, mx::Node2D)
public:
    mx::Vector2 intruder_target{96, 160};

    void _on_Scene_Loaded();
    void _on_Guard__on_LookAround_In(mx::Node* body);
    void _on_Guard__on_LookAround_Out(mx::Node* body);
    void _draw() override;

private:
    void _process(double delta);
    Sprite* guard() const;
};
