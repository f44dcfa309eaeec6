// The maps' shared containers, look-ups by name, city names, state dictionary and
// background sizing.
#include "src/AppGames/MapQueries.h"

#include "engine/render/Texture.h"
#include "src/Singletons.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_math.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using mx::print_line;
using namespace map_support;

namespace map_queries {

constexpr int MAP_SIZE_MAX = MapDirections::MAP_SIZE_MAX;

// Looks the member up again on each call, so a container replaced in global_var is seen at once. A
// missing singleton gives nullptr, and so does a member holding an object that is not a Node,
// through the dynamic_cast. Callers have to test the result.
Node* global_node(const char* member) {
    global_var* g = get_global_var();
    return g ? dynamic_cast<Node*>(g->get(member).to_object()) : nullptr;
}

// The property test tells a terrain generator from another kind of node in mapGeoNode. A node
// without "procgen_seed" counts as no layer, so write_state and restore_geo skip it.
Node* geo_layer() {
    global_var* g = get_global_var();
    Node* geo = g ? g->mapGeoNode.get() : nullptr;
    return geo && geo->has_property("procgen_seed") ? geo : nullptr;
}

// A map "M" under a parent "P" gives "P\M:Map:". Without a parent the part before the backslash is
// empty. The map pointer itself is used untested, so it must not be null.
String log_prefix(const Node* map) {
    Node* p = map->get_parent();
    return (p ? p->get_name() : String()) + "\\" + map->get_name() + ":Map:";
}

// ---- containers -------------------------------------------------------------------------------

Array children(const char* member) {
    Node* box = global_node(member);
    return box ? box->get_children_array() : Array();
}

Variant children_or_null(const char* member) {
    Node* box = global_node(member);
    return box ? Variant(box->get_children_array()) : Variant();
}

Array buildings(const Node* map) {
    Node* box = global_node("mapBuildingsNodeContainer");
    if (!box) box = map->get_node("MapBuildings");
    return box ? box->get_children_array() : Array();
}

void add_to(const char* member, Node* node) {
    Node* box = global_node(member);
    // Tested before the detach below, so a missing container leaves the node under its present
    // parent instead of orphaning it.
    if (!box || !node) return;
    // A node has one parent at a time, so it has to leave the old one before add_child.
    if (Node* p = node->get_parent()) p->remove_child(node);
    box->add_child(node, true);
}

void remove_from(const char* member, Node* node) {
    Node* box = global_node(member);
    if (box && node && node->get_parent() == box) box->remove_child(node);
}

// ---- by name ----------------------------------------------------------------------------------

Node* player_named(const Variant& name) {
    if (name.is_nil()) return nullptr;
    Node* box = global_node("playersNodeContainer");
    String n = mx::str(name);
    return box && !n.empty() ? box->get_node(n) : nullptr;
}

Node* unit_named(const Variant& name) {
    if (name.is_nil()) return nullptr;
    Node* box = global_node("unitArmyNodeContainer");
    String n = mx::str(name);
    Node* unit = box && !n.empty() ? box->get_node(n) : nullptr;
    // A dead unit may still be a child of the container, so finding the name is not enough.
    return unit && is_alive(unit) ? unit : nullptr;
}

Node* first_named_alive(const Array& list, const Variant& name) {
    if (name.is_nil()) return nullptr;
    const String wanted = mx::str(name);
    for (const Variant& v : list) {
        Node* n = as_node(v);
        if (!n) continue;
        String got = n->has_method("getName") ? mx::str(n->call("getName")) : n->get_name();
        // A dead node with the wanted name does not end the search; a living one later in the list
        // can still match.
        if (got == wanted && is_alive(n)) return n;
    }
    return nullptr;
}

// ---- city names -------------------------------------------------------------------------------

String city_name(const String& file, Array& used, const String& prefix) {
    if (file.empty()) return "";
    Variant lines_v = textParser()->fillFromFileToArray(file);
    if (!lines_v.is_array()) {
        print_line(prefix + "getMapCellCityRndName: no city-name file " + file);
        return "";
    }
    // The loop below takes lines out, so it works on its own copy of the parsed list.
    Array lines = lines_v.to_array().duplicate();
    // A pass either returns or drops one line, so the loop ends after at most as many passes as
    // there are lines. With A, B and C in the file and A and B used, draws of A or B shrink the
    // list until C comes up.
    while (!lines.empty()) {
        int i = int(math()->rand(0, lines.size() - 1));
        String name = mx::str(lines[i]);
        // A blank line (the file's last line end gives one) is no name.
        if (name.find_first_not_of(" \t\r") == String::npos) {
            lines.remove(i);
            continue;
        }
        // The comparison is on the exact text of the line, and the name is recorded untrimmed as
        // well, so both sides stay comparable.
        if (!used.has(Variant(name))) {
            used.push_back(name);
            return name;
        }
        lines.remove(i);
    }
    print_line(prefix + "getMapCellCityRndName: every name of " + file + " is in use");
    return "";
}

// ---- state ------------------------------------------------------------------------------------

Dictionary state_start(const Node* map) {
    Dictionary d;
    // A map without a file of its own takes the file name of its owner; with neither, the key
    // holds an empty string.
    d["filename"] = map->get_filename().empty() && map->get_owner() ? map->get_owner()->get_filename()
                                                                   : map->get_filename();
    d["name"] = map->get_name();
    d["type"] = "Map";
    d["parent"] = map->get_parent() ? map->get_parent()->get_path() : String();
    return d;
}

void write_state(Dictionary& d, double x, double y) {
    d["pos_x"] = x;
    d["pos_y"] = y;
    // Without a terrain generator the two keys are not written, and values already in d stay as
    // they are.
    if (Node* geo = geo_layer()) {
        d["mapGeoNode.procgen_seed"] = prop(geo, "procgen_seed");
        d["mapGeoNode.procgen_octaves"] = prop(geo, "procgen_octaves");
    }
}

bool copy_state(Dictionary& d, const Dictionary& data, const String& prefix) {
    // Copied before the position test, so d has the new values even when the result is false.
    for (const auto& e : data) d[e.first] = e.second;
    if (data.has("pos_x") && data.has("pos_y")) return true;
    print_line(prefix + "set_state: no \"pos_x\" and \"pos_y\"; the position stays");
    return false;
}

void restore_geo(const Dictionary& d) {
    Node* geo = geo_layer();
    if (!geo) return;
    // The order matters: reset first, then the seed, then the redraw. Seeding before the reset
    // could lose the seed, and redrawing before the seeding would show the former terrain.
    if (geo->has_method("reset")) geo->call("reset");
    if (d.has("mapGeoNode.procgen_seed") && geo->has_method("procgen_set_seed"))
        geo->call("procgen_set_seed", d["mapGeoNode.procgen_seed"]);
    if (geo->has_method("updateTileMapAll")) geo->call("updateTileMapAll");
}

// ---- background -------------------------------------------------------------------------------

bool fit_background(const String& prefix, const Variant& texture, Vector2 cell, Vector2& map_size) {
    Node* bg = global_node("mapBackground");
    // A null variant or an object of another class ends up as a null tex here and is refused below
    // before the background is touched.
    auto tex = std::dynamic_pointer_cast<mx::Texture>(texture.to_shared_object());
    if (!bg || !tex) {
        print_line(prefix + "setBackground: no background node or texture");
        return false;
    }
    bg->set("texture", texture);
    print_line(prefix + "setBackground: mapBackground.rect_size=" + mx::str(bg->get("rect_size")));
    print_line(prefix + "setBackground: textureSize=" + mx::str(tex->get_size()));
    // A background without "rect_scale" counts as unscaled.
    Vector2 scale = bg->has_property("rect_scale") ? bg->get("rect_scale").to_vector2() : Vector2(1, 1);
    Vector2 size = tex->get_size() * scale;
    bg->set("rect_size", size);
    print_line(prefix + "setBackground: mapBackground.rect_size scaled=" + mx::str(size));
    // Partial cells are dropped. A 1000x600 texture at scale 2 is 2000x1200; with 64x64 cells that
    // is 31.25 by 18.75, so the map becomes 31x18.
    Vector2 wanted(std::floor(size.x / cell.x), std::floor(size.y / cell.y));
    // A refused size leaves map_size as the caller passed it, yet the background keeps its new
    // size and the result is still true.
    if (wanted.x > MAP_SIZE_MAX || wanted.y > MAP_SIZE_MAX)
        print_line(prefix + "setBackground: map size " + mx::str(wanted) + " refused, above " +
                   std::to_string(MAP_SIZE_MAX) + "x" + std::to_string(MAP_SIZE_MAX));
    else
        map_size = wanted;
    if (Node* rect = global_node("mapBackColorRect")) {
        size_rect(rect, size);
        rect->set("visible", false);
    }
    return true;
}

Variant background_texture(bool force_map_size, bool force_background_size) {
    // A forced map size wins over a forced background size; the null result then means that no
    // texture sets the map's size.
    if (force_map_size || !force_background_size) return Variant();
    Node* bg = global_node("mapBackground");
    if (!bg) return Variant();
    Variant tex = prop(bg, "texture");
    return tex.to_object() && prop(bg, "visible").to_bool() ? tex : Variant();
}

}  // namespace map_queries
