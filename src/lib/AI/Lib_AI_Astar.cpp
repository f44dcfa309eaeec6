// Path finding on the tile maps; see Lib_AI_Astar.h.
#include "src/lib/AI/Lib_AI_Astar.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Print.h"
#include "engine/tilemap/TileMap.h"

using mx::Array;
using mx::String;
using mx::Variant;
using mx::Vector2;
using mx::Vector3;

namespace {

using mx::print_line;

// Rounds down, not toward zero, so a negative coordinate keeps its own cell: -0.5 gives -1, where
// a bare cast would give 0 and merge it with the cell beside it.
int64_t cell_coord(double v) { return int64_t(std::floor(v)); }

// TileMap layouts: the number 1 or the text "isometric" both name the isometric one.
bool is_isometric(const Variant& mode) {
    if (mode.is_num()) return mode.to_int() == 1;
    if (mode.is_string()) {
        String m = mode.to_string();
        for (char& c : m) c = char(std::tolower(static_cast<unsigned char>(c)));
        return m == "isometric" || m == "mode_isometric";
    }
    return false;
}

}  // namespace

MX_REGISTER_CLASS(Lib_AI_Astar)

void Lib_AI_Astar::_bind(mx::ClassBinder<Lib_AI_Astar>& b) {
    b.property("astar_inited", &Lib_AI_Astar::astar_inited);
    b.property("map", &Lib_AI_Astar::get_map, &Lib_AI_Astar::set_map);
    b.property("map_size", &Lib_AI_Astar::map_size);
    b.property("map_size_useAlsoNegative", &Lib_AI_Astar::map_size_useAlsoNegative);
    b.property("_half_cell_size", &Lib_AI_Astar::_half_cell_size);
    b.property("move_diagonals_way", &Lib_AI_Astar::move_diagonals_way);
    b.property("array_full_defined", &Lib_AI_Astar::array_full_defined);
    b.property("weights", &Lib_AI_Astar::weights);
    b.property("obstacles", &Lib_AI_Astar::obstacles);
    b.property("spriteTemplate", &Lib_AI_Astar::spriteTemplate);
    b.method("astar_init", &Lib_AI_Astar::astar_init);
    b.method("astar_update_walkable_cells", &Lib_AI_Astar::astar_update_walkable_cells);
    b.method("astar_update_single_cell", &Lib_AI_Astar::astar_update_single_cell);
    b.method("astar_calculatedPath", &Lib_AI_Astar::astar_calculatedPath);
    b.method("is_reachable", &Lib_AI_Astar::is_reachable);
    b.method("is_outside_map_bounds", &Lib_AI_Astar::is_outside_map_bounds);
    b.method("calculate_point_index", &Lib_AI_Astar::calculate_point_index);
    b.method("count_connections", &Lib_AI_Astar::count_connections);
    b.method("get_connections", &Lib_AI_Astar::get_connections);
    b.method("printNavigationPoint", &Lib_AI_Astar::printNavigationPoint);
    b.method("test", &Lib_AI_Astar::test);
}

// ---- grid ----------------------------------------------------------------------------------

bool Lib_AI_Astar::inside(int64_t x, int64_t y) const {
    // With negatives the grid runs from -w to w - 1 and from -h to h - 1, so a map_size of (3, 3)
    // covers 36 cells instead of 9. A zero or negative size leaves no cell inside.
    const int64_t w = int64_t(map_size.x), h = int64_t(map_size.y);
    if (map_size_useAlsoNegative) return x >= -w && y >= -h && x < w && y < h;
    return x >= 0 && y >= 0 && x < w && y < h;
}

bool Lib_AI_Astar::is_outside_map_bounds(Vector2 point) const {
    return !inside(cell_coord(point.x), cell_coord(point.y));
}

