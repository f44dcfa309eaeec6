// The details popup of the selected map cell.
#include "src/AppGames/BellatroxVetera4X/Scene_UI_MapCellDetails.h"

#include "engine/core/Print.h"
#include "engine/tilemap/TileMap.h"
#include "scenes/UI/Counter/Counter.h"
#include "src/AppGames/BellatroxVetera4X/ProvincePictures.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

// Fills a popup with the data of the map's selected cell. show checks the cell and its place on
// the map, then writes the texts, copies the surrounding tiles through squareTile, and sets the
// picture and the resource counters before it becomes visible. Child nodes that are absent are
// skipped, so a layout may leave some out.
MX_REGISTER_CLASS(Scene_UI_MapCellDetails)

void Scene_UI_MapCellDetails::_bind(mx::ClassBinder<Scene_UI_MapCellDetails>& b) {
    b.method("show", &Scene_UI_MapCellDetails::show);
    b.method("setTexture", &Scene_UI_MapCellDetails::setTexture);
    b.method("_on_ExitButton_button_up", &Scene_UI_MapCellDetails::_on_ExitButton_button_up);
}

// The main layer's tile wins; the editor layer is asked only where the main one is empty. An
// editor tile is translated through its name, because its number belongs to the editor's tileset
// and could mean another tile in the main one. A node that is not a Map, or an editor tile without
// a name, gives -1.
int Scene_UI_MapCellDetails::squareTile(Node* mapNode, Vector2 cell) {
    auto* m = dynamic_cast<Map*>(mapNode);
    if (!m) return -1;
    const int main = m->get_cell(int(cell.x), int(cell.y));
    if (main != -1) return main;
    auto* editor = dynamic_cast<mx::TileMap*>(m->editor_layer());
    const int e = editor ? editor->get_cell(int(cell.x), int(cell.y)) : -1;
    if (e == -1) return -1;
    auto ets = editor->get_tileset();
    auto mts = m->get_tileset();
    const String name = ets ? ets->tile_get_name(e) : String();
    return mts && !name.empty() ? mts->find_tile_by_name(name) : -1;
}

// Both refusals come before any child is touched, so a failed call leaves the popup's contents and
// visibility as they were.
void Scene_UI_MapCellDetails::show() {
    global_var* g = get_global_var();
    Map* m = g ? dynamic_cast<Map*>(g->map.get()) : nullptr;
    auto* cell = m ? dynamic_cast<MapCell*>(m->userSelectedMapCell.get()) : nullptr;
    if (!cell) {
        mx::print_line("Scene_UI_MapCellDetails:show() no map cell is selected; the popup stays hidden");
        return;
    }
    const Vector2 c = m->world_to_map(cell->getPosition());
    // The cell position holds the column in x and the row in y, while this test takes the row
    // first, hence the swapped order.
    if (!m->isValidMapCell(int64_t(c.y), int64_t(c.x))) {
        mx::print_line("Scene_UI_MapCellDetails:show() the cell " + cell->get_name() + " at " + mx::str(Variant(c)) +
                       " lies outside the map; the popup stays hidden");
        return;
    }
    if (Node* box = get_node("NameInputBox")) box->call("setText", cell->get_name());
    if (Node* text = get_node("TextBox")) text->call("setText", cell->toStringDebug() + "\n\n" + cell->toStringManifest());
    if (auto* layer = dynamic_cast<mx::TileMap*>(get_node("TileMap"))) {
        const int r = m->rangeDistMapCellResource;
        if (!layer->get_tileset()) layer->set_tileset(m->get_tileset());
        layer->clear();
        // Adding r moves the range -r..r to 0..2r, since the popup's layer starts at 0. With r = 3
        // the columns and rows run from 0 to 6 and the selected cell lands at (3, 3).
        for (int x = -r; x <= r; ++x)
            for (int y = -r; y <= r; ++y)
                layer->set_cell(x + r, y + r, squareTile(m, Vector2(c.x + x, c.y + y)));
    }
    setTexture(province::pictureOf(cell));
    const std::pair<const char*, int64_t> values[] = {
        {"CounterMoney", cell->money},           {"CounterFood", cell->resource_Food},
        {"CounterWood", cell->resource_Wood},    {"CounterMineral", cell->resource_Mineral},
        {"CounterProduction", cell->resource_Production}, {"CounterHouse", cell->resource_House}};
    for (const auto& [name, value] : values)
        if (auto* counter = dynamic_cast<Counter*>(get_node(name))) counter->setValue(value);
    auto* s = dynamic_cast<GameSession*>(g->gameSession.get());
    Node* current = s ? s->getCurrentPlayer() : nullptr;
    // The name can be edited only by the current player on a cell of their own. The null test
    // matters: with no current player, a cell without an owner would otherwise compare equal and
    // become editable.
    if (Node* box = get_node("NameInputBox"))
        box->call("setEditable", current != nullptr && cell->getPlayerOwnerOfTheCell() == current);
    set_visible(true);
}

void Scene_UI_MapCellDetails::setTexture(const Variant& texture) {
    if (Node* image = get_node("ImageBox")) image->call("setTexture", texture);
}

void Scene_UI_MapCellDetails::_on_ExitButton_button_up() {
    if (global_var* g = get_global_var()) g->uxModalMode = false;
    set_visible(false);
}
