// The main menu's buttons and texts without a web service: what each button does without a
// scene or node set, the music switch on the playing state, the battle cleared on return,
// and the last-games text.
#include "scenes/UI/ScreenMainMenu/ScreenMainMenu.h"

#include <gtest/gtest.h>

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "tests/support/NetQueueTree.h"

using mx::Array;
using mx::Dictionary;
using mx::String;

namespace {

TEST(ScreenMainMenuButtons, WithoutScenesOrNodes) {
    mx::test::NetQueueTree t;
    t.add_network_queue();
    t.gv->sharedMemoryDictionary["GAME_METADATA"] = Dictionary(Dictionary{{"Content", 1}});
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/ScreenMainMenu/ScreenMainMenu");
    ASSERT_TRUE(packed);
    auto* menu = dynamic_cast<ScreenMainMenu*>(packed->instance());
    ASSERT_TRUE(menu);
    t.tree.get_root()->add_child(menu);
    t.gv->mainMenu = menu;
    EXPECT_TRUE(t.gv->sharedMemoryDictionary["GAME_METADATA"].to_dictionary().empty());  // no battle is current
    EXPECT_EQ(mx::str(menu->get_node("UserInterfaceCanvasLayer/Poster/Title")->get("text")), t.gv->APPLICATION_TITLE);

    menu->_on_LeaderBoard_Button_button_up();  // nothing to open: nothing happens
    EXPECT_TRUE(menu->is_visible());
    menu->onButtonclick_About_hide = true;
    menu->_on_About_Button_button_up();  // only the hide switch
    EXPECT_FALSE(menu->is_visible());
    menu->set_visible(true);
    menu->_on_NewGame_Button_button_up();
    EXPECT_FALSE(menu->is_visible());
    menu->set_visible(true);
    t.gv->GAME_PAUSE = true;
    menu->_on_ContinueGame_Button_button_up();  // hides and starts the game
    EXPECT_FALSE(menu->is_visible());
    EXPECT_TRUE(menu->get_node("UserInterfaceCanvasLayer/Toolbar/Buttons/ContinueGame_Button")->get("visible").to_bool());

    t.gv->AUDIO_BACKGROUND = false;
    menu->_on_Music_Button_button_up();  // not playing (no player): switched on
    EXPECT_TRUE(t.gv->AUDIO_BACKGROUND);
}

TEST(ScreenMainMenuTexts, LastEndedGames) {
    Array rows{Array{"1", "Motorix", "1.0", "d", "", "", "0", "0", "Cannae (Varro)", "15000", "20261204"}};
    EXPECT_EQ(ScreenMainMenu::lastEndedGamesText(rows, ""),
              "Please update your user name in app settings for joining leaderboard. \n\n"
              "Last played battles and results:\n20261204 Unknown scored 15000 on Cannae (Varro)\n");
    EXPECT_EQ(ScreenMainMenu::lastEndedGamesText(Array(), "Ann"), "Last played battles and results:\n");
}

}  // namespace
