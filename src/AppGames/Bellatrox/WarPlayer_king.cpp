// The war side at scenario start, its king and the king's home, the loss test and the
// defeat, and the dead-actor reports it follows.
#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/Bellatrox/WarPlayer.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;

// Prepares a war side for a scenario, finds its king and the king's home, and decides when the
// side has lost. initGameScenario clears the old state and calls recognizeKing; later
// isLostTheGame tests the king, then the home, then the army, and a loss runs die, which frees the
// named cells and kills the units. Deaths reach the side through spriteIsDead, which keeps the
// dead king's name in kingDeathReported_ for the next loss test.
void WarPlayer::bind_king(mx::ClassBinder<WarPlayer>& b) {
#define M(n) b.method(#n, &WarPlayer::n)
    M(initGameScenario); M(recognizeKing); M(setKingUnit); M(isLostTheGame); M(isTheKingDead); M(die);
    M(spriteIsDead); M(toString);
#undef M
}

void WarPlayer::initGameScenario(const Variant&) {
    cpu = true;
    playThisGame = true;
    lostGame = wonTheGame = endOfTurn = false;
    gamePoints = 0;
    clockCycleForEachTurn = 0;
    endTurnStat_unitsAtCommandBeginning = unitsAtCommand.size();
    // The home has to be cleared before recognizeKing, which searches the named cells only while
    // no home is held; a home left from an earlier scenario would block that search.
    kingUnit.reset();
    kingHome.reset();
    kingDeathReported_.clear();
    parsePlayersRelationship();
    recognizeKing();
    get_state();
    gamePoints = getStrenghtEvaluation();
}

// Walks the whole list without stopping, so among several kings the last one stays in kingUnit.
// The result tells whether a king is held at the end, and since kingUnit is not cleared here, one
// set earlier also gives true.
bool WarPlayer::recognizeKing() {
    global_var* g = get_global_var();
    for (const Variant& v : unitsAtCommand) {
        auto* u = dynamic_cast<Unit*>(v.to_object());
        if (!u || u->getCategory() != Unit::CATEGORY_KING) continue;
        kingUnit = u;
        kingDeathReported_.clear();
        MapCell* cell = u->getLoc();
        if (cell && cell->category == MapCell::CATEGORY_STRATEGICKINGHOMELOC) {
            setKingHome(cell);
            if (g && g->DEBUG && g->debugPlayerDecisionMode) printDebug("Player.recognizeKing():King is " + u->toString());
        }
    }
    if (!kingHome.get())
        if (WarMap* m = war_map()) recognizeKingHome(m->cellsWithName);
    return kingUnit.get() != nullptr;
}

// Passes on the cell where the unit stands as the home without testing its category, unlike
// recognizeKing. A null or a node that is not a Unit clears the home.
void WarPlayer::setKingUnit(Node* unit) {
    Player::setKingUnit(unit);
    kingDeathReported_.clear();
    if (auto* u = dynamic_cast<Unit*>(unit)) setKingHome(u->getLoc());
    else kingHome.reset();
    global_var* g = get_global_var();
    if (Node* h = kingHome.get(); h && g && g->DEBUG && g->debugPlayerDecisionMode)
        g->printDebug("WarPlayer.setKingUnit()" + get_name() + " in " + mx::str(h->call("toString")));
}

// False means either a living king or no king at all, so a caller must look at kingUnit to tell
// the two apart.
bool WarPlayer::isTheKingDead() const {
    auto* k = dynamic_cast<Unit*>(kingUnit.get());
    return k && !k->isAliveUnit();
}

