// A war side's wing: the leader choice, sending the group to a cell, and the centre and
// bounds of its living units.
#include "src/AppGames/Bellatrox/UnitGroup.h"

#include <cmath>

#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using mx::print_line;

// Moves a band of units as one by giving only the leader a destination and having the others
// follow it. sendTo, hasBeenSentTo and isNearCell test the leader with isGoodLeader and, when it
// fails, run chooseNewLeader, which clears out dead units, looks for a fit unit outside the cities
// and forgets the group's target when it finds one. sendTo reports arrival, not dispatch, so a
// caller learns of the arrival by asking again. Separately, update turns the cells of the living
// units into averages and bounds; getPosition and getLoc answer from that centre and are only as
// fresh as the last update.
MX_REGISTER_CLASS(UnitGroup)

namespace {

// Gives null for an entry that holds no Unit, so callers have to cope with null.
Unit* unit_of(const Variant& v) { return dynamic_cast<Unit*>(v.to_object()); }

String text_of(Node* n) { return n ? n->to_string() : String("NULL"); }

}  // namespace

void UnitGroup::_bind(mx::ClassBinder<UnitGroup>& b) {
// The # operator turns the member's name into the bound name, so renaming a member also changes
// the name that lookups by string must use.
#define P(n) b.property(#n, &UnitGroup::n)
#define M(n) b.method(#n, &UnitGroup::n)
    P(name); P(map); P(gameSession); P(ownerPlayer); P(units); P(leader); P(fkTargetLoc); P(loc_last);
    P(row_avg_min_max); P(col_avg_min_max); P(positionCenter_row_col); P(positionCenter);
    P(positionTopLeft_row_col); P(positionBottomRight_row_col); P(size_cells_row_col);
    M(add); M(remove); M(containsUnit); M(size); M(isGoodLeader); M(chooseNewLeader); M(setLeader);
    M(disbandGroup); M(resetGroupMoveOrders); M(sendTo); M(hasBeenSentTo); M(isNearCell);
    M(getStrenghtEvaluation); M(update); M(update_avg_min_max); M(handleChangeLoc); M(getPosition); M(getLoc);
    M(isAliveUnit); M(spriteIsDead); M(getOwnerPlayer); M(toStringDebug);
#undef P
#undef M
}

// The new group has no units and no leader. It holds the map, session and owner by weak
// references, so it does not keep them alive.
mx::Ref<UnitGroup> UnitGroup::make(const String& name, Node* map, Node* session, Node* owner) {
    auto g = std::make_shared<UnitGroup>();
    g->name = name;
    g->map = map;
    g->gameSession = session;
    g->ownerPlayer = owner;
    return g;
}

// Null when the map is gone or is not a WarMap; getLoc then answers null and update_avg_min_max
// counts no unit.
WarMap* UnitGroup::war_map() const { return dynamic_cast<WarMap*>(map.get()); }

bool UnitGroup::trace() const {
    global_var* g = get_global_var();
    return g && g->DEBUG && g->debugPlayerDecisionMode;
}

int64_t UnitGroup::strengthOf(Node* n) {
    auto* u = dynamic_cast<Unit*>(n);
    if (!u || !u->isAliveUnit()) return 0;
    if (u->has_method("getStrenghtEvaluation")) return u->call("getStrenghtEvaluation").to_int();
    // For example, attack 4, defence 3 and 10 life points give (4 + 3) x 10 = 70.
    return (u->getAttackPoints(nullptr) + u->getDefendPoints(nullptr, false)) * u->lifePoints;
}

// A unit in such a city is neither picked by chooseNewLeader nor made to follow by sendTo. A unit
// without a cell counts as outside a city.
bool UnitGroup::on_city(Unit* u) {
    MapCell* c = u ? u->getLoc() : nullptr;
    return c && c->isStrategicCityCell();
}

