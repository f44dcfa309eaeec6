// The battle list of Bellatrox Vetera: its picture run headless (the rows, the description, the
// edition buttons); the title's rows from its data file with a "Custom: " row for an editor file
// of the user, the won and best-result icons, the selected battle's description, a row naming a
// bad file refused with one line, Delete of the user's file, Edit from the title's file or the
// user's copy, the reload on a return and New game opening the first battle; the chosen battle
// played (Pontes' own units, the tutorial's mode), the editions' rows and battles, bad rows, bad
// editor files, missing scenario files, names that cannot name a file, and a Delete that fails.
#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "scenes/AppGames/BellatroxVetera/BattleStandInScreen.h"
#include "scenes/UI/List/List.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Bellatrox/UI_Screen_ListBattles.h"
#include "src/AuthenticatedUser.h"
#include "src/NodeVisibility.h"
#include "tests/scenes/UI/WidgetFixture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnv.h"

namespace ui_test {
namespace {

using mx::Array;
using mx::String;
using mx::Variant;

// Scene paths are written without a file extension, the form that goto_scene_deferred() takes and
// get_filename() gives back, so the same constants serve for opening and for comparing.
const String LIST_SCENE = "scenes/AppGames/BellatroxVetera/Scene_UI_ListBattles";
const String BATTLE_SCENE = "scenes/AppGames/BellatroxVetera/Scene_Level_Battle_Template";
// Ends with a slash, like BUTTONS below, so that a node's name can be added directly.
const String UI = "UserInterface/UserInterfaceCanvasLayer/";
const String BUTTONS = UI + "HSeparator/Bottom/ButtonToolbar/Buttons/";

// Runs the program itself and looks at its picture, so it needs no fixture. The exit code, the
// image and the width are asserted before any pixel is read, because the coordinates below hold
// for a picture 1024 wide.
TEST(ListBattlesPicture, HeadlessRunShowsTheBattlesTheDescriptionAndTheButtons) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot(LIST_SCENE, 20, "listbattles");
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_TRUE(run.image) << run.out;
    const mx::Image& a = *run.image;
    ASSERT_EQ(a.get_width(), 1024);
    EXPECT_NE(run.out.find("UI_Screen_ListBattles: shown"), std::string::npos) << run.out;
    // Counts the pixels of a rectangle whose red, green and blue are all above 0.7; the right and
    // lower edges are left out. The text is light on a dark ground, so a count shows that
    // something is written without depending on single letters.
    auto light = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const mx::Color c = a.get_pixel(x, y);
                n += c.r > 0.7 && c.g > 0.7 && c.b > 0.7;
            }
        return n;
    };
    // The rectangle has 320 by 56, or 17920, pixels; 40 light ones are enough for text but more
    // than an empty list would give.
    EXPECT_GT(light(20, 84, 340, 140), 40) << "the battle rows";
    EXPECT_GT(light(660, 56, 1004, 200), 40) << "the first battle's description";
    // The four edition buttons along the top, each with its caption.
    for (int x : {344, 504, 664, 824}) {
        const mx::Color button = a.get_pixel(x + 20, 40);
        // The buttons stand 160 pixels apart. For x = 344 the face is sampled at (364, 40), where
        // blue must exceed red by 0.2, and the caption is sought from 374 to 474.
        EXPECT_GT(button.b, button.r + 0.2) << x;
        EXPECT_GT(light(x + 30, 14, x + 130, 40), 15) << x;
    }
    // A point between the rows and the description, where the plain background shows. The
    // tolerance of 0.03 is about 8 of 255 colour steps.
    const mx::Color bg = a.get_pixel(400, 450);
    EXPECT_NEAR(bg.r, 0.16, 0.03);
    EXPECT_NEAR(bg.b, 0.09, 0.03);
}

