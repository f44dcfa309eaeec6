// The war side's wings, its part in the turns, the once-a-turn look-around with the enemy
// and tactic choice, the target finders and the reaction to an attack.
#include "src/AppGames/Bellatrox/WarPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::print_line;

// Plays one side of the war: giveLife drives a step of its turn by looking around, defending and
// attacking, and then counts the step. Outside realtime mode, the first step of a computer
// player's turn picks an enemy, compares the three wings with the enemy's, settles on a tactic and
// sends the wings. The step counter links these parts: giveLife raises it and closeDayTurn sets it
// back to 0, which lets the next turn look around again. Attacks arrive separately through
// isAttackedBy, which may change the place to defend.
MX_REGISTER_CLASS(WarPlayer)

namespace {

// Lets callers read a property of a node that may be null or may not have it; both cases give a
// nil Variant.
Variant prop(Node* n, const char* p) { return n && n->has_property(p) ? n->get(p) : Variant(); }

String text_of(Node* n) { return n ? mx::str(n->has_method("toString") ? n->call("toString") : Variant(n->get_name())) : String("NULL"); }

String ratio_text(double r) { return mx::str(Variant(r)); }

}  // namespace

void WarPlayer::_bind(mx::ClassBinder<WarPlayer>& b) {
// The macros make the bound name from the member's own name, so renaming a member also renames it
// for by-name access, such as the lookup of activatePlayerTactic in actionLookAround.
#define P(n) b.property(#n, &WarPlayer::n)
#define M(n) b.method(#n, &WarPlayer::n)
    P(useTactic_enemyArmyWeakness); P(useTactic_strategicLocConquest); P(activatePlayerTactic); P(tacticToUse);
    P(lastAttackedByEnemyLoc); P(clockCycleForEachTurn); P(endTurnStat_unitsAtCommandBeginning);
    P(endTurnStat_unitsAtCommandDied);
#define T(n) b.property(#n, &WarPlayer::text_<&WarPlayer::n>)
    T(TACTIC_FRONTAL_ATTACK); T(TACTIC_FLANK_ATTACK_LEFT); T(TACTIC_FLANK_ATTACK_RIGHT); T(TACTIC_PENETRATION);
    T(TACTIC_TURNING_LEFT); T(TACTIC_TURNING_RIGHT); T(TACTIC_INFILTRATION);
#undef T
    b.property("unitGroup_LeftWing", &WarPlayer::get_unitGroup_LeftWing);
    b.property("unitGroup_Center", &WarPlayer::get_unitGroup_Center);
    b.property("unitGroup_RightWing", &WarPlayer::get_unitGroup_RightWing);
    M(giveLife); M(isMyDayTurn); M(isEndedTheTurn); M(closeDayTurn); M(actionLookAround); M(actionDefend);
    M(actionAttack); M(chooseAttackCellDestinationLogic); M(findNearestStrategicCityCell_My);
    M(findNearestStrategicCityCell_Allied); M(findNearestStrategicCityCell_Enemy); M(findNearestStrategicCell_My);
    M(findNearestStrategicCell_Allied); M(findNearestStrategicCell_Enemy); M(isAttackedBy); M(setFkLocToDefend);
    M(setFkLocToAttack); M(getStrenghtEvaluation);
#undef P
#undef M
    bind_king(b);
    b.ready(&WarPlayer::_ready);
}

// The player's own map comes first and the global one is the fallback. The result is null when
// neither is a WarMap, so callers have to test it.
WarMap* WarPlayer::war_map() const {
    if (auto* m = dynamic_cast<WarMap*>(map.get())) return m;
    global_var* g = get_global_var();
    return g ? dynamic_cast<WarMap*>(g->map.get()) : nullptr;
}

Node* WarPlayer::session() const {
    if (Node* s = gameSession.get()) return s;
    global_var* g = get_global_var();
    return g ? g->gameSession.get() : nullptr;
}

// Both switches must be on. Callers test this before they put a message together, which spares the
// string work in normal play.
bool WarPlayer::trace() const {
    global_var* g = get_global_var();
    return g && g->DEBUG && g->debugPlayerDecisionMode;
}

// The order left, centre, right is relied on by chooseTactic and carryOutTactic, which address the
// wings by number. Any other index gives null.
mx::Ref<UnitGroup> WarPlayer::wingRef(int index) const {
    switch (index) {
        case 0: return unitGroup_LeftWing;
        case 1: return unitGroup_Center;
        case 2: return unitGroup_RightWing;
        default: return nullptr;
    }
}

