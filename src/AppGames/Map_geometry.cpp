// The map's geometry: cell distances and bounds, terrain access and needs by the terrain
// mask, adjacency, reachability and paths, the straight line of cells, and the compass
// and angle arithmetic of the actors.
#include <cmath>
#include <numbers>

#include "src/AppGames/Map.h"
#include "src/AppGames/Map_support.h"
#include "src/lib/AI/Lib_AI_Astar.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using mx::print_line;
using namespace map_support;

namespace {

// A null actor or one without the field gives 0, which the callers below read as "no restriction".
int64_t mask_of(Node* actor, const char* field) {
    return actor && actor->has_property(field) ? actor->get(field).to_int() : 0;
}

// atan2 of the cross and dot products, as written, so that a zero cross product keeps its sign.
double signed_angle(Vector2 a, Vector2 b) { return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y); }

constexpr double RAD2DEG = 180.0 / std::numbers::pi;

}  // namespace

// The squared distance in cells, which needs no root: (0,0) to (1,1) gives 2. Limits compared with
// it must be squared too.
int64_t Map::distanceQ(int64_t row1, int64_t col1, int64_t row2, int64_t col2) const {
    return (row1 - row2) * (row1 - row2) + (col1 - col2) * (col1 - col2);
}

Vector2 Map::pixel2tileRelativeCoord(double x, double y) const {
    Vector2 cs = get_cell_size();
    // Floor instead of a plain cast, so that positions left of or above the origin get negative
    // cells: with 64 pixel cells x = -10 gives -1, where truncation would give 0.
    return Vector2(std::floor(x / cs.x), std::floor(y / cs.y));
}

Vector2 Map::cartesian_to_isometric(Vector2 c) const { return Vector2(c.x - c.y, (c.x + c.y) / 2); }

// The exact inverse of cartesian_to_isometric: (4,2) goes to (2,3), and here (2,3) gives (8/2,
// 4/2) = (4,2). A change to one formula needs the matching change in the other.
Vector2 Map::isometric_to_cartesian(Vector2 c) const { return Vector2((c.x + 2 * c.y) / 2, (2 * c.y - c.x) / 2); }

// Takes x as the column and y as the row, and counts negative cells as outside whatever
// map_size_useAlsoNegative says.
bool Map::is_outside_map_bounds(Vector2 cell) const {
    return cell.x < 0 || cell.y < 0 || cell.x >= getColCount() || cell.y >= getRowCount();
}

bool Map::isValidMapCell(int64_t row, int64_t col) const {
    const int64_t rows = getRowCount(), cols = getColCount();
    // The grid then reaches as far below zero as above it: with 10 rows, rows -10 to 9 are valid,
    // 20 in total.
    if (map_size_useAlsoNegative) return row >= -rows && row < rows && col >= -cols && col < cols;
    return row >= 0 && row < rows && col >= 0 && col < cols;
}

bool Map::isValidMapPos(Vector2 pos) const {
    Vector2 c = world_to_map(pos);
    return isValidMapCell(int64_t(c.y), int64_t(c.x));
}

int Map::editor_tile_at(Vector2 pos) const {
    mx::TileMap* editor = editor_tilemap();
    // -1 stands for "no tile", the same value the tile code uses for an empty cell.
    if (!editor) return -1;
    Vector2 c = world_to_map(pos);
    return editor->get_cell(int(c.x), int(c.y));
}

bool Map::isAccessibleForSprite(Vector2 pos, Node* actor) const {
    mx::TileMap* editor = editor_tilemap();
    // Without terrain data nothing can be denied, so the position counts as accessible.
    if (!editor || !editor->get_tileset()) return true;
    return isAccessibleForSprite_CellType(editor_tile_at(pos), actor);
}