// Opens the battle list in a user directory of its own, plays battles from it and comes back to
// it. The user's editor files have to be written before open(), or before a later reload, because
// the list reads the directory at those moments. open() sets scene_, screen_ and list_, and they
// stay valid across a battle since the return brings back the same scene.
class ListBattlesTest : public WidgetTest {
protected:
    void SetUp() override {
        // The base comes first: it provides what the lines below use, such as gv_.
        WidgetTest::SetUp();
        mx::Viewport::get_singleton()->set_size(mx::Vector2(1024, 600));
        // A fresh directory for each test, so that the editor files of one test add no rows to the
        // list of another.
        user_ = mx::test::make_temp_dir("listbattles");
        mx::Paths::set_user_dir(user_);
        game_ = load<mx::Node>("scenes/UI/Buttons/ImageBox");
        // A simple scene stands as the current one before the list opens, so that Back has
        // somewhere to return to.
        gv_->current_scene = game_;
    }
    void open() {
        gv_->goto_scene_deferred(LIST_SCENE, false);
        // The change of scene is deferred; current_scene is read only after the frames have run.
        frames(2);
        scene_ = gv_->current_scene.get();
        ASSERT_TRUE(scene_);
        screen_ = scene_->get_node_as<UI_Screen_ListBattles>(UI + "UI_Screen_ListBattles");
        list_ = scene_->get_node_as<List>(UI + "HSeparator/Middle/ListContainer_Panel");
        ASSERT_TRUE(screen_ && list_);
    }
    bool shown(const char* button) const { return scene_->get_node(BUTTONS + button)->get("visible").to_bool(); }
    // The click goes to the inner TextureButton, while shown() reads the visibility of the button
    // around it.
    void press(const String& button) { click(scene_->get_node(BUTTONS + button + "/TextureButton")); }
    // The lines of `said` that hold `part`.
    static int lines_with(const std::string& said, const std::string& part) {
        int n = 0;
        for (size_t p = said.find(part); p != std::string::npos; p = said.find(part, p + 1)) ++n;
        return n;
    }
    // New game of the selected row, then the battle once it has started.
    BattleStandInScreen* start_battle(const String& scene) {
        press("NewGame_Button");
        // Gives the scene change time to finish before current_scene is read.
        run_ms(800);
        mx::Node* battle = gv_->current_scene.get();
        EXPECT_TRUE(battle && battle->get_filename() == scene) << (battle ? battle->get_filename() : String());
        auto* s = battle ? battle->get_node_as<BattleStandInScreen>("UserInterface/BattleStandInScreen") : nullptr;
        // The battle waits for the choice of a side; "started" is checked after this press.
        press_first_side();
        EXPECT_TRUE(s && s->started);
        return s && s->started ? s : nullptr;
    }
    // The start panel's first side, as the user presses it, and the description it opens closed.
    void press_first_side() {
        mx::Node* panel = gv_->gameStartOption.get();
        mx::Node* players = gv_->playersNodeContainer.get();
        // Returns quietly when there is no panel or no player; start_battle() then reports the
        // failure through "started".
        if (!panel || !players || players->get_child_count() == 0) return;
        // The button is named after the player's node: a first player FRANCE gives
        // "Button_FRANCE".
        mx::Node* button = panel->get_node("HBoxContainer/Button_" + players->get_child(0)->get_name());
        ASSERT_TRUE(button);
        button->emit_signal("button_up");
        frames(1);
        // The report is open only for some battles, so it is closed only when visible.
        if (mx::Node* report = gv_->reportWindow.get(); report && report->get("visible").to_bool()) {
            report->get_node("Exit")->emit_signal("button_up");
            frames(1);
        }
    }
    void back_to_list() {
        gv_->goback_scene_deferred(true);
        frames(1);
        // The list scene is kept while a battle runs. If a new one were built, the fixture's
        // pointers would refer to the wrong scene.
        ASSERT_EQ(gv_->current_scene.get(), scene_);
    }
    Unit* unit(const char* name) const {
        // Null when there is no such node or it is no Unit, which the tests use to show that a
        // unit is absent. A battle must have been built before.
        return dynamic_cast<Unit*>(gv_->unitArmyNodeContainer.get()->get_node(name));
    }
    String description() const {
        // Read from the metadata of the loaded scenario, not from the screen. Gives an empty
        // string when nothing is loaded, so a test can search the result without a check of its
        // own.
        const Variant meta = gv_->sharedMemoryDictionary.get("GAME_METADATA");
        return meta.is_dictionary()
                   ? mx::str(meta.to_dictionary().get("Content").to_dictionary().get("mapDescription_obj"))
                   : String();
    }
    // Constructed before SetUp() changes the user directory and destroyed with the fixture.
    mx::test::PathsGuard paths_;
    std::string user_;
    mx::Node* game_ = nullptr;
    mx::Node* scene_ = nullptr;
    UI_Screen_ListBattles* screen_ = nullptr;
    List* list_ = nullptr;
};

