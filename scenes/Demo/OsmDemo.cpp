// The imported-tile demo script.
#include "scenes/Demo/OsmDemo.h"

#include "engine/core/Print.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "src/lib/OpenStreetMap/Lib_openstreetmap_osm.h"

MX_REGISTER_CLASS(OsmDemo)
void OsmDemo::_bind(mx::ClassBinder<OsmDemo>& b) {
    b.property("data_dir", &OsmDemo::data_dir);
    b.method("_on_Camera2D__on_ChangeLoc", &OsmDemo::_on_Camera2D__on_ChangeLoc);
    b.enter_tree(&OsmDemo::_enter_tree);
}

// Before the layer below becomes ready: the shipped map data seeds the cache.
void OsmDemo::_enter_tree() {
    for (const char* name : {"osm_tile_16_35042_24352.xml", "osm_tile_16_35043_24352.xml", "osm_tile_16_35042_24353.xml",
                             "osm_tile_16_35043_24353.xml", "osm_relation_41485.xml"}) {
        mx::String to = mx::String("user://") + name;
        mx::String json = to.substr(0, to.size() - 4) + ".json";
        if (mx::FileAccess::file_exists(to) || mx::FileAccess::file_exists(json)) continue;
        mx::String text = mx::FileAccess::get_file_as_string(data_dir + "/" + name);
        if (text.empty() || mx::FileAccess::write_file_atomic(to, text) != mx::OK)
            mx::print_line("OsmDemo: cannot seed " + to);
    }
    // The province as a later run finds it: converted, so the first tile that names it draws
    // its outline (a first run draws it from the next pass on).
    mx::String relation = "user://osm_relation_41485.xml";
    if (mx::FileAccess::file_exists(relation)) {
        Lib_openstreetmap_osm converter;
        converter.ZOOM = 16;
        converter.DEBUG_PARSER = false;
        converter.cache_tile_json(relation, "user://", mx::String("41485"), -1);
        mx::DirAccess::remove(relation);
    }
}

void OsmDemo::_on_Camera2D__on_ChangeLoc(mx::Vector2, mx::Vector2) {
    if (mx::Node* layer = get_node("Osm")) layer->call("updateTileMapAll");
}