// The cell must be inside, because an outside one would land on another cell's number: at w = 3
// without negatives, (3, 0) gives 3, which is (0, 1). The number depends on map_size and
// map_size_useAlsoNegative, so both must stay unchanged while a graph built with them is in use.
int64_t Lib_AI_Astar::index_of(int64_t x, int64_t y) const {
    const int64_t w = int64_t(map_size.x), h = int64_t(map_size.y);
    // Both coordinates are shifted to start at 0, and a row holds 2 * w cells. For a (3, 3)
    // map_size, (-3, -3) gives 0, (0, 0) gives 3 + 6 * 3 = 21 and (2, 2) gives 35.
    if (map_size_useAlsoNegative) return (x + w) + 2 * w * (y + h);
    return x + w * y;
}

int64_t Lib_AI_Astar::calculate_point_index(Vector2 point) const {
    int64_t x = cell_coord(point.x), y = cell_coord(point.y);
    return inside(x, y) ? index_of(x, y) : -1;
}

// The table is indexed from 0; cells it does not cover (negative ones included) weigh 1.
double Lib_AI_Astar::weight_of(int64_t x, int64_t y) const {
    // A missing table, a column that is not an array and an entry that is not a number also weigh
    // 1, so the owner may fill in just the cells that differ.
    if (!weights.is_array()) return 1.0;
    Array cols = weights.to_array();
    if (x < 0 || x >= cols.size()) return 1.0;
    const Variant& col = cols[int(x)];
    if (!col.is_array()) return 1.0;
    Array rows = col.to_array();
    if (y < 0 || y >= rows.size()) return 1.0;
    const Variant& w = rows[int(y)];
    return w.is_num() ? w.to_real() : 1.0;
}

int64_t Lib_AI_Astar::ensure_point(int64_t x, int64_t y) {
    int64_t id = index_of(x, y);
    // The weight is stored as the point's z and read once, when the point is added. Later edits to
    // `weights` leave existing points as they are until astar_init starts a new graph.
    if (!graph_->has_point(id)) graph_->add_point(id, Vector3(double(x), double(y), weight_of(x, y)));
    return id;
}

int Lib_AI_Astar::neighbours(int64_t x, int64_t y, int64_t out[8][2]) const {
    // The four straight steps come first, so a count of 4 leaves out the diagonals; keep that
    // order. The corner (0, 0) of a 3 by 3 grid without negatives gets (1, 0) and (0, 1), plus (1,
    // 1) when diagonals are on.
    static const int steps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const int count = move_diagonals_way ? 8 : 4;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        int64_t nx = x + steps[i][0], ny = y + steps[i][1];
        if (!inside(nx, ny)) continue;
        out[n][0] = nx;
        out[n][1] = ny;
        ++n;
    }
    return n;
}

// ---- set-up and updates --------------------------------------------------------------------

void Lib_AI_Astar::astar_init(mx::Object* map, Vector2 size, bool diagonals, bool full_array) {
    // Leaves an empty graph: points and links appear through the two update methods, so one of
    // them has to run before a path can be found. `weights` and `map_size_useAlsoNegative` are not
    // reset, and `map` may be null, as in test().
    astar_inited = false;
    obstacles = Array();  // a fresh list: the owner's old one is left as it was
    map_ = map;
    map_size = Vector2(std::floor(size.x), std::floor(size.y));
    _half_cell_size = Vector2();
    if (map) {
        Variant half = map->get("_half_cell_size");
        Vector2 hc = half.get_type() == Variant::VECTOR2 ? half.to_vector2() : map->get("cell_size").to_vector2() / 2;
        if (is_isometric(map->get("mode"))) {
            // An isometric map keeps just a vertical offset. Without the map's own conversion, a
            // half cell of (32, 16) gives (0, 24).
            double vy = map->has_method("cartesian_to_isometric")
                            ? map->call("cartesian_to_isometric", hc).to_vector2().y
                            : (hc.x + hc.y) / 2;
            _half_cell_size = Vector2(0, vy);
        } else {
            _half_cell_size = hc;
        }
    }
    graph_ = std::make_unique<mx::AStar>();
    move_diagonals_way = diagonals;
    array_full_defined = full_array;
    astar_inited = true;
}

