// The battle demo's start buttons; see BattleDemo.h.
#include "scenes/Demo/BattleDemo.h"

#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"

// Both buttons lead to `startBattle`, which readies the war session in a fixed order: current
// player, scenario, enemies, human or computer modes, then the game's interface. It works on the
// session and players container held by `global_var`, and leaves everything untouched if either is
// missing or the session is already inited.
MX_REGISTER_CLASS(BattleDemo)

void BattleDemo::_bind(mx::ClassBinder<BattleDemo>& b) {
    b.method("_on_Button_Player_button_up", &BattleDemo::_on_Button_Player_button_up);
    b.method("_on_Button_HotSeat_button_up", &BattleDemo::_on_Button_HotSeat_button_up);
    b.method("startBattle", &BattleDemo::startBattle);
}

void BattleDemo::_on_Button_Player_button_up(int64_t index) { startBattle(index); }
void BattleDemo::_on_Button_HotSeat_button_up() { startBattle(0); }

void BattleDemo::startBattle(int64_t index) {
    global_var* g = get_global_var();
    auto* s = g ? dynamic_cast<WarGameSession*>(g->gameSession.get()) : nullptr;
    mx::Node* players = g ? g->playersNodeContainer.get() : nullptr;
    if (!s || !players || players->get_child_count() == 0 || s->gameInited) return;
    // Turns a side number from 1 into a child index: 2 of two sides gives child 1, while 0 or 3
    // falls back to child 0.
    const int64_t at = index > 0 && index <= players->get_child_count() ? index - 1 : 0;
    auto* chosen = dynamic_cast<Player*>(players->get_child(int(at)));
    if (!chosen) return;
    s->setCurrentPlayer(dynamic_cast<Player*>(players->get_child(0)));
    s->initGameScenario(g->gameSession_initDate);
    // Sides that name no enemies fight each other.
    for (const mx::Variant& a : s->players)
        for (const mx::Variant& b : s->players)
            if (auto* pa = dynamic_cast<Player*>(a.to_object()); pa && a != b && pa->playersEnemy.empty())
                pa->setEnemy(dynamic_cast<mx::Node*>(b.to_object()));
    if (index == 0) {
        s->setPlayerModeAllHumans();
    } else {
        // Every side goes to the computer first, because the next call names only the one side
        // that differs.
        s->setPlayerModeAllCpu();
        s->setPlayerMode(chosen->get_name());
    }
    mx::print_line("BattleDemo: the battle starts, " + (index == 0 ? mx::String("hot seat") : chosen->get_name()));
    g->prepareUIfor_GameStart();
}