void WarPlayer::_ready() {
    Node* m = war_map();
    // The groups can still be given a map that is not a WarMap, which war_map() would have turned
    // down.
    if (!m) m = map.get();
    unitGroup_LeftWing = UnitGroup::make(get_name() + " LeftWing", m, session(), this);
    unitGroup_Center = UnitGroup::make(get_name() + " Center", m, session(), this);
    unitGroup_RightWing = UnitGroup::make(get_name() + " RightWing", m, session(), this);
    // Hides the first TextureRect child and stops there; further ones keep their visibility.
    for (Node* c : get_children())
        if (c->is_class("TextureRect")) {
            set_node_visible(c, false);
            break;
        }
    get_state();
}

// ---- turns and step ------------------------------------------------------------------------

bool WarPlayer::isMyDayTurn() const {
    global_var* g = get_global_var();
    // A paused game counts as not being this player's turn, so giveLife does nothing during a
    // pause.
    if (g && g->GAME_PAUSE) return false;
    return prop(session(), "currentPlayer").to_object() == this && !endOfTurn;
}

bool WarPlayer::isEndedTheTurn() const {
    if (endOfTurn) return true;
    // One living unit that has not finished keeps the turn open. Dead units do not hold it up, and
    // a player without units has ended at once.
    for (const Variant& v : unitsAtCommand)
        if (auto* u = dynamic_cast<Unit*>(v.to_object()); u && u->isAliveUnit() && !u->isEndedTheTurn()) return false;
    return true;
}

void WarPlayer::giveLife(double delta) {
    if (!isMyDayTurn()) return;
    // The look-around has to come before the counter is raised, since it acts at 0 only: the first
    // step runs it and leaves 1, and the second step finds 1 and skips it.
    actionLookAround(delta);
    actionDefend(delta);
    actionAttack(delta);
    global_var* g = get_global_var();
    if (!g || !g->realtimeMode) ++clockCycleForEachTurn;
    gamePoints = getStrenghtEvaluation();
}

void WarPlayer::closeDayTurn() {
    // The base class closes the turn first; the points and the per-turn counters are then brought
    // up to date on top of its result.
    Player::closeDayTurn();
    gamePoints = getStrenghtEvaluation();
    // Without this reset the look-around would not run again in the next turn.
    clockCycleForEachTurn = 0;
    endTurnStat_unitsAtCommandDied = 0;
    for (int i = 0; i < 3; ++i)
        if (UnitGroup* w = wing(i)) w->update();
}

int64_t WarPlayer::getStrenghtEvaluation() const {
    int64_t total = 0;
    // Sums over all units at command instead of over the wings, so the total does not depend on
    // how units are grouped.
    for (const Variant& v : unitsAtCommand) total += UnitGroup::strengthOf(dynamic_cast<Node*>(v.to_object()));
    return total;
}

// ---- look-around ---------------------------------------------------------------------------

