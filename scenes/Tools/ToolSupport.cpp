/*
 * Gives an editor tool its own set of service objects and ties them to the scene being edited. A
 * tool calls make() first and then bind_war_nodes(), which fills the new global_var with nodes
 * found by fixed paths from the scene root. The colour functions convert between setting texts and
 * the packed pixel values that an import compares.
 */
#include "scenes/Tools/ToolSupport.h"

#include <cstdio>

#include "engine/io/ProjectSettings.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_io_load_save.h"
#include "src/lib/Lib_io_xmlParser.h"
#include "src/lib/Lib_java.h"

void ToolServices::make() {
    // gv doubles as the "already made" mark, so repeated calls keep the existing objects.
    if (gv) return;
    gv = new global_var();
    gv->setApplicationTitle(mx::ProjectSettings::get_singleton().get_config_name());
    loadSave = new Lib_io_load_save();
    loadSave->set_name("Lib_IoLoadSave");
    xml = new Lib_io_xmlParser();
    text = new Lib_AutomaticTextParser();
    java = new Lib_java();
    gv->lib_IoLoadSave = loadSave;
}

// Frees in the reverse order of make(), with gv last. The pointers are then cleared, so a second
// call, such as the destructor's, frees nothing twice and make() can start afresh.
void ToolServices::release() {
    for (mx::Node* n : {static_cast<mx::Node*>(java), static_cast<mx::Node*>(text), static_cast<mx::Node*>(xml),
                        static_cast<mx::Node*>(loadSave), static_cast<mx::Node*>(gv)})
        if (n) n->free();
    gv = nullptr;
    loadSave = nullptr;
    xml = nullptr;
    text = nullptr;
    java = nullptr;
}

namespace tool_support {

mx::Node* scene_root_of(const mx::Node* tool) {
    mx::Node* parent = tool ? tool->get_parent() : nullptr;
    return parent ? parent->get_parent() : nullptr;
}

// The root must not be null; the paths are looked up from it directly.
void bind_war_nodes(global_var* gv, mx::Node* root) {
    auto at = [root](const char* path) { return root->get_node(path); };
    gv->map = at("World/Map/TileMap");
    gv->mapEditor = at("World/Map/TileMap/TileMap_Editor");
    gv->mapBackground = at("World/Map/Background");
    gv->playersNodeContainer = at("World/Players");
    gv->unitArmyNodeContainer = at("World/Units");
    gv->mapBuildingsNodeContainer = at("World/Map/TileMap/MapBuildings");
    gv->mapNatureNodeContainer = at("World/Map/TileMap/MapNature");
    gv->mapIndicators = at("World/Map/TileMap_Indicators");
    gv->mapGeoNode = at("World/Map/TileMap_Geo");
}

void label_buildings(const global_var* gv) {
    mx::Node* box = gv->mapBuildingsNodeContainer.get();
    for (int i = 0; box && i < box->get_child_count(); ++i) {
        mx::Node* b = box->get_child(i);
        if (mx::Node* label = b->get_node("Label"); label && label->has_property("text")) label->set("text", b->get_name());
    }
}

bool parse_colour(const mx::String& text, uint32_t& rgba) {
    mx::String t = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (t.size() != 6 && t.size() != 8) return false;
    // "ff647154" is read as 0xff647154 and stored as 0x647154ff. The length check above keeps the
    // value within 32 bits, and rgba is written only once every digit has proved valid.
    uint32_t v = 0;
    for (char c : t) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v << 4 | uint32_t(d);
    }
    // rrggbb is opaque; aarrggbb moves the alpha to the end.
    rgba = t.size() == 6 ? (v << 8 | 0xffu) : (v << 8 | v >> 24);
    return true;
}

mx::String colour_text(uint32_t rgba) {
    // Eight digits and the terminating zero. The rotation undoes parse_colour(): 0x647154ff is
    // written as "ff647154".
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", (rgba << 24) | (rgba >> 8));
    return buf;
}

}  // namespace tool_support
