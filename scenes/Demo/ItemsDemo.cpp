// The items demo's director; see ItemsDemo.h.
#include "scenes/Demo/ItemsDemo.h"

#include "engine/core/Print.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"

MX_REGISTER_CLASS(ItemsDemo)

void ItemsDemo::_bind(mx::ClassBinder<ItemsDemo>& b) {
    b.property("scenario_file", &ItemsDemo::scenario_file);
    b.property("scenario_title", &ItemsDemo::scenario_title);
    b.property("walker_target", &ItemsDemo::walker_target);
    b.method("_on_Scene_Loaded", &ItemsDemo::_on_Scene_Loaded);
}

void ItemsDemo::_on_Scene_Loaded() {
    global_var* g = get_global_var();
    if (!g) return;
    if (mx::Node* lib = g->lib_IoLoadSave.get()) lib->call("load_game_xmlWargame", scenario_file, scenario_title);
    mx::Node* map = g->map.get();
    mx::Node* units = g->unitArmyNodeContainer.get();
    if (!map || !units) {
        mx::print_line("ItemsDemo:_on_Scene_Loaded() the scene has no map or no units");
        return;
    }
    map->call("build");
    g->GAME_PAUSE = false;
    if (auto* w = dynamic_cast<Sprite*>(units->get_node("Walker"))) w->setTargetPos(walker_target);
    map->call("update");
}
