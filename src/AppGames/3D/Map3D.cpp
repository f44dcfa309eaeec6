// The 3D map: its ready step and build, the cell rules on the grid's cells, the ground-plane
// directions, the selection and the state.
#include "src/AppGames/3D/Map3D.h"

#include <cmath>

#include "engine/core/Print.h"
#include "engine/io/OS.h"
#include "src/AppGames/MapGeometry.h"
#include "src/AppGames/MapQueries.h"
#include "src/global_var.h"

using namespace mx;

// Gives the 3D grid the map interface that game code calls by name. Node containers, selection and
// saved state are handled by map_queries, cell rules and compass directions by map_geometry; the
// code here adapts them to Vector3 positions and a 3D cell size. _ready derives the size fields
// and fits the background before ready_tail runs, and set_state restores a saved map by running
// reset and then build. A cell vector holds the column in x and the row in y, the reverse of the
// (row, col) order of the integer parameters, so each conversion has to swap them.
MX_REGISTER_CLASS(Map3D)

namespace mq = map_queries;
namespace mg = map_geometry;

namespace {
// Holds the addresses of the static direction vectors, not copies, so it does not matter whether
// they are initialised before this table. The list is positional: two swapped entries would still
// compile, since all are Vector3 pointers, and would silently exchange two directions.
mg::Compass<Vector3> COMPASS = {&Map3D::DIR_N, &Map3D::DIR_NE, &Map3D::DIR_NO, &Map3D::DIR_S,
                                &Map3D::DIR_SE, &Map3D::DIR_SO, &Map3D::DIR_E, &Map3D::DIR_O};
}  // namespace

