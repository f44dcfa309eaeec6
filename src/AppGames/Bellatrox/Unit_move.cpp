// The unit's approach step toward its target cell (the direct walk in real time, a new plan,
// a path step) with its failure count, and facing a cell.
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"

using mx::Array;
using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

MapCell* cell_of(const Variant& v) { return dynamic_cast<MapCell*>(v.to_object()); }

}  // namespace

void Unit::setDirection(Node* loc) {
    auto* cell = dynamic_cast<MapCell*>(loc);
    MapCell* here = getLoc();
    if (!cell || !here || (disableChangeDir && direction_vec.length() > 0)) return;
    setDirectionVector(cell->getPositionCenter() - here->getPositionCenter());
}

Variant Unit::approachTargetLoc(double delta, bool findPath) {
    if (!turn_mode() && !fkTargetPos.is_nil() && fkTargetListLoc.is_nil()) {
        if (!actionMoveToTargetPos(delta)) ++problemsWhileFollowingPathToTargetLoc;
        return Variant();
    }
    if (fkTargetListLoc.is_nil() && findPath) {
        fkTargetListLoc = findPathMap(cell_of(fkTargetLoc));
        if (!fkTargetListLoc.is_array() || fkTargetListLoc.to_array().empty()) {
            ++problemsWhileFollowingPathToTargetLoc;
            return fkTargetLoc;
        }
        if (WarMap* m = war_map()) {
            const Vector2 c = m->world_to_map(get_position());
            _move_and_collide_to_target(Variant(m->map_to_world(c) + m->_half_cell_size));
        }
    }
    if (fkTargetListLoc.is_array() && !fkTargetListLoc.to_array().empty()) {
        if (!approachTargetLoc_followPath(delta)) {
            ++problemsWhileFollowingPathToTargetLoc;
            if (fkTargetListLoc.is_array() && !fkTargetListLoc.to_array().empty()) return fkTargetListLoc.to_array()[0];
            return Variant();
        }
        problemsWhileFollowingPathToTargetLoc = 0;
        return Variant();
    }
    ++problemsWhileFollowingPathToTargetLoc;
    return Variant();
}
