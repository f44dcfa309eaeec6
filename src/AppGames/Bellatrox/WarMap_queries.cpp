// The war map's questions about the battlefield: distances, the line of fire, straight and
// A* paths, nearby cells and units, nearest places and provinces, and the obstacle updates.
#include <cmath>
#include <typeinfo>
#include <vector>

#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/MapGeometry.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_Astar.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// Answers questions about places on the war map's grid and keeps the pathfinding engines in step
// when a cell is blocked or opened. updateProvinceReference works out provinceOf and
// nearestStrategicCell for the grid from cellsWithName; the nearest-place finders try these links
// first and search the list when a link fails the caller's filter, so the links have to be
// refreshed after the named cells or their places change. Both obstacle updates end in
// update_obstacle, which changes a mark list, the main engine and the local engines together. NONE
// is the distance reported when a position is missing.
constexpr int64_t NONE = global_var::Integer_MAX_VALUE;

// A map cell, or null. Grid cells are of the cell class itself: that case skips the search
// of the checked cast.
MapCell* to_cell(mx::Object* n) {
    // typeid on a dereferenced pointer needs a non-null object, hence the test in front of it. A
    // class derived from MapCell has another typeid and is still accepted by the checked cast.
    if (n && typeid(*n) == typeid(MapCell)) return static_cast<MapCell*>(n);
    return dynamic_cast<MapCell*>(n);
}

bool cell_pos(Node* n, int64_t& row, int64_t& col) {
    MapCell* c = to_cell(n);
    // row and col are Variants that may hold no number, so a cell can exist without a place on the
    // grid. On false the out parameters are left as they were and must not be read.
    if (!c || !c->row.is_num() || !c->col.is_num()) return false;
    row = c->row.to_int();
    col = c->col.to_int();
    return true;
}

// Δrow and Δcol of two placed cells; false when either is missing.
bool deltas(Node* a, Node* b, int64_t& dr, int64_t& dc) {
    int64_t r1, c1, r2, c2;
    if (!cell_pos(a, r1, c1) || !cell_pos(b, r2, c2)) return false;
    dr = r1 - r2;
    dc = c1 - c2;
    return true;
}

MapCell* as_cell(const Variant& v) { return to_cell(v.to_object()); }

Lib_AI_Astar* engine_of(const Variant& v) {
    mx::Object* o = v.to_object();
    if (o && typeid(*o) == typeid(Lib_AI_Astar)) return static_cast<Lib_AI_Astar*>(o);
    return dynamic_cast<Lib_AI_Astar*>(o);
}

// A null player switches the owner filter off, so cells of any owner pass.
bool passes_owner(MapCell* c, Node* player) { return !player || c->getPlayerOwnerOfTheCell() == player; }


}  // namespace

// By-name calls go by the strings given here, so renaming one breaks such callers without an error
// from the compiler.
void WarMap::bind_queries(mx::ClassBinder<WarMap>& b) {
    b.method("distanceLocQ", &WarMap::distanceLocQ);
    b.method("getDistanceMapQ", &WarMap::getDistanceMapQ);
    b.method("getDistanceMap", &WarMap::getDistanceMap);
    b.method("distanceMap_MaxDim", &WarMap::distanceMap_MaxDim);
    b.method("distanceMap_MovePointsReachable", &WarMap::distanceMap_MovePointsReachable);
    b.method("isFreePath", &WarMap::isFreePath);
    b.method("getLinearMapPath", &WarMap::getLinearMapPath);
    b.method("findPathMap", &WarMap::findPathMap);
    b.method("findAdjacentCell", &WarMap::findAdjacentCell);
    b.method("findNearestStrategicCityCell", &WarMap::findNearestStrategicCityCell);
    b.method("findNearestNamedCell", &WarMap::findNearestNamedCell);
    b.method("findUnitsNearCell", &WarMap::findUnitsNearCell);
    b.method("retrieveFromName", &WarMap::retrieveFromName);
    b.method("hasStrategicCityLocs", &WarMap::hasStrategicCityLocs);
    b.method("hasStrategicLocs", &WarMap::hasStrategicLocs);
    b.method("updateProvinceReference", &WarMap::updateProvinceReference);
    b.method("updateMapObstacleStaticCell", &WarMap::updateMapObstacleStaticCell);
    b.method("updateMapObstacleDynamicCell", &WarMap::updateMapObstacleDynamicCell);
}

