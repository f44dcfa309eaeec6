// The map's look-ups (containers, by name, near a position, at a cell, point or distance,
// tiles of a cell, resources, city names), its selection and its state dictionary.
#include <cmath>

#include "engine/render/Texture.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Map_support.h"
#include "src/Singletons.h"
#include "src/lib/AI/Lib_AI_Astar.h"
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

namespace {

// Turns a missing container into an empty array, so callers can loop over the result without a
// test of their own.
Array children_of(Node* box) { return box ? box->get_children_array() : Array(); }

// A cell given as one vector must be a whole cell of the grid; anything else is no cell.
bool whole_cell(Vector2 c) { return std::floor(c.x) == c.x && std::floor(c.y) == c.y; }

}  // namespace

// ---- containers ---------------------------------------------------------------------------

Array Map::getUnits() const { return children_of(container("unitArmyNodeContainer")); }
Array Map::getObjects() const { return children_of(container("objectsNodeContainer")); }
// Unlike getUnits, tells a missing container (null) from an empty one (empty array), so callers
// must check the type before looping.
Variant Map::getUnitsCivils() const {
    Node* box = container("unitCivilsNodeContainer");
    return box ? Variant(box->get_children_array()) : Variant();
}
Variant Map::getUnitsAnimals() const {
    Node* box = container("unitAnimalsNodeContainer");
    return box ? Variant(box->get_children_array()) : Variant();
}
Array Map::getMapCellBuildings() const {
    Node* box = container("mapBuildingsNodeContainer");
    // The map's own child stands in when the global container is not set; with neither, the result
    // is an empty array.
    if (!box) box = get_node("MapBuildings");
    return children_of(box);
}
Array Map::getPlayers() const { return children_of(container("playersNodeContainer")); }

Array Map::getUnitsMapPositionArray() const {
    Array out;
    for (const Variant& v : getUnits())
        if (Node* n = as_node(v)) out.push_back(world_to_map(node_position(n)));
    return out;
}

namespace {
void add_to(Node* box, Node* node) {
    // Runs before the node leaves its old parent, so a failed add changes nothing.
    if (!box || !node) return;
    // The node has to be free of its old parent before it can join the container; this also moves
    // units between containers.
    if (Node* p = node->get_parent()) p->remove_child(node);
    box->add_child(node, true);
}
void remove_from(Node* box, Node* node) {
    // The parent test leaves a node alone that sits somewhere else, so a second removal does
    // nothing.
    if (box && node && node->get_parent() == box) box->remove_child(node);
}
}  // namespace

void Map::addUnit(Node* node) { add_to(container("unitArmyNodeContainer"), node); }
void Map::removeUnit(Node* node) { remove_from(container("unitArmyNodeContainer"), node); }
void Map::addObject(Node* node) { add_to(container("objectsNodeContainer"), node); }
void Map::removeObject(Node* node) { remove_from(container("objectsNodeContainer"), node); }
void Map::addPlayer(Node* node) { add_to(container("playersNodeContainer"), node); }

// ---- by name ------------------------------------------------------------------------------

Node* Map::getPlayerFromName(const Variant& name) const {
    if (name.is_nil()) return nullptr;
    Node* box = container("playersNodeContainer");
    String n = mx::str(name);
    return box && !n.empty() ? box->get_node(n) : nullptr;
}

Node* Map::getSpriteFromName(const Variant& name) const {
    if (name.is_nil()) return nullptr;
    Node* box = container("unitArmyNodeContainer");
    String n = mx::str(name);
    Node* unit = box && !n.empty() ? box->get_node(n) : nullptr;
    // Dead units can still be in the container; callers get nullptr for them as for an unknown
    // name.
    return unit && is_alive(unit) ? unit : nullptr;
}

namespace {
Node* first_named_alive(const Array& list, const String& name) {
    for (const Variant& v : list) {
        Node* n = as_node(v);
        if (!n) continue;
        // The node name serves only nodes that have no getName().
        String got = n->has_method("getName") ? mx::str(n->call("getName")) : n->get_name();
        // A dead namesake is passed over and the search goes on, so a living node further down can
        // still be found.
        if (got == name && is_alive(n)) return n;
    }
    return nullptr;
}
}  // namespace

Node* Map::getObjectFromName(const Variant& name) const {
    return name.is_nil() ? nullptr : first_named_alive(getObjects(), mx::str(name));
}
Node* Map::getMapCellFromName(const Variant& name) const {
    return name.is_nil() ? nullptr : first_named_alive(getMapCellBuildings(), mx::str(name));
}

// ---- near a position ------------------------------------------------------------------------

