// A side of the war units demo; see WarUnitsDemoPlayer.h.
#include "scenes/Demo/WarUnitsDemoPlayer.h"

#include "src/global_var.h"

// Lets a side tell whether it is on turn by comparing itself with the session's currentPlayer,
// read by property name.
MX_REGISTER_CLASS(WarUnitsDemoPlayer)

void WarUnitsDemoPlayer::_bind(mx::ClassBinder<WarUnitsDemoPlayer>& b) {
    b.method("isMyDayTurn", &WarUnitsDemoPlayer::isMyDayTurn);
}

// Without a session, or while the game is paused or over, no side is on turn.
bool WarUnitsDemoPlayer::isMyDayTurn() const {
    global_var* g = get_global_var();
    mx::Node* session = g ? g->gameSession.get() : nullptr;
    if (!session || g->GAME_PAUSE || g->GAME_END) return false;
    return session->get("currentPlayer").to_object() == this;
}