// The strings are the names that has_method, call, get and set look for. Renaming one breaks such
// callers at run time without a compile error, so a C++ rename should leave the string alone.
void Map3D::_bind(ClassBinder<Map3D>& b) {
    bind_fields(b);
    b.property("cell_quadrant_size", &Map3D::cell_quadrant_size);
    b.property("_half_cell_size", &Map3D::_half_cell_size);
    b.property("AI_Astar", &Map3D::AI_Astar);
    b.property("map_tileset", &Map3D::map_tileset);
    b.property("mapEditor_tileset", &Map3D::mapEditor_tileset);
    b.property("mapWallEditor_tileset", &Map3D::mapWallEditor_tileset);
    bind_compass(b);
    // Bound to the getter alone, so a read goes through get_DIR_VEC_ARRAY instead of a stored
    // field. The same getter is also bound as a method further down.
    b.property("DIR_VEC_ARRAY", &Map3D::get_DIR_VEC_ARRAY);
    b.method("initTilesetRef", &Map3D::initTilesetRef);
    b.method("setBackground", &Map3D::setBackground);
    b.method("update", &Map3D::update);
    b.method("build", &Map3D::build);
    b.method("reset", &Map3D::reset);
    b.method("get_state", &Map3D::get_state);
    b.method("set_state", &Map3D::set_state);
    b.method("getPosition", &Map3D::getPosition);
    b.method("toStringDebug", &Map3D::toStringDebug);
    b.method("getRowCount", &Map3D::getRowCount);
    b.method("getColCount", &Map3D::getColCount);
    b.method("distanceQ", &Map3D::distanceQ);
    b.method("pixel2tileRelativeCoord", &Map3D::pixel2tileRelativeCoord);
    b.method("cartesian_to_isometric", &Map3D::cartesian_to_isometric);
    b.method("isometric_to_cartesian", &Map3D::isometric_to_cartesian);
    b.method("is_outside_map_bounds", &Map3D::is_outside_map_bounds);
    b.method("isValidMapCell", &Map3D::isValidMapCell);
    b.method("isValidMapPos", &Map3D::isValidMapPos);
    b.method("isAdiacentMapPos", &Map3D::isAdiacentMapPos);
    b.method("is_reachable", &Map3D::is_reachable);
    b.method("is_reachableMapPos", &Map3D::is_reachableMapPos);
    // The default belongs to the last parameter: a call by name with three arguments searches with
    // radius 1.
    b.method("findAdjacentMapPos", &Map3D::findAdjacentMapPos, {Variant(1)});
    // The default fills the third argument, which findPath accepts but does not read.
    b.method("findPath", &Map3D::findPath, {Variant(false)});
    b.method("getCellWeight", &Map3D::getCellWeight);
    b.method("getLinearPath", &Map3D::getLinearPath);
    b.method("cellTypeMaskToString", &Map3D::cellTypeMaskToString);
    b.method("removeNearResourceConsumers", &Map3D::removeNearResourceConsumers);
    b.method("removeNearResourceConsumerArray", &Map3D::removeNearResourceConsumerArray);
    b.method("getDistanceWorld", &Map3D::getDistanceWorld);
    b.method("isAccessibleForSprite", &Map3D::isAccessibleForSprite);
    b.method("isAccessibleForSprite_CellType", &Map3D::isAccessibleForSprite_CellType);
    b.method("isNeededBySprite", &Map3D::isNeededBySprite);
    b.method("isNeededBySprite_CellTypeName", &Map3D::isNeededBySprite_CellTypeName);
    b.method("isNeededBySprite_CellType", &Map3D::isNeededBySprite_CellType);
    b.method("get_DIR_VEC_ARRAY", &Map3D::get_DIR_VEC_ARRAY);
    b.method("getDirectionStr", &Map3D::getDirectionStr);
    b.method("getDirection9DirMatched", &Map3D::getDirection9DirMatched);
    b.method("getAngleBetweenDirections", &Map3D::getAngleBetweenDirections);
    b.method("getDirectionFacingOpposite", &Map3D::getDirectionFacingOpposite);
    b.method("getDirectionDegree", &Map3D::getDirectionDegree);
    b.method("getDirectionRad", &Map3D::getDirectionRad);
    b.method("getAngleBetweenDirections_signed", &Map3D::getAngleBetweenDirections_signed);
    b.method("getUnits", &Map3D::getUnits);
    b.method("getObjects", &Map3D::getObjects);
    b.method("getUnitsCivils", &Map3D::getUnitsCivils);
    b.method("getUnitsAnimals", &Map3D::getUnitsAnimals);
    b.method("getMapCellBuildings", &Map3D::getMapCellBuildings);
    b.method("getPlayers", &Map3D::getPlayers);
    b.method("getUnitsMapPositionArray", &Map3D::getUnitsMapPositionArray);
    b.method("addUnit", &Map3D::addUnit);
    b.method("removeUnit", &Map3D::removeUnit);
    b.method("addObject", &Map3D::addObject);
    b.method("removeObject", &Map3D::removeObject);
    b.method("addPlayer", &Map3D::addPlayer);
    b.method("getPlayerFromName", &Map3D::getPlayerFromName);
    b.method("getSpriteFromName", &Map3D::getSpriteFromName);
    b.method("getObjectFromName", &Map3D::getObjectFromName);
    b.method("getMapCellFromName", &Map3D::getMapCellFromName);
    b.method("findUnitsNearPosition", &Map3D::findUnitsNearPosition);
    b.method("findMapCellBuildingsNearPosition", &Map3D::findMapCellBuildingsNearPosition);
    b.method("checkIsThereUnitsNearPosition", &Map3D::checkIsThereUnitsNearPosition);
    b.method("checkIsThereMapCellBuildingsNearPosition", &Map3D::checkIsThereMapCellBuildingsNearPosition);
    b.method("get_unit_fromMapDistancePoint", &Map3D::get_unit_fromMapDistancePoint);
    b.method("get_unit_fromMapCoord", &Map3D::get_unit_fromMapCoord);
    b.method("get_unit_fromShapeBounds", &Map3D::get_unit_fromShapeBounds);
    b.method("get_object_fromMapDistancePoint", &Map3D::get_object_fromMapDistancePoint);
    b.method("get_object_fromMapCoord", &Map3D::get_object_fromMapCoord);
    b.method("get_object_fromShapeBounds", &Map3D::get_object_fromShapeBounds);
    b.method("get_mapCellBuilding_fromMapDistancePoint", &Map3D::get_mapCellBuilding_fromMapDistancePoint);
    b.method("get_mapCellBuilding_fromMapCoord", &Map3D::get_mapCellBuilding_fromMapCoord);
    b.method("get_mapCellBuilding_fromShapeBounds", &Map3D::get_mapCellBuilding_fromShapeBounds);
    b.method("getMapCellCityRndName", &Map3D::getMapCellCityRndName);
    b.method("setUserSelectedUnit", &Map3D::setUserSelectedUnit);
    b.method("setUserSelectedPos", &Map3D::setUserSelectedPos);
    b.method("setUserSelectedObject", &Map3D::setUserSelectedObject);
    b.method("setUserSelectedMapCell", &Map3D::setUserSelectedMapCell);
    b.method("getSelectionPos", &Map3D::getSelectionPos);
    b.method("deselectAllUserSelected", &Map3D::deselectAllUserSelected);
    b.method("spriteIsDead", &Map3D::spriteIsDead);
    b.ready(&Map3D::_ready);
}

