// The 2D map's own geometry: cell distances and bounds, terrain access and needs by the
// terrain mask, adjacency, reachability and paths, the straight line of cells, and the
// compass and angle arithmetic of the actors. What the maps share is in MapGeometry.cpp.
#include <cmath>
#include <numbers>

#include "engine/physics2d/CollisionObject2D.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapGeometry.h"
#include "src/AppGames/Map_support.h"
#include "src/lib/AI/Lib_AI_Astar.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using mx::print_line;
using namespace map_support;
namespace mg = map_geometry;

namespace {

// A terrain mask of the actor; 0 when its class has no such property.
int64_t mask_of(Node* actor, const PropertyOfClass& field) {
    // An actor whose class lacks the property yields 0, and both terrain tests read 0 as no
    // restriction at all.
    const mx::PropertyInfo* pi = field.of(actor);
    return pi ? pi->get(actor).to_int() : 0;
}

// The solid body of a building: a body child on some layer with at least one shape on.
mx::PhysicsBody2D* solid_body(Node* building) {
    // Only direct children are searched, and the first body that qualifies is returned. A body on
    // layer 0, or one whose shapes are all disabled, is passed over, so such a building closes no
    // cell and stops no actor.
    if (!building) return nullptr;
    for (int i = 0; i < building->get_child_count(); ++i) {
        auto* body = dynamic_cast<mx::PhysicsBody2D*>(building->get_child(i));
        if (!body || body->get_collision_layer() == 0) continue;
        for (int j = 0; j < body->get_child_count(); ++j)
            if (auto* s = dynamic_cast<mx::CollisionShapeNode2D*>(body->get_child(j)); s && !s->is_disabled())
                return body;
    }
    return nullptr;
}

// The cell comes from the node's position in its parent's space. A node that is not 2D counts as
// standing at the origin, so it gets the origin's cell rather than an error.
Vector2 building_cell(const Map& m, Node* building) {
    auto* n = dynamic_cast<mx::Node2D*>(building);
    return m.world_to_map(n ? n->get_position() : Vector2());
}

}  // namespace

int64_t Map::distanceQ(int64_t row1, int64_t col1, int64_t row2, int64_t col2) const {
    return mg::distanceQ(row1, col1, row2, col2);
}

Vector2 Map::pixel2tileRelativeCoord(double x, double y) const {
    Vector2 cs = get_cell_size();
    // Floor, not truncation, keeps negative pixels in their own cell: with cells 64 wide, x = -1
    // gives column -1, where a cast would give 0 and merge it with the first column.
    return Vector2(std::floor(x / cs.x), std::floor(y / cs.y));
}

Vector2 Map::cartesian_to_isometric(Vector2 c) const { return mg::cartesian_to_isometric(c); }
Vector2 Map::isometric_to_cartesian(Vector2 c) const { return mg::isometric_to_cartesian(c); }
bool Map::is_outside_map_bounds(Vector2 cell) const { return mg::outside_bounds(*this, cell); }
// Row comes first here, while the vector of is_outside_map_bounds holds the column first: cell (3,
// 7) is asked for as isValidMapCell(7, 3).
bool Map::isValidMapCell(int64_t row, int64_t col) const { return mg::valid_cell(*this, row, col); }

bool Map::isValidMapPos(Vector2 pos) const {
    Vector2 c = world_to_map(pos);
    return isValidMapCell(int64_t(c.y), int64_t(c.x));
}

// The cell is worked out with this map's grid and then read from the editor layer, so both layers
// must share cell size and origin. Without an editor layer the answer is -1.
int Map::editor_tile_at(Vector2 pos) const {
    mx::TileMap* editor = editor_tilemap();
    if (!editor) return -1;
    Vector2 c = world_to_map(pos);
    return editor->get_cell(int(c.x), int(c.y));
}

bool Map::isAccessibleForSprite(Vector2 pos, Node* actor) const {
    mx::TileMap* editor = editor_tilemap();
    // With no editor layer or no tileset there is no terrain to judge by, so every position is
    // open to the actor.
    if (!editor || !editor->get_tileset()) return true;
    return isAccessibleForSprite_CellType(editor_tile_at(pos), actor);
}

bool Map::isAccessibleForSprite_CellType(int cell_type, Node* actor) const {
    static const PropertyOfClass DENIED("moveAccessDenied");
    const int64_t denied = mask_of(actor, DENIED);
    if (denied == 0) return true;
    // Bit i of the mask stands for ids[i], so the order of this list is part of the mask's
    // meaning. It must stay the same as the list in isNeededBySprite_CellType.
    const int ids[9] = {cell_type_editor_terrain_WaterDeep, cell_type_editor_terrain_Water,
                        cell_type_editor_terrain_Grass,     cell_type_editor_terrain_Forest,
                        cell_type_editor_terrain_Hill,      cell_type_editor_terrain_Mountain,
                        cell_type_editor_terrain_MountainRocks, cell_type_editor_terrain_Road,
                        cell_type_editor_terrain_Sand};
    // A mask of 5 has bits 0 and 2 set and so refuses WaterDeep and Grass. A tile type that
    // matches no denied entry is accessible.
    for (int bit = 0; bit < 9; ++bit)
        if ((denied >> bit) & 1)
            if (ids[bit] == cell_type) return false;
    return true;
}

