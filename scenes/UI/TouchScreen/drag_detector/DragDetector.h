// `DragDetector`: turns the pointer's presses and movements over the node it serves (its
// parent) into a drag that its users poll: the grid, the list, the scrolling text box, the
// on-screen stick and the pointer-input layer.
#pragma once

#include "engine/canvas/Node2D.h"

class DragDetector : public mx::Node2D {
    MX_CLASS(DragDetector, mx::Node2D)
public:
    // A press held longer than this before moving turns into a drag.
    static constexpr int64_t DRAG_START_MS = 300;

    bool DEBUG = false;
    bool disabled = false;

    bool isDragging = false;
    bool isDraggingJustFinished = false;
    int64_t timeStartMs = 0;  // press stamp; 0: no detection running
    mx::Vector2 pressPosition;
    mx::Vector2 dragStartPosition;
    int64_t lastEventTimeMs = 0;
    mx::Vector2 lastEventDistance;
    mx::WeakRef<mx::Node> servedNode;

    // The pointer movement since the previous read, scaled by the camera's zoom.
    mx::Vector2 getLastDragDistance();
    // The movement from the press point, not scaled.
    mx::Vector2 getAbsoluteDragDistance() const;

private:
    void _ready();
    void _input(const mx::InputEventRef& event);
    void startDetection(mx::Vector2 pos);
    void endDetection(mx::Vector2 pos);
    void resetDetection();
    void showDebug(bool on, mx::Vector2 pos);
};