void Lib_AI_Astar::astar_update_walkable_cells(Array obstaclesArray) {
    obstacles = obstaclesArray;
    if (!graph_) {
        mx::print_error("Lib_AI_Astar.astar_update_walkable_cells(): astar_init has not run");
        return;
    }
    const int64_t w = int64_t(map_size.x), h = int64_t(map_size.y);
    if (w <= 0 || h <= 0) return;
    const int64_t x0 = map_size_useAlsoNegative ? -w : 0, y0 = map_size_useAlsoNegative ? -h : 0;
    // Also the number of distinct indexes: (3 + 3) * (3 + 3) = 36 matches the range 0 to 35 of
    // index_of, so `blocked` can be indexed by the id of any in-grid cell.
    const int64_t cells = (w - x0) * (h - y0);
    graph_->reserve(cells);

    // Obstacle cells by index; entries outside the grid or not cells are no cell of it.
    std::vector<char> blocked(size_t(cells), 0);
    for (const Variant& v : obstaclesArray) {
        Vector2 c;
        if (v.get_type() == Variant::VECTOR2) c = v.to_vector2();
        else if (v.get_type() == Variant::VECTOR3) c = Vector2(v.to_vector3().x, v.to_vector3().y);
        else continue;
        int64_t id = calculate_point_index(c);
        if (id >= 0) blocked[size_t(id)] = 1;
    }

    int64_t nb[8][2];
    for (int64_t y = y0; y < h; ++y) {
        for (int64_t x = x0; x < w; ++x) {
            // Points from an earlier update are reused, so this pass also has to undo old links,
            // which the blocked branch does.
            int64_t p = ensure_point(x, y);
            int n = neighbours(x, y, nb);
            if (!blocked[size_t(p)]) {
                for (int i = 0; i < n; ++i) {
                    int64_t q = index_of(nb[i][0], nb[i][1]);
                    if (blocked[size_t(q)]) continue;
                    ensure_point(nb[i][0], nb[i][1]);
                    // Links are one way: p gets its step to q here, and q gets its step back to p
                    // on its own turn.
                    graph_->connect_points(p, q);
                }
            } else {
                for (int i = 0; i < n; ++i) {
                    int64_t q = ensure_point(nb[i][0], nb[i][1]);
                    graph_->disconnect_points(p, q, true);
                }
            }
        }
    }
}

void Lib_AI_Astar::astar_update_single_cell(int64_t x, int64_t y, bool accessible) {
    if (!graph_) {
        mx::print_error("Lib_AI_Astar.astar_update_single_cell(): astar_init has not run");
        return;
    }
    if (!inside(x, y)) {
        mx::print_error("Lib_AI_Astar.astar_update_single_cell(): cell (" + std::to_string(x) + ", " +
                        std::to_string(y) + ") is outside the grid");
        return;
    }
    // `obstacles` is neither read nor changed here; the new state lives in the graph until the
    // next full update relinks it from its own list.
    int64_t p = ensure_point(x, y);
    int64_t nb[8][2];
    int n = neighbours(x, y, nb);
    for (int i = 0; i < n; ++i) {
        int64_t q = ensure_point(nb[i][0], nb[i][1]);
        if (accessible) {
            graph_->connect_points(p, q);
        } else {
            // A closed cell cannot be left, but a neighbour that can move still steps into it.
            bool could_move = graph_->get_point_connection_count(q) > 0;
            // `could_move` has to be read before this: q's link to p counts toward it, and a
            // neighbour with no other link would read 0 afterwards.
            graph_->disconnect_points(p, q, true);
            if (could_move) graph_->connect_points(q, p);
        }
    }
}

// ---- queries -------------------------------------------------------------------------------

