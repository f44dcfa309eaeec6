// The war map demo's loader: reads the first battle of Bellatrox Vetera into the battle
// dictionary when the scene has loaded and builds the war map from it.
#pragma once

#include "engine/scene/Node.h"

class WarMapDemo : public mx::Node {
    MX_CLASS(WarMapDemo, mx::Node)
public:
    mx::String scenario_file = "assets/data/BellatroxVetera/gameMap_BellatroxVetera.xml";
    mx::String scenario_title = "BellatroxVetera";

    void _on_Scene_Loaded();
};
