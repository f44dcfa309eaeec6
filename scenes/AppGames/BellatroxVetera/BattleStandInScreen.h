// `BattleStandInScreen`: the battle starter under the battle screen of the first battle. When
// the scene has loaded it takes the battle dictionary handed over in shared memory, or reads
// its own scenario when none was, builds the war map and shows the start panel, whose choice
// starts the battle; with `human_side` set it presses that side's button itself and closes the
// scenario's description, as the user would. The war pointer-input layer takes the
// touches and the toolbar's Play hands the turn on; the starter keeps the turn line, shows
// the end panel with the result and goes back to the title once it is closed. The pause
// panel's Continue resumes the game, its Main menu goes back. With `order_script` set the
// human side is played by that file of orders per turn, which selects, moves and attacks as
// the touches would (`setTargetLoc`, `setUnitToAttack`), closes the turn report and presses
// Play (`execPlayNextTurn`); the run stops at `turn_limit`.
#pragma once

#include <map>
#include <vector>

#include "engine/scene/Node.h"

class Unit;
class global_var;
class WarGameSession;
class WarMap;

class BattleStandInScreen : public mx::Node {
    MX_CLASS(BattleStandInScreen, mx::Node)
public:
    mx::String scenario_file = "assets/data/BellatroxVetera/gameMap_BellatroxVetera.xml";
    mx::String scenario_title = "BellatroxVetera";
    mx::String human_side = "ROMAN";
    mx::String order_script = "";
    int64_t turn_limit = 30;

    // One entry a hand-over seen: "turn:player:hash".
    mx::Array handOvers;
    bool started = false;

    void _on_Scene_Loaded();
    void _on_GameSession__on_GameOver();
    void _on_Play_Button_button_up();
    void _on_Menu_Button_button_up();
    void _on_Continue_Button_button_up();
    void _on_ReportWindow_Exit_button_up();
    // The start panel's choice: the battle has started ("DEMO", "HOTSEAT", "PLAYER",
    // "NETWORK", "LOAD").
    void _on_GameStartOptions__on_GameStart_Chosen(const mx::String& mode, const mx::String& playerName);

    // The orders' calls: the unit selected, sent to a cell, set on an enemy.
    bool selectUnit(mx::Node* unit);
    bool orderTargetCell(int64_t row, int64_t col);
    bool orderAttack(mx::Node* enemy);

    // Reads the order script's lines; a bad line is reported with one line and skipped.
    void loadOrderScript(const mx::String& path);
    int64_t ordersCount() const;

    // The battle's state as text and its hash: the session, the sides, every unit with the
    // corpses, and the owned cells.
    mx::String battleStateText() const;
    mx::String battleStateHash() const;

    // True when shared memory already holds a battle dictionary under "GAME_METADATA".
    static bool handed_over_battle(global_var* g);

private:
    void _process(double delta);
    void fail(const mx::String& line);
    void start_battle();
    void play_script_turn();
    void watch_hand_over();
    void show_manifest(Unit* u);
    WarGameSession* session() const;
    WarMap* war_map() const;
    Unit* unit_named(const mx::String& name) const;
    bool human_turn() const;

    struct Order {
        int line = 0;
        mx::String unit, verb, target;
        int64_t row = -1, col = -1;
    };
    std::map<int64_t, std::vector<Order>> orders_;
    int64_t scripted_turn_ = -1;  // the turn whose orders were given
    int64_t wait_frames_ = 0, still_frames_ = 0;
    mx::Vector2 last_positions_;
    bool failed_ = false, ended_ = false, limit_reached_ = false, built_ = false;
    mx::String last_turn_key_;
};
