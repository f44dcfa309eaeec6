// The war units demo's session; see WarUnitsDemoSession.h.
#include "scenes/Demo/WarUnitsDemoSession.h"

#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"

// Runs the turn order of the sides by polling. startTurns lists the players and gives the first
// one the turn; each frame then checks whether the current side still has a living unit that has
// not ended its turn. If none is left, the turn passes on, and after the last side all units close
// their turn and the count goes up. Nothing runs before startTurns, since the current index is -1
// until then.
MX_REGISTER_CLASS(WarUnitsDemoSession)

void WarUnitsDemoSession::_bind(mx::ClassBinder<WarUnitsDemoSession>& b) {
    b.property("turnBased_ActionBooking_feature", &WarUnitsDemoSession::turnBased_ActionBooking_feature);
    b.property("turnBasedCurrentSpriteActionBooking", &WarUnitsDemoSession::turnBasedCurrentSpriteActionBooking);
    b.property("turnBasedCurrentSpriteActionBookingTimeStart",
               &WarUnitsDemoSession::turnBasedCurrentSpriteActionBookingTimeStart);
    b.property("clockCycleForEachTurnDefault", &WarUnitsDemoSession::clockCycleForEachTurnDefault);
    b.property("currentUnitsMoved", &WarUnitsDemoSession::currentUnitsMoved);
    b.property("standingOrders", &WarUnitsDemoSession::standingOrders);
    b.method("startTurns", &WarUnitsDemoSession::startTurns);
    b.process(&WarUnitsDemoSession::_process);
}

// Collects the living units by owner afresh on each call, so a unit that died since the last frame
// no longer holds up the turn.
mx::Array WarUnitsDemoSession::units_of(mx::Node* player) const {
    mx::Array out;
    global_var* g = get_global_var();
    mx::Node* box = g ? g->unitArmyNodeContainer.get() : nullptr;
    for (int i = 0; box && i < box->get_child_count(); ++i)
        if (auto* u = dynamic_cast<Unit*>(box->get_child(i)); u && u->isAliveUnit() && u->getOwnerPlayer() == player)
            out.push_back(mx::Variant(u));
    return out;
}

void WarUnitsDemoSession::startTurns() {
    global_var* g = get_global_var();
    mx::Node* box = g ? g->playersNodeContainer.get() : nullptr;
    // Cleared first, so a second start does not list the sides twice. The order of the container's
    // children becomes the turn order.
    players.clear();
    for (int i = 0; box && i < box->get_child_count(); ++i) players.push_back(mx::Variant(box->get_child(i)));
    turnNumber = 1;
    give_turn(0);
}

// An index past the end, as with an empty players container, leaves no current player.
void WarUnitsDemoSession::give_turn(int index) {
    current_ = index;
    currentPlayer = index < int(players.size()) ? dynamic_cast<mx::Node*>(players[size_t(index)].to_object()) : nullptr;
    if (!standingOrders) return;
    // Each unit of the side keeps a standing order for this turn (an enemy chosen), so it
    // holds the booking for its whole tick budget and the hand-over from unit to unit can be
    // seen.
    mx::Variant enemy;
    // Takes the first living unit of the first other side that has one, and the search stops
    // there. With two sides, index 0 gets its enemy from side 1 and index 1 from side 0.
    for (int i = 0; i < int(players.size()) && enemy.is_nil(); ++i)
        if (i != index) {
            mx::Array theirs = units_of(dynamic_cast<mx::Node*>(players[size_t(i)].to_object()));
            if (!theirs.empty()) enemy = theirs[0];
        }
    // All units of the side get the same target. If no other side has a living unit, the target is
    // nil and replaces whatever order the unit had.
    for (const mx::Variant& v : units_of(currentPlayer.get()))
        if (auto* u = dynamic_cast<Unit*>(v.to_object())) u->fkUnitToAttack = enemy;
}

// Closes the turn for the living units of all sides, not just the last one to act, and empties the
// booking so that no unit of the old turn still holds it.
void WarUnitsDemoSession::close_turn() {
    global_var* g = get_global_var();
    mx::Node* box = g ? g->unitArmyNodeContainer.get() : nullptr;
    for (int i = 0; box && i < box->get_child_count(); ++i)
        if (auto* u = dynamic_cast<Unit*>(box->get_child(i)); u && u->isAliveUnit()) u->closeDayTurn();
    turnBasedCurrentSpriteActionBooking = mx::Variant();
    currentUnitsMoved = 0;
    ++turnNumber;
}

void WarUnitsDemoSession::_process(double) {
    global_var* g = get_global_var();
    if (!g || g->GAME_PAUSE || g->GAME_END || current_ < 0 || players.empty()) return;
    // One unfinished unit is enough to wait another frame. A side without living units passes its
    // turn on at once.
    for (const mx::Variant& v : units_of(currentPlayer.get()))
        if (auto* u = dynamic_cast<Unit*>(v.to_object()); u && !u->isEndedTheTurn()) return;
    // At most one hand-over happens per frame. With two sides, index 0 passes to 1; from index 1
    // the test 2 < 2 fails and the whole turn closes.
    if (current_ + 1 < int(players.size())) {
        give_turn(current_ + 1);
        return;
    }
    close_turn();
    give_turn(0);
}