String Map3D::log_prefix() const { return mq::log_prefix(this); }

// ---- ready and build ---------------------------------------------------------------------------

void Map3D::_ready() {
    // The quadrant size is the map's width in cells: a map_size of (40, 30) gives 40.
    // setBackground sets it again, because fitting a picture can change map_size.
    cell_quadrant_size = int(map_size.x);
    print_line(log_prefix() + "_ready() cell_quadrant_size=" + std::to_string(cell_quadrant_size) +
               " map_size=" + str(Variant(map_size)) + " cell_size=" + str(Variant(get_cell_size())));
    global_var* g = get_global_var();
    if (g) g->setTreeNodes();
    // Turns a cell's corner into its centre in findAdjacentMapPos. It is computed only here, so
    // code that changes the cell size later must set it again.
    _half_cell_size = get_cell_size() / 2;
    canvas = get_node("Canvas");
    // The wall layer is reached as a plain node, so the property is tested by name first. Without
    // global_var, the node or the property, mapWallEditor_tileset keeps the value it had.
    if (g)
        if (Node* walls = g->mapWalls_mapEditor.get(); walls && walls->has_property("tile_set"))
            mapWallEditor_tileset = walls->get("tile_set");
    // A nil texture means there is no background to fit, and map_size stays as the scene set it.
    // This comes before ready_tail so that the tail sees the final map size.
    if (Variant tex = mq::background_texture(force_map_size, force_background_size); !tex.is_nil())
        setBackground(tex);
    // The background colour rectangle is sized for a 2D map only: a 3D cell size has no
    // 2D extent, so it is left as the scene made it (setBackground sizes it to the picture).
    mq::ready_tail(*this, get_cell_size().x);
}

// Only the x and y of the cell size go into the fit, since a picture has no depth. When
// fit_background refuses the texture, the method returns before the quadrant size is touched.
// Otherwise map_size may be new and cell_quadrant_size has to follow its x.
void Map3D::setBackground(const Variant& texture) {
    const Vector3 cs = get_cell_size();
    if (!mq::fit_background(log_prefix(), texture, Vector2(cs.x, cs.y), map_size)) return;
    cell_quadrant_size = int(map_size.x);
    print_line(log_prefix() + "setBackground: set map_size=" + str(Variant(map_size)) +
               " cell_quadrant_size=" + std::to_string(cell_quadrant_size));
}

// Without a tile set there is nothing to bind, and the 3D map never has one.
void Map3D::initTilesetRef() {}

// The canvas is optional and called by name: a scene without a "Canvas" child, or with one that
// has no update method, simply skips the redraw.
void Map3D::update() {
    if (Node* c = canvas.get(); c && c->has_method("update")) c->call("update");
}