void WarPlayer::actionLookAround(double delta) {
    global_var* g = get_global_var();
    // Human players, realtime games and later steps of a turn leave here, before the base class
    // look-around is called.
    if ((g && g->realtimeMode) || !getCpu() || clockCycleForEachTurn != 0) return;
    Node* s = session();
    if (trace())
        printDebug("actionLookAround:turn:" + mx::str(prop(s, "turnNumber")) + " clockCycle:" +
                   mx::str(prop(s, "clockCycleForEachTurn")));
    Player::actionLookAround(delta);
    // An enemy that has left the game is dropped, which makes the block below choose a new one.
    // Otherwise the choice is kept from turn to turn.
    if (auto* e = dynamic_cast<Player*>(enemyPlayerToAttack.get()); e && !e->playThisGame) enemyPlayerToAttack.reset();
    const bool tacticFeature = prop(s, "playerTacticFeature").to_bool();
    if (!enemyPlayerToAttack.get() && !playersEnemy.empty()) {
        auto* home = dynamic_cast<MapCell*>(kingHome.get());
        for (const Variant& v : playersEnemy) {
            auto* e = dynamic_cast<Player*>(v.to_object());
            if (!e) continue;
            auto* choice = dynamic_cast<Player*>(enemyPlayerToAttack.get());
            // The first usable enemy is taken as a starting choice. With the tactic feature on, an
            // enemy that plays with tactics replaces the current choice whatever its distance.
            bool take = (tacticFeature && prop(e, "activatePlayerTactic").to_bool()) || !choice;
            // choice is not null here, because a missing choice has already set take. Homes are
            // compared by squared distance and a tie goes to the later enemy: after one at 25,
            // another at 25 replaces it. Without a home of its own the player cannot compare and
            // keeps its choice.
            if (!take && home && e->kingHome.get() && choice->kingHome.get())
                take = home->distanceLocQ(e->kingHome.get()) <= home->distanceLocQ(choice->kingHome.get());
            if (take) enemyPlayerToAttack = e;
        }
    }
    auto* enemy = dynamic_cast<Player*>(enemyPlayerToAttack.get());
    if (trace())
        printDebug(enemy ? "actionLookAround:enemyPlayerToAttack:" + enemy->toString()
                         : String("actionLookAround:NO enemyPlayerToAttack:"));
    if (!tacticFeature || !activatePlayerTactic || !enemy) return;
    auto* foe = dynamic_cast<WarPlayer*>(enemy);
    bool commands = false;
    // The loop does not run when the enemy is not a WarPlayer, so commands stays false and the
    // return below also protects the later uses of foe.
    for (int i = 0; foe && i < 3; ++i) commands = commands || (foe->wing(i) && foe->wing(i)->size() > 0);
    if (!commands) {
        // Its wings would all stand at the first cell of the map: nothing to aim at.
        print_line("WarPlayer:" + get_name() + ":actionLookAround: the enemy " + enemy->get_name() +
                   " commands no army; the wings are not sent");
        return;
    }
    // The tactic is chosen while none is set, so a value set beforehand or in an earlier turn is
    // kept. The orders themselves are given anew in each look-around that gets this far.
    if (tacticToUse.is_nil()) chooseTactic(foe);
    carryOutTactic(foe);
    if (WarMap* m = war_map(); m && m->mapTacticalModelNode.get()) m->updateMapTacticalModel();
}

void WarPlayer::chooseTactic(WarPlayer* enemy) {
    static const char* names[3] = {"actionLookAround:Left ", "actionLookAround:Center ", "actionLookAround:Right "};
    double ratio[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const int64_t mine = wing(i) ? wing(i)->getStrenghtEvaluation() : 0;
        const int64_t theirs = enemy->wing(i) ? enemy->wing(i)->getStrenghtEvaluation() : 0;
        // An enemy wing without strength gives 0 instead of a division by zero, so it does not
        // draw an attack. For example 30 against 20 gives 1.5, and 30 against 0 gives 0.
        ratio[i] = theirs > 0 ? double(mine) / double(theirs) : 0.0;
        if (trace())
            printDebug(names[i] + std::to_string(mine) + " vs " + std::to_string(theirs) + " %:" + ratio_text(ratio[i]));
    }
    const double left = ratio[0], centre = ratio[1], right = ratio[2];
    String t = TACTIC_FRONTAL_ATTACK;
    if (useTactic_enemyArmyWeakness) {
        // The order of the tests matters, as a later match overrides an earlier one. If left 3,
        // centre 5 and right 4 all exceed the minimum, t goes from left flank to right flank to
        // penetration. On a tie between left and right the left stays, and the centre has to beat
        // both.
        if (left > TACTIC_RATIO_MIN) t = TACTIC_FLANK_ATTACK_LEFT;
        if (right > TACTIC_RATIO_MIN && right > left) t = TACTIC_FLANK_ATTACK_RIGHT;
        if (centre > TACTIC_RATIO_MIN && centre > left && centre > right) t = TACTIC_PENETRATION;
    }
    tacticToUse = t;
    if (trace()) printDebug("actionLookAround:tacticToUse:" + t);
}

Node* WarPlayer::flank_point(UnitGroup* enemyWing, UnitGroup* ownWing, int side) const {
    WarMap* m = war_map();
    auto* at = enemyWing->getLoc();
    if (!m || !at) return nullptr;
    // Half of each wing's width in columns, so that the own wing comes to stand beside the enemy's
    // instead of inside it: widths 4 and 6 give 2 + 3 = 5.
    const double offset = enemyWing->size_cells_row_col.y / 2.0 + ownWing->size_cells_row_col.y / 2.0;
    // side is -1 for lower columns and +1 for higher ones. From column 3 with an offset of 5, side
    // -1 gives -2, which the clamp moves to 0.
    int64_t col = int64_t(double(at->col.to_int()) + side * offset);
    int64_t row = at->row.to_int();
    // A point beyond the map's edge moves to the nearest cell inside the grid.
    col = std::clamp<int64_t>(col, 0, std::max(0, m->getColCount() - 1));
    // The inner max keeps the upper bound from falling below 0 on a map without rows, since
    // std::clamp requires bounds in order.
    row = std::clamp<int64_t>(row, 0, std::max(0, m->getRowCount() - 1));
    return m->getLoc(row, col);
}

