// The war map demo's loader; see WarMapDemo.h.
#include "scenes/Demo/WarMapDemo.h"

#include "engine/core/Print.h"
#include "src/global_var.h"

// Loads a scenario through the scene's load library, then has the map build itself, reaching both
// by method name.
MX_REGISTER_CLASS(WarMapDemo)

void WarMapDemo::_bind(mx::ClassBinder<WarMapDemo>& b) {
    b.property("scenario_file", &WarMapDemo::scenario_file);
    b.property("scenario_title", &WarMapDemo::scenario_title);
    b.method("_on_Scene_Loaded", &WarMapDemo::_on_Scene_Loaded);
}

void WarMapDemo::_on_Scene_Loaded() {
    global_var* g = get_global_var();
    if (!g) return;
    g->APPLICATION_TITLE_KEYNAME = scenario_title;
    // A turn battle that waits for its first order.
    g->realtimeMode = false;
    // The load must come before "build", which works from the loaded battle; without a library the
    // load is skipped and the map is still built.
    if (mx::Node* lib = g->lib_IoLoadSave.get()) lib->call("load_game_xmlWargame", scenario_file, scenario_title);
    mx::Node* map = g->map.get();
    if (!map) {
        mx::print_line("WarMapDemo:_on_Scene_Loaded() the scene has no map");
        return;
    }
    map->call("build");
    g->GAME_PAUSE = false;
    map->call("update");
}