// Places no cells. It hands the current player list to the game session, marks the map as inited
// and refreshes the canvas, so it can run again after a reset, as set_state does. The session step
// is skipped when there is no session or it has no "players" property.
void Map3D::build() {
    const uint64_t start = OS::get_ticks_msec();
    global_var* g = get_global_var();
    if (g)
        if (Node* session = g->gameSession.get(); session && session->has_property("players"))
            session->set("players", getPlayers());
    inited = true;
    update();
    print_line(log_prefix() + "time_build_ms:" + std::to_string(OS::get_ticks_msec() - start));
}

// The map editor is cleared only when geo_layer() holds, while the grid's own cells are cleared
// every time. A caller that wants to keep the cells must save them first and put them back
// afterwards, as set_state does.
void Map3D::reset() {
    if (mq::geo_layer())
        if (Node* editor = mq::global_node("mapEditor"); editor && editor->has_method("clear")) editor->call("clear");
    clear();
    mq::reset_lists(*this);
}

// Only x and y of the position are handed over, so the height is not part of the saved state. The
// returned dictionary is the map's own data_dict, refreshed by this call.
Dictionary Map3D::get_state() {
    mq::write_state(data_dict, getPosition().x, getPosition().y);
    return data_dict;
}

void Map3D::set_state(const Dictionary& data) {
    // Only the position depends on copy_state accepting the data; the restore, reset and build
    // below run either way.
    if (mq::copy_state(data_dict, data, log_prefix())) {
        Vector3 o = getPosition();
        // The height is kept from the map as it stands: saved values 3 and 4 restored on a map at
        // z 7 give (3, 4, 7).
        set_global_translation(Vector3(data["pos_x"].to_real(), data["pos_y"].to_real(), o.z));
    }
    // Reads data_dict, not `data`, so it must come after copy_state has filled it.
    mq::restore_geo(data_dict);
    // The cells are the scene's and no build places them again: they outlive the reset.
    Array cells = get_cells_value();
    reset();
    // Has to stand between the two calls: reset clears the grid, and build refreshes the canvas,
    // which should find the cells back in place.
    set_cells_value(cells);
    build();
}

String Map3D::toStringDebug() const { return mq::debug_line(*this); }

// ---- cells and geometry ------------------------------------------------------------------------

Vector3 Map3D::cell_corner(Vector3 cell) const {
    // Gives the corner with the lowest coordinates, not the centre; add _half_cell_size for that.
    // With a cell size of (4, 4, 2), cell (2, 3, 1) starts at (8, 12, 2).
    Vector3 cs = get_cell_size();
    return Vector3(cell.x * cs.x, cell.y * cs.y, cell.z * cs.z);
}

int64_t Map3D::distanceQ(int64_t row1, int64_t col1, int64_t row2, int64_t col2) const {
    return mg::distanceQ(row1, col1, row2, col2);
}

// Rounds down instead of towards zero, so positions left of or below the origin get negative cells
// and do not fall into cell 0. With a cell width of 16, x = 40 gives column 2 and x = -1 gives
// column -1. The result is (column, row), and the cell size must not be zero in x or y.
Vector2 Map3D::pixel2tileRelativeCoord(double x, double y) const {
    Vector3 cs = get_cell_size();
    return Vector2(std::floor(x / cs.x), std::floor(y / cs.y));
}

Vector2 Map3D::cartesian_to_isometric(Vector2 c) const { return mg::cartesian_to_isometric(c); }
Vector2 Map3D::isometric_to_cartesian(Vector2 c) const { return mg::isometric_to_cartesian(c); }
bool Map3D::is_outside_map_bounds(Vector2 cell) const { return mg::outside_bounds(*this, cell); }
bool Map3D::isValidMapCell(int64_t row, int64_t col) const { return mg::valid_cell(*this, row, col); }

