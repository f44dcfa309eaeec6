// The items demo's director: builds the demo scenario's map when the scene has loaded and
// sends the walker along its row over the items.
#pragma once

#include "engine/scene/Node.h"

class ItemsDemo : public mx::Node {
    MX_CLASS(ItemsDemo, mx::Node)
public:
    mx::String scenario_file = "assets/data/MapDemo/gameMap_MapDemo.xml";
    mx::String scenario_title = "MapDemo";
    mx::Vector2 walker_target{352, 416};

    void _on_Scene_Loaded();
};
