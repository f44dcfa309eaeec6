// The war tactics demo's session; see WarTacticsDemoSession.h.
#include "scenes/Demo/WarTacticsDemoSession.h"

#include "src/AppGames/MapCell.h"

// Gives other code two settings and a war cost that can be reached by name; paying the cost takes
// 50 people off one map cell.
MX_REGISTER_CLASS(WarTacticsDemoSession)

void WarTacticsDemoSession::_bind(mx::ClassBinder<WarTacticsDemoSession>& b) {
    b.property("playerTacticFeature", &WarTacticsDemoSession::playerTacticFeature);
    b.property("clockCycleForEachTurn", &WarTacticsDemoSession::clockCycleForEachTurn);
    b.method("populationDecreaseForWar", &WarTacticsDemoSession::populationDecreaseForWar);
}

// Null or a node that is no MapCell is ignored. A cell of 120 people is set to 70.
void WarTacticsDemoSession::populationDecreaseForWar(mx::Node* cell) {
    if (auto* c = dynamic_cast<MapCell*>(cell)) c->setPopulation(c->getPopulation() - 50);
}
