// The scenario editor's toolbar on the first battle: Edit from the battle list opens it with
// its four palettes filled; a palette row chosen paints or places through the war pointer
// layer and deselects the selected unit; the icon deletes the selected unit; Back writes
// "editor_<name>.xml" (the description with every escaped character comes back equal) which
// the battle list shows as "Custom: <name>" and plays; an empty name writes "editor_.xml", a
// name that cannot name a file writes nothing; a palette file that does not parse leaves its
// palette empty; Share publishes to the stand-in (its row checked in the database), a refusal
// and a closed port give their messages.
#include <gtest/gtest.h>

#include <openssl/sha.h>

#include "scenes/UI/Grid/Grid.h"
#include "src/AppGames/Bellatrox/Screen_Position2D.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "tests/scenes/AppGames/BellatroxVetera/SharedScenarioFixture.h"

namespace ui_test {
namespace {

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;

std::string sha256_hex(const std::string& s) {
    unsigned char d[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(s.data()), s.size(), d);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : d) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

class ScenarioEditorTest : public SharedScenarioTest {
protected:
    // The battle list's first row (the title's first battle) edited: the battle scene in editor mode.
    void edit_first_battle() {
        list_scene_ = open(LIST_SCENE);
        ASSERT_TRUE(list_scene_);
        list_scene_->get_node_as<List>(UI + "HSeparator/Middle/ListContainer_Panel")->setSelectedItemIndex(0);
        click(button(list_scene_, "Edit_Button")->get_node("TextureButton"));
        run_ms(800);
        battle_ = gv_->current_scene.get();
        ASSERT_TRUE(battle_);
        ASSERT_EQ(battle_->get_filename(), BATTLE_SCENE);
        bar_ = battle_->get_node_as<UI_Toolbar_Editor>(UI + "ToolbarEditor");
        war_ = dynamic_cast<WarMap*>(gv_->map.get());
        layer_p_ = battle_->get_node_as<Bellatrox_Screen_Position2D>("World/Position2D");
        ASSERT_TRUE(bar_ && war_ && layer_p_);
        frames(2);
    }
    Grid* palette(int i) const { return bar_->get_node_as<Grid>(UI_Toolbar_Editor::PALETTES[i]); }
    void touch_cell(int row, int col) {
        layer_p_->set_global_position(war_->to_global(war_->map_to_world(mx::Vector2(col, row)) + war_->get_cell_size() / 2.0));
        layer_p_->handleInputEvent(mx::InputEventRef());
    }
    void type_fields(const String& name, const String& description) {
        Node* editor = bar_->get_node("SelectionObj_TileMap/ScenarioEditor");
        editor->get_node("InputBox_ScenarioName/LineEdit")->set("text", name);
        editor->get_node("InputTextBox_ScenarioDescription/VBoxContainer/TextEdit")->set("text", description);
    }
    // A click on the toolbar's button "<name>_Button".
    void press_bar(const char* name) {
        click(bar_->get_node(String(name) + "_Button"));
        settle();
    }
    Node* list_scene_ = nullptr;
    Node* battle_ = nullptr;
    UI_Toolbar_Editor* bar_ = nullptr;
    WarMap* war_ = nullptr;
    Bellatrox_Screen_Position2D* layer_p_ = nullptr;
};

TEST_F(ScenarioEditorTest, PalettesPaintPlaceDeleteAndBackWritesTheFileTheBattleListPlays) {
    edit_first_battle();
    EXPECT_TRUE(gv_->editorMode);
    EXPECT_TRUE(bar_->is_visible()) << "the editor's interface shows the toolbar";
    // The four palettes from the title's files.
    const int rows[4] = {4, 3, 3, 7};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(palette(i)->getRowCount(), rows[i]) << UI_Toolbar_Editor::PALETTES[i];

    // Terrain: the chosen row's icon and type; touches paint.
    Node* icon = bar_->get_node("VBoxContainer/Selected_TextureRect");
    palette(3)->setSelectedItemIndex(2);
    EXPECT_EQ(bar_->lastSelectedObjectType, "Hill");
    EXPECT_EQ(gv_->editorSelectedObjectType, "Hill");
    EXPECT_EQ(icon->get("texture").to_object(),
              palette(3)->getListContainer()->get_child(2)->get_node("BoxContainer/TextureRect")->get("texture").to_object());
    touch_cell(11, 1);
    EXPECT_EQ(war_->getLoc(11, 1)->getCategoryDesc(), "Hill");

    // A unit: placed on a free cell; choosing a row deselects a selected unit.
    palette(0)->setSelectedItemIndex(0);
    EXPECT_EQ(gv_->editorSelectedObjectType, "Soldier_ROMAN");
    const int before = gv_->unitArmyNodeContainer.get()->get_child_count();
    touch_cell(11, 2);
    ASSERT_EQ(gv_->unitArmyNodeContainer.get()->get_child_count(), before + 1);
    Node* placed = war_->get_unit_fromMapCoord(mx::Vector2(2, 11));
    ASSERT_TRUE(placed);
    touch_cell(11, 2);
    EXPECT_EQ(war_->userSelectedUnit.get(), placed);
    EXPECT_EQ(icon->get("texture").to_object(), bar_->selectedDefaultIcon.to_object()) << "the map's selection resets the icon";
    palette(1)->setSelectedItemIndex(0);
    EXPECT_EQ(war_->userSelectedUnit.get(), nullptr);
    // With nothing selected the icon deletes nothing; with the unit selected it goes.
    mx::Vector2 at = centre(icon);
    click(at);
    EXPECT_EQ(gv_->unitArmyNodeContainer.get()->get_child_count(), before + 1);
    touch_cell(11, 2);
    ASSERT_EQ(war_->userSelectedUnit.get(), placed);
    click(at);
    frames(2);
    EXPECT_EQ(gv_->unitArmyNodeContainer.get()->get_child_count(), before);
    EXPECT_EQ(war_->get_unit_fromMapCoord(mx::Vector2(2, 11)), nullptr);

    // A unit placed to stay: written with its side and its type, so the file builds it again.
    palette(2)->setSelectedItemIndex(1);
    touch_cell(11, 3);
    Node* archer = war_->get_unit_fromMapCoord(mx::Vector2(3, 11));
    ASSERT_TRUE(archer);
    EXPECT_EQ(archer->get("ownerPlayer").to_object(), gv_->playersNodeContainer.get()->get_node("CELTIC"));

    // The name and a description holding every escaped character a text box keeps (it keeps
    // no carriage return); Back writes and leaves.
    const String description = "It's \"wet\"\b\tC:\\ford 100% one_two";
    type_fields("Alesia", description);
    press_bar("Back");
    frames(2);
    ASSERT_TRUE(user_file_exists("editor_Alesia.xml"));
    const std::string xml = mx::test::read_file(user_file("editor_Alesia.xml"));
    EXPECT_NE(xml.find("name=\"Alesia\""), std::string::npos);
    EXPECT_NE(xml.find(Lib_network_DataLayer::cleanStringSpecialChars(description)), std::string::npos) << xml;
    EXPECT_NE(xml.find("extends=\"Hill\""), std::string::npos);
    EXPECT_NE(xml.find("row=\"11\" col=\"3\" direction=\"S\" player=\"CELTIC\" extends=\"Archer_CELTIC\""),
              std::string::npos)
        << xml;
    EXPECT_EQ(gv_->current_scene.get(), list_scene_);

    // The battle list shows it; Edit shows the description as typed; New game plays it.
    List* list = list_scene_->get_node_as<List>(UI + "HSeparator/Middle/ListContainer_Panel");
    ASSERT_EQ(mx::str(list->ItemListLabels[list->ItemListLabels.size() - 1]), "Custom: Alesia");
    list->setSelectedItemIndex(list->ItemListLabels.size() - 1);
    EXPECT_EQ(gv_->gameSession_scenarioName, "Alesia");
    EXPECT_EQ(mx::str(content()["mapDescription_obj"]), Lib_network_DataLayer::cleanStringSpecialChars(description));
    EXPECT_EQ(mx::str(list_scene_->get_node(UI + "HSeparator/Middle/TextBoxPlus")->get("lineBuffer").to_array().get(0, "")).substr(0, 10),
              "It's \"wet\"")
        << "the battle list shows the description as typed";
    click(button(list_scene_, "Edit_Button")->get_node("TextureButton"));
    run_ms(800);
    battle_ = gv_->current_scene.get();
    bar_ = battle_->get_node_as<UI_Toolbar_Editor>(UI + "ToolbarEditor");
    ASSERT_TRUE(bar_);
    EXPECT_EQ(mx::str(bar_->get_node("SelectionObj_TileMap/ScenarioEditor/InputTextBox_ScenarioDescription")->get("text")),
              description);
    press_bar("Back");
    frames(2);
    ASSERT_EQ(gv_->current_scene.get(), list_scene_);
    list->setSelectedItemIndex(list->ItemListLabels.size() - 1);
    click(button(list_scene_, "NewGame_Button")->get_node("TextureButton"));
    EXPECT_FALSE(gv_->editorMode);
    EXPECT_EQ(gv_->GAME_SAVE_PATH, "user://save_Alesia.json");
    run_ms(800);
    Node* played = gv_->current_scene.get();
    ASSERT_TRUE(played && played->get_filename() == BATTLE_SCENE);
    EXPECT_FALSE(played->get_node(UI + "ToolbarEditor")->get("visible").to_bool());
    auto* played_map = dynamic_cast<WarMap*>(gv_->map.get());
    ASSERT_TRUE(played_map);
    EXPECT_EQ(played_map->getLoc(11, 1)->getCategoryDesc(), "Hill");
    Node* kept = played_map->get_unit_fromMapCoord(mx::Vector2(3, 11));
    ASSERT_TRUE(kept) << "the placed archers are in the played battle";
    EXPECT_EQ(kept->get("ownerPlayer").to_object(), gv_->playersNodeContainer.get()->get_node("CELTIC"));
}

TEST_F(ScenarioEditorTest, BackWithAnEmptyNameWritesEditorXmlAndANameThatCannotNameAFileWritesNothing) {
    edit_first_battle();
    type_fields("", "Nameless");
    press_bar("Back");
    ASSERT_TRUE(user_file_exists("editor_.xml"));
    EXPECT_NE(mx::test::read_file(user_file("editor_.xml")).find("<Content name=\"\""), std::string::npos);

    gv_->editorMode = true;
    gv_->goto_scene_deferred(BATTLE_SCENE, false);
    run_ms(800);
    battle_ = gv_->current_scene.get();
    bar_ = battle_->get_node_as<UI_Toolbar_Editor>(UI + "ToolbarEditor");
    ASSERT_TRUE(bar_);
    type_fields("../escape", "x");
    Capture said;
    bar_->call("_on_Share_Button_button_up");
    const std::string out = said.take();
    EXPECT_EQ(count_of(out, "cannot name an editor file"), 1) << out;
    EXPECT_FALSE(mx::FileAccess::file_exists(mx::String(user_ + "/../escape.xml")));
    EXPECT_EQ(bar_->lastSavedFile, "");
    EXPECT_TRUE(settle());
    EXPECT_TRUE(service().requests().empty()) << "nothing published";
}

TEST_F(ScenarioEditorTest, APaletteFileThatDoesNotParseStaysEmptyWithOneLine) {
    mx::test::write_file(user_file("broken.json"), "{\"Grass\": [false, ");
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/Bellatrox/UI_Toolbar_Editor");
    ASSERT_TRUE(packed);
    auto* bar = dynamic_cast<UI_Toolbar_Editor*>(packed->instance());
    ASSERT_TRUE(bar);
    bar->dataFile_infantry = "user://broken.json";
    gv_->APPLICATION_TITLE_KEYNAME = "BellatroxVetera";
    Capture said;
    ui_layer()->add_child(bar);
    frames(3);
    const std::string out = said.take();
    EXPECT_EQ(count_of(out, "broken.json"), 1) << out;
    EXPECT_EQ(bar->get_node_as<Grid>("SelectionObj_Infantry")->getRowCount(), 0);
    EXPECT_EQ(bar->get_node_as<Grid>("SelectionObj_Cavalry")->getRowCount(), 3);
}

TEST_F(ScenarioEditorTest, ShareStoresOneRowWithTheColumnsAndRefusalsAndAClosedPortGiveTheirMessages) {
    edit_first_battle();
    gv_->VERSION = "1.4";
    type_fields("Ford", "Ann's ford");
    press_bar("Share");
    ASSERT_TRUE(user_file_exists("editor_Ford.xml"));
    EXPECT_EQ(alert_text(), UI_Toolbar_Editor::SHARED_TEXT);
    const std::string xml = mx::test::read_file(user_file("editor_Ford.xml"));
    const Array rows = service().query(
        "SELECT DEVICE_ID, DESCRIPTION, APPLICATION, VERSION, GAME_SCENARIO, DATESTAT, STATUS_DUMP, OWNER_KEY "
        "FROM SWD_USERCUSTOMSCENARIO WHERE ID > 4");
    ASSERT_EQ(rows.size(), 1);
    const Array r = rows[0].to_array();
    EXPECT_EQ(mx::str(r[0]), "dev-ann");
    EXPECT_EQ(mx::str(r[1]), "Linux 1024x600");
    EXPECT_EQ(mx::str(r[2]), "Motorix");
    EXPECT_EQ(mx::str(r[3]), "1.4");
    EXPECT_EQ(mx::str(r[4]), "Ford");
    EXPECT_EQ(mx::str(r[5]).size(), 8u);
    EXPECT_EQ(mx::str(r[6]), Lib_network_DataLayer::cleanStringSpecialChars(xml));
    EXPECT_EQ(mx::str(r[7]), sha256_hex(ANN_SECRET));
    EXPECT_TRUE(bar_->is_inside_tree()) << "the editor stays open";
    // The secret travels only inside the encrypted request (and the stand-in's log masks it).
    for (const mx::Dictionary& q : service().requests()) {
        EXPECT_EQ(mx::str(q["body"]).find(ANN_SECRET), std::string::npos);
        EXPECT_NE(mx::str(q["sql"]).find("\"<secret>\""), std::string::npos) << mx::str(q["sql"]);
    }

    // Renamed and shared again: a new file and a new row, the old file as it was.
    type_fields("Ford2", "Ann's ford");
    press_bar("Share");
    EXPECT_TRUE(user_file_exists("editor_Ford2.xml"));
    EXPECT_EQ(mx::test::read_file(user_file("editor_Ford.xml")), xml);
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM SWD_USERCUSTOMSCENARIO").to_int(), 6);

    // Refused by the service (no user id): its text after "Network save error:".
    gv_->USERABSOLUTEID_HW = "";
    press_bar("Share");
    EXPECT_EQ(alert_text(), "Network save error:\nError: SHARED_SCENARIO_PUBLISH: no user id");
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM SWD_USERCUSTOMSCENARIO").to_int(), 6);
    gv_->USERABSOLUTEID_HW = "dev-ann";

    // A closed port: the file is written, the request fails, the offline message shows.
    gv_->NETWORK_REQUIRED = true;
    gv_->toolbar = bar_;
    gv_->TECH_WEBSITE = "http://127.0.0.1:" + std::to_string(mx::test::closed_port());
    press_bar("Share");
    EXPECT_FALSE(gv_->NETWORK_ACTIVE);
    EXPECT_EQ(alert_text(), UI_Toolbar_Editor::OFFLINE_TEXT);
    // While the network is inactive nothing is sent at all; the file is still written.
    std::remove(user_file("editor_Ford2.xml").c_str());
    press_bar("Share");
    EXPECT_TRUE(user_file_exists("editor_Ford2.xml"));
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM SWD_USERCUSTOMSCENARIO").to_int(), 6);
}

}  // namespace
}  // namespace ui_test
