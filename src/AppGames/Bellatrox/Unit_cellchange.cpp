// The unit's reactions that tie it to the cell grid: entering a cell (capture, allied cities
// and supply, slowing cells, bonus cells, the occupancy of cells in the path engines in
// turns, the grid marker and the selected unit's overlay), its contacts (projectiles, other
// units, unmapped obstacles) and the turn-mode moves back and swaps.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "engine/physics2d/RayCast2D.h"
#include "engine/tilemap/TileMap.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// Keeps a unit and the map in step as it crosses cell borders and runs into things.
// handleChangeLoc records the last two cells, takes ownership, applies the movement bonus and, in
// pure turn mode, moves the unit's hold on a cell. That hold lives in two places that must agree:
// the unit's own occupied_ and a table shared by all units, from which the first arrival blocks a
// cell and the last departure frees it. handleCollision sorts contacts by the collider's type, and
// its turn-mode answers fall back on the recorded cells through return_point.
MapCell* cell_of(const Variant& v) { return dynamic_cast<MapCell*>(v.to_object()); }
Node* node_of(const Variant& v) { return dynamic_cast<Node*>(v.to_object()); }
// Gives an empty Variant for a null node or an undeclared property, so callers can chain a
// conversion without testing first.
Variant prop(Node* n, const char* p) { return n && n->has_property(p) ? n->get(p) : Variant(); }

mx::TileMap* grid_layer() {
    global_var* g = get_global_var();
    return g ? dynamic_cast<mx::TileMap*>(g->mapGrid.get()) : nullptr;
}

// Who stands on which cell in turns: cell id -> the units that hold it. Each unit holds one
// cell at most (Unit::occupied_); a freed or dead unit counts for nobody.
std::unordered_map<mx::ObjectID, std::vector<mx::WeakRef<Unit>>>& occupants() {
    // One table serves all units for the life of the program. It holds weak references, so being
    // listed here does not keep a unit alive.
    static std::unordered_map<mx::ObjectID, std::vector<mx::WeakRef<Unit>>> table;
    return table;
}

bool others_on(const MapCell* cell, const Unit* self) {
    auto it = occupants().find(cell->get_instance_id());
    if (it == occupants().end()) return false;
    // An entry counts only if the unit itself still names this cell as its own, so a stale entry
    // cannot keep a cell blocked.
    for (const auto& ref : it->second)
        if (Unit* u = ref.get(); u && u != self && u->isAliveUnit() && u->occupiedCell() == cell) return true;
    return false;
}

void leave(const MapCell* cell, const Unit* self) {
    auto it = occupants().find(cell->get_instance_id());
    if (it == occupants().end()) return;
    auto& list = it->second;
    // Dead references are swept out along with the unit itself. The key goes too once its list is
    // empty, so the table does not grow with every cell ever visited.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const mx::WeakRef<Unit>& r) {
                   Unit* u = r.get();
                   return !u || u == self;
               }),
               list.end());
    if (list.empty()) occupants().erase(it);
}

void set_marker(MapCell* cell, int tile) {
    mx::TileMap* grid = grid_layer();
    // The grid takes column first, then row, the reverse of the row and column order used by the
    // map calls.
    if (grid && cell && cell->row.is_num()) grid->set_cell(int(cell->col.to_int()), int(cell->row.to_int()), tile);
}

}  // namespace

void Unit::bind_cellchange(mx::ClassBinder<Unit>& b) {
#define M(n) b.method(#n, &Unit::n)
    M(moveBackUnit); M(swapUnit); M(swapUnitPos); M(occupiedCell); M(releaseOccupiedCell);
#undef M
}

// ---- occupancy -----------------------------------------------------------------------------

MapCell* Unit::occupiedCell() const { return occupied_.get(); }

void Unit::occupy_cell(MapCell* cell) {
    WarMap* m = war_map();
    if (!m || !cell) return;
    // Staying on the same cell must change nothing. Without this test the unit would release the
    // cell and block it again in the path engines.
    if (occupied_.get() == cell) return;
    releaseOccupiedCell();
    // Only the first holder blocks the cell. If A enters, the cell is blocked; if B joins, no
    // second call is made; when A leaves, B still holds it; when B leaves, it is freed.
    const bool already_blocked = others_on(cell, this);
    occupants()[cell->get_instance_id()].push_back(mx::WeakRef<Unit>(this));
    occupied_ = cell;
    if (!already_blocked) m->updateMapObstacleDynamicCell(cell, false, this);
}

