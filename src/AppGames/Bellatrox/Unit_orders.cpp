// The unit's standing orders and its walk along a planned path: the target cell, the enemy to
// attack and the leader to follow, dropping them, the reaction to an attacker, the path plan
// from the best free neighbour of the unit's cell, and the per-frame step along that plan.
#include "engine/physics2d/KinematicBody2D.h"
#include "engine/physics2d/RayCast2D.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"
#include "engine/ai/AStar.h"
#include "src/lib/AI/Lib_AI_Astar.h"

using mx::Array;
using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

// The cast yields null for an object of another class, so callers need a single null test.
Node* node_of(const Variant& v) { return dynamic_cast<Node*>(v.to_object()); }
MapCell* cell_of(const Variant& v) { return dynamic_cast<MapCell*>(v.to_object()); }

}  // namespace

void Unit::bind_orders(mx::ClassBinder<Unit>& b) {
#define M(n) b.method(#n, &Unit::n)
    M(setTargetLoc); M(setUnitToAttack); M(setUnitToFollow); M(actionAttack_EvaluateEnemyUnit); M(findPathMap);
    M(approachTargetLoc_followPath); M(getAttackPoints); M(approachTargetLoc); M(setDirection);
#undef M
}

// Adds the unit's own points, its experience, the bonus of each carried item that has one and the
// bonus of its cell: 10 + 2 + 3 + 1 gives 16. The node argument is unnamed, so the target does not
// change the result.
int64_t Unit::getAttackPoints(Node*) const {
    int64_t sum = attackPoints + experience;
    for (const Variant& item : objectBag)
        if (auto* o = item.to_object(); o && o->has_property("attackAddedPoints")) sum += o->get("attackAddedPoints").to_int();
    if (MapCell* loc = getLoc()) sum += loc->getAttackAddedPoints();
    return sum;
}

// Drops the planned cells but keeps the target itself; a nil plan makes
// approachTargetLoc_followPath() return at once.
void Unit::resetPlan() {
    fkTargetListLoc = Variant();
    problemsWhileFollowingPathToTargetLoc = 0;
    if (global_var* g = get_global_var(); g && g->DEBUG && g->debugMoveMode) printDebug("resetPlan()");
}

// ---- orders --------------------------------------------------------------------------------

void Unit::setTargetLoc(const Variant& locationDest) {
    Variant dest = locationDest;
    if (!dest.is_nil()) {
        MapCell* c = cell_of(dest);
        WarMap* m = war_map();
        // Valid coordinates are not enough: the map must hold this very cell object there, so a
        // cell of another map is refused.
        if (!c || !m || !c->row.is_num() || !c->col.is_num() || !m->isValidMapCell(c->row.to_int(), c->col.to_int()) ||
            m->getLoc(c->row.to_int(), c->col.to_int()) != c) {
            mx::print_line("Unit " + get_name() + ": target cell is not on the map, stopping");
            dest = Variant();
        }
    }
    // The first real target becomes the home cell. This stands before the early returns, so it
    // also happens when the order itself goes no further.
    if (fkHomeLoc.to_object() == nullptr) fkHomeLoc = dest;
    // Repeating the present target keeps the plan being walked. Two empty targets count as equal
    // too, so clearing an empty target does not reach resetPlan().
    if (cell_of(dest) == cell_of(fkTargetLoc)) return;
    if (!isAliveUnit()) return;
    resetPlan();
    // A cell the unit may not enter is replaced by the one the map finds near it within attack
    // range; with none found, the order becomes "no target".
    if (MapCell* c = cell_of(dest); c && !c->isAccessibleForUnitType(this)) {
        WarMap* m = war_map();
        MapCell* near = m ? m->findAdjacentCell(c, getLoc(), this, getAttackRange()) : nullptr;
        dest = near ? Variant(near) : Variant();
    }
    // A target was held and is now given up: the unit stops, and in turn mode it is centred on its
    // cell unless its ray touches something.
    if (cell_of(fkTargetLoc) && !cell_of(dest)) {
        velocity_vec = Vector2();
        auto* ray = dynamic_cast<mx::RayCast2D*>(node_rayCast.get());
        if (turn_mode() && ray && !ray->is_colliding()) place_on_cell_centre();
    }
    fkTargetLoc = dest;
    // Read before setTargetPos(), which can turn the unit; the old facing is needed below.
    const Vector2 facing = direction_vec;
    if (MapCell* c = cell_of(fkTargetLoc)) setTargetPos(Variant(c->getPositionCenter()));
    else setTargetPos(Variant());
    // A locked facing survives the pixel target's turn.
    if (disableChangeDir && facing.length() > 0 && direction_vec != facing) setDirectionVector(facing);
    // isBusy() already sees the target stored above, so the action is cleared only for a unit with
    // neither a target nor an enemy, and in turn mode only for a computer unit.
    if (!isBusy() && (!turn_mode() || getCpu())) {
        actionInProgress = mx::String("");
        _updateAnimatedSprite();
    }
}

void Unit::setUnitToAttack(const Variant& value) {
    // A unit whose attack points sum to zero or less takes no target.
    if (node_of(value) == node_of(fkUnitToAttack) || getAttackPoints(node_of(value)) <= 0) return;
    fkUnitToAttack = node_of(value) ? value : Variant();
    auto* target = dynamic_cast<Unit*>(node_of(value));
    if (!target) return;
    if (isMyDayTurn()) {
        setDirection(target->getLoc());
        _updateAnimatedSprite();
    }
}

// The explicit resetPlan() is needed because setTargetLoc() returns early when no target was held,
// which would leave an old plan in place.
void Unit::freeFromBusyStatus() {
    Sprite::freeFromBusyStatus();
    busyDays = 0;
    setTargetLoc(Variant());
    resetPlan();
    fkUnitToAttack = Variant();
    actionInProgress = Variant();
    _updateAnimatedSprite();
}

