// The pointer demo's director: builds the demo scenario's map when the scene has loaded and,
// with `autoplay`, plays a short opening through the input queue as a mouse would: the red
// fighter is selected, sent across the valley and set on the blue fighter. Then the mouse
// is the user's: click to select, click the ground to move, click an enemy to attack, drag
// an actor or the ground, and the wheel zooms.
#pragma once

#include "engine/scene/Node.h"

class PointerDemo : public mx::Node {
    MX_CLASS(PointerDemo, mx::Node)
public:
    mx::String scenario_file = "assets/data/MapDemo/gameMap_MapDemo.xml";
    mx::String scenario_title = "MapDemo";
    bool autoplay = true;

    void _on_Scene_Loaded();
    // A left click at a world point, through the input queue.
    void clickWorld(mx::Vector2 world);

private:
    void _process(double delta);
    int step_ = -1;  // the autoplay's next step; -1 when not playing
    int64_t next_ms_ = 0;
};
