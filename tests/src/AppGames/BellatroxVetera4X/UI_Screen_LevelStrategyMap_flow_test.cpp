// The province screen's flow: the start offer with its Load button, the merge hook of the
// show step, the scenario description, the player report's input rule, the village
// toolbar's cost message (closing the details popup), and the army toolbar following the
// selected army on and off a village.
#include "src/AppGames/BellatroxVetera4X/UI_Screen_LevelStrategyMap.h"

#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "tests/src/AppGames/BellatroxVetera4X/ProvinceFixture.h"

namespace {

using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;

TEST(ProvinceOffer, WithoutAutoStartTheGameIsOfferedWithLoadOnlyWhenASaveExists) {
    for (bool saved : {false, true}) {
        mx::SceneTree tree;
        global_var* gv = mx::test::add_global_var(tree);
        Node* scene = mx::test::instance_scene(ProvinceTest::SCENE);
        ASSERT_TRUE(scene);
        scene->get_node("UserInterface")->set("auto_start_game", false);
        // The start options, with the Load button where the screen looks for it.
        auto* options = new mx::Control();
        options->set_name("GameStartOptions");
        options->set_visible(false);
        auto* box = new mx::Control();
        box->set_name("HBoxContainer");
        options->add_child(box);
        auto* load = new mx::Control();
        load->set_name("Button_Load");
        box->add_child(load);
        scene->get_node("UserInterface/UserInterfaceCanvasLayer")->add_child(options);
        const String save = "user://save_Motorix_Gallia Cisalpina.json";
        if (saved) mx::FileAccess::write_file_atomic(save, "{}\n");
        else mx::DirAccess::remove(save);
        testing::internal::CaptureStdout();
        tree.get_root()->add_child(scene);
        tree.step_frames(2);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(gv->GAME_SAVE_PATH, save);
        EXPECT_TRUE(gv->GAME_PAUSE);
        EXPECT_TRUE(gv->uxModalMode);
        EXPECT_TRUE(options->is_visible());
        EXPECT_EQ(load->is_visible(), saved);
        EXPECT_GT(gv->unitArmyNodeContainer->get_child_count(), 0);  // the map is built all the same
        mx::DirAccess::remove(save);
    }
}

TEST_F(ProvinceTest, ShowStepMergesAFinishedBattleBeforeTheScenarioIsReadAgain) {
    Dictionary meta = gv->sharedMemoryDictionary["GAME_METADATA"].to_dictionary();
    Dictionary summary;
    summary["name"] = "FieldBattle";
    meta["ContentGameOver"] = summary;
    meta["Content"].to_dictionary()["name"] = "changed meanwhile";
    output();
    screen->_on_Scene__on_Scene_Show();
    EXPECT_NE(output().find("Battle has been fought!!!"), String::npos);
    EXPECT_TRUE(meta["ContentGameOver"].to_dictionary().empty());
    // The scenario was read again: a fresh GAME_METADATA without a summary.
    Dictionary fresh = gv->sharedMemoryDictionary["GAME_METADATA"].to_dictionary();
    EXPECT_EQ(fresh["Content"].to_dictionary()["name"].to_string(), "Gallia Cisalpina");
    EXPECT_FALSE(fresh.has("ContentGameOver") && !fresh["ContentGameOver"].to_dictionary().empty());
    // Without a summary the show step merges nothing.
    screen->_on_Scene__on_Scene_Show();
    EXPECT_EQ(output().find("Battle has been fought!!!"), String::npos);
}

TEST_F(ProvinceTest, ScenarioDescriptionAndPlayerReport) {
    Node* report = gv->reportWindow.get();
    screen->showScenarioDescription();
    EXPECT_TRUE(shown(report));
    EXPECT_TRUE(gv->uxModalMode);
    EXPECT_NE(report->call("getText").to_string().find("Rome and the Celts share the plain"), String::npos);
    report->call("_on_Exit_button_up");
    // Only a left press counts; the report opens also while the game is paused.
    gv->GAME_PAUSE = true;
    screen->_on_CurrentPlayerInfo_gui_input(mx::InputEventMouseButton::make(mx::BUTTON_RIGHT, true));
    screen->_on_CurrentPlayerInfo_gui_input(mx::InputEventMouseButton::make(mx::BUTTON_LEFT, false));
    EXPECT_FALSE(shown(report));
    screen->_on_CurrentPlayerInfo_gui_input(mx::InputEventMouseButton::make(mx::BUTTON_LEFT, true));
    EXPECT_TRUE(shown(report));
    EXPECT_EQ(report->call("getText").to_string().rfind("Report of Player ROMAN:\n", 0), 0u);
    // The header's cash flow waits while paused.
    report->call("_on_Exit_button_up");
    screen->_on_Scene_UI_Header_Toolbar__on_Click(Variant());
    EXPECT_FALSE(shown(report));
}

TEST_F(ProvinceTest, VillageToolbarClosesTheDetailsAndSaysWhatThePlayerLacks) {
    Node* roma = building("Roma");
    Node* details = ui("Scene_UI_MapCellDetails");
    map->setUserSelectedUnit(nullptr);
    map->setUserSelectedMapCell(roma);
    screen->_on_Position2D__on_Input_Action("TOUCH2", "MAPCELL", Variant(roma));
    frames(1);
    ASSERT_TRUE(shown(details));
    ASSERT_TRUE(shown(gv->counter_Toolbar2.get()));
    roman->money = 5;  // a worker costs 20
    output();
    clickControl("Counter_Toolbar2/HBoxContainer/Counter1");
    EXPECT_FALSE(shown(details));
    EXPECT_NE(output().find("alertWindow:The player ROMAN has not enought money to buy Worker"), String::npos);
    EXPECT_EQ(gv->unitArmyNodeContainer->get_child_count(), 5);
    // With the money a worker comes out of Roma.
    roman->money = 50;
    map->setUserSelectedMapCell(roma);
    screen->_on_Counter_Toolbar2__on_Click(ui("Counter_Toolbar2/HBoxContainer/Counter1"));
    EXPECT_EQ(gv->unitArmyNodeContainer->get_child_count(), 6);
    EXPECT_EQ(roman->money, 30);
}

TEST_F(ProvinceTest, ArmyToolbarFollowsTheSelectedArmyOnAndOffVillages) {
    clickCell(3, 2);
    if (map->userSelectedUnit.get() != unit("Legio1")) clickCell(3, 2);
    ASSERT_EQ(map->userSelectedUnit.get(), unit("Legio1"));
    ASSERT_TRUE(shown(gv->counter_Toolbar3.get()));
    clickCell(3, 5);  // off Roma
    frames(60);
    EXPECT_FALSE(shown(gv->counter_Toolbar3.get()));
    clickCell(3, 2);  // back in
    frames(60);
    EXPECT_TRUE(shown(gv->counter_Toolbar3.get()));
    // A worker selected: the build toolbar, never the army's.
    clickCell(5, 4);
    EXPECT_TRUE(shown(gv->counter_Toolbar.get()));
    EXPECT_FALSE(shown(gv->counter_Toolbar3.get()));
}

}  // namespace
