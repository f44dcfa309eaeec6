// The battle scene the war benches build under "Scene/World": global_var for Bellatrox Vetera
// in turns, what `add_sides` puts into the world (the session, the players), the "Units" and
// "UnitsDead" containers, and the layers of `map_scene` sized rows x columns.
#pragma once

#include <functional>

#include "engine/canvas/Node2D.h"
#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"

namespace mx::bench {

inline global_var* build_war_scene(SceneTree& tree, const char* map_scene, int rows, int cols,
                                   const std::function<void(Node* world)>& add_sides) {
    Clock::set_virtual(true);
    Paths::set_resource_root(MOTORIX_SOURCE_DIR);
    auto* g = new global_var();
    g->set_name("global_var");
    tree.get_root()->add_child(g);
    g->APPLICATION_TITLE_KEYNAME = "BellatroxVetera";
    g->realtimeMode = false;
    auto* scene = new Node();
    scene->set_name("Scene");
    auto* world = new Node2D();
    world->set_name("World");
    scene->add_child(world);
    add_sides(world);
    for (const char* name : {"Units", "UnitsDead"}) {
        auto* n = new Node2D();
        n->set_name(name);
        world->add_child(n);
    }
    Node* layers = ResourceLoader::load_as<PackedScene>(map_scene)->instance();
    layers->set_name("Map");
    Node* map = layers->get_node("TileMap");
    map->set("map_size", Vector2(cols, rows));
    map->set("force_map_size", true);
    world->add_child(layers);
    tree.get_root()->add_child(scene);
    return g;
}

}  // namespace mx::bench
