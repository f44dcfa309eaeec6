// The build popup's five tests (terrain, money, food, wood, mineral), its confirm button,
// its answer raised once, and the details popup's square, values and refusals.
#include "src/AppGames/BellatroxVetera4X/Scene_UI_MapCellModel.h"

#include "engine/ui/Label.h"
#include "scenes/UI/Counter/Counter.h"
#include "src/AppGames/BellatroxVetera4X/Scene_UI_MapCellDetails.h"
#include "tests/src/AppGames/BellatroxVetera4X/ProvinceFixture.h"

namespace {

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

constexpr const char* VILLAGE = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Scene_MapCell_Village";

// The indicator icon a row shows: "IconOK", "IconCancel" or "".
String icon_of(Node* popup, const String& row) {
    Node* bg = popup->get_node(row + "/ImageOkCancel/Background");
    for (const char* name : {"IconOK", "IconCancel"})
        if (Node* n = bg ? bg->get_node(name) : nullptr; n && n->get("visible").to_bool()) return name;
    return "";
}

TEST_F(ProvinceTest, BuildPopupIndicatorsAndConfirm) {
    auto* popup = dynamic_cast<Scene_UI_MapCellModel*>(ui("Counter_Toolbar/Scene_UI_MapCellModel"));
    Node* village = tmpl(VILLAGE);  // cost 40, wood 10, no food or mineral; needs grass or hills
    ASSERT_TRUE(popup && village);
    struct Case {
        const char* what;
        const char* terrain;
        int64_t money, food, wood, mineral, house;
        const char *terrainIcon, *moneyIcon, *woodIcon;
        bool confirm;
    };
    const Case cases[] = {
        {"exactly the cost", "Grass", 40, 0, 10, 0, 0, "IconOK", "IconOK", "IconOK", true},
        {"rich, on sand", "Sand", 999, 99, 99, 99, 99, "IconCancel", "IconOK", "IconOK", false},
        {"two tests fail, all five set", "Water", 39, 0, 9, 0, 0, "IconCancel", "IconCancel", "IconCancel", false},
        {"houses are not tested", "Hill", 40, 0, 10, 0, 0, "IconOK", "IconOK", "IconOK", true},
    };
    for (const Case& c : cases) {
        roman->money = c.money;
        roman->resource_Food = c.food;
        roman->resource_Wood = c.wood;
        roman->resource_Mineral = c.mineral;
        roman->resource_House = c.house;
        village->set("cost_House", int64_t(String(c.what) == "houses are not tested" ? 500 : 0));
        popup->objClassTemplate = Variant(village);
        popup->terrainTypeName = c.terrain;
        popup->show();
        EXPECT_TRUE(popup->is_visible()) << c.what;
        EXPECT_TRUE(gv->uxModalMode) << c.what;
        EXPECT_EQ(icon_of(popup, "RowTerrain"), c.terrainIcon) << c.what;
        EXPECT_EQ(icon_of(popup, "RowMoney"), c.moneyIcon) << c.what;
        EXPECT_EQ(icon_of(popup, "RowFood"), "IconOK") << c.what;  // the village costs no food
        EXPECT_EQ(icon_of(popup, "RowWood"), c.woodIcon) << c.what;
        EXPECT_EQ(icon_of(popup, "RowMineral"), "IconOK") << c.what;
        EXPECT_EQ(popup->get_node("Confirm_Button")->get("visible").to_bool(), c.confirm) << c.what;
        auto* cost = dynamic_cast<Counter*>(popup->get_node("RowMoney/CounterMoney"));
        EXPECT_EQ(cost->node_number->get_text(), "40") << c.what;
        popup->_on_ExitButton_button_up();
    }
    village->set("cost_House", int64_t(0));
    // Each close answers once, with its answer, and clears the modal guard.
    std::vector<String> answers;
    popup->connect_fn("_on_Exit", nullptr, [&](const mx::Array& a) { answers.push_back(mx::str(a[0])); });
    popup->show();
    popup->_on_Confirm_Button_button_up();
    EXPECT_TRUE(popup->output);
    EXPECT_FALSE(gv->uxModalMode);
    popup->show();
    popup->_on_ExitButton_button_up();
    EXPECT_FALSE(popup->output);
    EXPECT_EQ(answers, (std::vector<String>{"True", "False"}));
    EXPECT_FALSE(popup->is_visible());
    // Without a template nothing shows.
    popup->objClassTemplate = Variant();
    popup->show();
    EXPECT_FALSE(popup->is_visible());
}

TEST_F(ProvinceTest, DetailsPopupShowsTheSquareAndValuesOrStaysHidden) {
    auto* details = dynamic_cast<Scene_UI_MapCellDetails*>(ui("Scene_UI_MapCellDetails"));
    auto* square = dynamic_cast<mx::TileMap*>(details->get_node("TileMap"));
    ASSERT_TRUE(details && square);
    // None selected: hidden, with one line.
    map->setUserSelectedMapCell(nullptr);
    output();
    details->show();
    EXPECT_FALSE(details->is_visible());
    EXPECT_NE(output().find("Scene_UI_MapCellDetails:show() no map cell is selected"), String::npos);
    // Roma at the west border (row 3, column 2): its 7 x 7 square, empty beyond the map.
    auto* roma = dynamic_cast<MapCell*>(building("Roma"));
    map->setUserSelectedMapCell(roma);
    details->show();
    EXPECT_TRUE(details->is_visible());
    EXPECT_FALSE(gv->uxModalMode);  // the details popup is not modal
    const int grass = map->get_tileset()->find_tile_by_name("Grass");
    const int sea = map->get_tileset()->find_tile_by_name("WaterSea");
    EXPECT_EQ(square->get_cell(3, 3), map->get_cell(2, 3));  // the centre is Roma's own cell
    EXPECT_EQ(square->get_cell(0, 3), -1);                   // column -1: outside the map
    EXPECT_EQ(square->get_cell(2, 0), sea);                  // row 0, column 1
    EXPECT_EQ(square->get_cell(5, 6), grass);                // row 6, column 4
    EXPECT_EQ(square->get_cell(6, 6), map->get_tileset()->find_tile_by_name("Water"));  // row 6, column 5
    auto number = [&](const char* counter) {
        return dynamic_cast<Counter*>(details->get_node(counter))->node_number->get_text();
    };
    EXPECT_EQ(number("CounterMoney"), "10");
    EXPECT_EQ(number("CounterHouse"), "10");
    details->_on_ExitButton_button_up();
    EXPECT_FALSE(details->is_visible());
    // A cell that lies outside the map: hidden, one line.
    roma->set_position(Vector2(-640, -640));
    output();
    details->show();
    EXPECT_FALSE(details->is_visible());
    EXPECT_NE(output().find("lies outside the map; the popup stays hidden"), String::npos);
}

}  // namespace