namespace {
Array near(const Array& list, Vector2 pos, double to, double from, bool first_only) {
    Array out;
    for (const Variant& v : list) {
        Node* n = as_node(v);
        if (!n) continue;
        double d = node_position(n).distance_to(pos);
        // Both limits belong to the ring: with from 10 and to 50, nodes at exactly 10 and 50 are
        // in. The distance is in world units, not cells, and dead or disabled nodes are not
        // filtered out.
        if (d >= from && d <= to) {
            out.push_back(v);
            // The yes-or-no look-ups need one hit, so they stop here. It is the first in list
            // order, not the nearest.
            if (first_only) break;
        }
    }
    return out;
}
}  // namespace

Array Map::findUnitsNearPosition(Vector2 pos, double radiusTo, double radiusFrom) const {
    return near(getUnits(), pos, radiusTo, radiusFrom, false);
}
Array Map::findMapCellBuildingsNearPosition(Vector2 pos, double radiusTo, double radiusFrom) const {
    return near(getMapCellBuildings(), pos, radiusTo, radiusFrom, false);
}
Node* Map::checkIsThereUnitsNearPosition(Vector2 pos, double radiusTo, double radiusFrom) const {
    Array a = near(getUnits(), pos, radiusTo, radiusFrom, true);
    return a.empty() ? nullptr : as_node(a[0]);
}
Node* Map::checkIsThereMapCellBuildingsNearPosition(Vector2 pos, double radiusTo, double radiusFrom) const {
    Array a = near(getMapCellBuildings(), pos, radiusTo, radiusFrom, true);
    return a.empty() ? nullptr : as_node(a[0]);
}

// ---- at a cell, a point or a distance ---------------------------------------------------------

namespace {
enum class Test { Distance, Coord, Bounds };
}

// Shared by the look-ups below. It returns the first hit in list order, so when several nodes
// qualify, their order in the container decides.
static Node* first_matching(const Map& map, const Array& list, bool need_alive, Test test, Vector2 point,
                            double distance, bool skip_plain = false) {
    for (const Variant& v : list) {
        Node* n = as_node(v);
        // Disabled nodes are passed over for each kind of list; being alive is asked for units
        // alone, so a dead object or building can still be found.
        if (!n || !is_enabled(n) || (need_alive && !is_alive(n))) continue;
        bool hit = false;
        switch (test) {
            case Test::Distance: hit = node_position(n).distance_to(point) <= distance; break;
            // Compares whole vectors exactly, which works because the cell callers pass has been
            // checked to be whole.
            case Test::Coord: hit = map.world_to_map(node_position(n)) == point; break;
            case Test::Bounds:
                if (skip_plain && !n->has_method("is_inside_bounds")) continue;
                // A node without the method cannot be hit by this test.
                hit = n->has_method("is_inside_bounds") && n->call("is_inside_bounds", point).to_bool();
                break;
        }
        if (hit) return n;
    }
    return nullptr;
}

// Takes the first living unit within the distance, not the closest one; the limit itself counts as
// inside.
Node* Map::get_unit_fromMapDistancePoint(Vector2 point, double distance) const {
    return first_matching(*this, getUnits(), true, Test::Distance, point, distance);
}
Node* Map::get_unit_fromMapCoord(Vector2 cell) const {
    // Wholeness is checked before the casts matter: (2.7, 1) would otherwise be cut to column 2
    // and pass as a valid cell. isValidMapCell takes the row first, hence y before x.
    if (!whole_cell(cell) || !isValidMapCell(int64_t(cell.y), int64_t(cell.x))) return nullptr;
    return first_matching(*this, getUnits(), true, Test::Coord, cell, 0);
}
Node* Map::get_unit_fromShapeBounds(Vector2 point) const {
    return first_matching(*this, getUnits(), true, Test::Bounds, point, 0);
}
Node* Map::get_object_fromMapDistancePoint(Vector2 point, double distance) const {
    return first_matching(*this, getObjects(), false, Test::Distance, point, distance);
}
Node* Map::get_object_fromMapCoord(Vector2 cell) const {
    if (!whole_cell(cell) || !isValidMapCell(int64_t(cell.y), int64_t(cell.x))) return nullptr;
    return first_matching(*this, getObjects(), false, Test::Coord, cell, 0);
}
Node* Map::get_object_fromShapeBounds(Vector2 point) const {
    return first_matching(*this, getObjects(), false, Test::Bounds, point, 0);
}
Node* Map::get_mapCellBuilding_fromMapDistancePoint(Vector2 point, double distance) const {
    return first_matching(*this, getMapCellBuildings(), false, Test::Distance, point, distance);
}
Node* Map::get_mapCellBuilding_fromMapCoord(Vector2 cell) const {
    if (!whole_cell(cell) || !isValidMapCell(int64_t(cell.y), int64_t(cell.x))) return nullptr;
    return first_matching(*this, getMapCellBuildings(), false, Test::Coord, cell, 0);
}
Node* Map::get_mapCellBuilding_fromShapeBounds(Vector2 point) const {
    return first_matching(*this, getMapCellBuildings(), false, Test::Bounds, point, 0, true);
}