TEST_F(ListBattlesTest, RowsIconsCustomFileSelectionAndDelete) {
    // The file is called Alesia but holds the Pontes scenario, whose own name differs. The two
    // names are told apart below, at the selection and at Delete.
    mx::test::write_file(user_ + "/editor_Alesia.xml",
                         mx::test::read_file(mx::Paths::get_resource_root() +
                                             "/assets/data/BellatroxVetera/gameMap_BellatroxVetera_Pontes.xml"));
    gv_->authenticatedUser->userId = "u7";
    // A won battle gives IconBattle, and a best result of the current user gives IconHallOfFame.
    // The scenario's name is matched with or without a space before the bracket, as the two
    // entries show. All this is set before open(), where the icons are chosen.
    gv_->authenticatedUser->USER_GAMES_COMPLETED = Array{"BellatroxVetera (ROMAN) R"};
    gv_->USER_GAMES_UserStatListGroupByGameScenario =
        Array{Array{"BellatroxVetera_Pontes(CELT)", "12", "u7"}, Array{"Alesia (ROMAN)", "3", "someone"}};
    open();

    // The title's rows, then the user's; the icons of a won battle and of a best result.
    ASSERT_EQ(list_->ItemListLabels.size(), 4);
    EXPECT_EQ(mx::str(list_->ItemListLabels[0]), "Flumen: Rome at the river");
    EXPECT_EQ(mx::str(list_->ItemListLabels[1]), "Pontes: the two bridges");
    EXPECT_EQ(mx::str(list_->ItemListLabels[2]), "TUTORIAL: the first legion");
    EXPECT_EQ(mx::str(list_->ItemListLabels[3]), "Custom: Alesia");
    // The user's row takes its name from the file name, not from the scenario inside, and has the
    // default battle scene in its last column. Both arrays are compared as text.
    EXPECT_EQ(Variant(list_->ItemListValues[3]).to_string(),
              Variant(Array{"Alesia", "editor_Alesia.xml", "", screen_->battle_scene_default}).to_string());
    mx::Node* icons = list_;
    EXPECT_EQ(list_->ItemListIcons[0].to_object(), icons->get_node("IconBattle")->get("texture").to_object());
    EXPECT_EQ(list_->ItemListIcons[1].to_object(), icons->get_node("IconHallOfFame")->get("texture").to_object());
    // The empty default also covers an icon list that is shorter than the rows.
    EXPECT_TRUE(list_->ItemListIcons.get(3, Variant()).is_nil()) << "another user's best result";

    // The first row is selected on the first showing: its description, New game and Edit.
    EXPECT_EQ(gv_->gameSession_scenarioName, "BellatroxVetera");
    EXPECT_NE(description().find("Rome holds the west bank"), String::npos);
    EXPECT_TRUE(shown("NewGame_Button") && shown("Edit_Button"));
    EXPECT_FALSE(shown("Delete_Button"));

    // The user's row is read from the per-user directory and can be deleted.
    list_->setSelectedItemIndex(3);
    // The session takes the name inside the file, while the full name below comes from the row's
    // label.
    EXPECT_EQ(gv_->gameSession_scenarioName, "BellatroxVetera_Pontes");
    EXPECT_EQ(gv_->gameSession_scenarioFullNameDescr, "Custom: Alesia");
    EXPECT_TRUE(gv_->GAME_SAVE_USER_CUTOMIZED);
    EXPECT_TRUE(shown("Delete_Button"));
    // The file's own scenario name is not the file's: Delete finds no editor file of that name.
    click(scene_->get_node(BUTTONS + "Delete_Button/TextureButton"));
    EXPECT_TRUE(mx::FileAccess::file_exists(String(user_ + "/editor_Alesia.xml")));
    // Set by hand to the file's name, so that Delete now looks for "editor_Alesia.xml" and finds
    // it.
    gv_->gameSession_scenarioName = "Alesia";
    click(scene_->get_node(BUTTONS + "Delete_Button/TextureButton"));
    EXPECT_FALSE(mx::FileAccess::file_exists(String(user_ + "/editor_Alesia.xml")));
    // After the delete no row is selected, so the three buttons go together with the row.
    EXPECT_FALSE(shown("Delete_Button") || shown("NewGame_Button") || shown("Edit_Button"));
    EXPECT_EQ(list_->ItemListLabels.size(), 3);

    // A row naming a file outside the title's folder is refused with one line, nothing loaded.
    list_->addData(Array{"Escape"}, Array{Array{"x", "../../project.cfg", ""}});
    // Erased first, so that its presence afterwards could only come from the refused row.
    gv_->sharedMemoryDictionary.erase("GAME_METADATA");
    testing::internal::CaptureStdout();
    list_->setSelectedItemIndex(3);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("UI_Screen_ListBattles: the row \"Escape\" names no scenario file"), std::string::npos) << said;
    // Counts the line breaks of the whole output, so that any second message fails as well.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(gv_->sharedMemoryDictionary.has("GAME_METADATA"));
    list_->setSelectedItemIndex(7);  // outside the rows: nothing
    EXPECT_FALSE(gv_->sharedMemoryDictionary.has("GAME_METADATA"));
}

