// The actors demo's director: builds the demo scenario's map when the scene has loaded,
// sends two walkers along A* paths across the river and sets the red and blue fighters
// and the red archer on each other.
#pragma once

#include "engine/scene/Node.h"

class ActorsDemo : public mx::Node {
    MX_CLASS(ActorsDemo, mx::Node)
public:
    mx::String scenario_file = "assets/data/MapDemo/gameMap_MapDemo.xml";
    mx::String scenario_title = "MapDemo";

    void _on_Scene_Loaded();

protected:
    // Loads the scenario, builds its map and starts the game: the actors container, or
    // nullptr (and a line) when the scene lacks the map or the actors.
    mx::Node* build_world();
};