bool Lib_AI_Astar::is_reachable(int64_t x, int64_t y) const { return count_connections(x, y) > 0; }

// `is_reachable` rests on this count, so a cell closed by either update reads as unreachable even
// where a neighbour still links into it.
int64_t Lib_AI_Astar::count_connections(int64_t x, int64_t y) const {
    if (!graph_ || !inside(x, y)) return 0;
    return graph_->get_point_connection_count(index_of(x, y));
}

String Lib_AI_Astar::get_connections(int64_t x, int64_t y) const {
    String s;
    if (!graph_ || !inside(x, y)) return s;
    for (int64_t id : graph_->get_point_connections(index_of(x, y))) s += std::to_string(id) + ",";
    return s;
}

void Lib_AI_Astar::printNavigationPoint(int64_t x, int64_t y) const {
    int64_t id = calculate_point_index(Vector2(double(x), double(y)));
    print_line("AI:printNavigationPoint (" + std::to_string(id) + ") " + std::to_string(x) + "," +
               std::to_string(y) + " is_reachable=" + (is_reachable(x, y) ? "True" : "False"));
    if (!graph_ || id < 0) return;
    for (int64_t c : graph_->get_point_connections(id)) print_line("-neighbors: " + std::to_string(c));
}

Vector2 Lib_AI_Astar::cell_path_point(mx::Object* map, const mx::TileMap* direct, const Vector3& point) const {
    // z is left out: it holds the cell's weight, not a position.
    const Vector2 cell(point.x, point.y);
    return (direct ? direct->map_to_world(cell) : map->call("map_to_world", cell).to_vector2()) + _half_cell_size;
}

Variant Lib_AI_Astar::astar_calculatedPath(Vector2 world_start, Vector2 world_end) {
    mx::Object* map = map_.get();
    if (!map) return Variant();
    Array path;
    if (!graph_) return path;
    Variant a = map->call("world_to_map", world_start), b = map->call("world_to_map", world_end);
    if (a.get_type() != Variant::VECTOR2 || b.get_type() != Variant::VECTOR2) return path;
    int64_t from = calculate_point_index(a.to_vector2()), to = calculate_point_index(b.to_vector2());
    if (from < 0 || to < 0) return path;
    const std::vector<Vector3> points = graph_->get_point_path(from, to);
    // A tile map whose class keeps the tile map's own map_to_world: the same numbers, called
    // directly rather than by name for every point.
    static const mx::MethodInfo* const tilemap_to_world = mx::TileMap::static_class_info().find_method("map_to_world");
    const auto* direct = dynamic_cast<const mx::TileMap*>(map);
    // A class that registers its own map_to_world has a different MethodInfo; calling directly
    // would bypass its version, so such a map goes by name.
    if (direct && map->get_class_info().find_method("map_to_world") != tilemap_to_world) direct = nullptr;
    for (const Vector3& p : points) path.push_back(cell_path_point(map, direct, p));
    return path;
}

void Lib_AI_Astar::test() {
    // Set here because astar_init does not take it. The 3 by 3 size then spans 36 cells, so (1, 1)
    // prints as index 28 and (1, 2) as 34.
    map_size_useAlsoNegative = true;
    astar_init(nullptr, Vector2(3, 3), false, true);
    astar_update_walkable_cells(Array());
    for (int64_t x = 0; x <= 2; ++x) {
        for (int64_t y = 0; y <= 2; ++y) printNavigationPoint(x, y);
    }
    print_line("----------------------");
    astar_update_single_cell(1, 1, false);
    // By now (1, 1) has no links, so closing (1, 2) leaves it without one into that cell, while
    // (0, 2) and (2, 2) keep theirs.
    astar_update_single_cell(1, 2, false);
    printNavigationPoint(1, 1);
    printNavigationPoint(1, 2);
    astar_update_single_cell(1, 1, true);
    printNavigationPoint(1, 1);
    printNavigationPoint(1, 2);
}
