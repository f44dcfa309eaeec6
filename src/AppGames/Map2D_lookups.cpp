// The 2D map's own look-ups (containers, by name, near a position, at a cell, point or
// distance, tiles of a cell, resources, city names), its selection and its state
// dictionary. What the maps share is in MapQueries.cpp.
#include <cmath>

#include "engine/render/Texture.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/MapQueries.h"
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

namespace mq = map_queries;

// ---- containers ---------------------------------------------------------------------------

Array Map::getUnits() const { return mq::children("unitArmyNodeContainer"); }
Array Map::getObjects() const { return mq::children("objectsNodeContainer"); }
// The result is a Variant rather than an Array here and for the animals below, so a caller has to
// check what it got before looping over it. The army, object and player look-ups return a plain
// Array.
Variant Map::getUnitsCivils() const { return mq::children_or_null("unitCivilsNodeContainer"); }
Variant Map::getUnitsAnimals() const { return mq::children_or_null("unitAnimalsNodeContainer"); }
Array Map::getMapCellBuildings() const { return mq::buildings(this); }
Array Map::getPlayers() const { return mq::children("playersNodeContainer"); }
Array Map::getUnitsMapPositionArray() const { return mq::unit_cells(*this); }
void Map::addUnit(Node* node) { mq::add_to("unitArmyNodeContainer", node); }
void Map::removeUnit(Node* node) { mq::remove_from("unitArmyNodeContainer", node); }
void Map::addObject(Node* node) { mq::add_to("objectsNodeContainer", node); }
void Map::removeObject(Node* node) { mq::remove_from("objectsNodeContainer", node); }
void Map::addPlayer(Node* node) { mq::add_to("playersNodeContainer", node); }

// ---- by name ------------------------------------------------------------------------------

Node* Map::getPlayerFromName(const Variant& name) const { return mq::player_named(name); }
Node* Map::getSpriteFromName(const Variant& name) const { return mq::unit_named(name); }
// The list is fetched afresh for each call and then searched, so a look-up by name costs a pass
// over the container. Avoid it in code that runs per frame for many names.
Node* Map::getObjectFromName(const Variant& name) const { return mq::first_named_alive(getObjects(), name); }
Node* Map::getMapCellFromName(const Variant& name) const { return mq::first_named_alive(getMapCellBuildings(), name); }

// ---- near a position ------------------------------------------------------------------------

Array Map::findUnitsNearPosition(Vector2 pos, double radiusTo, double radiusFrom) const {
    // The two radii are both doubles, with radiusTo first, so a call that swaps them still
    // compiles. The find methods pass false as the last flag and return the whole array.
    return mq::near(getUnits(), pos, radiusTo, radiusFrom, false);
}
Array Map::findMapCellBuildingsNearPosition(Vector2 pos, double radiusTo, double radiusFrom) const {
    return mq::near(getMapCellBuildings(), pos, radiusTo, radiusFrom, false);
}
Node* Map::checkIsThereUnitsNearPosition(Vector2 pos, double radiusTo, double radiusFrom) const {
    // Same search as findUnitsNearPosition, but with the last flag true and the result cut down to
    // a single node by first_of, for callers that only ask whether something is there.
    return mq::first_of(mq::near(getUnits(), pos, radiusTo, radiusFrom, true));
}
Node* Map::checkIsThereMapCellBuildingsNearPosition(Vector2 pos, double radiusTo, double radiusFrom) const {
    return mq::first_of(mq::near(getMapCellBuildings(), pos, radiusTo, radiusFrom, true));
}

// ---- at a cell, a point or a distance ---------------------------------------------------------

using mq::Test;

Node* Map::get_unit_fromMapDistancePoint(Vector2 point, double distance) const {
    // This method and the eight after it differ only in the list they search, the Test they pick
    // and the flag before it, which is true for units and false for objects and buildings. The
    // Test decides how the Vector2 is meant: a cell for Coord, a point for Distance and Bounds.
    return mq::first_matching(*this, getUnits(), true, Test::Distance, point, distance);
}
Node* Map::get_unit_fromMapCoord(Vector2 cell) const {
    return mq::first_matching(*this, getUnits(), true, Test::Coord, cell);
}
Node* Map::get_unit_fromShapeBounds(Vector2 point) const {
    return mq::first_matching(*this, getUnits(), true, Test::Bounds, point);
}
Node* Map::get_object_fromMapDistancePoint(Vector2 point, double distance) const {
    return mq::first_matching(*this, getObjects(), false, Test::Distance, point, distance);
}
Node* Map::get_object_fromMapCoord(Vector2 cell) const {
    return mq::first_matching(*this, getObjects(), false, Test::Coord, cell);
}
Node* Map::get_object_fromShapeBounds(Vector2 point) const {
    return mq::first_matching(*this, getObjects(), false, Test::Bounds, point);
}
Node* Map::get_mapCellBuilding_fromMapDistancePoint(Vector2 point, double distance) const {
    return mq::first_matching(*this, getMapCellBuildings(), false, Test::Distance, point, distance);
}
Node* Map::get_mapCellBuilding_fromMapCoord(Vector2 cell) const {
    return mq::first_matching(*this, getMapCellBuildings(), false, Test::Coord, cell);
}
Node* Map::get_mapCellBuilding_fromShapeBounds(Vector2 point) const {
    // The 0 only fills the distance parameter so that the flag after it can be set. Buildings are
    // the one kind that passes true there, so do not fold this call into the unit or object form.
    return mq::first_matching(*this, getMapCellBuildings(), false, Test::Bounds, point, 0, true);
}

