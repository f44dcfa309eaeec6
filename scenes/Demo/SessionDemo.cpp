// The session demo's director; see SessionDemo.h.
#include "scenes/Demo/SessionDemo.h"

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "src/lib/Date.h"

// Plays a short two-sided game from start to result with no input. Once the scene has loaded, the
// world is built, each side gets a building, Red becomes the current player and the session
// starts. Loading also sets a deadline, which the frame callback polls to free Blue's unit once.
// The remaining handlers answer session events: one refreshes the date label, the other fills the
// result banner and raises the shared end flag. Session, containers and date are all reached
// through the global object.
MX_REGISTER_CLASS(SessionDemo)

void SessionDemo::_bind(mx::ClassBinder<SessionDemo>& b) {
    b.property("free_blue_after_ms", &SessionDemo::free_blue_after_ms);
    b.method("_on_Scene_Loaded", &SessionDemo::_on_Scene_Loaded);
    b.method("_on_GameSession__on_UpdateUI", &SessionDemo::_on_GameSession__on_UpdateUI);
    b.method("_on_GameSession__on_GameOver", &SessionDemo::_on_GameSession__on_GameOver);
    b.process(&SessionDemo::_process);
}

namespace {

// A building of a side at a cell (x = column, y = row) with its monthly money and food.
void add_building(global_var* g, const char* name, mx::Vector2 cell, const char* owner, int money, int food) {
    mx::Node* box = g->mapBuildingsNodeContainer.get();
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/MapCell");
    // Without the packed scene, the container or a MapCell root, no building is added and the demo
    // carries on.
    auto* c = packed && box ? dynamic_cast<MapCell*>(packed->instance()) : nullptr;
    if (!c) return;
    c->set_name(name);
    // Cells are 64 pixels wide, so cell (13, 2) lands at pixel (832, 128).
    c->set_position(mx::Vector2(cell.x * 64, cell.y * 64));
    c->ownerPlayerName = owner;
    c->money = money;
    c->resource_Food = food;
    // Added last, so the cell enters the tree with its name, position, owner and income already
    // set.
    box->add_child(c);
}

}  // namespace

void SessionDemo::_on_Scene_Loaded() {
    // If the world can't be built, no session starts and the deadline stays at -1, which keeps
    // _process idle.
    if (!build_world()) return;
    global_var* g = get_global_var();
    auto* session = dynamic_cast<GameSession*>(g->gameSession.get());
    mx::Node* players = g->playersNodeContainer.get();
    if (!session || !players) {
        mx::print_line("SessionDemo:_on_Scene_Loaded() the scene has no game session or no players");
        return;
    }
    add_building(g, "RedFarm", mx::Vector2(2, 2), "Red", 5, 2);
    add_building(g, "BlueMill", mx::Vector2(13, 2), "Blue", 3, 1);
    // Red is played here; the game starts without a start screen (and without statistics).
    session->setCurrentPlayer(players->get_node("Red"));
    // The buildings and the current player are in place before the session is initialised, and
    // only then is the game started.
    session->initGame();
    session->execGameStart();
    free_at_ms_ = mx::Clock::system_time_msecs() + free_blue_after_ms;
}

void SessionDemo::_process(double) {
    // A negative deadline means no removal is pending; this covers the time before loading and
    // after the removal.
    if (free_at_ms_ < 0 || mx::Clock::system_time_msecs() < free_at_ms_) return;
    // Cleared before the lookup, so the removal is tried once even when BlueFighter is already
    // gone.
    free_at_ms_ = -1;
    global_var* g = get_global_var();
    mx::Node* units = g ? g->unitArmyNodeContainer.get() : nullptr;
    if (mx::Node* blue = units ? units->get_node("BlueFighter") : nullptr) blue->call("mem_free");
}

void SessionDemo::_on_GameSession__on_UpdateUI() {
    global_var* g = get_global_var();
    mx::Node* scene = get_parent();
    if (!g || !scene || !g->date) return;
    if (mx::Node* label = scene->get_node("UserInterface/UserInterfaceCanvasLayer/DateLabel"))
        label->set("text", "Date " + g->date->getDateFormat("YYYY-MM-DD"));
}

void SessionDemo::_on_GameSession__on_GameOver() {
    global_var* g = get_global_var();
    auto* session = g ? dynamic_cast<GameSession*>(g->gameSession.get()) : nullptr;
    Player* p = session ? session->getCurrentPlayer() : nullptr;
    mx::Node* banner = get_parent() ? get_parent()->get_node("UserInterface/UserInterfaceCanvasLayer/Banner") : nullptr;
    // Only the banner needs a player; the outcome is read from the current player's own flag, so
    // it is told from Red's side.
    if (p && banner) {
        const bool won = p->wonTheGame;
        if (mx::Node* label = banner->get_node("Label"))
            label->set("text", p->get_name() + (won ? " won the game!" : " lost the game"));
        banner->set("color", won ? mx::Color(0.8, 0.1, 0.1, 1) : mx::Color(0.2, 0.2, 0.2, 1));
        set_node_visible(banner, true);
    }
    // The end of the game is the screen's to set; it stops the session's checks.
    g->GAME_END = true;
}