void UnitGroup::drop_gone() {
    // Runs from the end because removing entry i shifts the later ones down; going forward would
    // skip the entry after each removed one.
    for (int i = units.size() - 1; i >= 0; --i) {
        Unit* u = unit_of(units[i]);
        if (u && u->isAliveUnit()) continue;
        if (u && leader.get() == u) leader.reset();
        units.remove(i);
    }
}

// ---- membership and leader -----------------------------------------------------------------

void UnitGroup::add(Node* unit) {
    auto* u = dynamic_cast<Unit*>(unit);
    if (!u || !u->isAliveUnit()) {
        print_line("UnitGroup:add() " + name + " takes no " + String(u ? "dead unit " + u->get_name() : "unit"));
        return;
    }
    if (containsUnit(u)) return;
    units.push_back(Variant(u));
    // A stronger newcomer only starts the choice and may still lose it, since a fit general
    // outside a city goes before strength.
    if (!isGoodLeader(leader.get()) || strengthOf(u) > strengthOf(leader.get())) chooseNewLeader();
}

void UnitGroup::remove(Node* unit) {
    auto* u = dynamic_cast<Unit*>(unit);
    if (!u || !containsUnit(u)) return;
    u->setUnitToFollow(Variant());
    // The unit leaves the list before the choice below, or it could be picked as leader again.
    units.erase(Variant(u));
    if (leader.get() == u) {
        leader.reset();
        chooseNewLeader();
    }
}

bool UnitGroup::containsUnit(Node* unit) const { return unit && units.has(Variant(unit)); }

bool UnitGroup::isGoodLeader(Node* unit) const {
    auto* u = dynamic_cast<Unit*>(unit);
    // Standing in a city is not tested here, so a leader that enters one keeps its post until
    // something else starts a new choice.
    return u && u->isAliveUnit() && u->alarmLevel < Unit::SEVERITY_MEDIUM;
}

// A unit unfit to lead (alarm at SEVERITY_MEDIUM or above) is passed over: the choice runs
// because the leader is unfit, and taking it again would keep it for good.
void UnitGroup::chooseNewLeader() {
    // If no candidate turns up, setLeader is not called: a living but unfit leader then stays,
    // while a dead one found in the list has been cleared here.
    drop_gone();
    Unit* candidate = nullptr;
    // The first fit general outside a city wins, in order of joining and whatever its strength.
    for (const Variant& v : units) {
        Unit* u = unit_of(v);
        if (!u || u->getCategory() != Unit::CATEGORY_GENERAL || !isGoodLeader(u)) continue;
        if (on_city(u)) {
            u->printDebug("The unitLeader (CATEGORY_GENERAL) " + u->get_name() +
                          " can not be a leader because it is in a StrategicCityCell.");
            continue;
        }
        candidate = u;
        // Forgetting the target makes hasBeenSentTo answer false for the old cell until sendTo
        // records it again.
        fkTargetLoc.reset();
        break;
    }
    if (!candidate) {
        int64_t best = 0;
        for (const Variant& v : units) {
            Unit* u = unit_of(v);
            if (!u || !isGoodLeader(u)) continue;
            const int64_t s = strengthOf(u);
            // The first fit unit outside a city is taken even if it is static or firing weak; a
            // later one must be strictly stronger and neither of those. With strengths 30, 50 and
            // 50 and no such handicap, the second replaces the first, and the third, being only
            // equal, changes nothing.
            if (candidate && !(s > best && !u->isFiringWeakUnit() && !u->isStaticUnit())) continue;
            if (on_city(u)) {
                u->printDebug("The unit " + u->get_name() + " can not be a leader because it is in a StrategicCityCell.");
                continue;
            }
            candidate = u;
            best = s;
            fkTargetLoc.reset();
        }
    }
    if (candidate) setLeader(candidate);
}

void UnitGroup::setLeader(Node* unit) {
    leader = unit;
    if (auto* u = dynamic_cast<Unit*>(unit)) {
        print_line("The group " + name + " Choosing new leader " + u->toString());
        // The leader must not go on following another unit, such as the leader it replaces.
        u->setUnitToFollow(Variant());
    } else {
        print_line("The group " + name + " Setting leader to NULL");
    }
}