// Goes from the list to the battle, back to the list, and then back to the scene before it. The
// checks right after the click read the state that New game sets at once; the battle itself
// becomes the current scene after run_ms().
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
    // Erased so that the description found after the return shows that the selected row was loaded
    // again.
    gv_->sharedMemoryDictionary.erase("GAME_METADATA");
    gv_->goback_scene_deferred(true);
    frames(1);
    ASSERT_EQ(gv_->current_scene.get(), scene_);
    // The list was shown a second time, which is what makes it read the user's directory again.
    EXPECT_GT(screen_->showCount, 1);
    ASSERT_EQ(list_->ItemListLabels.size(), 4);
    EXPECT_EQ(mx::str(list_->ItemListLabels[3]), "Custom: Gergovia");
    EXPECT_NE(description().find("Rome holds the west bank"), String::npos);

    click(scene_->get_node(BUTTONS + "Back_Button/TextureButton"));
    frames(1);
    EXPECT_EQ(gv_->current_scene.get(), game_);
}

// Edit is tried on the same row twice, first without and then with a copy of the user's. The flag
// for user files and the description tell which file was used.
TEST_F(ListBattlesTest, EditOpensTheBattleInEditorModeFromTheUsersCopyWhenThereIsOne) {
    open();
    // No copy of the user's: the description goes, so the editor gives its own.
    list_->setSelectedItemIndex(1);
    click(scene_->get_node(BUTTONS + "Edit_Button/TextureButton"));
    EXPECT_TRUE(gv_->editorMode);
    // Only the description is taken out; the chain also shows that the metadata itself is still
    // there.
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
    // Keeps the file up to "The bridges", puts in the new sentence and goes on from the closing
    // tag, so that the description is the sole difference.
    mx::test::write_file(user_ + "/editor_BellatroxVetera_Pontes.xml",
                         own.substr(0, own.find("The bridges")) + "My own bridges." +
                             own.substr(own.find("</MapDescription>")));
    list_->setSelectedItemIndex(1);
    // Selecting the row still loads the title's file; the user's copy comes in at Edit.
    EXPECT_NE(description().find("The bridges decide the day"), String::npos);
    click(scene_->get_node(BUTTONS + "Edit_Button/TextureButton"));
    EXPECT_TRUE(gv_->GAME_SAVE_USER_CUTOMIZED);
    EXPECT_NE(description().find("My own bridges."), String::npos) << description();
    EXPECT_EQ(gv_->scene_path_to_load, screen_->battle_scene_default);
}

// Plays four rows one after the other in the same list, so a unit or a mode left over from the
// battle before would be noticed.
TEST_F(ListBattlesTest, NewGamePlaysTheChosenBattleAndATutorialRowMakesATutorial) {
    // The lower-case name gives a row "Custom: tutorial" with the same scenario as the title's
    // tutorial row.
    mx::test::write_file(user_ + "/editor_tutorial.xml",
                         mx::test::read_file(mx::Paths::get_resource_root() +
                                             "/assets/data/BellatroxVetera/gameMap_BellatroxVetera_Tutorial.xml"));
    open();
    struct Case {
        int row;
        const char* name;
        const char* unit;
        int r, c;
        bool tutorial;
    };
    // The mode follows the label, not the scenario: rows 2 and 3 both load
    // BellatroxVetera_Tutorial, but only "TUTORIAL" in capitals switches it on. Row 0 comes after
    // the tutorial to show that the mode goes off again.
    for (const Case& k : {Case{1, "BellatroxVetera_Pontes", "Labienus", 6, 6, false},
                          Case{2, "BellatroxVetera_Tutorial", "Arverni", 4, 6, true},
                          Case{0, "BellatroxVetera", "Praetoriani", 7, 3, false},
                          Case{3, "BellatroxVetera_Tutorial", "Arverni", 4, 6, false}}) {  // "tutorial" in lower case
        SCOPED_TRACE(k.name);
        list_->setSelectedItemIndex(k.row);
        BattleStandInScreen* s = start_battle(BATTLE_SCENE);
        ASSERT_TRUE(s);
        EXPECT_EQ(gv_->gameSession_scenarioName, k.name);
        EXPECT_EQ(gv_->GAME_SAVE_PATH, "user://save_" + String(k.name) + ".json");
        Unit* u = unit(k.unit);
        ASSERT_TRUE(u) << k.unit;
        // The cell is compared by row and column, so the unit must stand where its own scenario
        // puts it.
        EXPECT_EQ(u->getLoc()->row.to_int(), k.r);
        EXPECT_EQ(u->getLoc()->col.to_int(), k.c);
        EXPECT_EQ(gv_->tutorialMode, k.tutorial);
        EXPECT_EQ(gv_->gameSession_scenarioFullNameDescr, mx::str(list_->ItemListLabels[k.row]));
        auto* war = dynamic_cast<WarMap*>(gv_->map.get());
        ASSERT_TRUE(war);
        if (k.row == 1) {
            // Pontes' own field: the legions at the bridges, the roads before them.
            EXPECT_FALSE(unit("Praetoriani"));
            EXPECT_EQ(unit("Legio_I")->getLoc()->col.to_int(), 7);
            ASSERT_TRUE(war->getLoc(3, 6));
            EXPECT_EQ(war->getLoc(3, 6)->get_name(), "Via_3");
        } else if (k.row >= 2) {
            // The title's tutorial and the user's copy must build the same two sides and five
            // units.
            EXPECT_EQ(gv_->playersNodeContainer.get()->get_child_count(), 2);
            EXPECT_EQ(gv_->unitArmyNodeContainer.get()->get_child_count(), 5);
        } else {
            // Labienus was in Pontes, played earlier in this loop, and must not remain.
            EXPECT_FALSE(unit("Labienus"));
        }
        back_to_list();
    }
}

