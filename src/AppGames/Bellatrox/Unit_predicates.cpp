// The unit's questions about itself: where it stands, how far things are, its range and
// defence, whether it can reach a cell this turn, and whether it is busy.
#include <cmath>

#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_Astar.h"

using mx::Array;
using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

// Rounds the root down, so 8 gives 2 and 9 gives 3. The two loops correct a double that landed
// just beside the whole number.
int64_t whole_root(int64_t q) {
    if (q <= 0) return 0;
    auto r = int64_t(std::sqrt(double(q)));
    while (r * r > q) --r;
    while ((r + 1) * (r + 1) <= q) ++r;
    return r;
}

}  // namespace

void Unit::bind_predicates(mx::ClassBinder<Unit>& b) {
#define M(n) b.method(#n, &Unit::n)
    M(distanceQ); M(distanceLocQ); M(isAdiacentCell); M(isNearCell); M(getAttackRange); M(getAttackRangeQ);
    M(getMoveDistancePointsQ); M(getDefendPoints); M(canReach); M(canReachLoc); M(isFiringUnit);
    M(isFiringWeakUnit); M(isNearEnemyUnit); M(isNearFriendUnit);
#undef M
}

// Squared distance in cells, taken from the unit's position and not from its stored cell: from row
// 3, column 4 to row 5, column 3 it is 4 + 1 = 5. Without a map the result is the largest integer,
// so every range test reads it as too far.
int64_t Unit::distanceQ(int64_t endRow, int64_t endCol) const {
    WarMap* m = war_map();
    if (!m) return global_var::Integer_MAX_VALUE;
    const Vector2 c = m->world_to_map(get_position());
    const int64_t dr = int64_t(c.y) - endRow, dc = int64_t(c.x) - endCol;
    return dr * dr + dc * dc;
}

int64_t Unit::distanceLocQ(Node* cell) const {
    auto* c = dynamic_cast<MapCell*>(cell);
    if (!c || !c->row.is_num() || !c->col.is_num()) return global_var::Integer_MAX_VALUE;
    return distanceQ(c->row.to_int(), c->col.to_int());
}

bool Unit::isAdiacentCell(Node* cell) const { return cell && distanceLocQ(cell) <= DISTANCEQ_ADJACENTCELLS; }

bool Unit::isNearCell(Node* cell) const { return cell && distanceLocQ(cell) <= MINIMUM_ADJACENT_DISTANCEQ; }

// ---- range and defence ---------------------------------------------------------------------

int64_t Unit::range_bonus_cells() const {
    // -1 stands for "no bonus" and must stay apart from 0, because getAttackRangeQ() returns the
    // plain value only for a negative result.
    if (!isFiringUnit()) return -1;
    MapCell* cell = getLoc();
    if (!cell || cell->getAttackRangeQAddedPoints() == 0) return -1;
    return whole_root(cell->getAttackRangeQAddedPoints());
}

int64_t Unit::getAttackRange() const {
    const int64_t r = whole_root(attackRangeQ), b = range_bonus_cells();
    return b < 0 ? r : r + b;
}

int64_t Unit::getAttackRangeQ() const {
    const int64_t b = range_bonus_cells();
    if (b < 0) return attackRangeQ;
    // The result is the largest squared distance whose whole root is still the range in cells.
    // With attackRangeQ 5 and a cell bonus of 4, the range is 2 + 2 = 4 cells, n is 5 and the
    // result 24. Adding the squares would give 9, which is only 3 cells.
    const int64_t n = whole_root(attackRangeQ) + b + 1;
    return n * n - 1;
}

// An attacker that the map does not judge to be facing the unit leaves only the cell's bonus: own
// 6 and cell 2 give 8 from the front and 2 otherwise. With no attacker, no map or no direction on
// the attacker, the full sum counts.
int64_t Unit::getDefendPoints(Node* unitAttackedBy, bool considerBackSideAttack) const {
    int64_t own = defendPoints + experience;
    for (const Variant& item : objectBag)
        if (auto* o = item.to_object(); o && o->has_property("defendAddedPoints")) own += o->get("defendAddedPoints").to_int();
    MapCell* loc = getLoc();
    const int64_t cell = loc ? loc->getDefendAddedPoints() : 0;
    if (!unitAttackedBy) return own + cell;
    WarMap* m = war_map();
    if (considerBackSideAttack && m && unitAttackedBy->has_property("direction_vec") &&
        !m->getDirectionFacingOpposite(direction_vec, unitAttackedBy->get("direction_vec").to_vector2()))
        return cell;
    return own + cell;
}