void UnitGroup::disbandGroup() {
    // The units stay listed; only their following and the leadership end, so a later sendTo can
    // pick a leader and gather them again.
    for (const Variant& v : units)
        if (Unit* u = unit_of(v)) u->setUnitToFollow(Variant());
    leader.reset();
}

// ---- orders and questions ------------------------------------------------------------------

bool UnitGroup::sendTo(Node* cell) {
    // The leader can still be unfit after this, when no other was found, and the order then goes
    // on with it.
    if (!isGoodLeader(leader.get())) chooseNewLeader();
    auto* chief = dynamic_cast<Unit*>(leader.get());
    auto* dest = dynamic_cast<MapCell*>(cell);
    if (!chief || !dest) {
        if (trace())
            print_line("The group " + name +
                       (chief ? " can not be sent because cell is NULL" : " can not be sent because leader is NULL"));
        return false;
    }
    Node* side = chief->getOwnerPlayer();
    // Arrival is judged by the leader alone: it stands on the cell, or it is near while its own
    // side already holds the cell. Followers may still be on their way.
    if (chief->getLoc() == dest || (side && dest->getPlayerOwnerOfTheCell() == side && chief->isNearCell(dest))) {
        if (trace() && fkTargetLoc.get() != dest)
            print_line("The group " + name + " is already at " + dest->toString() + " leaded by " + chief->toString());
        fkTargetLoc = dest;
        return true;
    }
    // Recorded before the checks below, so hasBeenSentTo can answer true while the leader is still
    // attacking and no unit has been ordered yet.
    fkTargetLoc = dest;
    if (trace()) print_line("The group " + name + " is NOT already at " + dest->toString() + " sending to dest all units.");
    if (chief->isBusyBecauseAttacking()) {
        if (trace()) print_line("The group " + name + " has its leader busy for attacking... wait");
        return false;
    }
    // The leader already has this target, so a repeated call stops here instead of freeing and
    // redirecting the followers each time.
    if (chief->fkTargetLoc.to_object() == dest) return false;
    if (trace()) print_line("Sending group " + name + " to " + dest->toString() + " leaded by " + chief->toString());
    if (chief->getCpu()) chief->setTargetLoc(Variant(dest));
    for (const Variant& v : units) {
        Unit* u = unit_of(v);
        if (!u || u == chief || !u->getCpu()) continue;
        if (on_city(u)) {
            u->printDebug("The unit " + u->get_name() + " can not follow leader because it is in a StrategicCityCell.");
            continue;
        }
        // A unit in the middle of an attack keeps its busy state but is still told whom to follow.
        if (!u->isBusyBecauseAttacking()) u->freeFromBusyStatus();
        u->setUnitToFollow(Variant(chief));
    }
    return false;
}

bool UnitGroup::hasBeenSentTo(Node* cell) {
    if (!isGoodLeader(leader.get())) {
        chooseNewLeader();
        return false;
    }
    return fkTargetLoc.get() == cell;
}

bool UnitGroup::isNearCell(Node* cell) {
    if (!cell) return true;
    if (!isGoodLeader(leader.get())) {
        chooseNewLeader();
        return false;
    }
    // One living straggler beyond the adjacent distance is enough for false, unlike in sendTo,
    // which looks at the leader only.
    for (const Variant& v : units)
        if (Unit* u = unit_of(v); u && u->isAliveUnit() && u->distanceLocQ(cell) > Unit::MINIMUM_ADJACENT_DISTANCEQ)
            return false;
    return true;
}

int64_t UnitGroup::getStrenghtEvaluation() const {
    int64_t total = 0;
    for (const Variant& v : units) total += strengthOf(unit_of(v));
    return total;
}

// ---- position ------------------------------------------------------------------------------