bool Map::isAccessibleForSprite_CellType(int cell_type, Node* actor) const {
    const int64_t denied = mask_of(actor, "moveAccessDenied");
    if (denied == 0) return true;
    // The position in this array is the bit number in the mask: bit 0 is deep water, bit 1 water,
    // up to bit 8 for sand. A mask of 3 therefore denies deep and shallow water. The array in
    // isNeededBySprite_CellType has the same order, and the two must stay in step.
    const int ids[9] = {cell_type_editor_terrain_WaterDeep, cell_type_editor_terrain_Water,
                        cell_type_editor_terrain_Grass,     cell_type_editor_terrain_Forest,
                        cell_type_editor_terrain_Hill,      cell_type_editor_terrain_Mountain,
                        cell_type_editor_terrain_MountainRocks, cell_type_editor_terrain_Road,
                        cell_type_editor_terrain_Sand};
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
    // Like isNeededBySprite, answers true when there is no tile set to look the name up in.
    if (!ts) return true;
    return isNeededBySprite_CellType(ts->find_tile_by_name(name), actor);
}

bool Map::isNeededBySprite_CellType(int cell_type, Node* actor) const {
    const int64_t needs = mask_of(actor, "placeNeeds");
    // An empty mask means the actor needs no special ground, so it fits on an empty cell too; this
    // has to come before the test for negative types.
    if (needs == 0) return true;
    const int ids[9] = {cell_type_editor_terrain_WaterDeep, cell_type_editor_terrain_Water,
                        cell_type_editor_terrain_Grass,     cell_type_editor_terrain_Forest,
                        cell_type_editor_terrain_Hill,      cell_type_editor_terrain_Mountain,
                        cell_type_editor_terrain_MountainRocks, cell_type_editor_terrain_Road,
                        cell_type_editor_terrain_Sand};
    // An empty cell meets no need. Without this test it could match a terrain id that is itself
    // negative.
    if (cell_type < 0) return false;
    for (int bit = 0; bit < 9; ++bit)
        if ((needs >> bit) & 1)
            if (ids[bit] == cell_type) return true;
    return false;
}

String Map::cellTypeMaskToString(int64_t mask) const {
    String s;
    // Kinds come out in bit order, each followed by a comma, the last one included; a mask of 0
    // gives an empty string.
    for (int bit = 0; bit < 9; ++bit)
        if ((mask >> bit) & 1) s += String(MASK_KIND_NAMES[bit]) + ",";
    return s;
}

bool Map::isAdiacentMapPos(Vector2 pos1, Vector2 pos2) const {
    Vector2 a = world_to_map(pos1), b = world_to_map(pos2);
    // Compares cells, not pixels, so two positions close together across a cell border count as
    // one cell apart. Positions in the same cell give 0, the smallest value this test can see.
    return distanceQ(int64_t(a.y), int64_t(a.x), int64_t(b.y), int64_t(b.x)) <= DISTANCEQ_ADJACENTMAPTILES;
}

Variant Map::findAdjacentMapPos(const Variant& nearPos, const Variant& directionPos, Node*, int radius) const {
    if (nearPos.get_type() != Variant::VECTOR2) return Variant();
    const Vector2 start = world_to_map(nearPos.to_vector2());
    const bool has_dir = directionPos.get_type() == Variant::VECTOR2;
    const Vector2 dir = has_dir ? world_to_map(directionPos.to_vector2()) : Vector2();
    // Squared, so that the candidates form a disc and not a square: radius 1 allows the four
    // straight neighbours, as a diagonal has 1 + 1 = 2 > 1.
    const int64_t r2 = int64_t(radius) * radius;
    bool found = false;
    Vector2 best;
    double best_d = 0;
    for (int i = -radius; i <= radius; ++i) {
        for (int j = -radius; j <= radius; ++j) {
            if (i == 0 && j == 0) continue;
            const int64_t col = int64_t(start.x) + i, row = int64_t(start.y) + j;
            if (!isValidMapCell(row, col) || int64_t(i) * i + int64_t(j) * j > r2 || !is_reachable(row, col)) continue;
            Vector2 cand{double(col), double(row)};
            // Without a direction the first reachable cell in scan order wins, columns from the
            // left and rows from the top: for radius 1 that is the left neighbour, then the upper
            // one. The half cell moves the result off the cell's map_to_world position.
            if (!has_dir) return map_to_world(cand) + _half_cell_size;
            double d = square_dist(cand, dir);
            // With equal distances the later candidate replaces the earlier one, so the scan order
            // decides ties.
            if (!found || d <= best_d) {
                found = true;
                best = cand;
                best_d = d;
            }
        }
    }
    return found ? Variant(map_to_world(best) + _half_cell_size) : Variant();
}