bool Map3D::isValidMapPos(Vector3 pos) const {
    Vector3 c = cell_of(pos);
    // Swaps the axes, as isValidMapCell takes the row first: cell (5, 2, 0) is checked as row 2,
    // column 5. The z of the cell is not checked.
    return isValidMapCell(int64_t(c.y), int64_t(c.x));
}

bool Map3D::isAdiacentMapPos(Vector3 pos1, Vector3 pos2) const { return mg::adjacent(*this, pos1, pos2); }

// No path graph: every cell is reachable.
bool Map3D::is_reachable(int64_t, int64_t) const { return true; }
bool Map3D::is_reachableMapPos(Vector3) const { return true; }

// Searches in the ground plane with Vector2 cells and returns a world position, the centre of the
// cell found, or nil. The node argument is accepted for the shared signature but does not affect
// the search.
Variant Map3D::findAdjacentMapPos(const Variant& nearPos, const Variant& directionPos, Node*, int radius) const {
    if (nearPos.get_type() != Variant::VECTOR3) return Variant();
    const Vector3 start = cell_of(nearPos.to_vector3());
    // Stays empty when directionPos is not a Vector3, which tells adjacent_cell that no direction
    // is preferred.
    std::optional<Vector2> dir;
    if (directionPos.get_type() == Variant::VECTOR3) {
        const Vector3 d = cell_of(directionPos.to_vector3());
        dir = Vector2(d.x, d.y);
    }
    std::optional<Vector2> cell = mg::adjacent_cell(*this, Vector2(start.x, start.y), dir, radius);
    // The search drops the height, so the start cell's z is put back here. With cells of size 2 on
    // each axis, a found cell (3, 4) at z 0 gives the corner (6, 8, 0) and the centre (7, 9, 1).
    return cell ? Variant(cell_corner(Vector3(cell->x, cell->y, start.z)) + _half_cell_size) : Variant();
}

// Units or not, the only paths are the navigation child's.
Variant Map3D::findPath(const Variant& start, const Variant& end, bool) {
    // The method is looked up by name because the navigation child may be absent or of another
    // type. Callers must be ready for nil, which means no path could be asked for.
    if (Node* nav = navgation2D_node.get(); nav && nav->has_method("get_simple_path"))
        return nav->call("get_simple_path", start, end, true);
    return Variant();
}

double Map3D::getCellWeight(int64_t row, int64_t col) const { return mg::cell_weight(*this, row, col); }
Variant Map3D::getLinearPath(int64_t rowStart, int64_t colStart, int64_t rowEnd, int64_t colEnd) const {
    // linear_path gets only the four coordinates and not the map, unlike cell_weight above, so
    // cell contents cannot influence the line.
    return mg::linear_path(rowStart, colStart, rowEnd, colEnd);
}
String Map3D::cellTypeMaskToString(int64_t mask) const { return mg::mask_to_string(mask); }
void Map3D::removeNearResourceConsumers(Vector2 cell) { mg::remove_near_consumers(*this, cell); }
void Map3D::removeNearResourceConsumerArray(Vector2 cell, Array list) { mg::remove_near(*this, cell, list); }

// This and the next three checks accept every position, cell type and sprite: the 3D map puts no
// terrain limits on movement.
bool Map3D::isAccessibleForSprite(Vector3, Node*) const { return true; }
bool Map3D::isAccessibleForSprite_CellType(int, Node*) const { return true; }
bool Map3D::isNeededBySprite(Vector3, Node*) const { return true; }
bool Map3D::isNeededBySprite_CellTypeName(const String&, Node*) const { return true; }

// Decides by the sprite alone; the cell type is not read. A null sprite, a missing placeNeeds or
// the value 0 gives true, and any other value, such as 4, gives false for each cell type.
bool Map3D::isNeededBySprite_CellType(int, Node* sprite) const {
    const int64_t needs = sprite && sprite->has_property("placeNeeds") ? sprite->get("placeNeeds").to_int() : 0;
    return needs == 0;
}

// ---- directions --------------------------------------------------------------------------------