// ---- tiles of a cell --------------------------------------------------------------------------

namespace {
Variant tile_name(const mx::TileMap* layer, Vector2 cell) {
    // The callers check the range on truncated values, so this is what refuses a fractional cell
    // such as (2.5, 1).
    if (!layer || !whole_cell(cell)) return Variant();
    int id = layer->get_cell(int(cell.x), int(cell.y));
    auto ts = layer->get_tileset();
    // An empty cell, a layer without tile set and an id the set does not know all give null, so
    // tile_get_name is asked for known tiles alone.
    if (id < 0 || !ts || !ts->has_tile(id)) return Variant();
    return ts->tile_get_name(id);
}
Variant tile_texture(const mx::TileMap* layer, Vector2 cell) {
    if (!layer || !whole_cell(cell)) return Variant();
    int id = layer->get_cell(int(cell.x), int(cell.y));
    auto ts = layer->get_tileset();
    if (id < 0 || !ts || !ts->has_tile(id)) return Variant();
    auto tex = ts->tile_get_texture(id);
    // The cast to the base class keeps shared ownership, so the texture lives as long as the
    // returned variant.
    return tex ? Variant(std::static_pointer_cast<mx::Object>(tex)) : Variant();
}
}  // namespace

Variant Map::getCellTileTexture_fromMapCoord(Vector2 cell) const {
    return isValidMapCell(int64_t(cell.y), int64_t(cell.x)) ? tile_texture(this, cell) : Variant();
}
Variant Map::getCellTileName_fromMapCoord(Vector2 cell) const {
    return isValidMapCell(int64_t(cell.y), int64_t(cell.x)) ? tile_name(this, cell) : Variant();
}
// Reads the terrain layer of the editor instead of the map's own tiles. A map without that layer
// gives null, through the pointer test in tile_texture.
Variant Map::getCellTileEditorTexture_fromMapCoord(Vector2 cell) const {
    return isValidMapCell(int64_t(cell.y), int64_t(cell.x)) ? tile_texture(editor_tilemap(), cell) : Variant();
}
Variant Map::getCellTileEditorName_fromMapCoord(Vector2 cell) const {
    return isValidMapCell(int64_t(cell.y), int64_t(cell.x)) ? tile_name(editor_tilemap(), cell) : Variant();
}

// ---- resources, city names, discoveries -------------------------------------------------------

void Map::updateMapCellResources(Node* b) {
    if (!b) return;
    auto from_default = [&](const char* field, const char* def) {
        // Starting again from the defaults keeps repeated calls from adding the bonuses below
        // twice. A field is reset only when the building has both it and its default.
        if (b->has_property(field) && b->has_property(def)) b->set(field, b->get(def));
    };
    from_default("money", "resource_money_default");
    from_default("cost", "resource_cost_default");
    from_default("resource_Mineral", "resource_Mineral_default");
    from_default("resource_Wood", "resource_Wood_default");
    from_default("resource_Food", "resource_Food_default");
    from_default("resource_Production", "resource_Production_default");
    from_default("resource_House", "resource_House_default");
    // A missing field counts as 0. As the bonuses below ask for more than 0, bump is not called on
    // a field the building lacks.
    auto value = [&](const char* f) { return b->has_property(f) ? b->get(f).to_int() : 0; };
    auto bump = [&](const char* f) { b->set(f, value(f) + 1); };
    Vector2 c = world_to_map(node_position(b));
    const int r = rangeDistMapCellResource;
    auto ts = get_tileset();
    // The defaults are already restored at this point; without a tile set there are just no
    // bonuses.
    if (!ts) return;
    // Scans the square of 2r + 1 cells a side around the building, its own cell included: range 1
    // covers 9 cells.
    for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
            int id = get_cell(int(c.x) + dx, int(c.y) + dy);
            if (id < 0) continue;
            String t = ts->tile_get_name(id);
            // Tiles add 1 to a resource the building already has, and none to one at 0. With Food
            // 2 and Mineral 0, a meat, a fish and a mineral tile in range give Food 4 and Mineral
            // 0. Meat, fish and food tiles share the one Food counter.
            if (value("resource_Food") > 0 && (t == "place_Meat" || t == "place_Fish" || t == "place_Food"))
                bump("resource_Food");
            else if (value("resource_Mineral") > 0 && t == "place_Mineral")
                bump("resource_Mineral");
            else if (value("resource_Wood") > 0 && t == "place_Wood")
                bump("resource_Wood");
            else if (value("resource_Production") > 0 && t == "place_Vase")
                bump("resource_Production");
        }
    }
}