// Cells outside the grid are never reachable, so they cannot stand for a cell of it.
bool Map::is_reachable(int64_t row, int64_t col) const {
    if (!isValidMapCell(row, col)) return false;
    // Without the path engine, each cell of the grid counts as reachable.
    if (!AI_Astar) return true;
    // The engine takes the column first, the reverse of this method's own order.
    return AI_Astar->is_reachable(col, row);
}

bool Map::is_reachableMapPos(Vector2 pos) const {
    Vector2 c = world_to_map(pos);
    return is_reachable(int64_t(c.y), int64_t(c.x));
}

double Map::getCellWeight(int64_t row, int64_t col) const {
    // Negative cells may be valid on a map that uses them, but the weights are stored from index
    // 0, so those cells get the default.
    if (!mapCellweights.is_array() || !isValidMapCell(row, col) || row < 0 || col < 0) return mapCellweights_Default;
    // The table is indexed by column, then by row. A missing column, row or non-numeric entry
    // falls back to the default weight, so a partly filled table is fine.
    Variant column = mapCellweights.to_array().get(int(col), Variant());
    Variant w = column.is_array() ? column.to_array().get(int(row), Variant()) : Variant();
    return w.is_num() ? w.to_real() : mapCellweights_Default;
}

// With units considered, their cells join the map's obstacles for this one search; the
// engine gets the map's own obstacles back afterwards.
Variant Map::findPath(Vector2 start, Vector2 end, bool considerUnits) {
    if (AI_Astar) {
        // An engine that exists but is not yet set up gives no path; the navigation node is not
        // tried in its place.
        if (!AI_Astar->astar_inited) return Variant();
        if (!considerUnits) return AI_Astar->astar_calculatedPath(start, end);
        // Works on a duplicate so that the units' cells do not end up in obstacles for good. The
        // has() test keeps a cell from being listed twice when units share it or stand on an
        // obstacle.
        Array blocked = obstacles.duplicate();
        for (const Variant& c : getUnitsMapPositionArray())
            if (!blocked.has(c)) blocked.push_back(c);
        AI_Astar->astar_update_walkable_cells(blocked);
        Variant path = AI_Astar->astar_calculatedPath(start, end);
        AI_Astar->astar_update_walkable_cells(obstacles);
        return path;
    }
    if (Node* nav = navgation2D_node.get(); nav && nav->has_method("get_simple_path"))
        return nav->call("get_simple_path", start, end, true);
    return Variant();
}

Variant Map::getLinearPath(int64_t rowStart, int64_t colStart, int64_t rowEnd, int64_t colEnd) const {
    // A start equal to the end gives null, not a list of one cell.
    if (rowStart == rowEnd && colStart == colEnd) return Variant();
    const int64_t dx = colEnd - colStart, dy = rowEnd - rowStart;
    // Steps go along the longer axis, m cells of it, while a is the extent of the shorter one;
    // equal extents count as column-major. The result has m + 1 cells, both ends included.
    const bool cols_major = !(dx * dx < dy * dy);
    const int64_t a = cols_major ? std::llabs(dy) : std::llabs(dx);
    const int64_t m = cols_major ? std::llabs(dx) : std::llabs(dy);
    const int64_t q = colStart > colEnd ? -1 : 1, s = rowStart > rowEnd ? -1 : 1;
    // Bresenham's error term in integers. From column 0, row 0 to column 3, row 1: a = 1, m = 3, d
    // = -1. The steps give (1,0) with d = 1, then (2,1) with d = -3, then (3,1), written as
    // (column, row).
    int64_t d = 2 * a - m;
    int64_t col = colStart, row = rowStart;
    Array out;
    out.push_back(Vector2(double(col), double(row)));
    for (int64_t k = 0; k < m; ++k) {
        // A positive error moves both axes at once, so neighbouring cells of the line may touch by
        // a corner only.
        if (d > 0) {
            col += q;
            row += s;
            d += 2 * (a - m);
        } else {
            if (cols_major) col += q;
            else row += s;
            d += 2 * a;
        }
        out.push_back(Vector2(double(col), double(row)));
    }
    return out;
}

