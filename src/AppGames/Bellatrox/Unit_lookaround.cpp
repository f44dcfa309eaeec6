// The unit's own decisions, once per turn for a computer unit in turns and in every idle
// tick in real time: the pacing counters, the scan of the cells in sight, the retreat of a
// hard-hit unit, answering its attacker, the choice of an enemy (priority in reach, else the
// nearest), the calls for help, the return home of a long idle unit, and where it stands
// before the fight.
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"

using mx::Node;
using mx::Variant;

namespace {

Unit* unit_of(const Variant& v) { return dynamic_cast<Unit*>(v.to_object()); }
MapCell* cell_of(const Variant& v) { return dynamic_cast<MapCell*>(v.to_object()); }

bool tracing() {
    global_var* g = get_global_var();
    return g && g->DEBUG && g->debugActionMode;
}

}  // namespace

void Unit::bind_lookaround(mx::ClassBinder<Unit>& b) { b.method("actionLookAround", &Unit::actionLookAround); }

void Unit::actionLookAround(double) {
    const bool turns = turn_mode();
    const bool first_tick = clockCycleForEachTurn == 0;
    const bool busy = isBusy();
    // 1. Counters.
    if (!turns || first_tick) {
        if (!busy) {
            busyDays = 0;
            ++idleDays;
        } else {
            ++busyDays;
            idleDays = 0;
        }
    }
    // 2. Whether to look around now.
    if (!turns && busy && busyDays < DAYSOFBUSY_BEFORELOOKAROUND) return;
    if (turns && (!getCpu() || !first_tick || (busy && busyDays < DAYSOFBUSY_BEFORELOOKAROUND))) return;
    // 3. Look around; the idle look-arounds in a row are counted for the return home.
    idleLookArounds_ = busy ? 0 : idleLookArounds_ + 1;
    busyDays = idleDays = 0;
    ++actionLookAround_Counter;
    if (tracing()) {
        Node* s = session();
        printDebug("actionLookAround: turn " + mx::str(s && s->has_property("turnNumber") ? s->get("turnNumber") : Variant()) +
                   " tick " + std::to_string(clockCycleForEachTurn) + " count " + std::to_string(actionLookAround_Counter) +
                   " unit " + get_name() + " busy " + std::to_string(busyDays) + " alarm " + std::to_string(alarmLevel));
    }
    isNearAddedPointLoc = false;
    isNearFriendCity = false;
    MapCell* here = getLoc();
    if (isInAddedPointLoc && here) {
        isNearAddedPointLoc = true;
        if (here->isStrategicCityCell()) isNearFriendCity = true;
        nearAddedPointLoc = Variant(here);
    } else if (MapCell* pref = cell_of(nearAddedPointLoc);
               pref && (!pref->isFree() || distanceLocQ(pref) > lookAroundDistance * lookAroundDistance)) {
        // Taken, or left behind out of sight (a bonus cell walked through on the way).
        nearAddedPointLoc = Variant();
    }
    // 4. Cell scan.
    lookaround_scan();
    // 5. Decision. A chosen enemy that has died (its corpse not yet released) is none.
    if (auto* chosen = unit_of(fkUnitToAttack); chosen && !chosen->isAliveUnit()) fkUnitToAttack = Variant();
    Node* owner = getOwnerPlayer();
    if (alarmLevel == SEVERITY_HIGH && !isNearFriendCity) {
        freeFromBusyStatus();
        WarMap* m = war_map();
        MapCell* city = m && here && owner ? m->findNearestStrategicCityCell(here, owner) : nullptr;
        Variant to = city ? Variant(city) : fkHomeLoc;
        if (cell_of(to)) {
            setTargetLoc(to);
            if (tracing()) printDebug("actionLookAround: retreats to " + cell_of(to)->toStringMinimal());
        }
    } else if (auto* attacker = unit_of(lastAttackedByUnit);
               attacker && attacker->isAliveUnit() && enemy_unit(attacker) && attacker != unit_of(fkUnitToAttack)) {
        actionAttack_EvaluateEnemyUnit(attacker);
        lastAttackedByUnit = Variant();
    } else if (Node* enemy = lookaround_choose_enemy()) {
        actionAttack_EvaluateEnemyUnit(enemy);
        if (auto* chosen = unit_of(fkUnitToAttack)) lookaround_call_help(chosen);
    }
    // Return home: a computer unit idle for long walks back to its home cell.
    const bool go_home = !isBusy() && fkUnitToFollow.to_object() == nullptr && getCpu() &&
                         idleLookArounds_ > DAYSOFIDLE_BEFORERETURNINGHOME && cell_of(fkHomeLoc) &&
                         distanceLocQ(cell_of(fkHomeLoc)) > MINIMUM_ADJACENT_DISTANCEQ;
    if (go_home) {
        printDebug("actionLookAround: decides to go back home.");
        idleLookArounds_ = 0;
        setTargetLoc(fkHomeLoc);
    }
    // 6. Placement before the fight.
    lookaround_place(go_home);
}