bool Map::isNeededBySprite(Vector2 pos, Node* actor) const {
    mx::TileMap* editor = editor_tilemap();
    if (!editor || !editor->get_tileset()) return true;
    return isNeededBySprite_CellType(editor_tile_at(pos), actor);
}

bool Map::isNeededBySprite_CellTypeName(const String& name, Node* actor) const {
    mx::TileMap* editor = editor_tilemap();
    auto ts = editor ? editor->get_tileset() : nullptr;
    if (!ts) return true;
    return isNeededBySprite_CellType(ts->find_tile_by_name(name), actor);
}

bool Map::isNeededBySprite_CellType(int cell_type, Node* actor) const {
    static const PropertyOfClass NEEDS("placeNeeds");
    const int64_t needs = mask_of(actor, NEEDS);
    // An actor without needs is content with any tile, even an empty one, which is why this test
    // comes before the one for negative types.
    if (needs == 0) return true;
    const int ids[9] = {cell_type_editor_terrain_WaterDeep, cell_type_editor_terrain_Water,
                        cell_type_editor_terrain_Grass,     cell_type_editor_terrain_Forest,
                        cell_type_editor_terrain_Hill,      cell_type_editor_terrain_Mountain,
                        cell_type_editor_terrain_MountainRocks, cell_type_editor_terrain_Road,
                        cell_type_editor_terrain_Sand};
    // Without this test a negative type could match a terrain id that is itself negative and
    // wrongly count as a need that is met.
    if (cell_type < 0) return false;
    // One match is enough: a mask of 6 is satisfied by Water or by Grass, not only by both
    // together.
    for (int bit = 0; bit < 9; ++bit)
        if ((needs >> bit) & 1)
            if (ids[bit] == cell_type) return true;
    return false;
}

String Map::cellTypeMaskToString(int64_t mask) const { return mg::mask_to_string(mask); }

bool Map::isAdiacentMapPos(Vector2 pos1, Vector2 pos2) const { return mg::adjacent(*this, pos1, pos2); }

Variant Map::findAdjacentMapPos(const Variant& nearPos, const Variant& directionPos, Node*, int radius) const {
    // A position that is not a vector gives a null result. The direction is optional: any other
    // type there leaves the search without a preferred side.
    if (nearPos.get_type() != Variant::VECTOR2) return Variant();
    std::optional<Vector2> dir;
    if (directionPos.get_type() == Variant::VECTOR2) dir = world_to_map(directionPos.to_vector2());
    std::optional<Vector2> cell = mg::adjacent_cell(*this, world_to_map(nearPos.to_vector2()), dir, radius);
    // The search works in cells, so the result is turned back into map coordinates and moved by
    // half a cell from the cell's own map position. Null means no cell was found.
    return cell ? Variant(map_to_world(*cell) + _half_cell_size) : Variant();
}

// Cells outside the grid are never reachable, so they cannot stand for a cell of it.
bool Map::is_reachable(int64_t row, int64_t col) const {
    if (!isValidMapCell(row, col)) return false;
    // Without an A* engine, each cell inside the grid counts as reachable. The engine takes column
    // before row, hence the swapped arguments below.
    if (!AI_Astar) return true;
    return AI_Astar->is_reachable(col, row);
}

bool Map::is_reachableMapPos(Vector2 pos) const {
    Vector2 c = world_to_map(pos);
    return is_reachable(int64_t(c.y), int64_t(c.x));
}

double Map::getCellWeight(int64_t row, int64_t col) const { return mg::cell_weight(*this, row, col); }

// With units considered, their cells join the map's obstacles for this one search; the
// engine gets the map's own obstacles back afterwards.
Variant Map::findPath(Vector2 start, Vector2 end, bool considerUnits) {
    if (AI_Astar) {
        // An engine that exists but is not set up yet gives null; the navigation node is not tried
        // in its place.
        if (!AI_Astar->astar_inited) return Variant();
        if (!considerUnits) return AI_Astar->astar_calculatedPath(start, end);
        // The unit cells go into a copy, because obstacles itself is needed unchanged to restore
        // the graph after the search.
        Array blocked = obstacles.duplicate();
        for (const Variant& c : getUnitsMapPositionArray())
            if (!blocked.has(c)) blocked.push_back(c);
        // The graph is shared by all searches, so these three steps belong together: block,
        // search, restore. A return between them would leave the units' cells closed for later
        // paths.
        astar_set_blocked(blocked);
        Variant path = AI_Astar->astar_calculatedPath(start, end);
        astar_set_blocked(obstacles);
        return path;
    }
    // This branch is reached only when the map has no A* engine at all.
    if (Node* nav = navgation2D_node.get(); nav && nav->has_method("get_simple_path"))
        return nav->call("get_simple_path", start, end, true);
    return Variant();
}

