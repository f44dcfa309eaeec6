// Shared by the map and actor benches: a battle of grass cells, and the map layers and the
// containers the map reads under "Scene/World" in a tree with global_var, after one frame.
#pragma once

#include "engine/canvas/Node2D.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Map.h"
#include "src/global_var.h"

namespace mx::bench {

// The battle dictionary of a side x side map of grass cells, as the scenario reader leaves it
// under "GAME_METADATA".
inline Dictionary grass_battle(int side, const String& name) {
    Dictionary cells;
    for (int n = 0; n < side * side; ++n) {
        Dictionary d;
        d["name"] = "G_" + std::to_string(n);
        d["row"] = n / side;
        d["col"] = n % side;
        d["extends"] = "Grass";
        cells[n == 0 ? String("MapCell") : "MapCell" + std::to_string(n)] = d;
    }
    Dictionary content;
    content["name"] = name;
    content["rows"] = side;
    content["cols"] = side;
    content["MapCells"] = cells;
    content["Units"] = Dictionary();
    return Dictionary{{"Content", content}};
}

// Adds global_var and the map scene to `tree`; returns the bound map (none if it failed).
inline Map* add_map_world(SceneTree* tree, global_var*& g) {
    Paths::set_resource_root(MOTORIX_SOURCE_DIR);
    g = new global_var();
    g->set_name("global_var");
    tree->get_root()->add_child(g);
    auto* scene = new Node();
    scene->set_name("Scene");
    auto* world = new Node2D();
    world->set_name("World");
    scene->add_child(world);
    for (const char* n : {"GameSession", "Players", "Units", "Objects"}) {
        auto* c = new Node2D();
        c->set_name(n);
        world->add_child(c);
    }
    auto packed = ResourceLoader::load_as<PackedScene>("src/AppGames/Map");
    Node* layers = packed->instance();
    layers->set_name("Map");
    world->add_child(layers);
    tree->get_root()->add_child(scene);
    tree->step_frames(1);
    return dynamic_cast<Map*>(g->map.get());
}

}  // namespace mx::bench
