// The war combat demo's director; see WarCombatDemo.h.
#include "scenes/Demo/WarCombatDemo.h"

#include "engine/core/Print.h"
#include "scenes/Demo/WarDemoField.h"
#include "scenes/Demo/WarCombatDemoSession.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"

// Sets up a small battle from two fixed tables, one for the ground and one for the armies, then
// reports on it frame by frame. The scene-loaded handler places cells and units, lifts the pause
// and sets the frame counter to 0. The frame step counts on from there and starts the session's
// turns once. After that the session decides whose turn it is, and this code reads it back only to
// write the turn line.
MX_REGISTER_CLASS(WarCombatDemo)

void WarCombatDemo::_bind(mx::ClassBinder<WarCombatDemo>& b) {
    b.method("_on_Scene_Loaded", &WarCombatDemo::_on_Scene_Loaded);
    b.process(&WarCombatDemo::_process);
}

namespace {

// The field, row by row: G grass, F forest, H hill, R road, A and B the two sides' places.
constexpr const char* FIELD[9] = {
    "GGFFGGGGGGGGGFFG",
    "GGFGGGGGGGGGGGFG",
    "GGGGGGHGGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
    "GAGGGGGGGGGGGGBG",
    "GGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGHGGGG",
    "RRRRRRRRRRRRRRRR",
    "GGGFFGGGGGGGGFFG",
};

// One row of the army table; `side` is looked up as a child of the players container. The places
// matter: Equites at 2, 8 stands right above Arverni at 3, 8, and EquitesGalli at 6, 7 right below
// LegioIII at 5, 7, so each horseman starts beside the end of the enemy line.
struct Placed {
    const char* name;
    const char* type;
    const char* side;
    int row, col;
    const char* dir;
    int attack, defence, life;
};
// The two lines face to face, archers behind them, a horseman on each side's flank, kings at home.
constexpr Placed UNITS[] = {
    {"Caesar", "King_ROMAN", "ROMAN", 4, 2, "E", 2, 2, 10},
    {"LegioI", "Soldier_ROMAN", "ROMAN", 3, 7, "E", 4, 2, 10},
    {"Equites", "Knight_ROMAN", "ROMAN", 2, 8, "S", 5, 1, 10},
    {"LegioII", "Soldier_ROMAN", "ROMAN", 4, 7, "E", 4, 2, 10},
    {"LegioIII", "Soldier_ROMAN", "ROMAN", 5, 7, "E", 4, 2, 10},
    {"Sagittarii", "Archer_ROMAN", "ROMAN", 4, 6, "E", 3, 0, 10},
    {"Vercingetorix", "King_CELTIC", "CELTIC", 4, 13, "O", 2, 2, 10},
    {"Arverni", "Soldier_CELTIC", "CELTIC", 3, 8, "O", 3, 2, 10},
    {"Aedui", "Soldier_CELTIC", "CELTIC", 4, 8, "O", 3, 2, 7},
    {"Helvetii", "Soldier_CELTIC", "CELTIC", 5, 8, "O", 3, 1, 10},
    {"EquitesGalli", "Knight_CELTIC", "CELTIC", 6, 7, "N", 4, 1, 10},
    {"Funditores", "Archer_CELTIC", "CELTIC", 4, 9, "O", 3, 0, 10},
};

// Counted in calls of `_process` after the battle is placed: the fifth call starts the turns.
constexpr int64_t SIGHT_FRAMES = 5;

}  // namespace

// When a part is missing it returns early and `frames_` stays at -1, which keeps `_process` idle.
void WarCombatDemo::_on_Scene_Loaded() {
    const auto parts = war_demo_open<WarCombatDemoSession>("WarCombatDemo", false);
    if (!parts.ok) return;
    global_var* g = parts.g;
    WarMap* war = parts.war;
    mx::Node* players = parts.players;
    war_demo_place_field(*war, FIELD, 9, 16);
    for (const Placed& p : UNITS) {
        mx::Node* owner = players->get_node(p.side);
        auto* u = dynamic_cast<Unit*>(
            war->buildMapSingleUnit(mx::String(p.name), p.type, owner, p.row, p.col, mx::Variant(p.dir)));
        // A row that yields no unit is passed over and the rest of the army is still placed.
        if (!u) continue;
        u->attackPoints = p.attack;
        u->defendPoints = p.defence;
        u->lifePointsDefault = 10;
        // Full life is set before current life, so a unit can begin wounded: Aedui starts with 7
        // of 10.
        u->setLifePoints(p.life);
        u->onDamage_ShowDamageLabel = true;
        if (u->isFiringUnit()) u->lookAroundDistance = 3;  // archers see as far as they shoot
        u->initGameScenario(mx::Variant());
    }
    g->GAME_PAUSE = false;
    frames_ = 0;
}

void WarCombatDemo::_process(double) {
    global_var* g = get_global_var();
    auto* session = g ? dynamic_cast<WarCombatDemoSession*>(g->gameSession.get()) : nullptr;
    mx::Node* scene = get_parent();
    // Testing for equality, not for "at least", makes this fire once; a second call would put the
    // battle back to turn 1.
    if (!session || !scene || frames_ < 0) return;
    // The sight circles report what they hold in the first physics steps; then the turns begin.
    if (++frames_ == SIGHT_FRAMES) session->startTurns();
    auto* holder = dynamic_cast<Unit*>(session->turnBasedCurrentSpriteActionBooking.to_object());
    mx::Node* side = session->currentPlayer.get();
    mx::Node* players = g->playersNodeContainer.get();
    mx::String text = "Turn " + std::to_string(session->turnNumber) + "  " + (side ? side->get_name() : "-") +
                      "  acting: " + (holder ? holder->get_name() : "-");
    for (int i = 0; players && i < players->get_child_count(); ++i) {
        mx::Node* p = players->get_child(i);
        text += "  " + p->get_name() + ": " + std::to_string(session->livingUnits(p).size());
    }
    if (mx::Node* label = scene->get_node("UserInterface/UserInterfaceCanvasLayer/TurnLabel")) label->set("text", text);
}
