// `Screen_SelectionRect2D`: box selection. A rectangle dragged with the left button marks the
// colliders inside it (their `selected` flag); the next press sends the marked ones to the
// pressed point (their `target`) and lets them go. Corners, query and drawing all work in
// world coordinates, and a box dragged up or to the left is the same box.
#pragma once

#include "engine/canvas/Node2D.h"
#include "engine/core/InputEvent.h"

class Screen_SelectionRect2D : public mx::Node2D {
    MX_CLASS(Screen_SelectionRect2D, mx::Node2D)
public:
    static constexpr int MAX_HITS = 32;  // the physics query's limit

    bool dragging = false;
    mx::Array selected;  // hits of the last box query: {collider, collider_id, shape}
    mx::Vector2 drag_start;

    // The box from the start to `corner`, in world coordinates, with a positive size.
    mx::Rect2 boxTo(mx::Vector2 corner) const;
    mx::Vector2 screen_to_world(mx::Vector2 screenPoint) const;

protected:
    void _unhandled_input(const mx::InputEventRef& event);
    void _draw() override;

private:
    void press(mx::Vector2 world);
    void release(mx::Vector2 world);
};