// The cells take their class path from the title keyname, so the keyname has to be set when an
// edition is chosen, before the map is built. Each round chooses an edition, starts its first
// battle and returns.
TEST_F(ListBattlesTest, TheEditionsShowTheirOwnBattlesAndSetTheTitleKeynameBeforeTheBattleIsBuilt) {
    // The user's file does not belong to one edition, so it appears as the last row in each of
    // them.
    mx::test::write_file(user_ + "/editor_Mine.xml",
                         mx::test::read_file(mx::Paths::get_resource_root() +
                                             "/assets/data/BellatroxAquilon/gameMap_BellatroxAquilon_Ulm.xml"));
    open();
    struct Edition {
        const char* button;
        const char* key;
        const char* label;
        const char* name;
        const char* human;
        const char* enemy;
        const char* unit;
    };
    for (const Edition& e :
         {Edition{"Aquilon", "BellatroxAquilon", "Ulm: the encircled army", "BellatroxAquilon_Ulm", "FRANCE",
                  "AUSTRIAN", "Mack"},
          Edition{"Ferrox", "BellatroxFerrox", "Bastogne: the crossroads", "BellatroxFerrox_Bastogne", "AMERICAN",
                  "GERMANY", "Sherman"},
          Edition{"Pacterra", "BellatroxPacterra", "Calatafimi: the terraced hill", "BellatroxPacterra_Calatafimi",
                  "ITALY-SARDINIA", "REGALIS", "Garibaldi"}}) {
        SCOPED_TRACE(e.key);
        click(scene_->get_node(UI + "HSeparator/Editions/Edition_" + e.button + "/TextureButton"));
        EXPECT_EQ(gv_->APPLICATION_TITLE_KEYNAME, e.key);
        EXPECT_EQ(mx::str(scene_->get_node(UI + "HSeparator/Title")->get("text")), "Battles: " + String(e.button));
        // One battle of the edition and the user's own.
        ASSERT_EQ(list_->ItemListLabels.size(), 2);
        EXPECT_EQ(mx::str(list_->ItemListLabels[0]), e.label);
        // No row is clicked: choosing an edition selects its first battle, and New game is ready
        // at once.
        EXPECT_EQ(gv_->gameSession_scenarioName, e.name);
        EXPECT_TRUE(shown("NewGame_Button") && shown("Edit_Button"));
        // The path of the battle scene is built from the key, for example
        // "scenes/AppGames/BellatroxFerrox/Scene_Level_Battle_Template".
        const String scene = "scenes/AppGames/" + String(e.key) + "/Scene_Level_Battle_Template";
        EXPECT_EQ(screen_->battle_scene, scene);
        // The user's own scenarios open in the edition's battle scene.
        EXPECT_EQ(Variant(list_->ItemListValues[1]).to_string(),
                  Variant(Array{"Mine", "editor_Mine.xml", "", scene}).to_string());
        ASSERT_TRUE(start_battle(scene));
        // The map was built under the edition's keyname: its strategic cells are the edition's.
        EXPECT_EQ(gv_->APPLICATION_TITLE_KEYNAME, e.key);
        auto* war = dynamic_cast<WarMap*>(gv_->map.get());
        ASSERT_TRUE(war);
        // Holds the keyname in its middle part, so a map built under the former keyname would give
        // another folder.
        EXPECT_EQ(mx::str(war->getCellClassPath("Strategic")),
                  "scenes/AppGames/Bellatrox/" + String(e.key) + "/Scene_MapCell_Strategic");
        mx::Node* players = gv_->playersNodeContainer.get();
        ASSERT_EQ(players->get_child_count(), 2);
        EXPECT_TRUE(players->get_node(e.human) && players->get_node(e.enemy));
        EXPECT_TRUE(unit(e.unit));
        back_to_list();
        // The list stays on the edition it showed.
        EXPECT_EQ(gv_->APPLICATION_TITLE_KEYNAME, e.key);
        EXPECT_EQ(mx::str(list_->ItemListLabels[0]), e.label);
    }
    // Back to Vetera: its rows again.
    click(scene_->get_node(UI + "HSeparator/Editions/Edition_Vetera/TextureButton"));
    EXPECT_EQ(gv_->APPLICATION_TITLE_KEYNAME, "BellatroxVetera");
    // The three battles of Vetera and the user's one.
    EXPECT_EQ(list_->ItemListLabels.size(), 4);
    EXPECT_EQ(gv_->gameSession_scenarioName, "BellatroxVetera");
    EXPECT_EQ(screen_->battle_scene_default, BATTLE_SCENE);

    // An edition without a list: one line, no row, no battle ready to start.
    testing::internal::CaptureStdout();
    // A well-formed name without data is taken as the keyname, as the last check of this test
    // shows, but gives no title rows. The user's row is then the first and is selected.
    screen_->chooseEdition("BellatroxNova");
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines_with(said, "UI_Screen_ListBattles: the edition BellatroxNova has no list of battles"), 1) << said;
    ASSERT_EQ(list_->ItemListLabels.size(), 1) << "the user's own scenario alone";
    EXPECT_EQ(gv_->gameSession_scenarioFullNameDescr, "Custom: Mine") << "the first battle of Vetera is not kept";
    EXPECT_EQ(screen_->battle_scene_default, BATTLE_SCENE);
    testing::internal::CaptureStdout();
    // A name with a path in it is refused before anything changes, so the keyname stays at the
    // edition chosen before.
    screen_->chooseEdition("../BellatroxVetera");
    said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines_with(said, "UI_Screen_ListBattles: \"../BellatroxVetera\" names no edition"), 1) << said;
    EXPECT_EQ(gv_->APPLICATION_TITLE_KEYNAME, "BellatroxNova");
}

