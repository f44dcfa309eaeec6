// The skeleton demo's director: reads the demo scenario into the shared memory when the scene
// has loaded (the screen builds the map and starts the game), lets a new tower drive off
// blue's scout `drive_off_after_ms` later, and with `autoplay` plays a short opening through the input queue as a
// mouse would: a worker, its house, a second worker and a house too close, a tower on the
// first house, and a house that red cannot afford.
#pragma once

#include "engine/scene/Node.h"

class SkeletonDemo : public mx::Node {
    MX_CLASS(SkeletonDemo, mx::Node)
public:
    mx::String scenario_file = "assets/data/MapDemo/gameMap_MapDemo.xml";
    mx::String scenario_title = "MapDemo";
    bool autoplay = true;
    int64_t drive_off_after_ms = 3000;  // from a new tower to blue's scout leaving

    void _on_Scene_Loaded();
    void _on_GameSession__on_CreateMapCell(mx::Node* player, mx::Node* cell);
    // A left click at a screen point or at a world point, through the input queue.
    void clickScreen(mx::Vector2 screen);
    void clickWorld(mx::Vector2 world);
    // A click on a counter (1 to 6) of the build toolbar.
    void clickSlot(int slot);
    // The opening's steps still to play.
    int stepsLeft() const;

private:
    void _process(double delta);
    int step_ = -1;  // the opening's next step; -1 when not playing
    int64_t next_ms_ = 0;
    int64_t drive_off_at_ms_ = -1;
};
