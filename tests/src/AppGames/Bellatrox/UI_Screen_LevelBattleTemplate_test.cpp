// The battle screen on the battle demo: the start panel by sides and tutorial mode, the
// scale text, the buy toolbar's messages and actions, the battle summary (its file and
// when it is rewritten, a file that cannot be written), the developer keys and a joining
// peer's side.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/Input.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/ui/Label.h"
#include "scenes/UI/Counter/Counter.h"
#include "scenes/UI/Counter/Counter_Toolbar.h"
#include "src/NodeVisibility.h"
#include "src/Singletons.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "tests/src/AppGames/Bellatrox/BattleDemoFixture.h"
#include "tests/src/AppGames/Bellatrox/WarTestSupport.h"

using mx::Node;
using mx::String;
using mx::Variant;
using war_test::printed;

namespace {

using battle_test::BattleDemoTest;
using Log = std::vector<std::string>;
// Ends in a slash so that a button's name can be appended directly.
constexpr const char* PANEL = "UserInterface/UserInterfaceCanvasLayer/GameStartOptions/HBoxContainer/";

// The three distances are one, two and three times the cell's 128 multiplied by the zoom: 128,
// 256, 384 at zoom 1; 256, 512, 768 at zoom 2; 64, 128, 192 at a half. The function is static, so
// no scene is loaded.
TEST(BattleScreenTexts, TheScaleLabelAtZoomOneTwoAndAHalf) {
    EXPECT_EQ(UI_Screen_LevelBattleTemplate::mapScaleText(128, 1),
              "0\n10\n20\n\n\n70\n\n128Km\n\n\n\n\n\n\n256Km\n\n\n\n\n\n\n384Km");
    const String two = UI_Screen_LevelBattleTemplate::mapScaleText(128, 2);
    // The first number has three digits, so stepping back 3 from the first "Km" starts the
    // comparison at "256Km" and skips the small marks above it.
    EXPECT_EQ(two.substr(two.find("Km") - 3), "256Km\n\n\n\n\n\n\n512Km\n\n\n\n\n\n\n768Km");
    const String half = UI_Screen_LevelBattleTemplate::mapScaleText(128, 0.5);
    // Here the first number has two digits: back 2, then four characters give "64Km".
    EXPECT_EQ(half.substr(half.find("Km") - 2, 4), "64Km");
    EXPECT_NE(half.find("128Km"), String::npos);
    EXPECT_NE(half.find("192Km"), String::npos);
}

// A missing node counts as not shown, so the negative checks hold whether a button is hidden or
// absent.
bool shown(Node* root, const std::string& name) {
    Node* n = root->get_node(PANEL + name);
    return n && is_node_visible(n);
}

// Loads the scene three times, since the title and the save file have to be in place before a load
// to affect its panel.
TEST_F(BattleDemoTest, TheStartPanelNamesOneButtonPerSideAndLoadOnlyWithASaveOutsideTutorials) {
    load();
    EXPECT_FALSE(gv->tutorialMode);
    EXPECT_TRUE(shown(root, "Button_GERMANY"));
    EXPECT_TRUE(shown(root, "Button_AMERICAN"));
    EXPECT_FALSE(shown(root, "Button_Player3")) << "a third button without a third side stays hidden";
    EXPECT_FALSE(shown(root, "Button_Load")) << "no save file";
    EXPECT_TRUE(is_node_visible(gv->gameStartOption.get()));
    EXPECT_EQ(mx::str(root->get_node("UserInterface/UserInterfaceCanvasLayer/MapLegend/MapNameLogo_Label")->get("text")),
              "BattleDemo (hot seat)");
    // Case-sensitive: "tutorial" is not a tutorial; with a save the Load button shows.
    auto title = [](const char* t) {
        return [t](Node* r) { r->get_node("UserInterface")->set("defaultScenarioTitle", String(t)); };
    };
    // An empty JSON object is enough, as the panel only needs the save to exist. It stays through
    // the tutorial load too, so there the hidden Load button is due to the mode and not to a
    // missing save.
    mx::FileAccess::write_file_atomic(gv->GAME_SAVE_PATH, String("{}"));
    load(title("BattleDemo tutorial"));
    EXPECT_FALSE(gv->tutorialMode);
    EXPECT_TRUE(shown(root, "Button_Load"));
    EXPECT_FALSE(is_node_visible(gv->tutorial_node.get()));
    load(title("BattleDemo TUTORIAL"));
    EXPECT_TRUE(gv->tutorialMode);
    EXPECT_TRUE(shown(root, "Button_GERMANY"));
    EXPECT_FALSE(shown(root, "Button_AMERICAN"));
    EXPECT_FALSE(shown(root, "Button_Load"));
    EXPECT_TRUE(is_node_visible(gv->tutorial_node.get()));
    // Removed so that a later test does not find a save and show the Load button.
    mx::DirAccess::remove(gv->GAME_SAVE_PATH);
}

// Walks counter 2 through its outcomes: armed, cancelled by another counter, refused for its
// price, inactive for a side without the class, and blocked by a modal window.
TEST_F(BattleDemoTest, TheBuyToolbarArmsPaysOrExplainsAndASideWithoutParatroopersIsLeftAlone) {
    load();
    start();
    auto* bar = dynamic_cast<Counter_Toolbar*>(gv->counter_Toolbar.get());
    Node* c2 = bar->getSlot(2);
    Node* c1 = bar->getSlot(1);
    screen->_on_Counter_Toolbar__on_Click(c2);
    ASSERT_TRUE(gv->inGameSpriteCreateMode);
    // The unit's template is looked up by the side's paratrooper class name. The expected texts
    // take their category from it, and changing its cost below changes the price the toolbar sees.
    Node* tmpl = dynamic_cast<Node*>(gv->getClassTemplateFromShareMem(screen->paratrooperClassOf(side("GERMANY")).to_string()).to_object());
    ASSERT_TRUE(tmpl);
    const String category = tmpl->call("getCategoryDesc").to_string();
    EXPECT_EQ(log(), (Log{"TOUCH:UI:TOOLBAR:" + category}));
    // Any counter leaves buy mode.
    screen->_on_Counter_Toolbar__on_Click(c1);
    EXPECT_FALSE(gv->inGameSpriteCreateMode);
    EXPECT_EQ(gv->editorSelectedObjectType, "");
    EXPECT_EQ(log().back(), "TOUCH:UI:TOOLBAR_SELECT_NONE");
    // A price above the money: the message, no mode, no action.
    tmpl->set("cost", 100000);
    // Emptied first, so that an empty log afterwards proves the refused click recorded no action.
    screen->inputActionLog.clear();
    const std::string out = printed([&] { screen->_on_Counter_Toolbar__on_Click(c2); });
    EXPECT_NE(out.find("alertWindow:The player GERMANY has not enought money to buy " + category), std::string::npos)
        << out;
    EXPECT_FALSE(gv->inGameSpriteCreateMode);
    EXPECT_TRUE(log().empty());
    // With a price of zero, lack of money cannot be what stops the next side; only the missing
    // class can.
    tmpl->set("cost", 0);
    // America has no paratroopers: counter 2 stays inactive.
    session()->setCurrentPlayer(side("AMERICAN"));
    EXPECT_TRUE(screen->paratrooperClassOf(side("AMERICAN")).is_nil());
    screen->_on_Counter_Toolbar__on_Click(c2);
    EXPECT_FALSE(gv->inGameSpriteCreateMode);
    EXPECT_TRUE(log().empty());
    // The refresh writes the current side's money on counter 1, so it has to follow the change of
    // side.
    screen->_on_GameSession__on_UpdateUI();
    auto* c1n = dynamic_cast<Counter*>(c1);
    ASSERT_TRUE(c1n && c1n->node_number.get());
    EXPECT_EQ(c1n->node_number.get()->get_text(), std::to_string(side("AMERICAN")->money));
    // A computer side, the pause or a modal window: nothing.
    session()->setCurrentPlayer(side("GERMANY"));
    // Germany has the class and the cost is still zero, so the modal flag alone can block this
    // click.
    gv->uxModalMode = true;
    screen->_on_Counter_Toolbar__on_Click(c2);
    EXPECT_FALSE(gv->inGameSpriteCreateMode);
    gv->uxModalMode = false;
}

// Follows the summary from shared memory to disk, then through a unit's removal, the screen
// leaving the tree and a failed write.
TEST_F(BattleDemoTest, TheSummaryIsTheContentWithSidesAndLivingUnitsWrittenWholeAtEachExit) {
    load();
    start();
    // A relative path, so the summary lands in the working directory of the test.
    const std::string path = "templateGameOver.json";
    screen->updateSharedMem();
    ASSERT_TRUE(std::filesystem::exists(path));
    mx::Dictionary meta = gv->sharedMemoryDictionary["GAME_METADATA"].to_dictionary();
    mx::Dictionary summary = meta["ContentGameOver"].to_dictionary();
    mx::Dictionary content = meta["Content"].to_dictionary();
    // Every key of the content in its order, then the sides and the living units.
    mx::Array keys = summary.keys();
    // The content's keys must fill the first positions in the same order; the sides and units may
    // only come after them.
    for (int i = 0; i < int(content.size()); ++i) EXPECT_EQ(keys[i], content.keys()[i]) << i;
    EXPECT_EQ(summary["Players"].to_dictionary().keys(), (mx::Array{"GERMANY", "AMERICAN"}));
    EXPECT_EQ(summary["Units"].to_dictionary().size(), 20u);
    // The file must match the serialised dictionary character for character, so neither a partial
    // write nor a different key order passes.
    EXPECT_EQ(mx::test::read_file(path), std::string(jsonParser()->dictionary_2_json(Variant(summary), "")));
    // A dead unit moved out of the living ones is not in the next summary.
    Node* rifle = unit("Rifle_1");
    // A node has one parent at a time, so it leaves the living units before joining the dead.
    rifle->get_parent()->remove_child(rifle);
    gv->unitsDeadNode.get()->add_child(rifle);
    // Leaving the tree rewrites the file and puts auto-zoom back.
    gv->VIDEO_AUTOZOOM = !screen->VIDEO_AUTOZOOM_ORIGINAL;
    // Auto-zoom was just set to the opposite of its original value, so the check below can only
    // pass if leaving the tree restores it.
    root->get_parent()->remove_child(root);
    EXPECT_EQ(gv->VIDEO_AUTOZOOM, screen->VIDEO_AUTOZOOM_ORIGINAL);
    const std::string text = mx::test::read_file(path);
    // The quotes are part of the search, so a longer name starting with Rifle_1 would not match.
    // Finding Rifle_2 next shows that the units were written at all.
    EXPECT_EQ(text.find("\"Rifle_1\""), std::string::npos);
    EXPECT_NE(text.find("\"Rifle_2\""), std::string::npos);
    // The screen goes back into the tree before it is asked to write again.
    t->tree.get_root()->add_child(root);
    // A file that cannot be written: one line, the game goes on.
    std::filesystem::remove(path);
    // A directory under the file's name makes opening it for writing fail. The file has to go
    // first, since the two cannot share a name.
    std::filesystem::create_directory(path);
    const std::string out = printed([&] { screen->updateSharedMem(); });
    EXPECT_NE(out.find("Lib_AutomaticTextParser: Error writing file:./templateGameOver.json"), std::string::npos)
        << out;
    EXPECT_FALSE(gv->GAME_END);
}

// The assertion before the signal shows that starting a battle writes nothing; the file is then
// expected right after the emit, without a frame in between.
TEST_F(BattleDemoTest, TheSummaryIsWrittenAtGameOverBeforeThePanels) {
    load();
    start();
    ASSERT_FALSE(std::filesystem::exists("templateGameOver.json"));
    session()->emit_signal("_on_GameOver");
    EXPECT_TRUE(std::filesystem::exists("templateGameOver.json"));
    EXPECT_TRUE(gv->sharedMemoryDictionary["GAME_METADATA"].to_dictionary().has("ContentGameOver"));
}

TEST_F(BattleDemoTest, DeveloperKeysActOnlyWhenSwitchedOnAndKKillsTheComputersUnits) {
    load();
    start(1);  // Germany human, America the computer's
    mx::Input* in = mx::Input::get_singleton();
    // The key stays down across both frames, first with the switch off and then on. The second
    // frame sees no new press, so the screen has to react to a held key.
    in->press_key(mx::KEY_K);
    frames(1);
    EXPECT_TRUE(unit("Rifle_1")->isAliveUnit()) << "keys off";
    screen->activateHackKeys = true;
    std::string out = printed([&] { frames(1); });
    in->release_key(mx::KEY_K);
    EXPECT_NE(out.find("WIN FORCED CONDITION !!!"), std::string::npos);
    // A killed unit may be gone from the tree or still there but not alive; the null test accepts
    // both.
    for (const char* name : {"President", "Rifle_1", "Sherman"}) EXPECT_FALSE(unit(name) && unit(name)->isAliveUnit()) << name;
    EXPECT_TRUE(unit("Kaiser")->isAliveUnit());
    // L: the selected unit.
    war->userSelectedUnit = unit("Grenadier_1");
    // L acts on the map's selected unit, which was assigned directly above instead of through a
    // click.
    in->press_key(mx::KEY_L);
    printed([&] { frames(1); });
    in->release_key(mx::KEY_L);
    EXPECT_FALSE(unit("Grenadier_1") && unit("Grenadier_1")->isAliveUnit());
}

// A peer's side is taken off the panel when it joins, and its button stays hidden after the peer
// disconnects.
TEST_F(BattleDemoTest, AJoiningPeerHidesItsSidesButtonAndTheManifestTouchOpensTheEncyclopedia) {
    load();
    screen->_on_NetworkMultiplayer_notify_player_connected(Variant(2), Variant("AMERICAN"));
    EXPECT_FALSE(shown(root, "Button_AMERICAN"));
    EXPECT_TRUE(shown(root, "Button_GERMANY"));
    screen->_on_NetworkMultiplayer_notify_player_disconnected(Variant(2), Variant("AMERICAN"));
    EXPECT_FALSE(shown(root, "Button_AMERICAN"));
    // Cleared first, so that the flag being true afterwards can only come from the touch.
    gv->uxModalMode = false;
    screen->_on_Position2D__on_Input_Action("TOUCH", "UI", "Unit_Manifest");
    EXPECT_TRUE(gv->uxModalMode);
    EXPECT_EQ(log(), (Log{"TOUCH:UI:Unit_Manifest"}));
}

}  // namespace

namespace {

using battle_test::BattleDemoTest;

// No side is started here, so the summary holds the demo as loaded and can be compared with a
// stored copy.
TEST_F(BattleDemoTest, TheSummaryFileOfTheDemoBeforeAnySideIsChosenIsTheGoldenOne) {
    load();
    screen->updateSharedMem();
    const std::string golden = std::string(MOTORIX_SOURCE_DIR) + "/tests/src/AppGames/Bellatrox/fixtures/templateGameOver.json";
    // With the variable set, the stored copy is overwritten by the current output before the
    // comparison, which then passes whatever the output is. Leave it unset for a real check, and
    // read the changed fixture before keeping it.
    if (std::getenv("MX_WRITE_GOLDEN")) mx::test::write_file(golden, mx::test::read_file("templateGameOver.json"));
    EXPECT_EQ(mx::test::read_file("templateGameOver.json"), mx::test::read_file(golden));
}

}  // namespace
