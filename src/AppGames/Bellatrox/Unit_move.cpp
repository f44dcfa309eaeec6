// The unit's follow and walk steps, its approach step toward its target cell (the direct walk
// in real time, a new plan, a path step) with its failure count, and its facing (a cell, a
// vector, a compass name) with the APP-6A symbol and the ray one cell ahead.
#include <cmath>

#include "engine/core/Print.h"
#include "engine/physics2d/RayCast2D.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"

using mx::Array;
using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

// Turns a unit's target into movement and facing. actionFollowUnit only picks a target cell from
// the leader's cell and the stored offsets; actionMoveToTargetLoc then walks there through
// approachTargetLoc, which plans a path when there is none and takes one step of it. The two share
// a failure count that a good step resets and that drops the plan once past its limit. The facing
// methods feed the symbol and the ray that handleCollision uses to tell what lies ahead.
MapCell* cell_of(const Variant& v) { return dynamic_cast<MapCell*>(v.to_object()); }

}  // namespace

// ---- follow and walk -----------------------------------------------------------------------

void Unit::actionFollowUnit(double) {
    if (fkUnitToFollow.is_nil()) return;
    if (turn_mode() && !getCpu()) return;
    if (isBusy()) return;
    // Stopping does not end the following: unless fkUnitToFollow is cleared as well, the next call
    // looks at the leader again.
    auto stop = [this] {
        setTargetLoc(Variant());
        actionInProgress = mx::String("");
        _updateAnimatedSprite();
    };
    auto* leader = dynamic_cast<Unit*>(fkUnitToFollow.to_object());
    if (!leader || !leader->isAliveUnit()) {
        fkUnitToFollow = Variant();
        stop();
        return;
    }
    WarMap* m = war_map();
    MapCell* lead = leader->getLoc();
    if (!m || !lead) return;
    // The offset moves the goal from the leader's own cell to a place beside it: leader at (10, 4)
    // with offsets 0 and -1 gives (10, 3).
    const int64_t lr = lead->row.to_int() + fkUnitToFollowRowOffset, lc = lead->col.to_int() + fkUnitToFollowColOffset;
    if (!m->isValidMapCell(lr, lc)) {
        stop();
        return;
    }
    lead = m->getLoc(lr, lc);
    const bool no_offset = fkUnitToFollowRowOffset == 0 && fkUnitToFollowColOffset == 0;
    // Without an offset, standing next to the leader is enough; with one, the exact cell must be
    // reached. The offsets are then dropped, so later following is to any adjacent cell.
    if ((no_offset && isAdiacentCell(lead)) || getLoc() == lead) {
        fkUnitToFollowRowOffset = fkUnitToFollowColOffset = 0;
        stop();
        return;
    }
    MapCell* choice = nullptr;
    // A leader on the move is met at its destination, not where it stands now. If the shifted
    // place there is off the map, choice stays null and the target is cleared.
    if (MapCell* t = cell_of(leader->fkTargetLoc)) {
        if (no_offset) {
            choice = m->findAdjacentCell(t, getLoc(), this, 1);
        } else {
            const int64_t tr = t->row.to_int() + fkUnitToFollowRowOffset, tc = t->col.to_int() + fkUnitToFollowColOffset;
            if (m->isValidMapCell(tr, tc)) choice = m->getLoc(tr, tc);
        }
    } else if (no_offset) {
        choice = m->findAdjacentCell(lead, getLoc(), this, 1);
        if (!choice) printDebug("actionFollowUnit: findAdjacentCell returned NULL!!");
    } else {
        choice = lead;
    }
    setTargetLoc(choice ? Variant(choice) : Variant());
}

void Unit::actionMoveToTargetLoc(double delta) {
    MapCell* target = cell_of(fkTargetLoc);
    if (!target) return;
    if (moveDistancePoints <= 0) {
        // Without points the unit stands: in real time the commit would carry it on.
        if (!turn_mode()) velocity_vec = Vector2();
        return;
    }
    const double d = get_position().distance_to(target->getPositionCenter());
    // Arrival means closer than one tick's travel, such as 5 units at speed 100 with a delta of
    // 0.05. A path still in hand rules it out.
    if (d <= speed * delta && fkTargetListLoc.is_nil()) {
        freeFromBusyStatus();
        actionInProgress = mx::String("");
        _updateAnimatedSprite();
        return;
    }
    const Variant r = approachTargetLoc(delta, true);
    // Getting the target itself back means no path was found or the failed step was the one onto
    // it, so the unit gives up.
    if (cell_of(r) && cell_of(r) == target) freeFromBusyStatus();
    if (problemsWhileFollowingPathToTargetLoc > MAX_ATTEMPTS_APPROACH_NOTFREECELL) {
        // A follower gives up its errand and gets a new cell from its leader's position; any other
        // unit loses only the plan.
        if (fkUnitToFollow.to_object()) freeFromBusyStatus();
        else resetPlan();
    }
}

