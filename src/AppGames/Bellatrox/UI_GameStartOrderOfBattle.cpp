// The order-of-battle button; see UI_GameStartOrderOfBattle.h.
#include "src/AppGames/Bellatrox/UI_GameStartOrderOfBattle.h"

#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/MapCell.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;

// Runs the optional unit placement before a battle, with one button whose meaning depends on the
// shared flag startGameSetupMode. The first press goes through begin(), which saves the auto-zoom
// setting, marks the allowed area and opens the placement phase; the next goes through end(),
// which puts the setting back and starts the game. begin() has to run first, as end() restores
// what it saved.
MX_REGISTER_CLASS(UI_GameStartOrderOfBattle)

void UI_GameStartOrderOfBattle::_bind(mx::ClassBinder<UI_GameStartOrderOfBattle>& b) {
    b.property("original_VIDEO_AUTOZOOM", &UI_GameStartOrderOfBattle::original_VIDEO_AUTOZOOM);
    b.method("_on_GameStartOrderOfBattle_button_up", &UI_GameStartOrderOfBattle::_on_GameStartOrderOfBattle_button_up);
    b.method("_on_GameStartOrderOfBattle_PlayOriginal_button_up",
             &UI_GameStartOrderOfBattle::_on_GameStartOrderOfBattle_PlayOriginal_button_up);
    b.ready(&UI_GameStartOrderOfBattle::_ready);
}

namespace {

GameSession* session_of(global_var* g) { return g ? dynamic_cast<GameSession*>(g->gameSession.get()) : nullptr; }

Node* node_of(const Variant& v) { return dynamic_cast<Node*>(v.to_object()); }

// Null or a missing property gives an empty Variant, so mark_area() can chain lookups without a
// test at each step.
Variant prop(const Node* n, const char* name) { return n && n->has_property(name) ? n->get(name) : Variant(); }

}  // namespace

void UI_GameStartOrderOfBattle::_ready() {
    global_var* g = get_global_var();
    if (g) g->startGameSetupMode = false;
    if (GameSession* s = session_of(g)) s->startGameSetupMode_Used = false;
}

void UI_GameStartOrderOfBattle::_on_GameStartOrderOfBattle_button_up() {
    global_var* g = get_global_var();
    if (!g) return;
    if (g->startGameSetupMode) end();
    else begin();
}

// Reads g without a test, as end() does; the button handler has already returned when it is null.
void UI_GameStartOrderOfBattle::begin() {
    global_var* g = get_global_var();
    g->startGameSetupMode = true;
    if (GameSession* s = session_of(g)) s->startGameSetupMode_Used = true;
    original_VIDEO_AUTOZOOM = g->VIDEO_AUTOZOOM;
    setLabel(CAPTION_END);
    set_node_visible(get_node("GameStartOrderOfBattle_PlayOriginal"), false);
    mark_area();
    g->prepareUIfor_StartGameSetupMode();
}

void UI_GameStartOrderOfBattle::mark_area() {
    global_var* g = get_global_var();
    auto* m = dynamic_cast<WarMap*>(g->map.get());
    Node* model = m ? m->mapTacticalModelNode.get() : nullptr;
    if (!g->current_unit_tileMap.get() || !model) return;
    Node* allied = node_of(prop(model, "alliedArmyNode"));
    const Variant rows = prop(allied, "Row_avg_min_max"), cols = prop(allied, "Col_avg_min_max");
    // An army without units has no ranges, so no area.
    if (!rows.is_array() || !cols.is_array() || rows.to_array().size() < 3 || cols.to_array().size() < 3) return;
    const Array r = rows.to_array(), c = cols.to_array();
    // Index 0 is the average and is skipped: rows [6, 2, 10] and columns [5, 1, 9] mark rows 2 to
    // 10 and columns 1 to 9. m needs no test, since model is null whenever m is.
    m->updateUnitLocalTileMap_showRectangle(r[1].to_int(), r[2].to_int(), c[1].to_int(), c[2].to_int());
    Node* enemyOwner = node_of(prop(node_of(prop(model, "enemyArmyNode")), "ownerPlayer"));
    if (auto* home = dynamic_cast<MapCell*>(node_of(prop(enemyOwner, "kingHome"))); home && home->row.is_num())
        m->updateUnitLocalTileMap_showCircle(home->row.to_int(), home->col.to_int(), KING_HOME_RADIUS);
}

void UI_GameStartOrderOfBattle::hide_button() {
    global_var* g = get_global_var();
    Node* ui = g ? g->userInterface.get() : nullptr;
    Node* button = ui ? ui->get_node("UserInterfaceCanvasLayer/GameStartOrderOfBattle") : nullptr;
    // Falls back to this node when the button is not found under the user interface.
    set_node_visible(button ? button : this, false);
}

void UI_GameStartOrderOfBattle::end() {
    global_var* g = get_global_var();
    g->startGameSetupMode = false;
    g->VIDEO_AUTOZOOM = original_VIDEO_AUTOZOOM;
    // Pinch zoom is off while auto-zoom is on, so this must follow the restore above.
    if (Node* pinch = g->pinchDetector.get(); pinch && pinch->has_property("disabled"))
        pinch->set("disabled", g->VIDEO_AUTOZOOM);
    hide_button();
    g->prepareUIfor_GameStart();
}

// begin() hides this child, so its button is offered before placement, when no auto-zoom value has
// been saved to restore.
void UI_GameStartOrderOfBattle::_on_GameStartOrderOfBattle_PlayOriginal_button_up() {
    global_var* g = get_global_var();
    if (!g) return;
    g->startGameSetupMode = false;
    hide_button();
    g->prepareUIfor_GameStart();
}
