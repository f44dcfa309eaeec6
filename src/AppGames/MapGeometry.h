// The cell and compass arithmetic the 2D map `Map` and its 3D twin `Map3D` share: squared
// cell distances, validity and bounds, adjacency, cell weights, the straight line of cells,
// the isometric conversion, the terrain-mask names, the adjacent-cell search, and the
// direction names, matches and angles over each map's own direction vectors. Cells are
// (row, column) pairs or (x = column, y = row) vectors; a 3D map passes (cell y, cell x).
#pragma once

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "src/AppGames/MapDirections.h"
#include "src/AppGames/Map_support.h"

namespace map_geometry {

inline int64_t distanceQ(int64_t row1, int64_t col1, int64_t row2, int64_t col2) {
    return (row1 - row2) * (row1 - row2) + (col1 - col2) * (col1 - col2);
}

template <class M>
bool valid_cell(const M& map, int64_t row, int64_t col) {
    const int64_t rows = map.getRowCount(), cols = map.getColCount();
    if (map.map_size_useAlsoNegative) return row >= -rows && row < rows && col >= -cols && col < cols;
    return row >= 0 && row < rows && col >= 0 && col < cols;
}

template <class M>
bool outside_bounds(const M& map, mx::Vector2 cell) {
    return cell.x < 0 || cell.y < 0 || cell.x >= map.getColCount() || cell.y >= map.getRowCount();
}

// Two world positions whose cells lie at a squared distance of at most 2.
template <class M, class Vec>
bool adjacent(const M& map, Vec pos1, Vec pos2) {
    const Vec a = map.world_to_map(pos1), b = map.world_to_map(pos2);
    return distanceQ(int64_t(a.y), int64_t(a.x), int64_t(b.y), int64_t(b.x)) <= MapDirections::DISTANCEQ_ADJACENTMAPTILES;
}

// The weight of a cell from `mapCellweights` [column][row], else the default.
template <class M>
double cell_weight(const M& map, int64_t row, int64_t col) {
    if (!map.mapCellweights.is_array() || !valid_cell(map, row, col) || row < 0 || col < 0)
        return map.mapCellweights_Default;
    mx::Variant column = map.mapCellweights.to_array().get(int(col), mx::Variant());
    mx::Variant w = column.is_array() ? column.to_array().get(int(row), mx::Variant()) : mx::Variant();
    return w.is_num() ? w.to_real() : map.mapCellweights_Default;
}

// The cells (x = column, y = row) of the straight line from start to end, both included;
// null when they are the same cell.
mx::Variant linear_path(int64_t rowStart, int64_t colStart, int64_t rowEnd, int64_t colEnd);

// Visits every cell of that straight path, start and end included, as visit(row, col, index,
// last index); stops early when visit returns false. Nothing is visited from a cell to itself.
template <class F>
void walk_line(int64_t rowStart, int64_t colStart, int64_t rowEnd, int64_t colEnd, F&& visit) {
    if (rowStart == rowEnd && colStart == colEnd) return;
    const int64_t dx = colEnd - colStart, dy = rowEnd - rowStart;
    const bool cols_major = !(dx * dx < dy * dy);
    const int64_t a = cols_major ? std::llabs(dy) : std::llabs(dx);
    const int64_t m = cols_major ? std::llabs(dx) : std::llabs(dy);
    const int64_t q = colStart > colEnd ? -1 : 1, s = rowStart > rowEnd ? -1 : 1;
    int64_t d = 2 * a - m, col = colStart, row = rowStart;
    if (!visit(row, col, int64_t(0), m)) return;
    for (int64_t k = 1; k <= m; ++k) {
        if (d > 0) {
            col += q;
            row += s;
            d += 2 * (a - m);
        } else {
            if (cols_major) col += q;
            else row += s;
            d += 2 * a;
        }
        if (!visit(row, col, k, m)) return;
    }
}

inline mx::Vector2 cartesian_to_isometric(mx::Vector2 c) { return mx::Vector2(c.x - c.y, (c.x + c.y) / 2); }
inline mx::Vector2 isometric_to_cartesian(mx::Vector2 c) {
    return mx::Vector2((c.x + 2 * c.y) / 2, (2 * c.y - c.x) / 2);
}

// The kind names of the set bits of a terrain mask, each followed by a comma.
mx::String mask_to_string(int64_t mask);

// Removes from the list every cell within the map's point-of-interest distance of the cell.
template <class M>
void remove_near(const M& map, mx::Vector2 cell, mx::Array list) {
    for (int i = 0; i < list.size();) {
        if (map_support::square_dist(list[i].to_vector2(), cell) <= map.min_distQ_poi) list.remove(i);
        else ++i;
    }
}
// The city list and the five consumer lists a new building clears around it.
template <class M>
void remove_near_consumers(M& map, mx::Vector2 cell) {
    for (mx::Array* list : {&map.cells_pointOfInterest_City, &map.cells_resource_consumer_Food,
                            &map.cells_resource_consumer_Fish, &map.cells_resource_consumer_Meat,
                            &map.cells_resource_consumer_Wood, &map.cells_resource_consumer_Mineral})
        remove_near(map, cell, *list);
}

// The valid, reachable cell (x = column, y = row) around `start` within `radius` (squared
// offset at most radius²): the first found, column offset outer and row offset inner, or,
// with a direction cell, the one nearest it (a tie goes to the later one).
template <class M>
std::optional<mx::Vector2> adjacent_cell(const M& map, mx::Vector2 start, const std::optional<mx::Vector2>& dir,
                                         int radius) {
    const int64_t r2 = int64_t(radius) * radius;
    std::optional<mx::Vector2> best;
    double best_d = 0;
    for (int i = -radius; i <= radius; ++i)
        for (int j = -radius; j <= radius; ++j) {
            if (i == 0 && j == 0) continue;
            const int64_t col = int64_t(start.x) + i, row = int64_t(start.y) + j;
            if (!map.isValidMapCell(row, col) || int64_t(i) * i + int64_t(j) * j > r2 || !map.is_reachable(row, col))
                continue;
            const mx::Vector2 cand{double(col), double(row)};
            if (!dir) return cand;
            const double d = map_support::square_dist(cand, *dir);
            if (!best || d <= best_d) {
                best = cand;
                best_d = d;
            }
        }
    return best;
}

// ---- compass --------------------------------------------------------------------------------

// atan2 of the cross and dot products, as written, so that a zero cross product keeps its sign.
inline double signed_angle(mx::Vector2 a, mx::Vector2 b) {
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
}
inline constexpr double RAD2DEG = 180.0 / std::numbers::pi;
// The bearing of a 2D vector in whole degrees clockwise from north (0 to 359).
inline int degree(mx::Vector2 v) {
    int deg = -int(std::trunc(signed_angle(v, mx::Vector2(0, -1)) * RAD2DEG));
    return deg < 0 ? deg + 360 : deg;
}
inline double rad(mx::Vector2 v) { return -signed_angle(v, mx::Vector2(0, -1)); }
inline int angle_signed(mx::Vector2 a, mx::Vector2 b) { return -int(std::trunc(signed_angle(a, b) * RAD2DEG)); }

// 0 for the same direction, 90 at a right angle, 180 for opposite ones; 0 with a zero vector.
template <class Vec>
double angle_between(Vec a, Vec b) {
    if (a.length_squared() == 0 || b.length_squared() == 0) return 0;
    return (1 - a.normalized().dot(b.normalized())) * 90;
}
template <class Vec>
bool facing_opposite(Vec a, Vec b) {
    return a.normalized().dot(b.normalized()) < 0;
}

// A map's eight direction vectors in the order N, NE, NO, S, SE, SO, E, O.
template <class Vec>
using Compass = const Vec* const[8];

// The name of the direction vector equal to v, "" when none is.
template <class Vec>
mx::String direction_name(const Compass<Vec>& dirs, Vec v) {
    static const mx::String* names[8] = {&MapDirections::DIRECTION_N,  &MapDirections::DIRECTION_NE,
                                         &MapDirections::DIRECTION_NO, &MapDirections::DIRECTION_S,
                                         &MapDirections::DIRECTION_SE, &MapDirections::DIRECTION_SO,
                                         &MapDirections::DIRECTION_E,  &MapDirections::DIRECTION_O};
    for (int i = 0; i < 8; ++i)
        if (v == *dirs[i]) return *names[i];
    return "";
}

// The direction vector of a name, nullptr for another text.
template <class Vec>
const Vec* direction_named(const Compass<Vec>& dirs, const mx::String& name) {
    for (const Vec* d : dirs)
        if (direction_name(dirs, *d) == name) return d;
    return nullptr;
}

// The direction vector at the smallest angle to v; a tie goes to the later one, N when none.
template <class Vec>
Vec nearest_direction(const Compass<Vec>& dirs, Vec v) {
    Vec best = *dirs[0];
    double least = 64000;  // Integer_MAX_VALUE of the maths library
    for (const Vec* d : dirs) {
        const double a = angle_between(*d, v);
        if (a <= least) {
            least = a;
            best = *d;
        }
    }
    return best;
}

template <class Vec>
mx::Array direction_array(const Compass<Vec>& dirs) {
    mx::Array out;
    for (const Vec* d : dirs) out.push_back(*d);
    return out;
}

}  // namespace map_geometry