// ---- facing --------------------------------------------------------------------------------

void Unit::setDirectionVector(Vector2 vec) {
    // The lock holds only once a facing exists, so a new unit can still receive its first one.
    if (disableChangeDir && direction_vec.length() > 0) return;
    Sprite::setDirectionVector(vec);
    if (direction_vec.length() == 0) return;
    if (auto* app = dynamic_cast<mx::Node2D*>(node_app6a.get()))
        app->set_rotation_degrees(mx::rad2deg(std::atan2(direction_vec.x, -direction_vec.y)));
    if (auto* ray = dynamic_cast<mx::RayCast2D*>(node_rayCast.get())) {
        WarMap* m = war_map();
        const Vector2 cell = m ? m->get_cell_size() : Vector2(64, 64);
        // The ray's end point is in the unit's local space, so the unit's own rotation is taken
        // out to keep the ray on the map direction.
        ray->set_cast_to(Vector2(direction_vec.x * cell.x, direction_vec.y * cell.y).rotated(-get_rotation()));
    }
}

void Unit::setDirectionStr(const mx::String& dir) {
    if (disableChangeDir && direction_vec.length() > 0) return;
    static const char* const NAMES[] = {"N", "NE", "E", "SE", "S", "SO", "O", "NO"};
    for (const char* n : NAMES)
        if (dir == n) {
            Sprite::setDirectionStr(dir);
            return;
        }
    mx::print_line("Unit " + get_name() + ": unknown direction \"" + dir + "\", facing unchanged");
}

void Unit::setDirection(Node* loc) {
    auto* cell = dynamic_cast<MapCell*>(loc);
    MapCell* here = getLoc();
    if (!cell || !here || (disableChangeDir && direction_vec.length() > 0)) return;
    // Measuring from centre to centre keeps the unit's place inside its cell from skewing the
    // direction.
    setDirectionVector(cell->getPositionCenter() - here->getPositionCenter());
}

Variant Unit::approachTargetLoc(double delta, bool findPath) {
    if (!turn_mode() && !fkTargetPos.is_nil() && fkTargetListLoc.is_nil()) {
        if (!actionMoveToTargetPos(delta)) ++problemsWhileFollowingPathToTargetLoc;
        return Variant();
    }
    if (fkTargetListLoc.is_nil() && findPath) {
        fkTargetListLoc = findPathMap(cell_of(fkTargetLoc));
        // An empty array is stored too and is not nil, so the next call does not plan again but
        // reaches the failure count at the end.
        if (!fkTargetListLoc.is_array() || fkTargetListLoc.to_array().empty()) {
            ++problemsWhileFollowingPathToTargetLoc;
            return fkTargetLoc;
        }
        if (WarMap* m = war_map()) {
            // A new path starts from the centre of the present cell. With square cells of 64,
            // position (70, 10) lies in cell (1, 0), whose centre is (96, 32).
            const Vector2 c = m->world_to_map(get_position());
            _move_and_collide_to_target(Variant(m->map_to_world(c) + m->_half_cell_size));
            m->update();
        }
    }
    if (fkTargetListLoc.is_array() && !fkTargetListLoc.to_array().empty()) {
        if (!approachTargetLoc_followPath(delta)) {
            ++problemsWhileFollowingPathToTargetLoc;
            // The caller compares this first remaining cell with the target, so failing on an
            // earlier cell only adds to the count.
            if (fkTargetListLoc.is_array() && !fkTargetListLoc.to_array().empty()) return fkTargetListLoc.to_array()[0];
            return Variant();
        }
        problemsWhileFollowingPathToTargetLoc = 0;
        return Variant();
    }
    ++problemsWhileFollowingPathToTargetLoc;
    return Variant();
}
