// Shared by the map and actor benches: the map layers and the containers the map reads,
// under "Scene/World" in a tree with global_var, after one frame; and battle dictionaries.
#pragma once

#include <string>

#include "engine/canvas/Node2D.h"
#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Map.h"
#include "src/global_var.h"

namespace mx::bench {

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

// The map world on the virtual clock with `battle` built (the game still paused); returns
// the map.
inline Map* add_built_battle(SceneTree* tree, global_var*& g, const Dictionary& battle) {
    Clock::set_virtual(true);
    Map* map = add_map_world(tree, g);
    g->sharedMemoryDictionary["GAME_METADATA"] = battle;
    map->build();
    return map;
}

// The battle dictionary as the scenario reader makes it ("MapCell", "MapCell1", ...): a
// square map of `side` cells a side, each cell of the kind `kind_of(row, col)` gives, named
// after its kind and its number.
template <class KindOf>
Dictionary square_battle(int side, const String& name, KindOf kind_of) {
    Dictionary cells;
    for (int i = 0; i < side * side; ++i) {
        const int row = i / side, col = i % side;
        const String kind = kind_of(row, col);
        Dictionary d;
        d["name"] = kind + "_" + std::to_string(i);
        d["row"] = row;
        d["col"] = col;
        d["extends"] = kind;
        cells[i == 0 ? String("MapCell") : "MapCell" + std::to_string(i)] = d;
    }
    Dictionary content;
    content["name"] = name;
    content["rows"] = side;
    content["cols"] = side;
    content["MapCells"] = cells;
    content["Units"] = Dictionary();
    return Dictionary{{"Content", content}};
}

}  // namespace mx::bench