void WarPlayer::send_wing(UnitGroup* group, Node* dest) {
    // Goes through the destination logic, so a wing aimed at the enemy may be redirected to a
    // city. Supporting wings are sent with sendTo directly and are not redirected.
    if (group) group->sendTo(chooseAttackCellDestinationLogic(dest));
}

void WarPlayer::carryOutTactic(WarPlayer* enemy) {
    UnitGroup *L = wing(0), *C = wing(1), *R = wing(2);
    UnitGroup *eL = enemy->wing(0), *eC = enemy->wing(1), *eR = enemy->wing(2);
    // All six wings must exist, as the branches below use them without further tests. If one is
    // missing, no wing gets an order.
    if (!L || !C || !R || !eL || !eC || !eR) return;
    const String t = mx::str(tacticToUse);
    if (t == TACTIC_FRONTAL_ATTACK) {
        send_wing(L, eL->getLoc());
        send_wing(C, eC->getLoc());
        send_wing(R, eR->getLoc());
    } else if (t == TACTIC_FLANK_ATTACK_LEFT) {
        send_wing(L, flank_point(eL, L, -1));
        // The other two wings follow the leading wing's own location, not the flank point, so the
        // army gathers behind it.
        C->sendTo(L->getLoc());
        R->sendTo(L->getLoc());
    } else if (t == TACTIC_FLANK_ATTACK_RIGHT) {
        // Mirror image of the left flank: the right wing leads and passes the enemy on the side of
        // the higher columns.
        send_wing(R, flank_point(eR, R, +1));
        C->sendTo(R->getLoc());
        L->sendTo(R->getLoc());
    } else if (t == TACTIC_PENETRATION) {
        // The centre goes straight for the enemy's centre while both side wings close up on it.
        send_wing(C, eC->getLoc());
        R->sendTo(C->getLoc());
        L->sendTo(C->getLoc());
    }
}

// ---- targets -------------------------------------------------------------------------------

Node* WarPlayer::chooseAttackCellDestinationLogic(Node* dest) const {
    // The city is looked for around dest, not around the wing, so the detour stays near the
    // intended target. If the enemies hold no such city, dest itself is used.
    if (useTactic_strategicLocConquest)
        if (Node* city = findNearestStrategicCityCell_Enemy(dest)) return city;
    return dest;
}

Node* WarPlayer::nearest_over(Node* cell, const std::vector<Node*>& sides, bool cities) const {
    WarMap* m = war_map();
    // Skips the searches when the map has no places of the wanted kind. cities selects both this
    // test and the finder used below.
    if (!m || (cities ? !m->hasStrategicCityLocs() : !m->hasStrategicLocs())) return nullptr;
    Node* best = nullptr;
    int64_t best_d = 0;
    for (Node* side : sides) {
        Node* found = cities ? static_cast<Node*>(m->findNearestStrategicCityCell(cell, side))
                             : static_cast<Node*>(m->findNearestNamedCell(cell, side, MapCell::CATEGORY_STRATEGICLOC, Variant()));
        if (!found) continue;
        // The finder returns a cell without its distance, so it is measured again here to compare
        // the sides with each other.
        const int64_t d = m->distanceLocQ(found, cell);
        // A tie keeps the side asked first, so the order of sides matters. An empty list of sides
        // gives null.
        if (!best || d < best_d) {
            best = found;
            best_d = d;
        }
    }
    return best;
}

namespace {

// Entries that are not nodes are left out. That matters to the finders, where a null side would
// mean any owner.
std::vector<Node*> nodes_of(const Array& list) {
    std::vector<Node*> out;
    for (const Variant& v : list)
        if (auto* n = dynamic_cast<Node*>(v.to_object())) out.push_back(n);
    return out;
}

}  // namespace

Node* WarPlayer::findNearestStrategicCityCell_My(Node* cell) const {
    // The const_cast is there because the finders take a plain Node*; the map queries merely
    // compare it with a cell's owner.
    return nearest_over(cell, {const_cast<WarPlayer*>(this)}, true);
}