// ---- distances -----------------------------------------------------------------------------

int64_t WarMap::distanceLocQ(Node* start, Node* end) const {
    int64_t dr, dc;
    // Left squared because comparing distances needs no root: cells (2,3) and (5,7) give 9 + 16 =
    // 25.
    return deltas(start, end, dr, dc) ? dr * dr + dc * dc : NONE;
}

int64_t WarMap::getDistanceMapQ(Node* start, Node* end) const { return distanceLocQ(start, end); }

// Gives 5 for a squared distance of 25. When a position is missing the result is the root of NONE,
// so comparing it with NONE does not detect that case.
double WarMap::getDistanceMap(Node* start, Node* end) const {
    return std::sqrt(double(getDistanceMapQ(start, end)));
}

int64_t WarMap::distanceMap_MaxDim(Node* c1, Node* c2) const {
    int64_t dr, dc;
    // Counts steps where a diagonal step costs one: (2,3) to (5,7) gives max(3, 4) = 4.
    return deltas(c1, c2, dr, dc) ? std::max(std::llabs(dr), std::llabs(dc)) : NONE;
}

int64_t WarMap::distanceMap_MovePointsReachable(Node* c1, Node* c2) const {
    int64_t dr, dc;
    // Steps without diagonals, less the last one: (2,3) to (5,7) gives 3 + 4 - 1 = 6, and cells
    // that share a side give 0.
    return deltas(c1, c2, dr, dc) ? std::llabs(dr) + std::llabs(dc) - 1 : NONE;
}

// ---- paths ---------------------------------------------------------------------------------

bool WarMap::isFreePath(int64_t rowStart, int64_t colStart, int64_t rowEnd, int64_t colEnd, bool includeStartCell,
                        bool includeEndCell, bool freeFromUnit, bool freeIfDifferentAltitude,
                        bool freeIfNotAccessible) {
    // Both ends must lie on the grid before getLoc is used on them below. A path from a cell to
    // itself counts as not free.
    if (mapCellArray.empty() || !isValidMapCell(rowStart, colStart) || !isValidMapCell(rowEnd, colEnd)) return false;
    if (rowStart == rowEnd && colStart == colEnd) return false;
    // With this flag a start cell that has strictly more added range points than the end cell sees
    // over everything between, so no cell on the line is looked at. Equal points still walk the
    // line.
    if (freeIfDifferentAltitude &&
        getLoc(rowStart, colStart)->getAttackRangeQAddedPoints() > getLoc(rowEnd, colEnd)->getAttackRangeQAddedPoints())
        return true;
    // The straight cell path of the base map, walked in place.
    bool free = true;
    map_geometry::walk_line(rowStart, colStart, rowEnd, colEnd, [&](int64_t row, int64_t col, int64_t k, int64_t last) {
        // k runs from 0 at the start cell to last at the end cell. A skipped end returns true to
        // let the walk go on and leaves free untouched.
        if ((k == 0 && !includeStartCell) || (k == last && !includeEndCell)) return true;
        MapCell* c = getLoc(row, col);
        // freeFromUnit is the stricter test: the cell has to be accessible and reachable, even if
        // freeIfNotAccessible is set. With freeFromUnit off and freeIfNotAccessible on, no cell
        // blocks the line.
        free = !((freeFromUnit && !(c->isAccessible() && is_reachable(row, col))) ||
                 (!freeIfNotAccessible && !c->isAccessible()));
        // The result doubles as the signal to go on. free holds the verdict on the last cell
        // tested, so the walk has to end at the first blocked one or a later free cell would
        // overwrite it.
        return free;
    });
    return free;
}

Array WarMap::getLinearMapPath(Node* startCell, Node* endCell) {
    Array out;
    int64_t r1, c1, r2, c2;
    if (!cell_pos(startCell, r1, c1) || !cell_pos(endCell, r2, c2)) return out;
    Variant path = getLinearPath(r1, c1, r2, c2);
    if (!path.is_array()) return out;
    for (const Variant& v : path.to_array()) {
        // Path points carry the column in x and the row in y: point (7, 4) becomes row 4, column
        // 7.
        const Vector2 p = v.to_vector2();
        out.push_back(Variant(getLoc(int64_t(p.y), int64_t(p.x))));
    }
    return out;
}