// ---- tiles of a cell --------------------------------------------------------------------------

namespace {
// Gives a null Variant, not an empty string, when there is no name to give: no layer, a cell that
// fails whole_cell, an empty cell (negative id), no tileset, or an id the tileset lacks. The cell
// is tested before the int casts because they would drop a fraction, turning 2.7 into cell 2.
Variant tile_name(const mx::TileMap* layer, Vector2 cell) {
    if (!layer || !mq::whole_cell(cell)) return Variant();
    int id = layer->get_cell(int(cell.x), int(cell.y));
    auto ts = layer->get_tileset();
    if (id < 0 || !ts || !ts->has_tile(id)) return Variant();
    return ts->tile_get_name(id);
}
Variant tile_texture(const mx::TileMap* layer, Vector2 cell) {
    if (!layer || !mq::whole_cell(cell)) return Variant();
    int id = layer->get_cell(int(cell.x), int(cell.y));
    auto ts = layer->get_tileset();
    if (id < 0 || !ts || !ts->has_tile(id)) return Variant();
    auto tex = ts->tile_get_texture(id);
    // A missing texture becomes a null Variant instead of a Variant wrapping an empty pointer, so
    // callers have one kind of "nothing" to test for. The cast to the Object base is what lets the
    // shared pointer go into a Variant.
    return tex ? Variant(std::static_pointer_cast<mx::Object>(tex)) : Variant();
}
}  // namespace

Variant Map::getCellTileTexture_fromMapCoord(Vector2 cell) const {
    // isValidMapCell takes row then column, so y goes first: cell (7, 2) asks for row 2, column 7.
    // Swapping them would go unnoticed on a square map and reject or accept the wrong cells on any
    // other.
    return isValidMapCell(int64_t(cell.y), int64_t(cell.x)) ? tile_texture(this, cell) : Variant();
}
Variant Map::getCellTileName_fromMapCoord(Vector2 cell) const {
    return isValidMapCell(int64_t(cell.y), int64_t(cell.x)) ? tile_name(this, cell) : Variant();
}
Variant Map::getCellTileEditorTexture_fromMapCoord(Vector2 cell) const {
    // The cell is checked against this map's own grid although the tile is read from the editor
    // layer. If there is no editor layer, tile_texture gets a null pointer and answers with a null
    // Variant.
    return isValidMapCell(int64_t(cell.y), int64_t(cell.x)) ? tile_texture(editor_tilemap(), cell) : Variant();
}
Variant Map::getCellTileEditorName_fromMapCoord(Vector2 cell) const {
    return isValidMapCell(int64_t(cell.y), int64_t(cell.x)) ? tile_name(editor_tilemap(), cell) : Variant();
}

// ---- resources, city names, discoveries -------------------------------------------------------

void Map::updateMapCellResources(Node* b) {
    if (!b) return;
    // Puts a field back to its default before the tiles are counted, so that a second call does
    // not add the same tiles again. Both properties must exist on the building, otherwise the
    // field is left alone.
    auto from_default = [&](const char* field, const char* def) {
        if (b->has_property(field) && b->has_property(def)) b->set(field, b->get(def));
    };
    from_default("money", "resource_money_default");
    from_default("cost", "resource_cost_default");
    from_default("resource_Mineral", "resource_Mineral_default");
    from_default("resource_Wood", "resource_Wood_default");
    from_default("resource_Food", "resource_Food_default");
    from_default("resource_Production", "resource_Production_default");
    from_default("resource_House", "resource_House_default");
    auto value = [&](const char* f) { return b->has_property(f) ? b->get(f).to_int() : 0; };
    auto bump = [&](const char* f) { b->set(f, value(f) + 1); };
    Vector2 c = world_to_map(node_position(b));
    const int r = rangeDistMapCellResource;
    auto ts = get_tileset();
    // Without a tileset the method stops here, with the defaults already applied but no tile bonus
    // added.
    if (!ts) return;
    // Scans a square, not a circle, around the building's cell, its own cell included: a range of
    // 1 covers 9 cells, a range of 2 covers 25.
    for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
            int id = get_cell(int(c.x) + dx, int(c.y) + dy);
            if (id < 0) continue;
            String t = ts->tile_get_name(id);
            // A tile adds 1 to a resource the building already yields; one at 0 stays at 0 however
            // many matching tiles lie around. With a default food of 2 and two place_Fish tiles in
            // range the result is 4. The else chain lets a tile count for one resource at most.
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
    return mq::city_name(buildingCity_Dataset_File, buildingCity_used_names, log_prefix());
}

