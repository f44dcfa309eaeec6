// The in-battle toolbar on the battle demo: Play hands the turn on (and waits in another
// peer's turn), the map-view cycle at zoom 2, the camera button and its icon.
#include <gtest/gtest.h>

#include <filesystem>

#include "src/AuthenticatedUser.h"
#include "src/NodeVisibility.h"
#include "tests/src/AppGames/Bellatrox/BattleDemoFixture.h"
#include "tests/src/AppGames/Bellatrox/WarTestSupport.h"

using mx::Node;
using mx::String;
using mx::Variant;
using war_test::printed;

namespace {

using battle_test::BattleDemoTest;

// Presses toolbar buttons by calling their button-up handlers directly, then reads the effect from
// the session, the camera, the map-view flags and node visibility. load() brings up the battle and
// start() begins it with GERMANY to move, so the tests about turns and views need both, in that
// order. Effects that show up only after a frame are read after frames(), and scene changes are
// awaited in loops with a frame limit.
TEST_F(BattleDemoTest, PlayHandsTheHotSeatTurnOnAndWaitsOutsideTheLocalNetworkSide) {
    load();
    toolbar->_on_Button_Play_button_up();
    EXPECT_TRUE(screen->inputActionLog.empty()) << "before a side is chosen nothing happens";
    start();
    ASSERT_EQ(session()->getCurrentPlayer()->get_name(), "GERMANY");
    toolbar->_on_Button_Play_button_up();
    EXPECT_EQ(session()->getCurrentPlayer()->get_name(), "AMERICAN");
    // One entry after two presses: the one made before a side was chosen left no trace in the log.
    EXPECT_EQ(log(), (std::vector<std::string>{"TOUCH:UI:Button_Play"}));
    toolbar->_on_Button_Play_button_up();
    EXPECT_EQ(session()->getCurrentPlayer()->get_name(), "GERMANY");
    // A network game where the user plays America: Germany's turn is not passed on here.
    gv->netGameMode = true;
    gv->networkMultiplayer = root->get_node("UserInterface/UserInterfaceCanvasLayer/NetworkMultiplayer");
    // GERMANY is the current player here, so the press comes from a user whose turn it is not.
    gv->authenticatedUser->userGamePlayerName = "AMERICAN";
    const std::string out = printed([&] { toolbar->_on_Button_Play_button_up(); });
    EXPECT_NE(out.find("alertWindow:Waiting for other network player actions"), std::string::npos) << out;
    EXPECT_EQ(session()->getCurrentPlayer()->get_name(), "GERMANY");
    gv->netGameMode = false;
}

TEST_F(BattleDemoTest, MapViewCyclesAtZoomTwoElseZoomsToTwoAndPlayZoomsInTurns) {
    load();
    start();
    // The camera does not start at zoom 2, so the first press is spent on zooming. The next three
    // go to the App6A view, the tactical view, and back to neither with the scenario description
    // opened.
    BattleCameraDouble* cam = camera(1);
    toolbar->_on_Button_MapView_button_up();
    EXPECT_EQ(cam->target_zoom.x, 2);
    EXPECT_FALSE(war->view_App6A_mode) << "the first press only zooms";
    toolbar->_on_Button_MapView_button_up();
    EXPECT_TRUE(war->view_App6A_mode);
    EXPECT_FALSE(war->view_Tactical_mode);
    EXPECT_FALSE(is_node_visible(gv->unitsDeadNode.get()));
    toolbar->_on_Button_MapView_button_up();
    EXPECT_TRUE(war->view_Tactical_mode);
    EXPECT_TRUE(is_node_visible(gv->mapIndicators.get()));
    toolbar->_on_Button_MapView_button_up();
    EXPECT_FALSE(war->view_App6A_mode || war->view_Tactical_mode);
    EXPECT_TRUE(gv->uxModalMode) << "the scenario description opened";
    EXPECT_TRUE(is_node_visible(gv->reportWindow.get()));
    // The description left modal mode on; it is cleared so that Play is pressed outside it.
    gv->uxModalMode = false;
    // Moves the camera away from 2 again, otherwise the zoom left by the map-view presses would
    // satisfy the last check without Play doing anything.
    cam->zoomTo(Variant(mx::Vector2(1, 1)));
    toolbar->_on_Button_Play_button_up();
    EXPECT_EQ(cam->zoom.x, 2) << "play zooms to 2 in a turn battle";
}

TEST_F(BattleDemoTest, TheCameraButtonTogglesAutoZoomAndTheIconAndPinchFollowWithinAFrame) {
    load();
    Node* icon = root->get_node("UserInterface/UserInterfaceCanvasLayer/ToolbarDesktop/VBoxContainer/Button_Camera/IconDisabled");
    ASSERT_TRUE(icon);
    // The icon is read only after a frame has run, here and after each press below.
    frames(1);
    EXPECT_TRUE(is_node_visible(icon)) << "auto-zoom off";
    toolbar->_on_Button_Camera_button_up();
    frames(1);
    EXPECT_TRUE(gv->VIDEO_AUTOZOOM);
    EXPECT_FALSE(is_node_visible(icon));
    // Pinch is disabled exactly while auto-zoom is on, the reverse of the icon, which shows while
    // it is off. The second press must return all three to where they started.
    EXPECT_TRUE(gv->pinchDetector.get()->get("disabled").to_bool());
    toolbar->_on_Button_Camera_button_up();
    frames(1);
    EXPECT_FALSE(gv->VIDEO_AUTOZOOM);
    EXPECT_TRUE(is_node_visible(icon));
    EXPECT_FALSE(gv->pinchDetector.get()->get("disabled").to_bool());
}

}  // namespace

namespace {

using battle_test::BattleDemoTest;

TEST_F(BattleDemoTest, SettingsPushesTheBattleWritingTheSummaryAndBackResumesIt) {
    load();
    start();
    // Both waiting loops compare the current scene with root, so the battle has to be registered
    // as current before the button is pressed.
    gv->current_scene = root;
    ASSERT_FALSE(gv->GAME_PAUSE);
    toolbar->_on_Button_Settings_button_up();
    // Leaves as soon as the scene changes and gives up after 240 frames, so a change that never
    // comes fails the assertion below instead of hanging.
    for (int f = 0; f < 240 && gv->current_scene.get() == root; ++f) frames(1);
    Node* settings = gv->current_scene.get();
    ASSERT_NE(settings, root);
    ASSERT_TRUE(settings->get_node("UI_Settings"));
    EXPECT_TRUE(std::filesystem::exists("templateGameOver.json")) << "written when the battle left the tree";
    settings->get_node("UI_Settings")->call("_on_Back_Button_button_up");
    for (int f = 0; f < 60 && gv->current_scene.get() != root; ++f) frames(1);
    // The very same node must come back, not a fresh copy of the battle; the turn checked at the
    // end is still GERMANY's.
    ASSERT_EQ(gv->current_scene.get(), root);
    frames(2);
    EXPECT_FALSE(gv->GAME_PAUSE) << "a side was chosen: the battle resumes";
    EXPECT_EQ(session()->getCurrentPlayer()->get_name(), "GERMANY");
}

}  // namespace