void Unit::isAttackedBy(Node* attacker) {
    lastAttackedByUnit = attacker ? Variant(attacker) : Variant();
    actionAttack_EvaluateEnemyUnit(attacker);
}

void Unit::actionAttack_EvaluateEnemyUnit(Node* enemyUnit) {
    // In turn mode a unit not run by the computer does not pick targets by itself; isAttackedBy()
    // then just records the attacker.
    if (turn_mode() && !getCpu()) return;
    if (!enemyUnit || enemyUnit == node_of(fkUnitToAttack)) return;
    global_var* g = get_global_var();
    const bool trace = g && g->DEBUG;
    auto* enemy = dynamic_cast<Unit*>(enemyUnit);
    if (auto* present = dynamic_cast<Unit*>(node_of(fkUnitToAttack))) {
        MapCell* theirs = present->getLoc();
        MapCell* other = enemy ? enemy->getLoc() : nullptr;
        // Squared distances are compared, and only a strictly nearer enemy replaces the present
        // one: 5 against 2 switches, 5 against 5 does not.
        if (theirs && other && distanceLocQ(theirs) > distanceLocQ(other)) {
            setUnitToAttack(Variant(enemyUnit));
            if (trace) _speak("Attack nearer " + enemyUnit->get_name());
        }
    } else if (!node_of(fkUnitToAttack)) {
        setUnitToAttack(Variant(enemyUnit));
        if (trace) _speak("Attack (was idle) " + enemyUnit->get_name());
    }
}

// ---- path plan and path step ---------------------------------------------------------------

Variant Unit::findPathMap(Node* endMapCell) {
    WarMap* m = war_map();
    MapCell* here = getLoc();
    auto* end = dynamic_cast<MapCell*>(endMapCell);
    // Nil means that no plan can be made; an empty array means already there, or no route from the
    // engine.
    if (!m || !here || !end) return Variant();
    if (end == here) return Variant(Array());
    MapCell* start = m->findAdjacentCell(here, end, this, 1);
    if (!start) return Variant();
    auto* engine = dynamic_cast<Lib_AI_Astar*>(AI_Astar.to_object());
    if (!engine) engine = m->AI_Astar.get();
    Array plan;
    mx::AStar* graph = engine && engine->astar_inited ? engine->get_graph() : nullptr;
    if (!graph) return Variant(plan);
    // The engine's route between the two cells' centres, read as grid points (x column, y row).
    const int64_t from = engine->calculate_point_index(Vector2(start->col.to_int(), start->row.to_int()));
    const int64_t to = engine->calculate_point_index(Vector2(end->col.to_int(), end->row.to_int()));
    if (from < 0 || to < 0) return Variant(plan);
    // Points hold x as column and y as row, so (4, 7) becomes getLoc(7, 4). The unit's own cell is
    // left out, since it would be a step to nowhere.
    for (const mx::Vector3& p : graph->get_point_path(from, to))
        if (MapCell* c = m->getLoc(int64_t(p.y), int64_t(p.x)); c && c != here) plan.push_back(Variant(c));
    return Variant(plan);
}

// Returns false only when the step hit something; walking on, arriving and having no plan all give
// true.
bool Unit::approachTargetLoc_followPath(double delta) {
    if (!fkTargetListLoc.is_array()) return true;
    Array plan = fkTargetListLoc.to_array();
    if (plan.empty()) {
        fkTargetListLoc = Variant();
        return true;
    }
    const bool turns = turn_mode();
    // Only turn mode counts points. Both a reached cell and a collision cost one, and the walk
    // action ends when none are left.
    auto spend_point = [&] {
        if (!turns) return;
        if (--moveDistancePoints <= 0) {
            actionInProgress = mx::String("");
            _updateAnimatedSprite();
        }
    };
    MapCell* first = cell_of(plan[0]);
    if (!first) {
        plan.pop_front();
        fkTargetListLoc = Variant(plan);
        return true;
    }
    const Vector2 to = first->getPositionCenter() - get_position();
    const double d = to.length();
    // For an offset of (30, 40) the distance is 50; at speed 100 the velocity is (60, 80), and a
    // delta of 0.1 gives a step of 10. The zero test avoids a division by zero on the centre.
    velocity_vec = d > 0 ? to / d * speed : Vector2();
    const Vector2 step = velocity_vec * delta;
    if (d > step.length()) {
        setDirection(first);
        actionInProgress = mx::String("walk");
        _updateAnimatedSprite();
        mx::Ref<mx::KinematicCollision2D> hit = move_and_collide(step);
        if (hit) {
            if (auto* collider = dynamic_cast<Node*>(hit->get_collider())) handleCollision(collider, hit->get_position() + step);
            spend_point();
            return false;
        }
        return true;
    }
    // The rest of the way is no longer than one step, so the cell counts as reached and leaves the
    // plan.
    lifeDayLastTick_hasMoved = true;
    if (Node* s = session()) s->set("lifeDayLastTick_hasMoved", true);
    plan.pop_front();
    fkTargetListLoc = Variant(plan);
    if (!plan.empty()) setDirection(cell_of(plan[0]));
    spend_point();
    if (getLoc() != cell_of(loc_last)) handleChangeLoc(get_position());
    if (plan.empty()) {
        setTargetLoc(Variant());
        // Repeated because setTargetLoc() skips resetPlan() when no target was held, and the
        // emptied array would stay behind.
        fkTargetListLoc = Variant();
        if (auto* enemy = dynamic_cast<Unit*>(node_of(fkUnitToAttack))) setDirection(enemy->getLoc());
        actionInProgress = mx::String("");
        _updateAnimatedSprite();
    }
    return true;
}