String Map::getMapCellCityRndName() {
    if (buildingCity_Dataset_File.empty()) return "";
    Variant lines_v = textParser()->fillFromFileToArray(buildingCity_Dataset_File);
    if (!lines_v.is_array()) {
        print_line(log_prefix() + "getMapCellCityRndName: no city-name file " + buildingCity_Dataset_File);
        return "";
    }
    // Tried names are struck from this copy, not from the parser's list.
    Array lines = lines_v.to_array().duplicate();
    while (!lines.empty()) {
        int i = int(math()->rand(0, lines.size() - 1));
        String name = mx::str(lines[i]);
        // Recording the name before returning it is what keeps two cities from sharing it. The
        // record lasts until reset() clears it.
        if (!buildingCity_used_names.has(Variant(name))) {
            buildingCity_used_names.push_back(name);
            return name;
        }
        // Dropping the used name guarantees an end: each pass returns or shortens the list by one.
        lines.remove(i);
    }
    // Every name was handed out.
    print_line(log_prefix() + "getMapCellCityRndName: every name of " + buildingCity_Dataset_File + " is in use");
    return "";
}

void Map::updateMapFromDiscoveredPos(Vector2 cell, bool accessible, Node*) {
    // A fractional or outside cell is ignored, so obstacles receives whole cells of the grid
    // alone.
    if (!whole_cell(cell) || !isValidMapCell(int64_t(cell.y), int64_t(cell.x))) return;
    // The has() test keeps a cell reported again by another unit from being listed twice. findPath
    // hands this list back to the path engine after a search that considers units.
    if (!accessible && !obstacles.has(cell)) obstacles.push_back(cell);
    if (AI_Astar && AI_Astar->astar_inited) {
        // Updates the one cell in the engine, column first, instead of passing the whole obstacle
        // list again.
        AI_Astar->astar_update_single_cell(int64_t(cell.x), int64_t(cell.y), accessible);
        global_var* g = get_global_var();
        // In the move debugging mode the discovered cell loses its tile, so the explored area
        // shows on screen.
        if (g && g->DEBUG && g->debugMoveMode) set_cell(int(cell.x), int(cell.y), -1);
    }
}

// ---- selection ------------------------------------------------------------------------------

void Map::setUserSelectedUnit(Node* unit) { userSelectedUnit = unit; }
void Map::setUserSelectedPos(const Variant& pos) { userSelectedPos = pos; }
void Map::setUserSelectedObject(Node* obj) { userSelectedObject = obj; }
void Map::setUserSelectedMapCell(Node* cell) { userSelectedMapCell = cell; }

Variant Map::getSelectionPos() const {
    // The order sets the priority: a selected unit hides a selected object, which hides a selected
    // cell. The plain position counts when none of the three is set, and may be null.
    for (Node* n : {userSelectedUnit.get(), userSelectedObject.get(), userSelectedMapCell.get()})
        if (n) return node_position(n);
    return userSelectedPos;
}

void Map::deselectAllUserSelected() {
    print_line("Map:deselectAllUserSelected()");
    // The nodes are told through their own handlers, if they have them; this method itself clears
    // the position but does not reset the three references.
    if (Node* u = userSelectedUnit.get(); u && u->has_method("_deselectUnit")) u->call("_deselectUnit");
    if (Node* o = userSelectedObject.get(); o && o->has_method("_deselectObject")) o->call("_deselectObject");
    if (Node* c = userSelectedMapCell.get(); c && c->has_method("_deselectMapCell")) c->call("_deselectMapCell");
    userSelectedPos = Variant();
    // Buildings may still show their range from an earlier selection, so the flag is cleared on
    // the whole list, not just on the selected cell.
    for (const Variant& v : getMapCellBuildings())
        if (Node* b = as_node(v); b && b->has_property("drawRangeDistMapCell")) b->set("drawRangeDistMapCell", false);
    // Asks for a redraw, so what was drawn for the selection goes away.
    update();
}