Array Map3D::get_DIR_VEC_ARRAY() const { return mg::direction_array(COMPASS); }
// The static functions from here to angle_between hold the compass look-ups, usable without a map.
// The const methods after them forward to these, so calls by name and direct C++ calls give the
// same answers.
String Map3D::direction_name(Vector3 v) { return mg::direction_name(COMPASS, v); }
Vector3 Map3D::nearest_direction(Vector3 v) { return mg::nearest_direction(COMPASS, v); }
std::optional<Vector3> Map3D::direction_vector(const String& name) {
    // The pointer is null for a name the compass does not know, which becomes nullopt instead of a
    // zero vector. A known direction is returned as a copy, so a caller cannot alter the shared
    // one.
    const Vector3* v = mg::direction_named(COMPASS, name);
    return v ? std::optional<Vector3>(*v) : std::nullopt;
}
double Map3D::angle_between(Vector3 a, Vector3 b) { return mg::angle_between(a, b); }

String Map3D::getDirectionStr(Vector3 v) const { return direction_name(v); }
Vector3 Map3D::getDirection9DirMatched(Vector3 v) const { return nearest_direction(v); }
double Map3D::getAngleBetweenDirections(Vector3 a, Vector3 b) const { return angle_between(a, b); }
bool Map3D::getDirectionFacingOpposite(Vector3 a, Vector3 b) const { return mg::facing_opposite(a, b); }
// The degree, radian and signed-angle methods take Vector2, so a caller drops the height before
// asking.
int Map3D::getDirectionDegree(Vector2 v) const { return mg::degree(v); }
double Map3D::getDirectionRad(Vector2 v) const { return mg::rad(v); }
int Map3D::getAngleBetweenDirections_signed(Vector2 a, Vector2 b) const { return mg::angle_signed(a, b); }

// ---- look-ups ---------------------------------------------------------------------------------

Array Map3D::getUnits() const { return mq::children("unitArmyNodeContainer"); }
Array Map3D::getObjects() const { return mq::children("objectsNodeContainer"); }
// Civils and animals come back as a Variant that may be nil instead of an array, so test it before
// iterating. They live in containers of their own, and getUnits, with the unit searches built on
// it, does not include them.
Variant Map3D::getUnitsCivils() const { return mq::children_or_null("unitCivilsNodeContainer"); }
Variant Map3D::getUnitsAnimals() const { return mq::children_or_null("unitAnimalsNodeContainer"); }
Array Map3D::getMapCellBuildings() const { return mq::buildings(this); }
Array Map3D::getPlayers() const { return mq::children("playersNodeContainer"); }
Array Map3D::getUnitsMapPositionArray() const { return mq::unit_cells(*this); }
// The map keeps no unit list of its own. Adding puts the node into the container getUnits reads,
// so it turns up in later look-ups without further bookkeeping; objects and players work the same
// way.
void Map3D::addUnit(Node* node) { mq::add_to("unitArmyNodeContainer", node); }
void Map3D::removeUnit(Node* node) { mq::remove_from("unitArmyNodeContainer", node); }
void Map3D::addObject(Node* node) { mq::add_to("objectsNodeContainer", node); }
void Map3D::removeObject(Node* node) { mq::remove_from("objectsNodeContainer", node); }
void Map3D::addPlayer(Node* node) { mq::add_to("playersNodeContainer", node); }

Node* Map3D::getPlayerFromName(const Variant& name) const { return mq::player_named(name); }
Node* Map3D::getSpriteFromName(const Variant& name) const { return mq::unit_named(name); }
// Objects and buildings are searched through the lists given by their getters, and the first
// living match wins when names repeat.
Node* Map3D::getObjectFromName(const Variant& name) const { return mq::first_named_alive(getObjects(), name); }
Node* Map3D::getMapCellFromName(const Variant& name) const {
    return mq::first_named_alive(getMapCellBuildings(), name);
}