Array WarMap::findPathMap(Node* startMapCell, Node* endMapCell, bool) {
    Array out;
    auto* a = dynamic_cast<MapCell*>(startMapCell);
    auto* b = dynamic_cast<MapCell*>(endMapCell);
    // The engine must have been initialised before it is asked for a path; until then the answer
    // is an empty array, the same as for a node that is not a cell.
    if (!a || !b || !AI_Astar || !AI_Astar->astar_inited) return out;
    Variant path = AI_Astar->astar_calculatedPath(a->getPositionCenter(), b->getPositionCenter());
    if (!path.is_array()) return out;
    // The engine is asked with world positions and answers with them, so each point is turned back
    // into the cell that contains it.
    for (const Variant& v : path.to_array()) out.push_back(Variant(getLocFromWorldCoord(v.to_vector2())));
    return out;
}

// ---- nearby cells and units ------------------------------------------------------------------

MapCell* WarMap::findAdjacentCell(Node* nearCell, Node* directionCell, Node* unitSearcher, int64_t radius) {
    int64_t row, col;
    if (!cell_pos(nearCell, row, col) || mapCellArray.empty()) return nullptr;
    MapCell* best = nullptr;
    int64_t best_d = 0;
    for (int64_t dr = -radius; dr <= radius; ++dr)
        for (int64_t dc = -radius; dc <= radius; ++dc) {
            if (dr == 0 && dc == 0) continue;
            const int64_t r = row + dr, c = col + dc;
            // Keeps the square scan to a disc: radius 1 leaves the four side neighbours, since a
            // diagonal gives 1 + 1 = 2 > 1, and radius 2 leaves twelve cells. The reachability
            // test comes before getLoc so that the cell is usable below.
            if (dr * dr + dc * dc > radius * radius || !is_reachable(r, c)) continue;
            MapCell* cell = getLoc(r, c);
            if (unitSearcher && !cell->isAccessibleForUnitType(unitSearcher)) continue;
            // Without a direction the first fitting cell wins. The scan starts at the lowest row
            // and, within it, the lowest column.
            if (!directionCell) return cell;
            const int64_t d = distanceLocQ(cell, directionCell);
            // On equal distance the cell scanned later replaces the earlier one. best_d means
            // nothing until best is set, which is why best is tested first.
            if (!best || d <= best_d) {
                best = cell;
                best_d = d;
            }
        }
    return best;
}

MapCell* WarMap::findNearestStrategicCityCell(Node* nearCell, Node* player) const {
    auto* near = dynamic_cast<MapCell*>(nearCell);
    if (!near) return nullptr;
    // The stored province answers without a search if its owner fits. The loop below is needed for
    // another owner or for a cell that has no province.
    if (auto* prov = dynamic_cast<MapCell*>(near->provinceOf.get()); prov && passes_owner(prov, player)) return prov;
    MapCell* best = nullptr;
    int64_t best_d = NONE;
    for (const Variant& v : cellsWithName) {
        MapCell* c = as_cell(v);
        if (!c || !passes_owner(c, player) || !c->isStrategicCityCell()) continue;
        const int64_t d = distanceLocQ(c, near);
        // Distance 0 is the asking cell itself, which is not its own nearest city. At equal
        // distance the city registered later wins.
        if (d == 0 || d > best_d) continue;
        best = c;
        best_d = d;
    }
    return best;
}

MapCell* WarMap::findNearestNamedCell(Node* nearCell, Node* player, int64_t cellCategory,
                                      const Variant& cellCategoryDescr) const {
    auto* near = dynamic_cast<MapCell*>(nearCell);
    if (!near) return nullptr;
    // -1 accepts any category and a nil description any description; the conditions that are given
    // must all hold.
    auto passes = [&](MapCell* c) {
        return passes_owner(c, player) && (cellCategory == -1 || c->category == cellCategory) &&
               (cellCategoryDescr.is_nil() || c->categoryDesc == mx::str(cellCategoryDescr));
    };
    // The stored link has to pass the same filter as a searched cell, because it was chosen
    // without regard to owner or category.
    if (auto* n = dynamic_cast<MapCell*>(near->nearestStrategicCell.get()); n && passes(n)) return n;
    MapCell* best = nullptr;
    int64_t best_d = NONE;
    for (const Variant& v : cellsWithName) {
        MapCell* c = as_cell(v);
        if (!c || !c->isNamedCell() || !passes(c)) continue;
        const int64_t d = distanceLocQ(c, near);
        if (d == 0 || d > best_d) continue;
        best = c;
        best_d = d;
    }
    return best;
}