void Unit::releaseOccupiedCell() {
    // The cell is kept in a local because occupied_ is cleared first. Calling this on a unit that
    // holds nothing is harmless.
    MapCell* cell = occupied_.get();
    occupied_.reset();
    if (!cell) return;
    leave(cell, this);
    // While another living unit holds the cell, both the block and the grid marker stay.
    if (others_on(cell, this)) return;
    if (WarMap* m = war_map()) m->updateMapObstacleDynamicCell(cell, true, this);
    set_marker(cell, -1);
}

// ---- cell change ---------------------------------------------------------------------------

void Unit::capture_cell(MapCell* cell) {
    auto* owner = dynamic_cast<Player*>(getOwnerPlayer());
    if (!owner) return;
    // An unowned cell or one held by a non-ally changes hands, while a cell held by an ally stays
    // with that ally.
    Node* held_by = cell->ownerPlayer.get();
    if (!held_by || !owner->isAlliedOf(held_by)) {
        cell->setPlayerOwnerOfTheCell(owner);
        if (cell->isNamedCell() && cell->isStrategicCityCell()) {
            printDebug(get_name() + " has conquered " + cell->toString());
            global_var* g = get_global_var();
            Node* buildings = g ? g->mapBuildingsNodeContainer.get() : nullptr;
            // The building's node is looked up by the cell's own name, so the two names must match
            // for the flag to change.
            if (Node* building = buildings ? buildings->get_node(cell->get_name()) : nullptr)
                show_owner_flag(building->get_node("Flag"));
        }
    }
    // The owner is read again here, after a possible capture, so the test concerns the present
    // holder and not held_by.
    if (cell->isNamedCell() && cell->isStrategicCityCell() && owner->isAlliedOf(cell->ownerPlayer.get())) {
        isNearFriendCity = true;
        if (useOutOfSupplyLogic) nearSupplyLoc = Variant(cell);
    }
}

void Unit::refresh_local_overlay(bool show) {
    global_var* g = get_global_var();
    WarMap* m = war_map();
    auto* layer = g ? dynamic_cast<mx::CanvasItem*>(g->current_unit_tileMap.get()) : nullptr;
    // Only the selected unit may repaint this layer, as all units share it.
    if (!m || !layer || m->userSelectedUnit.get() != this) return;
    // With show false a hidden layer stays hidden, but one already visible is still repainted
    // below.
    if (show && !layer->is_visible()) layer->set_visible(true);
    // The local overlay's painter belongs to the war map; a map without it draws nothing.
    if (layer->is_visible() && m->has_method("updateUnitLocalTileMap")) m->call("updateUnitLocalTileMap", Variant(this));
}

void Unit::handleChangeLoc(Vector2 newPos) {
    WarMap* m = war_map();
    MapCell* cell = m ? m->getLocFromWorldCoord(newPos) : nullptr;
    // The work below runs once per cell entered. A position off the map or inside the same cell
    // goes straight to the base class call at the end.
    if (cell && cell != cell_of(loc_last)) {
        loc_last_last = loc_last;
        loc_last = Variant(cell);
        // On the first cell ever entered both records name the same cell. Entering A gives A and
        // A, with no step counted; entering B then gives B and A, and one step is counted below.
        if (!cell_of(loc_last_last)) loc_last_last = loc_last;
        capture_cell(cell);
        // No step costs points in real time, and no close of turn gives them back there.
        if (const int64_t bonus = cell->getMoveVelocityAddedPoints(); bonus < 0 && turn_mode()) {
            const int64_t before = moveDistancePoints;
            moveDistancePoints = std::max<int64_t>(0, moveDistancePoints + bonus);
            // A mobile unit that still had its full allowance on turn 0 keeps one point when the
            // cell would take them all. With 3 points and a bonus of -4 the sum is -1, raised to 0
            // and then set to 1.
            if (!isStaticUnit() && before == moveDistancePointsDefault && moveDistancePoints == 0 &&
                prop(session(), "turnNumber").to_int() == 0)
                moveDistancePoints = 1;
        }
        // This flag follows the present cell, whereas the near flag and its cell are only set here
        // and are cleared by actionLookAround.
        isInAddedPointLoc = cell->isAddedPointCell();
        if (isInAddedPointLoc) {
            nearAddedPointLoc = Variant(cell);
            isNearAddedPointLoc = true;
        }
        if (turn_mode() && !mixed_mode()) {
            // The hold moves before the marker is drawn, because releasing the old cell also wipes
            // that cell's marker.
            occupy_cell(cell);
            set_grid_marker();
            if (MapCell* before = cell_of(loc_last_last); before && before != cell) ++moveTurnSteps;
        }
        refresh_local_overlay(turn_mode());
    }
    Sprite::handleChangeLoc(newPos);
}