double Map::getDistanceWorld(Vector2 a, Vector2 b) const { return a.distance_to(b); }

String Map::getDirectionStr(Vector2 v) const {
    const bool iso = get_mode() == MODE_ISOMETRIC;
    const Vector2* vecs[8] = {iso ? &DIR_N_ISO : &DIR_N,   iso ? &DIR_NE_ISO : &DIR_NE, iso ? &DIR_NO_ISO : &DIR_NO,
                              iso ? &DIR_S_ISO : &DIR_S,   iso ? &DIR_SE_ISO : &DIR_SE, iso ? &DIR_SO_ISO : &DIR_SO,
                              iso ? &DIR_E_ISO : &DIR_E,   iso ? &DIR_O_ISO : &DIR_O};
    const String* names[8] = {&DIRECTION_N, &DIRECTION_NE, &DIRECTION_NO, &DIRECTION_S,
                              &DIRECTION_SE, &DIRECTION_SO, &DIRECTION_E, &DIRECTION_O};
    // Needs an exact match with one of the direction vectors of the map's mode. A vector of
    // another length or in between gives an empty string; getDirection9DirMatched finds the
    // nearest direction first.
    for (int i = 0; i < 8; ++i)
        if (v == *vecs[i]) return *names[i];
    return "";
}

Vector2 Map::getDirection9DirMatched(Vector2 v) const {
    const bool iso = get_mode() == MODE_ISOMETRIC;
    Array vecs = iso ? get_DIR_VEC_ARRAY_ISO() : get_DIR_VEC_ARRAY();
    Vector2 best = DIR_N;
    double least = 64000;  // Integer_MAX_VALUE of the maths library
    for (const Variant& c : vecs) {
        Vector2 d = c.to_vector2();
        double a = getAngleBetweenDirections(d, v);
        // On equal angles the later vector wins. A zero v gives 0 against each candidate, so it
        // yields the last one of the array.
        if (a <= least) {
            least = a;
            best = d;
        }
    }
    return best;
}

int Map::getDirectionDegree(Vector2 v) const {
    // Degrees clockwise from up on a screen whose y grows downwards: (1,0) has cross -1 and dot 0,
    // so the angle is -90 and the result 90. (-1,0) gives -90, which the next line turns into 270.
    int deg = -int(std::trunc(signed_angle(v, Vector2(0, -1)) * RAD2DEG));
    if (deg < 0) deg += 360;
    return deg;
}

// The same angle as getDirectionDegree in radians, but not wrapped: (-1,0) gives -pi/2, not
// 3*pi/2.
double Map::getDirectionRad(Vector2 v) const { return -signed_angle(v, Vector2(0, -1)); }

double Map::getAngleBetweenDirections(Vector2 a, Vector2 b) const {
    if (a.length_squared() == 0 || b.length_squared() == 0) return 0;
    // A measure from 0 to 180 that grows with the angle but is not linear in it: equal directions
    // give 0, perpendicular ones 90, opposite ones 180, while 45 degrees give about 26. It suits
    // comparisons, not arithmetic on angles.
    return (1 - a.normalized().dot(b.normalized())) * 90;
}

int Map::getAngleBetweenDirections_signed(Vector2 a, Vector2 b) const {
    // Whole degrees, truncated towards zero and signed: from (0,-1) to (1,0) the cross product is
    // 1 and the dot product 0, so the result is -90. Swapping the arguments turns the sign.
    return -int(std::trunc(signed_angle(a, b) * RAD2DEG));
}

// True above a right angle; exactly perpendicular directions are not opposite.
bool Map::getDirectionFacingOpposite(Vector2 a, Vector2 b) const { return a.normalized().dot(b.normalized()) < 0; }

void Map::test() {
    const Vector2 up(0, -1), dirs[4] = {Vector2(0, -1), Vector2(1, 0), Vector2(0, 1), Vector2(-1, 0)};
    for (Vector2 d : dirs)
        print_line("Map:test() getDirectionDegree" + mx::str(d) + "=" + std::to_string(getDirectionDegree(d)) +
                   " getAngleBetweenDirections=" + mx::str(getAngleBetweenDirections(d, up)));
}