// ---- reach ---------------------------------------------------------------------------------

bool Unit::canReach(int64_t endRow, int64_t endCol) const {
    WarMap* m = war_map();
    if (!m || !m->isValidMapCell(endRow, endCol)) return false;
    MapCell* here = getLoc();
    MapCell* target = m->getLoc(endRow, endCol);
    // Turns down cells that are too far by the map's own figure before the costlier path search.
    if (!here || moveDistancePoints < m->distanceMap_MovePointsReachable(here, target)) return false;
    auto* engine = dynamic_cast<Lib_AI_Astar*>(AI_Astar.to_object());
    if (!engine) engine = m->AI_Astar.get();
    if (!engine || !engine->astar_inited || here == target) return false;
    // The path leaves the unit's own cell; a cell held in turn mode has no way out, so the
    // search then starts on its best free neighbour.
    Variant planned;
    const int64_t r0 = here->row.to_int(), c0 = here->col.to_int();
    bool from_neighbour = false;
    // The engine takes column before row, the reverse of the map's getLoc().
    if (engine->is_reachable(c0, r0)) {
        planned = engine->astar_calculatedPath(here->getPositionCenter(), target->getPositionCenter());
    } else {
        MapCell* best = nullptr;
        for (int64_t dr = -1; dr <= 1; ++dr)
            for (int64_t dc = -1; dc <= 1; ++dc) {
                if ((dr == 0 && dc == 0) || !m->isValidMapCell(r0 + dr, c0 + dc) ||
                    !engine->is_reachable(c0 + dc, r0 + dr))
                    continue;
                MapCell* n = m->getLoc(r0 + dr, c0 + dc);
                // The strict comparison keeps the first neighbour found when two are equally near
                // the target.
                if (!best || m->distanceLocQ(n, target) < m->distanceLocQ(best, target)) best = n;
            }
        // The chosen neighbour is the target itself, so there is no path to search and the move
        // costs one point.
        if (best == target) return moveDistancePoints >= 1;
        if (best) planned = engine->astar_calculatedPath(best->getPositionCenter(), target->getPositionCenter());
        from_neighbour = true;
    }
    if (!planned.is_array() || planned.to_array().empty()) return false;
    const Array points = planned.to_array();
    int64_t cost = 0;
    // A path from the unit's own cell has that cell at index 0, which costs nothing; a path from a
    // neighbour starts with a real step, so index 0 is paid too.
    for (int i = from_neighbour ? 0 : 1; i < points.size(); ++i) {
        MapCell* cell = m->getLocFromWorldCoord(points[i].to_vector2());
        if (++cost > moveDistancePoints) return false;
        const int64_t slow = cell->moveVelocityAddedPoints;
        // A slowing cell costs extra, but at most all the points left, so it can still be entered
        // as the last one. With 5 points and cost 1, a value of -2 raises the cost to 3; a value
        // of -4 sets it to 5, and the next cell fails.
        if (slow < 0) cost = (moveDistancePoints - cost) + slow > 0 ? cost - slow : moveDistancePoints;
        if (cost > moveDistancePoints) return false;
    }
    return true;
}

bool Unit::canReachLoc(Node* cellMap) const {
    auto* c = dynamic_cast<MapCell*>(cellMap);
    return c && c->row.is_num() && c->col.is_num() && canReach(c->row.to_int(), c->col.to_int());
}

// ---- orders --------------------------------------------------------------------------------

bool Unit::isBusy() const { return isBusyBecauseMoving() || isBusyBecauseAttacking(); }
// Having the order is what counts, so a unit standing still with a target is busy too.
bool Unit::isBusyBecauseMoving() const { return fkTargetLoc.to_object() != nullptr; }
bool Unit::isBusyBecauseAttacking() const { return fkUnitToAttack.to_object() != nullptr; }