// ---- contacts ------------------------------------------------------------------------------

void Unit::handleCollision(Node* collider, Vector2 where) {
    if (!collider || collider == this) return;
    // A dead unit takes part in no contact; a projectile reaching one still marks its shot landed.
    auto* other = dynamic_cast<Unit*>(collider);
    const String type = collider->has_method("getType") ? collider->call("getType").to_string() : String();
    // The bullet exception applies when this unit is the dead one; a dead collider is ignored
    // outright.
    if ((other && !other->isAliveUnit()) || (!isAliveUnit() && type != "Bullet")) return;
    WarMap* m = war_map();
    MapCell* whereLoc = m ? m->getLocFromWorldCoord(where) : nullptr;
    auto* ray = dynamic_cast<mx::RayCast2D*>(node_rayCast.get());
    // The ray is refreshed now because its stored result dates from an earlier physics step, and
    // the front test needs the present positions.
    if (ray) ray->force_raycast_update();
    const bool front = ray && ray->is_colliding() && ray->get_collider() == collider;
    const bool turns = turn_mode();
    // Each contact costs a computer unit one point, with a floor of 0. At 0 actionMoveToTargetLoc
    // no longer walks, so repeated bumping comes to an end.
    if (turns && getCpu()) moveDistancePoints = std::max<int64_t>(0, moveDistancePoints - 1);
    if (type.empty()) {
        // An obstacle the map did not know of: learned once, in this cell's row or column.
        MapCell* last = cell_of(loc_last);
        // Diagonal contacts are not learned. From row 4, column 5 an obstacle in (4, 6) is
        // recorded, but one in (5, 6) is not. A non-null whereLoc also proves that m is set.
        if (last && whereLoc && whereLoc != last && whereLoc->isAccessible() &&
            (whereLoc->row.to_int() == last->row.to_int() || whereLoc->col.to_int() == last->col.to_int())) {
            m->updateMapObstacleStaticCell(whereLoc, false, this);
            // The count is put right at the limit, so a single further failure passes the
            // greater-than test in actionMoveToTargetLoc and drops the plan.
            problemsWhileFollowingPathToTargetLoc = MAX_ATTEMPTS_APPROACH_NOTFREECELL;
            refresh_local_overlay(false);
        }
        if (global_var* g = get_global_var(); g && g->DEBUG && g->debugMoveMode && m) {
            printDebug("handleCollision: unmapped obstacle at " + mx::str(Variant(where)));
            m->collisionsToDrawDebugMode.push_back(Variant(where));
            m->update();
        }
        moveBackUnit(whereLoc);
        // The cell is read after the move back, which does nothing in real time, so there this may
        // still be the obstacle's side of the border.
        MapCell* here = getLoc();
        if (here && here->isAccessible()) {
            setTargetPos(Variant());
        } else {
            const double w = m ? m->get_cell_size().x : 64;
            actionMoveToRandomWorldPos(5 * w);
        }
        return;
    }
    if (type == "Bullet") {
        const Variant owner_ref = prop(collider, "sprite_owner");
        Node* shooter = node_of(owner_ref);
        // Only a hit on the unit the shooter meant to attack closes its attack. This comes before
        // the death check below, so a shot that reaches a corpse still counts as landed.
        if (shooter && node_of(prop(shooter, "lastAttackedUnit")) == this)
            shooter->set("lifeDayLastTick_hasAttacked_DamageEffect", true);
        if (lifeDayLastTick_hasDied || !isAliveUnit()) return;
        // A shooter freed since it fired leaves nothing to apply.
        if (owner_ref.is_object() && !shooter) return;
        int64_t damage = 0;
        if (shooter && shooter->has_method("actionAttack_DamageLogic")) {
            // Life is noted before the call so that damage can be worked out when the shooter
            // returns no number: 10 before and 7 after gives 3.
            const int64_t life = lifePoints;
            const Variant r = shooter->call("actionAttack_DamageLogic", Variant(this), true);
            damage = r.is_num() ? r.to_int() : life - lifePoints;
        } else if (!shooter) {
            Sprite::handleCollision(collider, where);
        }
        if (damage > 0) {
            execNetworkSync();
            _updateAnimatedSpriteDamage();
        }
        return;
    }
    if (type != "Unit" || !other) return;
    if (isEnemyOf(other)) {
        setUnitToAttack(Variant(other));
    } else if (turns) {
        // In turns a unit that meets its own follower changes places with it, so the follower does
        // not bar the way; any other friend makes it step back.
        if (other->fkUnitToFollow.to_object() == this) {
            mx::print_line(get_name() + ":Colliding with " + other->get_name() + " that is following me, swap position.");
            swapUnit(whereLoc, other);
        } else {
            moveBackUnit(whereLoc);
        }
    } else if (fkUnitToFollow.to_object() == other) {
        freeFromBusyStatus();
        MapCell* mine = getLoc();
        MapCell* theirs = other->getLoc();
        if (mine && theirs) {
            // The follower keeps the place it has now. At (4, 5) with the leader at (4, 6) the
            // offsets become 0 and -1, which actionFollowUnit later adds to the leader's cell.
            fkUnitToFollowRowOffset = mine->row.to_int() - theirs->row.to_int();
            fkUnitToFollowColOffset = mine->col.to_int() - theirs->col.to_int();
        }
    } else if (fkUnitToFollow.to_object() && other->fkUnitToFollow.to_object() == fkUnitToFollow.to_object()) {
        // Two followers of one leader have met. If the other has no target this unit stops too,
        // otherwise it steps aside by about one cell.
        if (!cell_of(other->fkTargetLoc)) freeFromBusyStatus();
        else actionMoveToRandomWorldPos(m ? m->get_cell_size().x : 64);
    } else if (other->fkUnitToFollow.to_object() == this && front) {
        const Vector2 mine = get_position();
        setPosition(other->get_position());
        other->setPosition(mine);
    }
}