// Mind the order: radiusTo comes before radiusFrom, and since both are doubles a swapped call
// still compiles.
Array Map3D::findUnitsNearPosition(Vector3 pos, double radiusTo, double radiusFrom) const {
    return mq::near(getUnits(), pos, radiusTo, radiusFrom, false);
}
Array Map3D::findMapCellBuildingsNearPosition(Vector3 pos, double radiusTo, double radiusFrom) const {
    return mq::near(getMapCellBuildings(), pos, radiusTo, radiusFrom, false);
}
// Returns the node found, not a bool. It runs the same search as findUnitsNearPosition, but with
// the last flag set and only the first result kept.
Node* Map3D::checkIsThereUnitsNearPosition(Vector3 pos, double radiusTo, double radiusFrom) const {
    return mq::first_of(mq::near(getUnits(), pos, radiusTo, radiusFrom, true));
}
Node* Map3D::checkIsThereMapCellBuildingsNearPosition(Vector3 pos, double radiusTo, double radiusFrom) const {
    return mq::first_of(mq::near(getMapCellBuildings(), pos, radiusTo, radiusFrom, true));
}

using mq::Test;

// The nine look-ups from here on differ only in the list searched, the flag after it and the Test.
// The flag is true for units and false for objects and buildings, so keep it when copying one of
// them.
Node* Map3D::get_unit_fromMapDistancePoint(Vector3 point, double distance) const {
    return mq::first_matching(*this, getUnits(), true, Test::Distance, point, distance);
}
// Test::Coord expects a cell, whereas the Distance and Bounds variants take a point. All are
// Vector3, so the compiler will not catch a mix-up.
Node* Map3D::get_unit_fromMapCoord(Vector3 cell) const {
    return mq::first_matching(*this, getUnits(), true, Test::Coord, cell);
}
Node* Map3D::get_unit_fromShapeBounds(Vector3 point) const {
    return mq::first_matching(*this, getUnits(), true, Test::Bounds, point);
}
Node* Map3D::get_object_fromMapDistancePoint(Vector3 point, double distance) const {
    return mq::first_matching(*this, getObjects(), false, Test::Distance, point, distance);
}
Node* Map3D::get_object_fromMapCoord(Vector3 cell) const {
    return mq::first_matching(*this, getObjects(), false, Test::Coord, cell);
}
Node* Map3D::get_object_fromShapeBounds(Vector3 point) const {
    return mq::first_matching(*this, getObjects(), false, Test::Bounds, point);
}
Node* Map3D::get_mapCellBuilding_fromMapDistancePoint(Vector3 point, double distance) const {
    return mq::first_matching(*this, getMapCellBuildings(), false, Test::Distance, point, distance);
}
Node* Map3D::get_mapCellBuilding_fromMapCoord(Vector3 cell) const {
    return mq::first_matching(*this, getMapCellBuildings(), false, Test::Coord, cell);
}
Node* Map3D::get_mapCellBuilding_fromShapeBounds(Vector3 point) const {
    // The 0 fills the distance parameter, which the other Bounds look-ups leave out, only to reach
    // the last flag; buildings are the one case that sets it.
    return mq::first_matching(*this, getMapCellBuildings(), false, Test::Bounds, point, 0, true);
}

// Not const, because city_name is handed the map's record of used names along with the dataset
// file.
String Map3D::getMapCellCityRndName() {
    return mq::city_name(buildingCity_Dataset_File, buildingCity_used_names, log_prefix());
}

// ---- selection ---------------------------------------------------------------------------------

Variant Map3D::getSelectionPos() const { return mq::selection_pos(*this); }

void Map3D::deselectAllUserSelected() {
    mq::deselect_all(*this);
    // The canvas is refreshed after the selection is cleared, so that it draws the new state and
    // not the old one.
    update();
}

void Map3D::spriteIsDead(Node* sprite) {
    // A null sprite is ignored. Otherwise the map itself is passed along, so that what it still
    // holds about the sprite can be dropped.
    if (sprite) mq::forget_dead(*this, sprite);
}