void UnitGroup::update() {
    if (units.empty()) return;
    // Must come first, because getLoc on the next line reads the positionCenter set here.
    update_avg_min_max();
    handleChangeLoc(getLoc());
}

void UnitGroup::update_avg_min_max() {
    WarMap* m = war_map();
    int64_t n = 0;
    double sum_r = 0, sum_c = 0;
    int64_t min_r = 0, max_r = 0, min_c = 0, max_c = 0;
    for (const Variant& v : units) {
        Unit* u = unit_of(v);
        if (!u || !u->isAliveUnit() || !m) continue;
        // The unit's cell, as its getLoc finds it, read straight from the grid.
        const Vector2 at = m->world_to_map(u->get_position());
        const int64_t r = int64_t(at.y), k = int64_t(at.x);
        if (!m->isValidMapCell(r, k)) continue;
        // The first counted unit seeds the bounds; starting from 0 would hold both minimums at 0.
        if (n == 0) {
            min_r = max_r = r;
            min_c = max_c = k;
        }
        min_r = std::min(min_r, r), max_r = std::max(max_r, r);
        min_c = std::min(min_c, k), max_c = std::max(max_c, k);
        sum_r += double(r), sum_c += double(k);
        ++n;
    }
    // Only the averages are cleared; the centre and the corners keep their last values.
    if (n == 0) {
        row_avg_min_max = col_avg_min_max = Variant();
        return;
    }
    const double avg_r = sum_r / double(n), avg_c = sum_c / double(n);
    row_avg_min_max = Array{avg_r, min_r, max_r};
    col_avg_min_max = Array{avg_c, min_c, max_c};
    // std::round takes halves away from zero.
    positionCenter_row_col = Vector2(std::round(avg_r), std::round(avg_c));
    const Vector2 cell = m->get_cell_size();
    // Columns run along x and rows along y, so the parts swap. Units in cells (2, 4) and (3, 7)
    // average 2.5 and 5.5, rounded to (3, 6); with cells of 64 x 64 the centre is x = 6 x 64 + 32
    // = 416 and y = 3 x 64 + 32 = 224.
    positionCenter = Vector2(positionCenter_row_col.y * cell.x + cell.x / 2, positionCenter_row_col.x * cell.y + cell.y / 2);
    positionTopLeft_row_col = Vector2(double(min_r), double(min_c));
    positionBottomRight_row_col = Vector2(double(max_r), double(max_c));
    // A difference, not a count of cells: units in (2, 4) and (3, 7) give (1, 3), and a group
    // within one cell gives (0, 0).
    size_cells_row_col = positionBottomRight_row_col - positionTopLeft_row_col;
}

void UnitGroup::handleChangeLoc(Node* cell) {
    // A null cell leaves loc_last on the last known cell.
    if (!cell || cell == loc_last.get()) return;
    loc_last = cell;
    if (trace()) print_line("UnitGroup.handleChangeLoc:Changed loc:" + text_of(cell));
}

MapCell* UnitGroup::getLoc() const {
    WarMap* m = war_map();
    if (!m) return nullptr;
    const Vector2 c = m->world_to_map(positionCenter);
    return m->getLoc(int64_t(c.y), int64_t(c.x));
}

// ---- actor-like answers --------------------------------------------------------------------

void UnitGroup::spriteIsDead(Node* sprite) {
    if (!sprite) return;
    // No new leader is chosen here; the next call that tests the leader finds none and starts the
    // choice.
    if (leader.get() == sprite) leader.reset();
    units.erase(Variant(sprite));
}

String UnitGroup::toStringDebug() const {
    return "UnitGroup:" + name + " positionCenter_row_col=" + mx::str(Variant(positionCenter_row_col)) + "(" +
           mx::str(Variant(positionCenter)) + ") min:" + mx::str(Variant(positionTopLeft_row_col)) +
           " max:" + mx::str(Variant(positionBottomRight_row_col));
}
