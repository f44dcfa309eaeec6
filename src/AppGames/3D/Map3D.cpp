// The 3D map: its ready step and build, the cell rules on the grid's cells, the ground-plane
// directions, the selection and the state.
#include "src/AppGames/3D/Map3D.h"

#include <cmath>

#include "engine/core/Print.h"
#include "engine/io/OS.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using namespace mx;

MX_REGISTER_CLASS(Map3D)

namespace {

Vector3 position_of(Node* n) {
    if (n->has_method("getPosition")) return n->call("getPosition").to_vector3();
    if (auto* n3 = dynamic_cast<Node3D*>(n)) return n3->get_global_translation();
    return Vector3();
}

}  // namespace

void Map3D::_bind(ClassBinder<Map3D>& b) {
    b.property("DEBUG", &Map3D::DEBUG);
    b.property("map_cell_size_km", &Map3D::map_cell_size_km);
    b.property("map_size", &Map3D::map_size);
    b.property("force_map_size", &Map3D::force_map_size);
    b.property("force_background_size", &Map3D::force_background_size);
    b.property("map_size_useAlsoNegative", &Map3D::map_size_useAlsoNegative);
    b.property("movement_diagonals", &Map3D::movement_diagonals);
    b.property("rangeDistMapCellResource", &Map3D::rangeDistMapCellResource);
    b.property("cell_quadrant_size", &Map3D::cell_quadrant_size);
    b.property("_half_cell_size", &Map3D::_half_cell_size);
    b.property("min_distQ_poi", &Map3D::min_distQ_poi);
    b.property("min_dist_poi_px", &Map3D::min_dist_poi_px);
    b.property("inited", &Map3D::inited);
    b.property("data_dict", &Map3D::data_dict);
    b.property("obstacles", &Map3D::obstacles);
    b.property("obstaclesDynamic", &Map3D::obstaclesDynamic);
    b.property("mapCellweights", &Map3D::mapCellweights);
    b.property("mapCellweights_Default", &Map3D::mapCellweights_Default);
    b.property("AI_Astar", &Map3D::AI_Astar);
    b.property("map_tileset", &Map3D::map_tileset);
    b.property("mapEditor_tileset", &Map3D::mapEditor_tileset);
    b.property("mapWallEditor_tileset", &Map3D::mapWallEditor_tileset);
    b.property("editor_cell_type_array", &Map3D::editor_cell_type_array);
    b.property("editor_cell_name_array", &Map3D::editor_cell_name_array);
    b.property("userSelectedPos", &Map3D::userSelectedPos);
    b.property("DIR_VEC_ARRAY", &Map3D::get_DIR_VEC_ARRAY);
    b.method("initTilesetRef", &Map3D::initTilesetRef);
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
    b.method("is_outside_map_bounds", &Map3D::is_outside_map_bounds);
    b.method("isValidMapCell", &Map3D::isValidMapCell);
    b.method("isValidMapPos", &Map3D::isValidMapPos);
    b.method("isAdiacentMapPos", &Map3D::isAdiacentMapPos);
    b.method("is_reachable", &Map3D::is_reachable);
    b.method("is_reachableMapPos", &Map3D::is_reachableMapPos);
    b.method("findAdjacentMapPos", &Map3D::findAdjacentMapPos, {Variant(1)});
    b.method("findPath", &Map3D::findPath, {Variant(false)});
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
    b.method("getPlayers", &Map3D::getPlayers);
    b.method("setUserSelectedUnit", &Map3D::setUserSelectedUnit);
    b.method("setUserSelectedPos", &Map3D::setUserSelectedPos);
    b.method("setUserSelectedObject", &Map3D::setUserSelectedObject);
    b.method("setUserSelectedMapCell", &Map3D::setUserSelectedMapCell);
    b.method("getSelectionPos", &Map3D::getSelectionPos);
    b.method("deselectAllUserSelected", &Map3D::deselectAllUserSelected);
    b.method("spriteIsDead", &Map3D::spriteIsDead);
    b.ready(&Map3D::_ready);
}

String Map3D::log_prefix() const {
    Node* p = get_parent();
    return (p ? p->get_name() : String()) + "\\" + get_name() + ":Map:";
}