// ---- turn-mode moves back and swaps ----------------------------------------------------------

Vector2 Unit::return_point(Node* whereLoc) const {
    MapCell* here = getLoc();
    // The present cell is preferred, then the last one entered. Both are skipped if they are the
    // contact cell or not accessible, a test the older cell below does not get.
    for (MapCell* c : {here, cell_of(loc_last)})
        if (c && c != whereLoc && c->isAccessible()) return c->getPositionCenter();
    if (MapCell* c = cell_of(loc_last_last)) return c->getPositionCenter();
    // No previous cell yet: the centre of the present one.
    return here ? here->getPositionCenter() : get_position();
}

void Unit::moveBackUnit(Node* whereLoc) {
    if (!turn_mode()) return;
    resetPlan();
    setPosition(return_point(whereLoc));
}

void Unit::swapUnit(Node* whereLoc, Node* unitSwap) {
    auto* other = dynamic_cast<Unit*>(unitSwap);
    if (!turn_mode() || !other) return;
    resetPlan();
    // The way back is worked out before either unit moves, since it depends on where this one
    // stands now.
    const Vector2 back = return_point(whereLoc);
    setPosition(other->get_position());
    other->setPosition(back);
    other->resetPlan();
}

void Unit::swapUnitPos(Node* unitSwap) {
    auto* other = dynamic_cast<Unit*>(unitSwap);
    if (!turn_mode() || !other) return;
    resetPlan();
    // Exact positions are exchanged here, unlike swapUnit, which sends the other unit to a cell
    // centre. The copy is needed because the next line overwrites this unit's position.
    const Vector2 mine = get_position();
    setPosition(other->get_position());
    other->setPosition(mine);
    other->resetPlan();
}