// Mixes good and bad rows in the data file and good and bad files in the user's directory. A bad
// entry costs one line and its own row, and the others must still be listed. Later the test turns
// to files that fail only when their row is selected.
TEST_F(ListBattlesTest, BadRowsAndBadEditorFilesAreLeftOutWithOneLineEach) {
    const std::string vetera = mx::Paths::get_resource_root() + "/assets/data/BellatroxVetera/";
    const std::string good = mx::test::read_file(vetera + "gameMap_BellatroxVetera.xml");
    // The replaced piece, name="BellatroxVetera", is 22 characters long: 6 up to the first quote,
    // 15 for the name and 1 for the last quote.
    const std::string foo = good.substr(0, good.find("name=\"BellatroxVetera\"")) + "name=\"Foo\"" +
                            good.substr(good.find("name=\"BellatroxVetera\"") + 22);
    mx::test::write_file(user_ + "/editor_Foo.xml", foo);
    mx::test::write_file(user_ + "/editor_Notes.xml", "these are notes, not a scenario");
    mx::test::write_file(user_ + "/editor_Other.xml", "<?xml version=\"1.0\"?><Settings name=\"x\"></Settings>");
    // Valid content, but nothing is left for a name between "editor_" and ".xml".
    mx::test::write_file(user_ + "/editor_.xml", good);
    mx::test::write_file(user_ + "/editor_Foo.txt", good);
    // Without the "editor_" start the file is not looked at, so no message is expected for it
    // below.
    mx::test::write_file(user_ + "/notes.txt", "no editor file");
    gv_->authenticatedUser->USER_GAMES_COMPLETED = Array{"Foo(ROMAN) R"};
    // Four faulty rows between two that are complete in form. "Lost" names a file that does not
    // exist.
    const std::string rows = mx::test::write_file(user_ + "/rows.json",
        "{\"Flumen\": [\"BellatroxVetera\", \"gameMap_BellatroxVetera.xml\", \"\"],"
        " \"No file\": [\"BellatroxVetera\"], \"Not a row\": \"gameMap_BellatroxVetera.xml\","
        " \"Empty\": [], \"Blank file\": [\"X\", \"\"], \"Lost\": [\"Lost\", \"gameMap_Lost.xml\", \"\"]}");
    testing::internal::CaptureStdout();
    open();
    // The first showing still reads the title's own rows; the replaced file counts from the reload
    // on. That is why the row messages come once and those about the files twice.
    list_->dataJsonFile = rows;
    list_->reload();
    const std::string said = testing::internal::GetCapturedStdout();
    for (const char* row : {"No file", "Not a row", "Empty", "Blank file"})
        EXPECT_EQ(lines_with(said, "the row \"" + std::string(row) + "\" lacks its scenario name or file; skipped"), 1)
            << row << said;
    for (const char* file : {"editor_Notes.xml", "editor_Other.xml", "editor_.xml", "editor_Foo.txt"})
        EXPECT_EQ(lines_with(said, "UI_Screen_ListBattles: the file " + std::string(file) +
                                       " is no scenario XML; not listed"),
                  2)
            << file << said;  // once on the first showing, once on the reload
    // "Lost" is listed although its file is missing: the list checks the form of a row, and the
    // file is looked for at the selection.
    ASSERT_EQ(list_->ItemListLabels.size(), 3);
    EXPECT_EQ(mx::str(list_->ItemListLabels[0]), "Flumen");
    EXPECT_EQ(mx::str(list_->ItemListLabels[1]), "Lost");
    EXPECT_EQ(mx::str(list_->ItemListLabels[2]), "Custom: Foo");
    EXPECT_EQ(Variant(list_->ItemListValues[2]).to_string(),
              Variant(Array{"Foo", "editor_Foo.xml", "", screen_->battle_scene_default}).to_string());
    mx::Node* icons = list_;
    EXPECT_EQ(list_->ItemListIcons[2].to_object(), icons->get_node("IconBattle")->get("texture").to_object())
        << "won as ROMAN after a rearranged placement";
    // The win belongs to Foo alone, although its file is a copy of this row's battle with another
    // name.
    EXPECT_NE(list_->ItemListIcons[0].to_object(), icons->get_node("IconBattle")->get("texture").to_object());

    // A row whose file is missing: one line, New game and Edit hidden, no battle ready.
    list_->setSelectedItemIndex(0);
    // A good row is selected first, so that the hidden buttons below are a real change.
    ASSERT_TRUE(shown("NewGame_Button") && shown("Edit_Button"));
    testing::internal::CaptureStdout();
    list_->setSelectedItemIndex(1);
    std::string lost = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines_with(lost, "UI_Screen_ListBattles: the scenario file assets/data/BellatroxVetera/gameMap_Lost.xml "
                               "of the row \"Lost\" is missing"),
              1)
        << lost;
    // Counts every message of this screen, so a second complaint about the same row would fail.
    EXPECT_EQ(lines_with(lost, "UI_Screen_ListBattles:"), 1) << lost;
    EXPECT_FALSE(shown("NewGame_Button") || shown("Edit_Button"));
    EXPECT_FALSE(gv_->sharedMemoryDictionary.has("GAME_METADATA"));
    press("NewGame_Button");  // a click that reaches it all the same opens nothing
    EXPECT_TRUE(gv_->scene_path_to_load.empty()) << gv_->scene_path_to_load;

    // A user file damaged after it was listed: refused on selection.
    mx::test::write_file(user_ + "/editor_Broken.xml", good);
    list_->reload();
    mx::test::write_file(user_ + "/editor_Broken.xml", "<?xml version=\"1.0\"?><Content name=\"Broken\"><Units></Content>");
    ASSERT_EQ(list_->ItemListLabels.size(), 4);
    // The order of the two user files is not taken for granted: the broken one is at 2 or 3, and 5
    // minus that index is the other one (5 - 2 = 3, 5 - 3 = 2).
    const int broken = mx::str(list_->ItemListLabels[2]) == "Custom: Broken" ? 2 : 3;
    ASSERT_EQ(mx::str(list_->ItemListLabels[broken]), "Custom: Broken");
    list_->setSelectedItemIndex(5 - broken);
    ASSERT_TRUE(shown("NewGame_Button"));
    testing::internal::CaptureStdout();
    list_->setSelectedItemIndex(broken);
    lost = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines_with(lost, "UI_Screen_ListBattles: the scenario file user://editor_Broken.xml "
                               "of the row \"Custom: Broken\" cannot be read"),
              1)
        << lost;
    EXPECT_FALSE(shown("NewGame_Button") || shown("Edit_Button"));
    EXPECT_TRUE(shown("Delete_Button")) << "the user's broken file can still be deleted";

    // New game of "Foo": its save file.
    list_->setSelectedItemIndex(5 - broken);
    press("NewGame_Button");
    // The name inside the file, Foo, makes the save file's name, although the content is otherwise
    // that of the first battle.
    EXPECT_EQ(gv_->GAME_SAVE_PATH, "user://save_Foo.json");
    EXPECT_EQ(gv_->scene_path_to_load, screen_->battle_scene_default);
}