Node* Map3D::geo_layer() const {
    global_var* g = get_global_var();
    return g ? g->mapGeoNode.get() : nullptr;
}

// ---- ready and build ---------------------------------------------------------------------------

void Map3D::_ready() {
    cell_quadrant_size = int(map_size.x);
    print_line(log_prefix() + "_ready() cell_quadrant_size=" + std::to_string(cell_quadrant_size) +
               " map_size=" + str(Variant(map_size)) + " cell_size=" + str(Variant(get_cell_size())));
    global_var* g = get_global_var();
    if (g) g->setTreeNodes();
    _half_cell_size = get_cell_size() / 2;
    canvas = get_node("Canvas");
    if (g)
        if (Node* walls = g->mapWalls_mapEditor.get(); walls && walls->has_property("tile_set"))
            mapWallEditor_tileset = walls->get("tile_set");
    // The background colour rectangle is sized for a 2D map only: a 3D cell size has no
    // 2D extent, so it is left as the scene made it.
    min_distQ_poi = rangeDistMapCellResource * rangeDistMapCellResource - 1;
    min_dist_poi_px = rangeDistMapCellResource * get_cell_size().x - _half_cell_size.x;
    data_dict = Dictionary();
    data_dict["filename"] = get_filename().empty() && get_owner() ? get_owner()->get_filename() : get_filename();
    data_dict["name"] = get_name();
    data_dict["type"] = "Map";
    data_dict["parent"] = get_parent() ? get_parent()->get_path() : String();
    get_state();
    navgation2D_node = get_node("Navigation2D");
    ui_kit::join_dead_listeners(this);
}

// Without a tile set there is nothing to bind, and the 3D map never has one.
void Map3D::initTilesetRef() {}

void Map3D::update() {
    if (Node* c = canvas.get(); c && c->has_method("update")) c->call("update");
}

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

void Map3D::reset() {
    inited = false;
    if (geo_layer())
        if (global_var* g = get_global_var())
            if (Node* editor = g->mapEditor.get(); editor && editor->has_method("clear")) editor->call("clear");
    clear();
    buildingCity_used_names.clear();
    for (Array* a : {&cells_pointOfInterest_Grass, &cells_pointOfInterest_Grass2, &cells_pointOfInterest_Water,
                     &cells_pointOfInterest_Forest, &cells_pointOfInterest_Hill, &cells_pointOfInterest_Mountain,
                     &cells_pointOfInterest_City, &cells_resource_consumer_Food, &cells_resource_consumer_Fish,
                     &cells_resource_consumer_Wood, &cells_resource_consumer_Meat, &cells_resource_consumer_Mineral,
                     &cells_resource_consumer_Production})
        a->clear();
}

Dictionary Map3D::get_state() {
    Vector3 o = getPosition();
    data_dict["pos_x"] = o.x;
    data_dict["pos_y"] = o.y;
    if (Node* geo = geo_layer()) {
        data_dict["mapGeoNode.procgen_seed"] = geo->has_property("procgen_seed") ? geo->get("procgen_seed") : Variant();
        data_dict["mapGeoNode.procgen_octaves"] =
            geo->has_property("procgen_octaves") ? geo->get("procgen_octaves") : Variant();
    }
    return data_dict;
}

void Map3D::set_state(const Dictionary& data) {
    for (const Variant& k : data.keys()) data_dict[k] = data[k];
    if (data.has("pos_x") && data.has("pos_y")) {
        Vector3 o = getPosition();
        set_global_translation(Vector3(data["pos_x"].to_real(), data["pos_y"].to_real(), o.z));
    } else {
        print_line(log_prefix() + "set_state: no \"pos_x\" and \"pos_y\"; the position stays");
    }
    if (Node* geo = geo_layer()) {
        if (geo->has_method("reset")) geo->call("reset");
        if (data_dict.has("mapGeoNode.procgen_seed") && geo->has_method("procgen_set_seed"))
            geo->call("procgen_set_seed", data_dict["mapGeoNode.procgen_seed"]);
        if (geo->has_method("updateTileMapAll")) geo->call("updateTileMapAll");
    }
    // The cells are the scene's and no build places them again: they outlive the reset.
    Array cells = get_cells_value();
    reset();
    set_cells_value(cells);
    build();
}

