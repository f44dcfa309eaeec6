// The actors demo's director; see ActorsDemo.h.
#include "scenes/Demo/ActorsDemo.h"

#include "engine/core/Print.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"

MX_REGISTER_CLASS(ActorsDemo)

void ActorsDemo::_bind(mx::ClassBinder<ActorsDemo>& b) {
    b.property("scenario_file", &ActorsDemo::scenario_file);
    b.property("scenario_title", &ActorsDemo::scenario_title);
    b.method("_on_Scene_Loaded", &ActorsDemo::_on_Scene_Loaded);
}

namespace {

// A cell's centre on the demo map (64-pixel cells; x = column, y = row).
mx::Vector2 centre(int col, int row) { return mx::Vector2(col * 64 + 32, row * 64 + 32); }

Sprite* actor(mx::Node* units, const char* name) { return dynamic_cast<Sprite*>(units->get_node(name)); }

}  // namespace

mx::Node* ActorsDemo::build_world() {
    global_var* g = get_global_var();
    if (!g) return nullptr;
    if (mx::Node* lib = g->lib_IoLoadSave.get()) lib->call("load_game_xmlWargame", scenario_file, scenario_title);
    mx::Node* map = g->map.get();
    mx::Node* units = g->unitArmyNodeContainer.get();
    if (!map || !units) {
        mx::print_line(get_name() + ":_on_Scene_Loaded() the scene has no map or no units");
        return nullptr;
    }
    map->call("build");
    map->call("update");
    g->GAME_PAUSE = false;
    return units;
}

void ActorsDemo::_on_Scene_Loaded() {
    mx::Node* units = build_world();
    if (!units) return;
    // The walkers cross the river on their A* paths, away from the fight; the west one goes
    // round the granary that stands in its row.
    if (Sprite* w = actor(units, "WalkerWest")) w->setTargetPos(centre(12, 6));
    if (Sprite* w = actor(units, "WalkerEast")) w->setTargetPos(centre(3, 8));
    Sprite* red = actor(units, "RedFighter");
    Sprite* blue = actor(units, "BlueFighter");
    Sprite* archer = actor(units, "RedArcher");
    if (red && blue) {
        red->setSpriteToAttack(mx::Variant(blue));
        blue->setSpriteToAttack(mx::Variant(red));
    }
    if (archer && blue) archer->setSpriteToAttack(mx::Variant(blue));
}
