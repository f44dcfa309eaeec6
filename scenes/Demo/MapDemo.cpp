// The map demo's loader; see MapDemo.h.
#include "scenes/Demo/MapDemo.h"

#include "engine/core/Print.h"
#include "src/global_var.h"

// Loading runs as one chain through `global_var`: the library node reads the scenario, then the
// map node builds and updates. Both are reached by method name, so renaming those methods breaks
// the calls without a compile error.
MX_REGISTER_CLASS(MapDemo)

void MapDemo::_bind(mx::ClassBinder<MapDemo>& b) {
    b.property("scenario_file", &MapDemo::scenario_file);
    b.property("scenario_title", &MapDemo::scenario_title);
    b.method("_on_Scene_Loaded", &MapDemo::_on_Scene_Loaded);
}

void MapDemo::_on_Scene_Loaded() {
    global_var* g = get_global_var();
    if (!g) return;
    if (mx::Node* lib = g->lib_IoLoadSave.get()) lib->call("load_game_xmlWargame", scenario_file, scenario_title);
    mx::Node* map = g->map.get();
    if (!map) {
        mx::print_line("MapDemo:_on_Scene_Loaded() the scene has no map");
        return;
    }
    // Must follow the load, since the map is built from what the scenario put in the battle
    // dictionary.
    map->call("build");
    // The overlay draws only while the game runs.
    g->GAME_PAUSE = false;
    map->call("update");
}
