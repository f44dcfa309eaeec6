// The battle scene the war benches build under "Scene/World": global_var for Bellatrox Vetera
// in turns, what `add_sides` puts into the world (the session, the players), the "Units" and
// "UnitsDead" containers, and the layers of `map_scene` sized rows x columns.
#pragma once

#include <functional>
#include <memory>

#include "engine/canvas/Node2D.h"
#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/Player.h"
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

// The Vetera 4X province scene in `tree`, two frames on, on the virtual clock.
inline global_var* load_province_scene(SceneTree& tree) {
    Clock::set_virtual(true);
    Paths::set_resource_root(MOTORIX_SOURCE_DIR);
    auto* g = new global_var();
    g->set_name("global_var");
    tree.get_root()->add_child(g);
    auto packed = ResourceLoader::load_as<PackedScene>("scenes/AppGames/Bellatrox/BellatroxVetera4X/Scene_LevelStrategyMap");
    tree.get_root()->add_child(packed->instance());
    tree.step_frames(2);
    return g;
}

// A battle with the war session and one side, "ROMAN", under "Players", on a rows x columns
// war map, the game running; the benches add the units and what else they need.
struct WarBattle {
    std::unique_ptr<SceneTree> tree = std::make_unique<SceneTree>();
    global_var* g = nullptr;
    WarGameSession* session = nullptr;
    Node* players = nullptr;
    Player* side = nullptr;
    WarMap* war = nullptr;

    WarBattle(int rows, int cols) {
        g = build_war_scene(*tree, "src/AppGames/Bellatrox/WarMap", rows, cols, [this](Node* world) {
            session = new WarGameSession();
            session->set_name("GameSession");
            session->DEBUG = false;
            world->add_child(session);
            players = new Node();
            players->set_name("Players");
            world->add_child(players);
            side = new Player();
            side->set_name("ROMAN");
            players->add_child(side);
        });
        g->GAME_PAUSE = false;
        war = dynamic_cast<WarMap*>(g->map.get());
        session->players = Array{Variant(side)};
    }
};

}  // namespace mx::bench
