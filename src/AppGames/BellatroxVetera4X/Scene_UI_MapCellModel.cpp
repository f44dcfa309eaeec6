// The build popup: the model, the terrain and the cost tests, and the answer.
#include "src/AppGames/BellatroxVetera4X/Scene_UI_MapCellModel.h"

#include "engine/core/Print.h"
#include "scenes/UI/Counter/Counter.h"
#include "src/AppGames/BellatroxVetera4X/ProvincePictures.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;

// Asks whether to build a template on a terrain and reports the answer. The caller sets
// objClassTemplate and the terrain fields, then calls show, which fills in the prices and runs the
// terrain and cost tests through indicate. Either button ends in close, which stores the answer in
// output and emits it with _on_Exit.
MX_REGISTER_CLASS(Scene_UI_MapCellModel)

void Scene_UI_MapCellModel::_bind(mx::ClassBinder<Scene_UI_MapCellModel>& b) {
    using S = Scene_UI_MapCellModel;
    b.property("objClassTemplate", &S::objClassTemplate);
    b.property("terrainTypeName", &S::terrainTypeName);
    b.property("terrainTypeTexture", &S::terrainTypeTexture);
    b.property("output", &S::output);
    b.method("show", &S::show);
    b.method("setTexture", &S::setTexture);
    b.method("_on_Confirm_Button_button_up", &S::_on_Confirm_Button_button_up);
    b.method("_on_ExitButton_button_up", &S::_on_ExitButton_button_up);
    b.signal("_on_Exit", {"output"});
}

namespace {

// A missing node or property reads as 0, so a template without one of the cost fields is free in
// that resource.
int64_t field(Node* n, const char* name) { return n && n->has_property(name) ? n->get(name).to_int() : 0; }

Counter* counter_at(Node* popup, const String& path) { return dynamic_cast<Counter*>(popup->get_node(path)); }

}  // namespace

// Marks one row and, on a failure, hides the confirm button. It never shows the button again, so a
// later passing row cannot undo an earlier failure. A missing counter loses only the icon; the
// failure still counts.
void Scene_UI_MapCellModel::indicate(const char* row, bool passes, const Variant& shown) {
    if (Counter* c = counter_at(this, String(row) + "/ImageOkCancel")) {
        c->setValue(shown);
        c->setVisibleIcon(passes ? "IconOK" : "IconCancel");
    }
    if (!passes)
        if (auto* confirm = dynamic_cast<mx::CanvasItem*>(get_node("Confirm_Button"))) confirm->set_visible(false);
}

// Without a node in objClassTemplate it returns before anything changes, and the popup does not
// open.
void Scene_UI_MapCellModel::show() {
    Node* tmpl = dynamic_cast<Node*>(objClassTemplate.to_object());
    if (!tmpl) return;
    global_var* g = get_global_var();
    auto* m = g ? dynamic_cast<Map*>(g->map.get()) : nullptr;
    auto* s = g ? dynamic_cast<GameSession*>(g->gameSession.get()) : nullptr;
    Player* p = s ? s->getCurrentPlayer() : nullptr;
    if (Node* text = get_node("TextBox")) {
        text->call("setLabel", tmpl->get_name());
        text->call("setText", tmpl->has_method("toStringManifest") ? tmpl->call("toStringManifest") : Variant(String()));
    }
    setTexture(province::pictureOf(tmpl));
    if (Counter* terrain = counter_at(this, "RowTerrain/TerrainTypeCounter")) {
        terrain->setTexture(terrainTypeTexture);
        terrain->setValue(terrainTypeName);
    }
    const std::pair<const char*, const char*> costs[] = {{"RowMoney/CounterMoney", "cost"},
                                                         {"RowFood/CounterFood", "cost_Food"},
                                                         {"RowWood/CounterWood", "cost_Wood"},
                                                         {"RowMineral/CounterMineral", "cost_Mineral"}};
    // These counters show the price, while the ImageOkCancel counters in the same rows later show
    // what the player owns.
    for (const auto& [path, name] : costs)
        if (Counter* c = counter_at(this, path)) c->setValue(field(tmpl, name));
    // Shown again before the tests, because a failure in an earlier call may have left the button
    // hidden and indicate only hides it.
    if (auto* confirm = dynamic_cast<mx::CanvasItem*>(get_node("Confirm_Button"))) confirm->set_visible(true);
    // All five tests run; each failure hides the confirm button. Houses are not tested here:
    // the creation that follows tests the full cost again.
    indicate("RowTerrain", m && m->isNeededBySprite_CellTypeName(terrainTypeName, tmpl), terrainTypeName);
    // Without a current player the rows show 0, and the test on p below fails them even where the
    // cost is 0.
    const int64_t money = p ? p->money : 0, food = p ? p->resource_Food : 0, wood = p ? p->resource_Wood : 0,
                  mineral = p ? p->resource_Mineral : 0;
    // An exact amount is enough: 100 money passes a cost of 100, and 99 does not.
    indicate("RowMoney", p && money >= field(tmpl, "cost"), money);
    indicate("RowFood", p && food >= field(tmpl, "cost_Food"), food);
    indicate("RowWood", p && wood >= field(tmpl, "cost_Wood"), wood);
    indicate("RowMineral", p && mineral >= field(tmpl, "cost_Mineral"), mineral);
    if (g) g->uxModalMode = true;
    set_visible(true);
}

void Scene_UI_MapCellModel::setTexture(const Variant& texture) {
    if (Node* image = get_node("ImageBox")) image->call("setTexture", texture);
}

// The signal comes last, so a listener finds modal mode off, the popup hidden and output already
// holding the same answer. If a listener opened the popup again, nothing after the signal would
// hide it.
void Scene_UI_MapCellModel::close(bool answer) {
    if (global_var* g = get_global_var()) g->uxModalMode = false;
    set_visible(false);
    output = answer;
    emit_signal("_on_Exit", answer);
}

void Scene_UI_MapCellModel::_on_Confirm_Button_button_up() { close(true); }

void Scene_UI_MapCellModel::_on_ExitButton_button_up() { close(false); }
