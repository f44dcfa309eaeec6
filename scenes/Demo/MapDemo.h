// The map demo's loader: reads the demo scenario into the battle dictionary when the scene
// has loaded, builds the map from it and lets the overlay draw.
#pragma once

#include "engine/scene/Node.h"

class MapDemo : public mx::Node {
    MX_CLASS(MapDemo, mx::Node)
public:
    mx::String scenario_file = "assets/data/MapDemo/gameMap_MapDemo.xml";
    mx::String scenario_title = "MapDemo";

    void _on_Scene_Loaded();
};