void Map::updateMapFromDiscoveredPos(Vector2 cell, bool accessible, Node*) {
    if (!mq::whole_cell(cell) || !isValidMapCell(int64_t(cell.y), int64_t(cell.x))) return;
    // The has() test keeps a blocked cell from being listed twice when it is reported again.
    if (!accessible && !obstacles.has(cell)) obstacles.push_back(cell);
    // The path grid is updated only once it has been initialised. It takes x before y, the reverse
    // of the isValidMapCell call above.
    if (AI_Astar && AI_Astar->astar_inited) {
        AI_Astar->astar_update_single_cell(int64_t(cell.x), int64_t(cell.y), accessible);
        global_var* g = get_global_var();
        // With both debug switches on, the tile is erased (-1) so that discovered cells show up on
        // the map, whether accessible or not.
        if (g && g->DEBUG && g->debugMoveMode) set_cell(int(cell.x), int(cell.y), -1);
    }
}

// ---- selection ------------------------------------------------------------------------------

void Map::setUserSelectedUnit(Node* unit) { userSelectedUnit = unit; }
void Map::setUserSelectedPos(const Variant& pos) { userSelectedPos = pos; }
void Map::setUserSelectedObject(Node* obj) { userSelectedObject = obj; }
void Map::setUserSelectedMapCell(Node* cell) { userSelectedMapCell = cell; }

Variant Map::getSelectionPos() const { return mq::selection_pos(*this); }

void Map::deselectAllUserSelected() {
    // Clearing the selection does not cover the range rings: MapCanvas::_draw rings a building as
    // long as its drawRangeDistMapCell is set, so the flag is switched off on each building that
    // has it.
    mq::deselect_all(*this);
    for (const Variant& v : getMapCellBuildings())
        if (Node* b = as_node(v); b && b->has_property("drawRangeDistMapCell")) b->set("drawRangeDistMapCell", false);
    update();
}

void Map::spriteIsDead(Node* actor) {
    if (!actor) return;
    mq::forget_dead(*this, actor);
    global_var* g = get_global_var();
    Node* cam = actor->get_node("Camera2D");
    // If the view currently runs through the dead actor's own camera, it is reset first, so that
    // the current camera does not depend on a node that is on its way out. Another actor's death
    // leaves the camera alone.
    if (g && cam && g->current_camera.get() == cam) {
        print_line("Map:spriteIsDead():" + actor->get_name() + " removing camera from node");
        g->resetCameraNoAnim();
    }
    // A dead cell is no longer found through the cell array.
    if (dynamic_cast<MapCell*>(actor)) removeMapCellFromArray(actor);
}

// ---- reset and state ----------------------------------------------------------------------------

void Map::reset() {
    // The editor layer is emptied only when a geo layer exists; the map's own tiles are cleared in
    // either case.
    if (geo_layer())
        if (mx::TileMap* editor = editor_tilemap()) editor->clear();
    clear();
    mq::reset_lists(*this);
    // The records of the cell array go with the cell model; the next build makes them again.
    free_records();
}

Dictionary Map::get_state() {
    // The position is written into data_dict just before it is returned, so the saved state
    // carries the place the map has at the time of the call.
    mq::write_state(data_dict, get_position().x, get_position().y);
    return data_dict;
}

void Map::set_state(const Dictionary& data) {
    // The order matters. The incoming data goes into data_dict first, because restore_geo reads
    // from there; reset then empties tiles and lists, and build fills them again from the restored
    // state. The position is applied only if copy_state reports true, while the rebuild runs
    // either way.
    if (mq::copy_state(data_dict, data, log_prefix()))
        set_position(Vector2(data["pos_x"].to_real(), data["pos_y"].to_real()));
    mq::restore_geo(data_dict);
    reset();
    build();
}

String Map::toStringDebug() const { return mq::debug_line(*this); }