void Unit::lookaround_scan() {
    WarMap* m = war_map();
    MapCell* here = getLoc();
    if (!m || !here || !here->row.is_num()) return;
    const int64_t r0 = here->row.to_int(), c0 = here->col.to_int(), l = lookAroundDistance;
    bool seen = false;
    for (int64_t dr = -l; dr <= l; ++dr)
        for (int64_t dc = -l; dc <= l; ++dc) {
            const int64_t d = dr * dr + dc * dc;
            // A cell never stored is a plain one: no name, no bonus, no city.
            MapCell* cell = d <= l * l ? m->getStoredLoc(r0 + dr, c0 + dc) : nullptr;
            if (cell && (cell->isAddedPointCell() || cell->isStrategicCell() || cell->isNamedCell())) {
                sight_cell(cell, d);
                seen = true;
            }
        }
    // The refresh and redraw that follow a sighting, once for the whole scan.
    if (!seen) return;
    get_state();
    m->update();
}

Node* Unit::lookaround_choose_enemy() {
    MapCell* here = getLoc();
    const int64_t range = getAttackRangeQ();
    Unit* best = nullptr;
    int64_t best_priority = -1;
    for (const Variant& v : aroundUnits) {
        Unit* u = unit_of(v);
        if (!u || !u->isAliveUnit() || !enemy_unit(u)) continue;
        MapCell* theirs = u->getLoc();
        if (!theirs || !here || distanceLocQ(theirs) > range || actionAttack_DamageEval(u, true) <= 0) continue;
        const int64_t p = u->getTacticalPriorityEvaluation();
        if (p > best_priority) {
            best = u;
            best_priority = p;
        }
    }
    if (best) {
        if (tracing()) printDebug("actionLookAround: enemy in reach " + best->get_name());
        return best;
    }
    WarMap* m = war_map();
    double best_d = 0;
    for (const Variant& v : aroundUnits) {
        Unit* u = unit_of(v);
        if (!u || !u->isAliveUnit() || !enemy_unit(u)) continue;
        if (isFiringUnit() && actionAttack_DamageEval(u, true) <= 0) continue;
        const double d = m ? m->getDistanceMap(here, u->getLoc()) : 0;
        if (!best || d <= best_d) {
            best = u;
            best_d = d;
        }
    }
    return best;
}

void Unit::lookaround_call_help(Unit* enemy) {
    MapCell* theirs = enemy->getLoc();
    for (const Variant& v : aroundUnits) {
        Unit* a = unit_of(v);
        if (!a || a == this || !a->isAliveUnit() || !allied_unit(a) || unit_of(a->fkUnitToAttack) == enemy) continue;
        if (a->isBusyBecauseAttacking()) {
            Unit* present = unit_of(a->fkUnitToAttack);
            MapCell* pc = present ? present->getLoc() : nullptr;
            const int64_t dp = pc ? a->distanceLocQ(pc) : global_var::Integer_MAX_VALUE;
            const int64_t de = theirs ? a->distanceLocQ(theirs) : global_var::Integer_MAX_VALUE;
            if (!(dp > de && dp > a->getAttackRangeQ())) continue;
        }
        if (a->actionLookAround_Counter <= 0) continue;
        auto* their_owner = dynamic_cast<Player*>(a->getOwnerPlayer());
        if (!their_owner || their_owner->getKingUnit() == a) continue;
        if (tracing()) {
            printDebug("actionLookAround: calls " + a->get_name() + " to help against " + enemy->get_name());
            a->printDebug("actionLookAround: called by " + get_name() + " to help against " + enemy->get_name());
        }
        a->actionAttack_EvaluateEnemyUnit(enemy);
    }
}

void Unit::lookaround_place(bool idleHome) {
    auto* enemy = unit_of(fkUnitToAttack);
    MapCell* theirs = enemy ? enemy->getLoc() : nullptr;
    MapCell* here = getLoc();
    auto* owner = dynamic_cast<Player*>(getOwnerPlayer());
    auto* pref = cell_of(nearAddedPointLoc);
    const bool outnumbered = howManyNearFriends < howManyNearEnemies;
    auto counts = [&] {
        return " friends " + std::to_string(howManyNearFriends) + " enemies " + std::to_string(howManyNearEnemies);
    };
    if (alarmLevel < SEVERITY_HIGH && theirs) {
        const int64_t q = distanceLocQ(theirs), r = getAttackRangeQ();
        const bool in_range = q <= r;
        if (owner && here && owner->kingHome.get() == here) {
            if (tracing()) printDebug("actionLookAround: stays on the king home" + counts());
        } else if (isInAddedPointLoc && (outnumbered || in_range)) {
            if (tracing()) printDebug("actionLookAround: stays on the bonus cell" + counts());
        } else if (!isInAddedPointLoc && isNearAddedPointLoc && pref && pref->isAccessibleForUnitType(this) &&
                   (outnumbered || in_range)) {
            if (cell_of(fkTargetLoc) != pref) {
                setTargetLoc(Variant(pref));
                if (tracing()) printDebug("actionLookAround: moves to the bonus cell " + pref->toStringMinimal() + counts());
            }
        } else if (!in_range && category != CATEGORY_KING) {
            setTargetLoc(Variant(theirs));
            if (tracing()) printDebug("actionLookAround: advances on " + enemy->get_name() + counts());
        }
        return;
    }
    // Idle: onto the best cell in sight (not the one it stands on, nor instead of going home).
    if (!idleHome && pref && pref != here && !isBusy() && fkUnitToFollow.to_object() == nullptr)
        setTargetLoc(Variant(pref));
}