Array WarMap::findUnitsNearCell(Node* nearCell, Node* player, int64_t category, int64_t attackPoints, double radiusTo,
                                double radiusFrom) const {
    Array out;
    global_var* g = get_global_var();
    Node* box = g ? g->unitArmyNodeContainer.get() : nullptr;
    if (!box || !dynamic_cast<MapCell*>(nearCell)) return out;
    for (int i = 0; i < box->get_child_count(); ++i) {
        Node* u = box->get_child(i);
        // The container's children are handled by name rather than by class, so a child without
        // getLoc is passed over instead of being called.
        if (!u || !u->has_method("getLoc")) continue;
        auto* at = dynamic_cast<MapCell*>(u->call("getLoc").to_object());
        if (!at) continue;
        const double d = getDistanceMap(nearCell, at);
        // Both bounds are inclusive: with radiusFrom 0 and radiusTo 5, a unit 3 rows and 4 columns
        // away is exactly at 5 and stays in.
        if (d < radiusFrom || d > radiusTo) continue;
        if (category != -1 && u->get("category").to_int() != category) continue;
        if (player && u->get("ownerPlayer").to_object() != player) continue;
        // -1 turns the filter off; any other value is the least number of attack points a unit
        // must have. A getAttackPoints method takes precedence over the plain property.
        if (attackPoints != -1) {
            const int64_t ap = u->has_method("getAttackPoints") ? u->call("getAttackPoints", Variant()).to_int()
                                                                 : u->get("attackPoints").to_int();
            if (ap < attackPoints) continue;
        }
        out.push_back(Variant(u));
    }
    return out;
}

MapCell* WarMap::retrieveFromName(const String& nameToFind) const {
    // If several cells share the name, the one registered first is returned.
    for (const Variant& v : cellsWithName)
        if (MapCell* c = as_cell(v); c && c->get_name() == nameToFind) return c;
    return nullptr;
}

// ---- provinces -----------------------------------------------------------------------------

void WarMap::updateProvinceReference() {
    // Built once and shared by later calls, as both keys are written for each cell of the grid.
    static const Variant PROVINCE_OF = String("provinceOf"), NEAREST = String("nearestStrategicCell");
    // The named cells with a place, in registration order.
    struct Named {
        MapCell* cell;
        int64_t row, col;
        bool city;
        Variant name;
    };
    std::vector<Named> named;
    for (const Variant& v : cellsWithName)
        if (MapCell* c = as_cell(v)) {
            // Clears the entries of named cells up front, which also covers a named cell that does
            // not stand in the grid and so is not met by the loop below.
            c->data_dict[PROVINCE_OF] = Variant();
            c->data_dict[NEAREST] = Variant();
            int64_t r, col;
            if (cell_pos(c, r, col)) named.push_back({c, r, col, c->isStrategicCityCell(), Variant()});
        }
    // Names are read once per named cell here, so the grid loop can reuse them instead of asking
    // for them again for each grid cell.
    for (Named& n : named) n.name = n.cell->get_name();
    for (size_t r = 0; r < mapCellArray.size(); ++r)
        for (size_t col = 0; col < mapCellArray[r].size(); ++col) {
            MapCell* cell = mapCellArray[r][col].get();
            if (!cell) continue;
            // Old links go before the place is checked, so a cell without row and column ends with
            // no links rather than outdated ones.
            cell->provinceOf = nullptr;
            cell->nearestStrategicCell = nullptr;
            Variant province, nearest;
            int64_t row_at, col_at;
            if (cell_pos(cell, row_at, col_at)) {
                int64_t best = NONE;
                for (const Named& n : named) {
                    if (n.cell == cell) continue;
                    const int64_t dr = n.row - row_at, dc = n.col - col_at, d = dr * dr + dc * dc;
                    // At equal distance the cell registered first stays, because a later one must
                    // be strictly nearer.
                    if (d >= best) continue;
                    best = d;
                    cell->nearestStrategicCell = n.cell;
                    nearest = n.name;
                    if (n.city) {
                        cell->provinceOf = n.cell;
                        province = n.name;
                    }
                }
            }
            // Written even when nothing was found, so that data_dict agrees with the two links and
            // holds nil where they are null.
            cell->data_dict[PROVINCE_OF] = province;
            cell->data_dict[NEAREST] = nearest;
        }
}