void Map::astar_set_blocked(const Array& blocked) {
    // The obstacles must be applied first and the buildings closed after them, since the update
    // sets the walkable cells anew. AI_Astar is not tested here, so callers check it beforehand.
    AI_Astar->astar_update_walkable_cells(blocked);
    for (const Variant& b : getMapCellBuildings()) closeBuildingCellAstar(dynamic_cast<Node*>(b.to_object()));
}

void Map::closeBuildingCellAstar(Node* building) {
    // Before the graph is set up this does nothing; the building is then closed by
    // astar_set_blocked, which goes through all buildings.
    if (!AI_Astar || !AI_Astar->astar_inited || !solid_body(building)) return;
    const Vector2 c = building_cell(*this, building);
    if (!is_outside_map_bounds(c)) AI_Astar->astar_update_single_cell(int64_t(c.x), int64_t(c.y), false);
}

// The whole graph again, so that a cell whose building has gone opens exactly as the
// obstacles allow.
void Map::updateBuildingCellsAstar() {
    // Closing has no opposite for a single cell, because an obstacle or a second building may
    // still hold it shut.
    if (AI_Astar && AI_Astar->astar_inited) astar_set_blocked(obstacles);
}

bool Map::isCellBlockedByBuilding(Vector2 cell, Node* actor) const {
    auto* a = dynamic_cast<mx::CollisionObject2D*>(actor);
    if (!a) return false;
    for (const Variant& v : getMapCellBuildings()) {
        Node* b = dynamic_cast<Node*>(v.to_object());
        mx::PhysicsBody2D* body = solid_body(b);
        // The cells are compared exactly, so the caller must pass whole cell coordinates, not a
        // position. The loop goes on after a miss, as several buildings may share a cell.
        if (!body || building_cell(*this, b) != cell) continue;
        // One direction is enough: a body on layer 4 meets an actor with mask 6, since 4 & 6 is 4,
        // even if the body's own mask ignores the actor.
        if ((body->get_collision_layer() & a->get_collision_mask()) || (a->get_collision_layer() & body->get_collision_mask()))
            return true;
    }
    return false;
}

Variant Map::getLinearPath(int64_t rowStart, int64_t colStart, int64_t rowEnd, int64_t colEnd) const {
    return mg::linear_path(rowStart, colStart, rowEnd, colEnd);
}

double Map::getDistanceWorld(Vector2 a, Vector2 b) const { return a.distance_to(b); }

namespace {
// The table holds addresses of the constants, not copies of their values. O is the west side, (-1,
// 0).
mg::Compass<Vector2> COMPASS = {&Map::DIR_N, &Map::DIR_NE, &Map::DIR_NO, &Map::DIR_S,
                                &Map::DIR_SE, &Map::DIR_SO, &Map::DIR_E, &Map::DIR_O};
// The isometric diagonals lie about 30 degrees off the horizontal and are nearly of unit length,
// while the plain ones lie at 45 degrees with a length of about 0.71.
mg::Compass<Vector2> COMPASS_ISO = {&Map::DIR_N_ISO, &Map::DIR_NE_ISO, &Map::DIR_NO_ISO, &Map::DIR_S_ISO,
                                    &Map::DIR_SE_ISO, &Map::DIR_SO_ISO, &Map::DIR_E_ISO, &Map::DIR_O_ISO};
}  // namespace

String Map::getDirectionStr(Vector2 v) const {
    // This choice of table must match the one in getDirection9DirMatched, or the name and the
    // vector of a direction could disagree.
    return mg::direction_name(get_mode() == MODE_ISOMETRIC ? COMPASS_ISO : COMPASS, v);
}
Vector2 Map::getDirection9DirMatched(Vector2 v) const {
    return mg::nearest_direction(get_mode() == MODE_ISOMETRIC ? COMPASS_ISO : COMPASS, v);
}
Array Map::get_DIR_VEC_ARRAY() const { return mg::direction_array(COMPASS); }
Array Map::get_DIR_VEC_ARRAY_ISO() const { return mg::direction_array(COMPASS_ISO); }
int Map::getDirectionDegree(Vector2 v) const { return mg::degree(v); }
double Map::getDirectionRad(Vector2 v) const { return mg::rad(v); }
double Map::getAngleBetweenDirections(Vector2 a, Vector2 b) const { return mg::angle_between(a, b); }
int Map::getAngleBetweenDirections_signed(Vector2 a, Vector2 b) const { return mg::angle_signed(a, b); }
bool Map::getDirectionFacingOpposite(Vector2 a, Vector2 b) const { return mg::facing_opposite(a, b); }

void Map::test() {
    // The y axis points down, so (0, -1) is up; the four directions run clockwise from there. The
    // results are only printed, so they have to be read in the log.
    const Vector2 up(0, -1), dirs[4] = {Vector2(0, -1), Vector2(1, 0), Vector2(0, 1), Vector2(-1, 0)};
    for (Vector2 d : dirs)
        print_line("Map:test() getDirectionDegree" + mx::str(d) + "=" + std::to_string(getDirectionDegree(d)) +
                   " getAngleBetweenDirections=" + mx::str(getAngleBetweenDirections(d, up)));
}
