// The battle list of Bellatrox Vetera: its picture run headless; the title's rows from its data
// file with a "Custom: " row for an editor file of the user, the won and best-result icons, the
// selected battle's description, a row naming a bad file refused with one line, Delete of the
// user's file, Edit from the title's file or the user's copy, the reload on a return and New game
// opening the first battle.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "scenes/UI/List/List.h"
#include "src/AppGames/Bellatrox/UI_Screen_ListBattles.h"
#include "src/AuthenticatedUser.h"
#include "tests/scenes/UI/WidgetFixture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnv.h"

namespace ui_test {
namespace {

using mx::Array;
using mx::String;
using mx::Variant;

const String LIST_SCENE = "scenes/AppGames/BellatroxVetera/Scene_UI_ListBattles";
const String BATTLE_SCENE = "scenes/AppGames/BellatroxVetera/Scene_Level_Battle_Template";
const String UI = "UserInterface/UserInterfaceCanvasLayer/";
const String BUTTONS = UI + "HSeparator/Bottom/ButtonToolbar/Buttons/";

TEST(ListBattlesPicture, HeadlessRunShowsTheBattlesTheDescriptionAndTheButtons) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot(LIST_SCENE, 20, "listbattles");
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_TRUE(run.image) << run.out;
    const mx::Image& a = *run.image;
    ASSERT_EQ(a.get_width(), 1024);
    EXPECT_NE(run.out.find("UI_Screen_ListBattles: shown"), std::string::npos) << run.out;
    auto light = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const mx::Color c = a.get_pixel(x, y);
                n += c.r > 0.7 && c.g > 0.7 && c.b > 0.7;
            }
        return n;
    };
    EXPECT_GT(light(20, 84, 340, 140), 40) << "the battle rows";
    EXPECT_GT(light(660, 56, 1004, 200), 40) << "the first battle's description";
    const mx::Color bg = a.get_pixel(400, 450);
    EXPECT_NEAR(bg.r, 0.16, 0.03);
    EXPECT_NEAR(bg.b, 0.09, 0.03);
}

class ListBattlesTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        mx::Viewport::get_singleton()->set_size(mx::Vector2(1024, 600));
        user_ = mx::test::make_temp_dir("listbattles");
        mx::Paths::set_user_dir(user_);
        game_ = load<mx::Node>("scenes/UI/Buttons/ImageBox");
        gv_->current_scene = game_;
    }
    void open() {
        gv_->goto_scene_deferred(LIST_SCENE, false);
        frames(2);
        scene_ = gv_->current_scene.get();
        ASSERT_TRUE(scene_);
        screen_ = scene_->get_node_as<UI_Screen_ListBattles>(UI + "UI_Screen_ListBattles");
        list_ = scene_->get_node_as<List>(UI + "HSeparator/Middle/ListContainer_Panel");
        ASSERT_TRUE(screen_ && list_);
    }
    bool shown(const char* button) const { return scene_->get_node(BUTTONS + button)->get("visible").to_bool(); }
    String description() const {
        const Variant meta = gv_->sharedMemoryDictionary.get("GAME_METADATA");
        return meta.is_dictionary()
                   ? mx::str(meta.to_dictionary().get("Content").to_dictionary().get("mapDescription_obj"))
                   : String();
    }
    mx::test::PathsGuard paths_;
    std::string user_;
    mx::Node* game_ = nullptr;
    mx::Node* scene_ = nullptr;
    UI_Screen_ListBattles* screen_ = nullptr;
    List* list_ = nullptr;
};