// The three tests exclude each other. While a king is held only his life counts: a living one
// returns false even with his home occupied or the army spent. The home is tested when there is
// neither a king nor a report of his death, and the army when the home does not decide either. A
// loss is kept in lostGame, so later calls return true at once.
bool WarPlayer::isLostTheGame() {
    if (lostGame) return true;
    if (!playThisGame) return false;
    // A session that sets this property to false switches off all three tests, the king's
    // included; a session without the property leaves them on.
    if (Node* s = session(); s && s->has_property("lostCondition_AllUnitDead") && !s->get("lostCondition_AllUnitDead").to_bool())
        return false;
    bool lost = false;
    if (Node* k = kingUnit.get(); k || !kingDeathReported_.empty()) {
        if (k && !isTheKingDead()) return false;
        printDebug("Lost for leader " + (k ? k->get_name() : kingDeathReported_) + " dead");
        lost = true;
    } else if (auto* home = dynamic_cast<MapCell*>(kingHome.get());
               home && home->getPlayerOwnerOfTheCell() &&
               (isEnemyOf(home->getPlayerOwnerOfTheCell()) || isSubmittedTo(home->getPlayerOwnerOfTheCell()))) {
        printDebug("Lost for leader home " + home->toString() + " occupied.");
        lost = true;
    } else {
        // One able unit is enough to fight on. An empty list leaves this false, so a side with no
        // units loses here.
        bool able = false;
        for (const Variant& v : unitsAtCommand) {
            mx::Object* o = v.to_object();
            if (!o) continue;
            auto* u = dynamic_cast<Unit*>(o);
            // An actor without alarm or supply rules fights on while it lives.
            if (!u || (u->isAliveUnit() && u->alarmLevel < Unit::SEVERITY_HIGH && !u->isOutOfSupply)) {
                able = true;
                break;
            }
        }
        if (!able) {
            printDebug("Lost because all units are dead or have been heavy damaged.");
            lost = true;
        }
    }
    if (!lost) return false;
    lostGame = true;
    die();
    get_state();
    return true;
}

// Sets lostGame first, also for direct callers, so that a loss test reached while the units die
// returns at once and does not start a second defeat. The king is handled after the list because
// he may not be in unitsAtCommand.
void WarPlayer::die() {
    lostGame = true;
    if (WarMap* m = war_map())
        for (const Variant& v : m->cellsWithName)
            if (auto* c = dynamic_cast<MapCell*>(v.to_object()); c && c->getPlayerOwnerOfTheCell() == this)
                c->ownerPlayer.reset();
    // The units report their deaths afterwards, so the list is walked as it stands now.
    const Array units = unitsAtCommand.duplicate();
    for (const Variant& v : units)
        if (auto* u = dynamic_cast<Unit*>(v.to_object()); u && u->isAliveUnit()) u->die();
    if (auto* k = dynamic_cast<Unit*>(kingUnit.get())) {
        if (k->isAliveUnit()) k->die();
        kingUnit.reset();
        kingHome.reset();
    }
    get_state();
}

void WarPlayer::spriteIsDead(Node* sprite) {
    if (!sprite) return;
    // Compared before the base call, which clears the king reference; afterwards the dead sprite
    // could no longer be recognised as the king.
    if (kingUnit.get() == sprite) kingDeathReported_ = sprite->get_name();
    Player::spriteIsDead(sprite);
    Node* owner = nullptr;
    if (auto* c = dynamic_cast<MapCell*>(sprite)) owner = c->getPlayerOwnerOfTheCell();
    else if (sprite->has_method("getOwnerPlayer")) owner = dynamic_cast<Node*>(sprite->call("getOwnerPlayer").to_object());
    // Only this side's own losses are counted, while the wings below get the report whoever owned
    // the sprite. A sprite with no known owner is not counted.
    if (owner == this) ++endTurnStat_unitsAtCommandDied;
    for (int i = 0; i < 3; ++i)
        if (UnitGroup* w = wing(i)) w->spriteIsDead(sprite);
}

String WarPlayer::toString() const {
    String s = Player::toString();
    if (auto* home = dynamic_cast<MapCell*>(kingHome.get())) s += " kingHome " + home->toString();
    return s;
}