// The name comes from inside the scenario, so a file with a harmless file name can still carry a
// path. It may be loaded and shown, but each button that would build a file name from it must
// refuse.
TEST_F(ListBattlesTest, ANameThatCannotNameAFileBuildsNoSaveOrEditorFile) {
    const std::string good = mx::test::read_file(mx::Paths::get_resource_root() +
                                                 "/assets/data/BellatroxVetera/gameMap_BellatroxVetera.xml");
    const size_t at = good.find("name=\"BellatroxVetera\"");
    mx::test::write_file(user_ + "/editor_Sly.xml", good.substr(0, at) + "name=\"../../Sly\"" + good.substr(at + 22));
    open();
    ASSERT_EQ(mx::str(list_->ItemListLabels[3]), "Custom: Sly");
    list_->setSelectedItemIndex(3);
    ASSERT_EQ(gv_->gameSession_scenarioName, "../../Sly");
    ASSERT_TRUE(shown("NewGame_Button") && shown("Edit_Button") && shown("Delete_Button"));
    // A known value, so that any change by one of the buttons can be seen.
    gv_->GAME_SAVE_PATH = "user://save_before.json";
    for (const char* button : {"NewGame_Button", "Edit_Button", "Delete_Button"}) {
        testing::internal::CaptureStdout();
        press(button);
        const std::string said = testing::internal::GetCapturedStdout();
        // The search text stops at "cannot name", which the messages of all three buttons share.
        EXPECT_EQ(lines_with(said, "UI_Screen_ListBattles: the scenario's name \"../../Sly\" cannot name"), 1)
            << button << said;
        EXPECT_EQ(gv_->GAME_SAVE_PATH, "user://save_before.json");
        EXPECT_FALSE(gv_->editorMode);
        EXPECT_TRUE(gv_->scene_path_to_load.empty()) << button;
    }
    // Nothing written or deleted.
    EXPECT_EQ(Variant(gv_->dir_contents("user://")).to_string(), Variant(Array{"user://editor_Sly.xml"}).to_string());
}

