// The province map screen on the two-side scenario: terrain speed and look, the army
// toolbar's lists and entries (numbered past the highest in use), the manifest, the build
// toolbar waiting for its popup, the toolbars' selection messages, the reports, and the bad
// scenarios and save names.
#include "src/AppGames/BellatroxVetera4X/UI_Screen_LevelStrategyMap.h"

#include "tests/src/AppGames/BellatroxVetera4X/ProvinceFixture.h"

namespace {

using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

constexpr const char* INFANTRY = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Recruits/Scene_Recruit_Infantry";

TEST_F(ProvinceTest, TerrainGivesSpeedAndLook) {
    Node* army = unit("Legio1");
    Node* worker = unit("Faber1");
    ASSERT_TRUE(army && worker);
    ActorCore* a = ActorCore::of(army);
    Node* second = army->get_node("AnimatedSpriteSheet2");
    Node* main = army->get_node("AnimatedSpriteSheet");
    struct Case {
        int kind;
        double speed;
        bool navy;
    };
    const Case cases[] = {{map->cell_type_editor_terrain_Water, 200, true},
                          {map->cell_type_editor_terrain_WaterDeep, 100, true},
                          {map->cell_type_editor_terrain_Road, 800, false},
                          {map->cell_type_editor_terrain_Grass, 400, false},
                          {-1, 400, false},  // an unknown kind takes the default speed
                          {map->cell_type_editor_terrain_Hill, 400, false}};
    for (const Case& c : cases) {
        a->actionInProgress = Variant();
        screen->_on_GameSession__on_ChangeLocType(army, Variant(), Variant(), Variant(), c.kind);
        EXPECT_EQ(a->speed, c.speed) << c.kind;
        EXPECT_EQ(shown(second), c.navy) << c.kind;
        EXPECT_EQ(shown(main), !c.navy) << c.kind;
        EXPECT_EQ(mx::str(a->actionInProgress), c.navy ? "NavyAnim" : "Null") << c.kind;
        // A worker has no second picture: only its speed follows the terrain.
        screen->_on_GameSession__on_ChangeLocType(worker, Variant(), Variant(), Variant(), c.kind);
        EXPECT_EQ(ActorCore::of(worker)->speed, c.speed / 2) << c.kind;
    }
}

TEST_F(ProvinceTest, ArmyToolbarCountersChooseListsAndEveryClickPays) {
    const std::pair<const char*, const char*> table[] = {{"Counter1", "UnitsInfantry"}, {"Counter2", "UnitsArcher"},
                                                         {"Counter3", "UnitsArcher"},   {"Counter4", "UnitsCavalry"},
                                                         {"Counter5", ""},              {"Counter6", ""}};
    for (const auto& [counter, list] : table) EXPECT_EQ(UI_Screen_LevelStrategyMap::armyListOfCounter(counter), list);
    // Legio1 stands in Roma: selecting it shows the army toolbar; each counter pays and adds.
    roman->money = 1000;
    roman->resource_Food = 100;
    clickCell(3, 2);
    if (map->userSelectedUnit.get() != unit("Legio1")) clickCell(3, 2);  // a second touch let it go
    ASSERT_EQ(map->userSelectedUnit.get(), unit("Legio1"));
    ASSERT_TRUE(shown(gv->counter_Toolbar3.get()));
    for (const char* c : {"Counter1", "Counter2", "Counter3", "Counter4", "Counter5"})
        clickControl(String("Counter_Toolbar3/HBoxContainer/") + c);
    Node* army = unit("Legio1");
    EXPECT_EQ(army_list(army, "UnitsInfantry").size(), 1);
    EXPECT_EQ(army_list(army, "UnitsArcher").size(), 2);  // Counter3 joins the archers
    EXPECT_EQ(army_list(army, "UnitsCavalry").size(), 1);
    EXPECT_EQ(army_list(army, "").size(), 1);  // Counter5 names no list, and still pays
    EXPECT_EQ(roman->money, 1000 - 20 - 25 - 15 - 40 - 60);
    EXPECT_EQ(ActorCore::of(army)->money, -1 - 1 - 1 - 2 - 3);
    EXPECT_EQ(ActorCore::of(army)->resource_Production, 3 + 2 + 2 + 5 + 6);
    // A sixth counter with no model does nothing.
    clickControl("Counter_Toolbar3/HBoxContainer/Counter6");
    EXPECT_EQ(roman->money, 1000 - 160);
    // The manifest was shown at the selection; it lists what the army held then.
    EXPECT_TRUE(shown(gv->current_unit_manifest.get()));
}

TEST_F(ProvinceTest, AddUnitToArmyNumbersPastTheHighestInUse) {
    Node* army = unit("Legio2");
    Node* infantry = tmpl(INFANTRY);
    ASSERT_TRUE(army && infantry);
    roman->money = 100;
    screen->addUnitToArmy(infantry, army, "UnitsInfantry", roman);
    EXPECT_EQ(mx::str(army_list(army, "UnitsInfantry")["Infantry1"]), mx::str(first_infantry_entry("Legio2")));
    screen->addUnitToArmy(infantry, army, "UnitsInfantry", roman);
    screen->addUnitToArmy(infantry, army, "UnitsInfantry", roman);
    EXPECT_EQ(roman->money, 40);
    // A battle took Infantry1: the next entry goes past Infantry3, the survivors stay.
    Dictionary list = army_list(army, "UnitsInfantry");
    list.erase("Infantry1");
    const String survivor = mx::str(list["Infantry3"]);
    screen->addUnitToArmy(infantry, army, "UnitsInfantry", roman);
    list = army_list(army, "UnitsInfantry");
    EXPECT_EQ(list.size(), 3);
    EXPECT_TRUE(list.has("Infantry4"));
    EXPECT_EQ(list["Infantry4"].to_dictionary()["col"].to_int(), 4);
    EXPECT_EQ(mx::str(list["Infantry3"]), survivor);
    // One the player cannot afford changes nothing.
    roman->money = 19;
    screen->addUnitToArmy(infantry, army, "UnitsInfantry", roman);
    EXPECT_EQ(army_list(army, "UnitsInfantry").size(), 3);
    EXPECT_EQ(roman->money, 19);
    EXPECT_EQ(ActorCore::of(army)->money, -4);
    // The lists travel with the army's saved state.
    const mx::Dictionary saved = army->call("get_state").to_dictionary();
    ASSERT_TRUE(saved.has("UnitsInfantry"));
    Node* other = unit("Legio1");
    other->call("set_state", saved.duplicate(true));
    EXPECT_EQ(army_list(other, "UnitsInfantry").size(), 3);
    screen->updateArmyResourceCashFlow(army, nullptr);
    EXPECT_EQ(ActorCore::of(army)->money, 0);
    EXPECT_EQ(ActorCore::of(army)->resource_Production, 0);
}

TEST_F(ProvinceTest, ManifestListsTheListsTheArmyHolds) {
    Node* army = unit("Legio1");
    EXPECT_EQ(UI_Screen_LevelStrategyMap::armyManifestText(army, Vector2(2, 3)), "Legio1\n at (2, 3)\n\n");
    Dictionary archers;
    archers["Archer1"] = Dictionary();
    archers["Archer2"] = Dictionary();
    ActorCore::of(army)->data_dict["UnitsArcher"] = archers;
    EXPECT_EQ(UI_Screen_LevelStrategyMap::armyManifestText(army, Vector2(2, 3)), "Legio1\n at (2, 3)\n\nUnitsArcher: 2\n");
    ActorCore::of(army)->data_dict["UnitsCavalry"] = Dictionary();
    ActorCore::of(army)->data_dict["UnitsInfantry"] = archers;
    EXPECT_EQ(UI_Screen_LevelStrategyMap::armyManifestText(army, Vector2(2, 3)),
              "Legio1\n at (2, 3)\n\nUnitsInfantry: 2\nUnitsArcher: 2\nUnitsCavalry: 0\n");
}

TEST_F(ProvinceTest, BuildToolbarWaitsForThePopupAndBuildsOnlyOnConfirm) {
    auto count_villages = [&] {
        int n = 0;
        for (Node* b : gv->mapBuildingsNodeContainer->get_children())
            if (b->call("getCategoryDesc").to_string() == "Village" && b->get_name() != "Roma" && b->get_name() != "Alesia") ++n;
        return n;
    };
    Node* popup = ui("Counter_Toolbar/Scene_UI_MapCellModel");
    ASSERT_TRUE(popup);
    clickCell(5, 4);  // the worker Faber1 on grass
    ASSERT_EQ(map->userSelectedUnit.get(), unit("Faber1"));
    ASSERT_TRUE(shown(gv->counter_Toolbar.get()));
    clickControl("Counter_Toolbar/HBoxContainer/Counter1");
    EXPECT_TRUE(shown(popup));
    EXPECT_EQ(screen->pendingBuildPopups(), 1);
    EXPECT_TRUE(gv->uxModalMode);
    EXPECT_EQ(popup->get("terrainTypeName").to_string(), "Grass");
    frames(30);  // the game runs on while the popup waits
    EXPECT_EQ(count_villages(), 0);
    clickControl("Counter_Toolbar/Scene_UI_MapCellModel/ExitButton");
    EXPECT_EQ(screen->pendingBuildPopups(), 0);
    EXPECT_FALSE(popup->get("output").to_bool());
    EXPECT_EQ(count_villages(), 0);
    EXPECT_EQ(roman->money, 200);
    // Again, confirmed: the village stands on the worker's cell, paid and named.
    clickCell(5, 4);
    if (map->userSelectedUnit.get() != unit("Faber1")) clickCell(5, 4);
    clickControl("Counter_Toolbar/HBoxContainer/Counter1");
    clickControl("Counter_Toolbar/Scene_UI_MapCellModel/Confirm_Button");
    EXPECT_EQ(count_villages(), 1);
    EXPECT_EQ(roman->money, 160);
    EXPECT_EQ(roman->resource_Wood, 20);
    const String out = output();
    EXPECT_NE(out.find("UserInterface:_on_Counter_Toolbar__on_Click"), String::npos);
}

TEST_F(ProvinceTest, ToolbarsWithoutTheirSelectionSayWhatIsMissing) {
    gv->counter_Toolbar->set("visible", true);
    gv->counter_Toolbar2->set("visible", true);
    gv->counter_Toolbar3->set("visible", true);
    map->deselectAllUserSelected();
    output();
    screen->_on_Counter_Toolbar__on_Click_Strategy(ui("Counter_Toolbar/HBoxContainer/Counter1"));
    screen->_on_Counter_Toolbar2__on_Click(ui("Counter_Toolbar2/HBoxContainer/Counter1"));
    screen->_on_Counter_Toolbar3__on_Click(ui("Counter_Toolbar3/HBoxContainer/Counter1"));
    const String out = output();
    EXPECT_NE(out.find("alertWindow:Select an unit before using this action."), String::npos) << out;
    EXPECT_NE(out.find("alertWindow:Select a map cell before using this action."), String::npos) << out;
    EXPECT_EQ(screen->pendingBuildPopups(), 0);
    EXPECT_EQ(roman->money, 200);
    // While a modal window is open the clicks are ignored silently.
    gv->uxModalMode = true;
    screen->_on_Counter_Toolbar3__on_Click(ui("Counter_Toolbar3/HBoxContainer/Counter1"));
    EXPECT_EQ(output().find("alertWindow"), String::npos);
}

TEST_F(ProvinceTest, CashFlowReportOfTheSelectedEnemyCityNamesItsOwner) {
    Node* alesia = building("Alesia");
    ASSERT_TRUE(alesia);
    map->setUserSelectedUnit(nullptr);  // the selected unit's owner would come first
    map->setUserSelectedMapCell(alesia);
    screen->_on_Scene_UI_Header_Toolbar__on_Click(Variant());
    Node* report = gv->reportWindow.get();
    EXPECT_TRUE(shown(report));
    EXPECT_TRUE(gv->uxModalMode);
    EXPECT_NE(report->call("getText").to_string().find("Economy and Resource Report of Player CELTIC:"), String::npos)
        << report->call("getText").to_string();
    // A second click while the report is open does nothing; its exit clears the guard.
    report->call("_on_Exit_button_up");
    EXPECT_FALSE(gv->uxModalMode);
    map->deselectAllUserSelected();
    screen->_on_Scene_UI_Header_Toolbar__on_Click(Variant());
    EXPECT_NE(report->call("getText").to_string().find("Report of Player ROMAN:"), String::npos);
}

TEST_F(ProvinceTest, SecondTouchOnAVillageOpensItsDetails) {
    Node* roma = building("Roma");
    Node* details = ui("Scene_UI_MapCellDetails");
    ASSERT_TRUE(roma && details);
    map->setUserSelectedMapCell(roma);
    screen->_on_Position2D__on_Input_Action("TOUCH2", "MAPCELL", Variant(roma));
    frames(1);
    EXPECT_TRUE(shown(details));
    EXPECT_EQ(map->userSelectedMapCell.get(), roma);
    EXPECT_EQ(map->userSelectedLoc.get(), roma);  // the war map's location follows the cell
    EXPECT_TRUE(shown(gv->counter_Toolbar2.get()));  // Roma is ROMAN's village
    EXPECT_EQ(details->get_node("NameInputBox")->call("getText").to_string(), "Roma");
    EXPECT_TRUE(details->get_node("NameInputBox")->call("getEditable").to_bool());
    // The enemy's city: shown, but its name cannot be edited; no village toolbar.
    details->call("_on_ExitButton_button_up");
    Node* alesia = building("Alesia");
    map->setUserSelectedMapCell(alesia);
    screen->_on_Position2D__on_Input_Action("TOUCH2", "MAPCELL", Variant(alesia));
    frames(1);
    EXPECT_FALSE(details->get_node("NameInputBox")->call("getEditable").to_bool());
    EXPECT_FALSE(shown(gv->counter_Toolbar2.get()));
    // An action on a text (the interface's own) is ignored.
    details->call("_on_ExitButton_button_up");
    screen->_on_Position2D__on_Input_Action("TOUCH2", "MAPCELL", String("Alesia"));
    frames(1);
    EXPECT_FALSE(shown(details));
}

TEST(ProvinceScenario, MissingOrBadScenarioLeavesAnEmptyMapAndASafeSaveName) {
    struct Case {
        const char* file;
        const char* why;
        const char* save;
    };
    const Case cases[] = {
        {"assets/data/BellatroxVetera4X/no_such_province.xml", "missing",
         "user://save_Motorix_400 B.C. Zuzavoda Dudavod.json"},
        {"tests/src/AppGames/BellatroxVetera4X/fixtures/province_bad_name.xml", "a name with a path",
         "user://save.json"},
        {"tests/src/AppGames/BellatroxVetera4X/fixtures/province_malformed.xml", "malformed",
         "user://save_Motorix_400 B.C. Zuzavoda Dudavod.json"},
    };
    for (const Case& c : cases) {
        mx::SceneTree tree;
        global_var* gv = mx::test::add_global_var(tree);
        Node* scene = mx::test::instance_scene(ProvinceTest::SCENE);
        ASSERT_TRUE(scene);
        scene->get_node("UserInterface")->set("xmlDataFile", String(c.file));
        testing::internal::CaptureStdout();
        tree.get_root()->add_child(scene);
        tree.step_frames(3);
        const String out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(gv->GAME_SAVE_PATH, c.save) << c.why << "\n" << out;
        EXPECT_EQ(gv->unitArmyNodeContainer->get_child_count(), 0) << c.why;
        EXPECT_EQ(gv->mapBuildingsNodeContainer->get_child_count(), 0) << c.why;
        EXPECT_TRUE(gv->counter_Toolbar.get()) << c.why;  // the screen and its menu stand
        if (String(c.why) != "a name with a path")
            EXPECT_NE(out.find("UI_Screen_LevelStrategyMap:the strategic scenario " + String(c.file) + " gives no map"),
                      String::npos) << out;
        else
            EXPECT_NE(out.find("makes no file name; the game saves to user://save.json"), String::npos) << out;
    }
}

}  // namespace