TEST_F(ListBattlesTest, RowsIconsCustomFileSelectionAndDelete) {
    mx::test::write_file(user_ + "/editor_Alesia.xml",
                         mx::test::read_file(mx::Paths::get_resource_root() +
                                             "/assets/data/BellatroxVetera/gameMap_BellatroxVetera_Pontes.xml"));
    gv_->authenticatedUser->userId = "u7";
    gv_->authenticatedUser->USER_GAMES_COMPLETED = Array{"BellatroxVetera (ROMAN) R"};
    gv_->USER_GAMES_UserStatListGroupByGameScenario =
        Array{Array{"BellatroxVetera_Pontes(CELT)", "12", "u7"}, Array{"Alesia (ROMAN)", "3", "someone"}};
    open();

    // The title's rows, then the user's; the icons of a won battle and of a best result.
    ASSERT_EQ(list_->ItemListLabels.size(), 3);
    EXPECT_EQ(mx::str(list_->ItemListLabels[0]), "Flumen: Rome at the river");
    EXPECT_EQ(mx::str(list_->ItemListLabels[1]), "Pontes: the two bridges");
    EXPECT_EQ(mx::str(list_->ItemListLabels[2]), "Custom: Alesia");
    EXPECT_EQ(Variant(list_->ItemListValues[2]).to_string(),
              Variant(Array{"Alesia", "editor_Alesia.xml", "", screen_->battle_scene_default}).to_string());
    mx::Node* icons = list_;
    EXPECT_EQ(list_->ItemListIcons[0].to_object(), icons->get_node("IconBattle")->get("texture").to_object());
    EXPECT_EQ(list_->ItemListIcons[1].to_object(), icons->get_node("IconHallOfFame")->get("texture").to_object());
    EXPECT_TRUE(list_->ItemListIcons.get(2, Variant()).is_nil()) << "another user's best result";

    // The first row is selected on the first showing: its description, New game and Edit.
    EXPECT_EQ(gv_->gameSession_scenarioName, "BellatroxVetera");
    EXPECT_NE(description().find("Rome holds the west bank"), String::npos);
    EXPECT_TRUE(shown("NewGame_Button") && shown("Edit_Button"));
    EXPECT_FALSE(shown("Delete_Button"));

    // The user's row is read from the per-user directory and can be deleted.
    list_->setSelectedItemIndex(2);
    EXPECT_EQ(gv_->gameSession_scenarioName, "BellatroxVetera_Pontes");
    EXPECT_EQ(gv_->gameSession_scenarioFullNameDescr, "Custom: Alesia");
    EXPECT_TRUE(gv_->GAME_SAVE_USER_CUTOMIZED);
    EXPECT_TRUE(shown("Delete_Button"));
    // The file's own scenario name is not the file's: Delete finds no editor file of that name.
    click(scene_->get_node(BUTTONS + "Delete_Button/TextureButton"));
    EXPECT_TRUE(mx::FileAccess::file_exists(String(user_ + "/editor_Alesia.xml")));
    gv_->gameSession_scenarioName = "Alesia";
    click(scene_->get_node(BUTTONS + "Delete_Button/TextureButton"));
    EXPECT_FALSE(mx::FileAccess::file_exists(String(user_ + "/editor_Alesia.xml")));
    EXPECT_FALSE(shown("Delete_Button") || shown("NewGame_Button") || shown("Edit_Button"));
    EXPECT_EQ(list_->ItemListLabels.size(), 2);

    // A row naming a file outside the title's folder is refused with one line, nothing loaded.
    list_->addData(Array{"Escape"}, Array{Array{"x", "../../project.cfg", ""}});
    gv_->sharedMemoryDictionary.erase("GAME_METADATA");
    testing::internal::CaptureStdout();
    list_->setSelectedItemIndex(2);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("UI_Screen_ListBattles: the row \"Escape\" names no scenario file"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(gv_->sharedMemoryDictionary.has("GAME_METADATA"));
    list_->setSelectedItemIndex(7);  // outside the rows: nothing
    EXPECT_FALSE(gv_->sharedMemoryDictionary.has("GAME_METADATA"));
}

TEST_F(ListBattlesTest, NewGameOpensTheFirstBattleAndTheReturnReloadsTheList) {
    open();
    list_->setSelectedItemIndex(0);
    click(scene_->get_node(BUTTONS + "NewGame_Button/TextureButton"));
    EXPECT_FALSE(gv_->editorMode);
    EXPECT_EQ(gv_->GAME_SAVE_PATH, "user://save_BellatroxVetera.json");
    EXPECT_EQ(gv_->scene_path_to_load, BATTLE_SCENE);
    run_ms(800);
    mx::Node* battle = gv_->current_scene.get();
    ASSERT_TRUE(battle);
    EXPECT_EQ(battle->get_filename(), BATTLE_SCENE);

    // A scenario saved in the editor meanwhile shows on the return; the selection reloads.
    mx::test::write_file(user_ + "/editor_Gergovia.xml",
                         mx::test::read_file(mx::Paths::get_resource_root() +
                                             "/assets/data/BellatroxVetera/gameMap_BellatroxVetera.xml"));
    gv_->sharedMemoryDictionary.erase("GAME_METADATA");
    gv_->goback_scene_deferred(true);
    frames(1);
    ASSERT_EQ(gv_->current_scene.get(), scene_);
    EXPECT_GT(screen_->showCount, 1);
    ASSERT_EQ(list_->ItemListLabels.size(), 3);
    EXPECT_EQ(mx::str(list_->ItemListLabels[2]), "Custom: Gergovia");
    EXPECT_NE(description().find("Rome holds the west bank"), String::npos);

    click(scene_->get_node(BUTTONS + "Back_Button/TextureButton"));
    frames(1);
    EXPECT_EQ(gv_->current_scene.get(), game_);
}

TEST_F(ListBattlesTest, EditOpensTheBattleInEditorModeFromTheUsersCopyWhenThereIsOne) {
    open();
    // No copy of the user's: the description goes, so the editor gives its own.
    list_->setSelectedItemIndex(1);
    click(scene_->get_node(BUTTONS + "Edit_Button/TextureButton"));
    EXPECT_TRUE(gv_->editorMode);
    EXPECT_FALSE(gv_->sharedMemoryDictionary["GAME_METADATA"].to_dictionary()["Content"].to_dictionary().has(
        "mapDescription_obj"));
    EXPECT_FALSE(gv_->GAME_SAVE_USER_CUTOMIZED);
    EXPECT_EQ(gv_->scene_path_to_load, BATTLE_SCENE);
    run_ms(800);
    ASSERT_EQ(gv_->current_scene.get()->get_filename(), BATTLE_SCENE);
    gv_->goback_scene_deferred(true);
    frames(1);
    ASSERT_EQ(gv_->current_scene.get(), scene_);

    // The user's copy of a title battle is edited in its place.
    mx::test::write_file(user_ + "/editor_BellatroxVetera_Pontes.xml",
                         mx::test::read_file(mx::Paths::get_resource_root() +
                                             "/assets/data/BellatroxVetera/gameMap_BellatroxVetera_Pontes.xml"));
    const std::string own = mx::test::read_file(user_ + "/editor_BellatroxVetera_Pontes.xml");
    mx::test::write_file(user_ + "/editor_BellatroxVetera_Pontes.xml",
                         own.substr(0, own.find("The bridges")) + "My own bridges." +
                             own.substr(own.find("</MapDescription>")));
    list_->setSelectedItemIndex(1);
    EXPECT_NE(description().find("The bridges decide the day"), String::npos);
    click(scene_->get_node(BUTTONS + "Edit_Button/TextureButton"));
    EXPECT_TRUE(gv_->GAME_SAVE_USER_CUTOMIZED);
    EXPECT_NE(description().find("My own bridges."), String::npos) << description();
    EXPECT_EQ(gv_->scene_path_to_load, screen_->battle_scene_default);
}

}  // namespace
}  // namespace ui_test