// The file's immutable flag (root deletes what its permissions forbid).
bool set_immutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    // The present flags are read first and written back with one bit changed, so the others are
    // kept.
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// The order matters: the row may go only after the file is gone, so a failed delete must leave the
// row, the buttons and the file as they were, and the same button must work once the obstacle is
// removed.
TEST_F(ListBattlesTest, DeleteDropsTheRowOnlyWhenTheFileIsGoneAndNeverTouchesTheTitlesFiles) {
    const std::string title = mx::Paths::get_resource_root() + "/assets/data/BellatroxVetera/gameMap_BellatroxVetera.xml";
    const std::string good = mx::test::read_file(title);
    const size_t at = good.find("name=\"BellatroxVetera\"");
    const std::string file = user_ + "/editor_Alesia.xml";
    // Here the name inside matches the file name, so Delete finds the file without help.
    mx::test::write_file(file, good.substr(0, at) + "name=\"Alesia\"" + good.substr(at + 22));
    open();
    // A title row: Delete looks only for the user's own copy, never at the title's file.
    list_->setSelectedItemIndex(0);
    // Called directly because Delete is hidden for a title row. There is no
    // "editor_BellatroxVetera.xml" in the user's directory, so nothing is deleted and all four
    // rows stay.
    screen_->_on_Delete_Button_button_up();
    EXPECT_TRUE(mx::FileAccess::file_exists(String(title)));
    EXPECT_EQ(list_->ItemListLabels.size(), 4);

    list_->setSelectedItemIndex(3);
    ASSERT_EQ(gv_->gameSession_scenarioName, "Alesia");
    // Without the flag the delete would succeed and the failure could not be tested, so the rest
    // is skipped.
    if (!set_immutable(file, true)) GTEST_SKIP() << "no immutable flag on this file system";
    testing::internal::CaptureStdout();
    press("Delete_Button");
    const std::string said = testing::internal::GetCapturedStdout();
    // Cleared right after the press and before the checks, since the file must be deletable again
    // for the second press and for clearing the directory.
    set_immutable(file, false);
    EXPECT_TRUE(mx::FileAccess::file_exists(String(file)));
    // The user is told in the message box, not only in the output.
    EXPECT_EQ(mx::str(gv_->msgBox.get()->call("getText")), "The scenario Alesia could not be deleted.") << said;
    EXPECT_TRUE(is_node_visible(gv_->msgBox.get()));
    EXPECT_EQ(list_->ItemListLabels.size(), 4);
    EXPECT_TRUE(shown("Delete_Button") && shown("NewGame_Button") && shown("Edit_Button"));
    // Once it can be deleted: the row goes, the buttons hide.
    press("Delete_Button");
    EXPECT_FALSE(mx::FileAccess::file_exists(String(file)));
    EXPECT_EQ(list_->ItemListLabels.size(), 3);
    EXPECT_FALSE(shown("Delete_Button") || shown("NewGame_Button") || shown("Edit_Button"));
}

}  // namespace
}  // namespace ui_test