void Map::spriteIsDead(Node* actor) {
    if (!actor) return;
    if (userSelectedUnit.get() == actor) {
        print_line("Map:spriteIsDead():" + actor->get_name() + " map.userSelectedUnit cleaning");
        // The reference goes before _deselectUnit is called, so a handler that looks at the
        // selection no longer finds the dying unit there.
        userSelectedUnit.reset();
        if (global_var* g = get_global_var()) g->setController(nullptr);
        if (actor->has_method("_deselectUnit")) actor->call("_deselectUnit");
    }
    // Checked apart from the unit, since the same node may be held by more than one of the
    // references.
    if (userSelectedObject.get() == actor) userSelectedObject.reset();
    if (userSelectedMapCell.get() == actor) userSelectedMapCell.reset();
    global_var* g = get_global_var();
    Node* cam = actor->get_node("Camera2D");
    // The camera hangs under the dying actor and would go with it, so the view has to switch away
    // first. A camera that is not the current one is left alone.
    if (g && cam && g->current_camera.get() == cam) {
        print_line("Map:spriteIsDead():" + actor->get_name() + " removing camera from node");
        g->resetCameraNoAnim();
    }
    // A dead cell is no longer found through the cell array.
    if (dynamic_cast<MapCell*>(actor)) removeMapCellFromArray(actor);
}

// ---- reset and state ----------------------------------------------------------------------------

void Map::reset() {
    inited = false;
    // The terrain layer is emptied only when a generator exists that can draw it again; terrain
    // placed by hand in the scene survives a reset.
    if (geo_layer())
        if (mx::TileMap* editor = editor_tilemap()) editor->clear();
    clear();
    // From here on the city names can be handed out again.
    buildingCity_used_names.clear();
    // The points of interest, the consumer lists and the temporary update lists go together, as
    // their entries describe cells of the map being cleared. A new list of this kind has to be
    // added here, or it keeps old cells after a rebuild.
    for (Array* a : {&cells_pointOfInterest_Grass, &cells_pointOfInterest_Grass2, &cells_pointOfInterest_Water,
                     &cells_pointOfInterest_Forest, &cells_pointOfInterest_Hill, &cells_pointOfInterest_Mountain,
                     &cells_resource_consumer_Food, &cells_resource_consumer_Fish, &cells_resource_consumer_Wood,
                     &cells_resource_consumer_Meat, &cells_resource_consumer_Mineral,
                     &cells_resource_consumer_Production, &cells_pointOfInterest_City,
                     &tmp_update_pointOfInterest_Grass, &tmp_update_pointOfInterest_Grass2,
                     &tmp_update_pointOfInterest_Water, &tmp_update_pointOfInterest_Forest,
                     &tmp_update_pointOfInterest_Hill, &tmp_update_pointOfInterest_Mountain})
        a->clear();
    // The records of the cell array go with the cell model; the next build makes them again.
    free_records();
}

// Refreshes the stored dictionary in place and returns it, so keys from an earlier set_state or
// from the ready step stay in the result.
Dictionary Map::get_state() {
    data_dict["pos_x"] = get_position().x;
    data_dict["pos_y"] = get_position().y;
    if (Node* geo = geo_layer()) {
        data_dict["mapGeoNode.procgen_seed"] = prop(geo, "procgen_seed");
        data_dict["mapGeoNode.procgen_octaves"] = prop(geo, "procgen_octaves");
    }
    return data_dict;
}

void Map::set_state(const Dictionary& data) {
    // Merged, not replaced: keys missing from data keep their former values in data_dict.
    for (const auto& e : data) data_dict[e.first] = e.second;
    // Both coordinates are needed; with one alone the map is not moved, though the value is
    // already in data_dict.
    if (!data.has("pos_x") || !data.has("pos_y"))
        print_line(log_prefix() + "set_state: no \"pos_x\" and \"pos_y\"; the position stays");
    else
        set_position(Vector2(data["pos_x"].to_real(), data["pos_y"].to_real()));
    if (Node* geo = geo_layer()) {
        if (geo->has_method("reset")) geo->call("reset");
        // Reads the merged dictionary, so a state without a seed falls back to the one stored
        // earlier. The seed has to follow the generator's reset and precede the redraw to take
        // effect.
        if (data_dict.has("mapGeoNode.procgen_seed") && geo->has_method("procgen_set_seed"))
            geo->call("procgen_set_seed", data_dict["mapGeoNode.procgen_seed"]);
        if (geo->has_method("updateTileMapAll")) geo->call("updateTileMapAll");
    }
    // build() needs the emptied lists and freed records that reset() leaves; without it, entries
    // of the former map would mix with the new ones.
    reset();
    build();
}

String Map::toStringDebug() const {
    return "Map:build " + std::to_string(getRowCount()) + "x" + std::to_string(getColCount()) +
           " obstacles=" + std::to_string(obstacles.size());
}