String Map3D::toStringDebug() const {
    return "Map:build " + std::to_string(getRowCount()) + "x" + std::to_string(getColCount()) +
           " obstacles=" + std::to_string(obstacles.size());
}

// ---- cells and geometry ------------------------------------------------------------------------

Vector3 Map3D::cell_corner(Vector3 cell) const {
    Vector3 cs = get_cell_size();
    return Vector3(cell.x * cs.x, cell.y * cs.y, cell.z * cs.z);
}

int64_t Map3D::distanceQ(int64_t row1, int64_t col1, int64_t row2, int64_t col2) const {
    return (row1 - row2) * (row1 - row2) + (col1 - col2) * (col1 - col2);
}

Vector2 Map3D::pixel2tileRelativeCoord(double x, double y) const {
    Vector3 cs = get_cell_size();
    return Vector2(std::floor(x / cs.x), std::floor(y / cs.y));
}

bool Map3D::is_outside_map_bounds(Vector2 cell) const {
    return cell.x < 0 || cell.y < 0 || cell.x >= getColCount() || cell.y >= getRowCount();
}

bool Map3D::isValidMapCell(int64_t row, int64_t col) const {
    const int64_t rows = getRowCount(), cols = getColCount();
    if (map_size_useAlsoNegative) return row >= -rows && row < rows && col >= -cols && col < cols;
    return row >= 0 && row < rows && col >= 0 && col < cols;
}

bool Map3D::isValidMapPos(Vector3 pos) const {
    Vector3 c = cell_of(pos);
    return isValidMapCell(int64_t(c.y), int64_t(c.x));
}

bool Map3D::isAdiacentMapPos(Vector3 pos1, Vector3 pos2) const {
    Vector3 a = cell_of(pos1), b = cell_of(pos2);
    return distanceQ(int64_t(a.y), int64_t(a.x), int64_t(b.y), int64_t(b.x)) <= DISTANCEQ_ADJACENTMAPTILES;
}

// No path graph: every cell is reachable.
bool Map3D::is_reachable(int64_t, int64_t) const { return true; }
bool Map3D::is_reachableMapPos(Vector3) const { return true; }

Variant Map3D::findAdjacentMapPos(const Variant& nearPos, const Variant& directionPos, Node*, int radius) const {
    if (nearPos.get_type() != Variant::VECTOR3) return Variant();
    const Vector3 start = cell_of(nearPos.to_vector3());
    const bool has_dir = directionPos.get_type() == Variant::VECTOR3;
    const Vector3 dir = has_dir ? cell_of(directionPos.to_vector3()) : Vector3();
    const int64_t r2 = int64_t(radius) * radius;
    bool found = false;
    Vector3 best;
    double best_d = 0;
    for (int i = -radius; i <= radius; ++i)
        for (int j = -radius; j <= radius; ++j) {
            if (i == 0 && j == 0) continue;
            const int64_t col = int64_t(start.x) + i, row = int64_t(start.y) + j;
            if (!isValidMapCell(row, col) || int64_t(i) * i + int64_t(j) * j > r2 || !is_reachable(row, col)) continue;
            const Vector3 cand(double(col), double(row), start.z);
            if (!has_dir) return cell_corner(cand) + _half_cell_size;
            const double dx = cand.x - dir.x, dy = cand.y - dir.y, d = dx * dx + dy * dy;
            if (!found || d <= best_d) {
                found = true;
                best = cand;
                best_d = d;
            }
        }
    return found ? Variant(cell_corner(best) + _half_cell_size) : Variant();
}

// Units or not, the only paths are the navigation child's.
Variant Map3D::findPath(const Variant& start, const Variant& end, bool) {
    if (Node* nav = navgation2D_node.get(); nav && nav->has_method("get_simple_path"))
        return nav->call("get_simple_path", start, end, true);
    return Variant();
}

bool Map3D::isAccessibleForSprite(Vector3, Node*) const { return true; }
bool Map3D::isAccessibleForSprite_CellType(int, Node*) const { return true; }
bool Map3D::isNeededBySprite(Vector3, Node*) const { return true; }
bool Map3D::isNeededBySprite_CellTypeName(const String&, Node*) const { return true; }

