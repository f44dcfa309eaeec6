// The war combat demo's session; see WarCombatDemoSession.h.
#include "scenes/Demo/WarCombatDemoSession.h"

#include "src/AppGames/Bellatrox/Unit.h"
#include "src/global_var.h"

// Passes the turn from side to side by polling: each frame it looks for a living unit of the
// current side that has not ended its turn, and moves on only when there is none. `startTurns` has
// to be called first, because `side_` at -1 keeps the frame step idle. The unit list is read
// afresh from the shared units container, so deaths during a turn are taken into account.
MX_REGISTER_CLASS(WarCombatDemoSession)

void WarCombatDemoSession::_bind(mx::ClassBinder<WarCombatDemoSession>& b) {
#define P(n) b.property(#n, &WarCombatDemoSession::n)
    P(turnBased_ActionBooking_feature); P(turnBasedCurrentSpriteActionBooking);
    P(turnBasedCurrentSpriteActionBookingTimeStart); P(clockCycleForEachTurnDefault); P(currentUnitsMoved);
#undef P
    b.method("startTurns", &WarCombatDemoSession::startTurns);
    b.method("livingUnits", &WarCombatDemoSession::livingUnits);
    b.process(&WarCombatDemoSession::_process);
}

// Dead units may still be in the container, so each child is tested for life as well as for its
// owner.
mx::Array WarCombatDemoSession::livingUnits(mx::Node* player) const {
    mx::Array out;
    global_var* g = get_global_var();
    mx::Node* box = g ? g->unitArmyNodeContainer.get() : nullptr;
    for (int i = 0; box && i < box->get_child_count(); ++i) {
        auto* u = dynamic_cast<Unit*>(box->get_child(i));
        if (u && u->isAliveUnit() && (!player || u->getOwnerPlayer() == player)) out.push_back(mx::Variant(u));
    }
    return out;
}

// The order of the container's children becomes the order of play. Calling it again starts over at
// turn 1 with the first side.
void WarCombatDemoSession::startTurns() {
    global_var* g = get_global_var();
    mx::Node* box = g ? g->playersNodeContainer.get() : nullptr;
    players.clear();
    for (int i = 0; box && i < box->get_child_count(); ++i) players.push_back(mx::Variant(box->get_child(i)));
    turnNumber = 1;
    side_ = 0;
    currentPlayer = players.empty() ? nullptr : dynamic_cast<mx::Node*>(players[0].to_object());
}

void WarCombatDemoSession::_process(double) {
    global_var* g = get_global_var();
    if (!g || g->GAME_PAUSE || g->GAME_END || side_ < 0 || players.empty()) return;
    // A side with no living units gives an empty list and so passes its turn at once.
    for (const mx::Variant& v : livingUnits(currentPlayer.get()))
        if (auto* u = dynamic_cast<Unit*>(v.to_object()); u && !u->isEndedTheTurn()) return;
    // The booking is cleared before the side changes, so the next side does not inherit a unit of
    // the last one as the acting unit.
    turnBasedCurrentSpriteActionBooking = mx::Variant();
    currentUnitsMoved = 0;
    // With two sides, `side_` goes 0, 1, then 2, which is past the end: the round closes, `side_`
    // returns to 0 and `turnNumber` rises by one.
    if (++side_ >= int(players.size())) {
        for (const mx::Variant& v : livingUnits(nullptr))
            if (auto* u = dynamic_cast<Unit*>(v.to_object())) u->closeDayTurn();
        lifeDayLastTick_hasMoved = lifeDayLastTick_hasAttacked = lifeDayLastTick_hasBeenDamaged = lifeDayLastTick_isPanic =
            lifeDayLastTick_hasBeenFlankAttacked = lifeDayLastTick_hasDied = false;
        side_ = 0;
        ++turnNumber;
    }
    currentPlayer = dynamic_cast<mx::Node*>(players[size_t(side_)].to_object());
}