// ---- obstacle updates ----------------------------------------------------------------------

Array WarMap::localObstaclesOf(const Variant& engine) { return own_list_at(engine, -1); }

// An engine without an entry gets an empty list stored under it, so even a query through
// localObstaclesOf can add an entry. That query passes -1, while update_obstacle passes the
// engine's index as the place to try.
Array WarMap::own_list_at(const Variant& engine, int place) {
    if (const Variant* own = local_obstacles.getptr_at(engine, place)) return own->to_array();
    local_obstacles[engine] = Array();
    return local_obstacles[engine].to_array();
}

Node* WarMap::template_at(Lib_AI_Astar* e, size_t place) {
    mx::Object* o = e->spriteTemplate.to_object();
    if (!o) return nullptr;
    // The checked cast once per template: ids are never reused.
    if (template_memo_.size() <= place) template_memo_.resize(place + 1);
    auto& [id, node] = template_memo_[place];
    // A changed id means that the engine at this place has another template, so the cast is
    // repeated. A failed cast is remembered too, as null.
    if (id != o->get_instance_id()) {
        id = o->get_instance_id();
        node = dynamic_cast<Node*>(o);
    }
    return node;
}

// Callers must have checked that AI_Astar exists and is initialised, as it is used here without a
// test. A cell outside the grid changes neither lists nor engines.
void WarMap::update_obstacle(MapCell* cell, bool accessible, Array& list) {
    int64_t row, col;
    if (!cell_pos(cell, row, col) || !isValidMapCell(row, col)) return;
    // Marks hold the column first: a cell at row 4, column 7 is stored as (7, 4). Releasing
    // compares whole marks, so both directions must build them in the same way.
    const Variant at(Vector2{double(col), double(row)});
    // A mark is released soon after it was made: looked for from the newest.
    auto release = [&at](Array& marks) {
        if (const int i = marks.rfind(at); i >= 0) marks.remove(i);
    };
    // Opening a cell takes out one mark at most, and opening one that has no mark leaves the list
    // alone.
    if (accessible) release(list);
    else list.push_back(at);
    AI_Astar->astar_update_single_cell(col, row, accessible);
    // The own lists usually stand in the order of the engines.
    for (int i = 0; i < AI_Astar_local_engines.size(); ++i) {
        const Variant& v = AI_Astar_local_engines[i];
        Lib_AI_Astar* e = engine_of(v);
        if (!e || !e->astar_inited) continue;
        Array own = own_list_at(v, i);
        if (!accessible) {
            own.push_back(at);
            e->astar_update_single_cell(col, row, false);
        } else {
            release(own);
            // Blocking holds for each initialised local engine, but opening depends on the unit
            // type: the cell stays closed in an engine whose template unit may not enter it. Its
            // mark has been released by then in either case.
            if (cell->isAccessibleForUnitType(template_at(e, size_t(i)))) e->astar_update_single_cell(col, row, true);
        }
    }
}

void WarMap::updateMapObstacleStaticCell(Node* obstacleCell, bool accessible, Node*) {
    MapCell* cell = to_cell(obstacleCell);
    if (!AI_Astar || !AI_Astar->astar_inited || !cell) return;
    // The flag is set first, so update_obstacle works on a cell that already carries its new
    // state. Without a ready main engine the call returns earlier and the flag stays unchanged
    // too.
    cell->isAccessible_ = accessible;
    update_obstacle(cell, accessible, obstacles);
}

void WarMap::updateMapObstacleDynamicCell(Node* obstacleCell, bool accessible, Node*) {
    MapCell* cell = to_cell(obstacleCell);
    if (!AI_Astar || !AI_Astar->astar_inited || !cell) return;
    // Unlike the static update, this leaves the cell's own isAccessible_ flag alone and keeps its
    // marks in obstaclesDynamic, so a temporary block does not alter the terrain.
    update_obstacle(cell, accessible, obstaclesDynamic);
}