bool Map3D::isNeededBySprite_CellType(int, Node* sprite) const {
    const int64_t needs = sprite && sprite->has_property("placeNeeds") ? sprite->get("placeNeeds").to_int() : 0;
    return needs == 0;
}

// ---- directions --------------------------------------------------------------------------------

Array Map3D::get_DIR_VEC_ARRAY() const { return Array{DIR_N, DIR_NE, DIR_NO, DIR_S, DIR_SE, DIR_SO, DIR_E, DIR_O}; }

String Map3D::direction_name(Vector3 v) {
    const Vector3* vecs[8] = {&DIR_N, &DIR_NE, &DIR_NO, &DIR_S, &DIR_SE, &DIR_SO, &DIR_E, &DIR_O};
    const String* names[8] = {&DIRECTION_N,  &DIRECTION_NE, &DIRECTION_NO, &DIRECTION_S,
                              &DIRECTION_SE, &DIRECTION_SO, &DIRECTION_E,  &DIRECTION_O};
    for (int i = 0; i < 8; ++i)
        if (v == *vecs[i]) return *names[i];
    return "";
}

// A tie goes to the later direction.
Vector3 Map3D::nearest_direction(Vector3 v) {
    Vector3 best = DIR_N;
    double least = Integer_MAX_VALUE;
    for (const Vector3* d : {&DIR_N, &DIR_NE, &DIR_NO, &DIR_S, &DIR_SE, &DIR_SO, &DIR_E, &DIR_O}) {
        double a = angle_between(*d, v);
        if (a <= least) {
            least = a;
            best = *d;
        }
    }
    return best;
}

double Map3D::angle_between(Vector3 a, Vector3 b) {
    if (a.length_squared() == 0 || b.length_squared() == 0) return 0;
    return (1 - a.normalized().dot(b.normalized())) * 90;
}

String Map3D::getDirectionStr(Vector3 v) const { return direction_name(v); }
Vector3 Map3D::getDirection9DirMatched(Vector3 v) const { return nearest_direction(v); }
double Map3D::getAngleBetweenDirections(Vector3 a, Vector3 b) const { return angle_between(a, b); }

bool Map3D::getDirectionFacingOpposite(Vector3 a, Vector3 b) const { return a.normalized().dot(b.normalized()) < 0; }

// ---- players and selection ---------------------------------------------------------------------

Array Map3D::getPlayers() const {
    Array out;
    global_var* g = get_global_var();
    if (Node* box = g ? g->playersNodeContainer.get() : nullptr)
        for (int i = 0; i < box->get_child_count(); ++i) out.push_back(Variant(box->get_child(i)));
    return out;
}

Variant Map3D::getSelectionPos() const {
    for (Node* n : {userSelectedUnit.get(), userSelectedObject.get(), userSelectedMapCell.get()})
        if (n) return position_of(n);
    return userSelectedPos;
}

void Map3D::deselectAllUserSelected() {
    print_line("Map:deselectAllUserSelected()");
    if (Node* u = userSelectedUnit.get(); u && u->has_method("_deselectUnit")) u->call("_deselectUnit");
    if (Node* o = userSelectedObject.get(); o && o->has_method("_deselectObject")) o->call("_deselectObject");
    if (Node* c = userSelectedMapCell.get(); c && c->has_method("_deselectMapCell")) c->call("_deselectMapCell");
    userSelectedPos = Variant();
    update();
}

void Map3D::spriteIsDead(Node* sprite) {
    if (!sprite) return;
    if (userSelectedUnit.get() == sprite) {
        print_line("Map:spriteIsDead():" + sprite->get_name() + " map.userSelectedUnit cleaning");
        userSelectedUnit.reset();
        if (global_var* g = get_global_var()) g->setController(nullptr);
        if (sprite->has_method("_deselectUnit")) sprite->call("_deselectUnit");
    }
    if (userSelectedObject.get() == sprite) userSelectedObject.reset();
    if (userSelectedMapCell.get() == sprite) userSelectedMapCell.reset();
}