std::vector<Node*> WarPlayer::self_and_allies() const {
    // The player stands first, so at equal distance its own place is preferred to an ally's.
    std::vector<Node*> sides{const_cast<WarPlayer*>(this)};
    for (Node* a : nodes_of(playersAllied)) sides.push_back(a);
    return sides;
}

Node* WarPlayer::findNearestStrategicCityCell_Allied(Node* cell) const { return nearest_over(cell, self_and_allies(), true); }

Node* WarPlayer::findNearestStrategicCityCell_Enemy(Node* cell) const { return nearest_over(cell, nodes_of(playersEnemy), true); }

Node* WarPlayer::findNearestStrategicCell_My(Node* cell) const {
    return nearest_over(cell, {const_cast<WarPlayer*>(this)}, false);
}

Node* WarPlayer::findNearestStrategicCell_Allied(Node* cell) const { return nearest_over(cell, self_and_allies(), false); }

Node* WarPlayer::findNearestStrategicCell_Enemy(Node* cell) const { return nearest_over(cell, nodes_of(playersEnemy), false); }

// ---- attack reaction -----------------------------------------------------------------------

void WarPlayer::isAttackedBy(Node* enemy, const Variant& where) {
    // This message is printed even without tracing, and the call ends before any relation or
    // target changes.
    if (!dynamic_cast<Player*>(enemy)) {
        print_line("WarPlayer:" + get_name() + ":isAttackedBy: an attacker without an owner changes nothing");
        return;
    }
    // An attack by a player who was not an enemy so far makes him one, even if the place turns out
    // to be unknown below.
    if (!isEnemyOf(enemy)) setEnemy(enemy);
    WarMap* m = war_map();
    auto* at = dynamic_cast<MapCell*>(where.to_object());
    // where may be a cell or a world position; the position is translated if no cell was given.
    if (!at && m && where.get_type() == Variant::VECTOR2) at = m->getLocFromWorldCoord(where.to_vector2());
    if (!at) return;
    Node* town = at;
    // Attacks in the open are credited to the nearest city this player owns, so fights around one
    // town count as the same event. A strategic place, or a cell with no such city, stands for
    // itself.
    if (at->category != MapCell::CATEGORY_STRATEGICLOC && m)
        if (MapCell* city = m->findNearestStrategicCityCell(at, this)) town = city;
    // Repeated attacks on the same town have no further effect. After attacks on A, A and B, the
    // population call was made for A and B once each; another attack on A counts again if A is no
    // longer the place defended.
    if (town != lastAttackedByEnemyLoc.get() && town != fkLocToDefend.get()) {
        if (trace()) printDebug(" is attacked by " + text_of(enemy) + " near " + text_of(town));
        if (Node* s = session(); s && s->has_method("populationDecreaseForWar"))
            s->call("populationDecreaseForWar", Variant(town));
        auto* home = dynamic_cast<MapCell*>(kingHome.get());
        Node* defended = fkLocToDefend.get();
        // A new town replaces the defended one if it is strictly nearer to the king's home:
        // squared distance 9 replaces 16, but 16 does not replace 16. Without a home the first
        // choice stays.
        if (!defended || (home && home->distanceLocQ(town) < home->distanceLocQ(defended))) setFkLocToDefend(town);
    }
    // Updated for a repeated attack as well, so this holds the town of the latest located attack,
    // whether or not it is defended.
    lastAttackedByEnemyLoc = town;
}

// A null cell clears the target without a message.
void WarPlayer::setFkLocToDefend(Node* cell) {
    fkLocToDefend = cell;
    if (cell && trace()) printDebug("Decides to defend " + text_of(cell));
}

void WarPlayer::setFkLocToAttack(Node* toAttack) {
    Node* old = fkLocToAttack.get();
    if (trace() && old && old != toAttack) {
        auto* c = dynamic_cast<MapCell*>(old);
        // Giving up is reported only for a target this player does not own; one already conquered
        // is replaced silently.
        if (c && c->getPlayerOwnerOfTheCell() != this) printDebug("Resign to attack " + old->get_name());
    }
    if (trace() && toAttack && toAttack != old) printDebug("Decides to attack " + toAttack->get_name());
    // The assignment comes last because both messages compare the new target with the old one.
    fkLocToAttack = toAttack;
}
