// The battle start panel in the first battle's scene, headless: the ways to start (demo, hot
// seat, each side, a tutorial), save and load back to the same state, loads refused, a
// battle name that cannot name a file, network mode without a node and with a port that
// cannot be opened, and two battles on 127.0.0.1, the first side hosting and the second
// joining, each starting when its side connects, a unit's day-turn close relayed and Rome's Play
// handing the turn to the guest's side.
#include "src/AppGames/Bellatrox/UI_Buttons_GameStartOption.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/ResourceLoader.h"
#include "engine/net/IP.h"
#include "engine/scene/PackedScene.h"
#include "scenes/AppGames/BellatroxVetera/BattleStandInScreen.h"
#include "src/AppGames/Bellatrox/UI_Screen_LevelBattleTemplate.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Player.h"
#include "src/AuthenticatedUser.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_load_save.h"
#include "src/lib/Lib_network_Multiplayer.h"
#include "tests/support/NetPeers.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/NetQueueTree.h"
#include "tests/support/TestEnv.h"
#include "tests/src/AppGames/Bellatrox/BattleDevice.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using namespace battle_device;

namespace {

// The fixture battle handed over under a title of its own (as the battle list does).
std::function<void(Device&)> hand_over(const String& title, const Variant& name = Variant()) {
    // Title and name are captured by value, because the returned function runs later, when the
    // Device is built, and the arguments may be gone by then.
    return [=](Device& d) {
        d.gv->APPLICATION_TITLE_KEYNAME = "BellatroxVetera";
        Lib_io_load_save reader;
        reader.load_game_xmlWargame(SCENARIO, title);
        // The name is set after the scenario has been loaded, so the loading cannot put its own
        // name over it. A nil name keeps whatever the loading left.
        if (!name.is_nil()) d.gv->gameSession_scenarioName = name.to_string();
    };
}

TEST(StartPanelPicture, HeadlessRunShowsThePanelOverTheFieldWithOneButtonPerSide) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot(BATTLE, 30, "startpanel");
    // The exit code and the picture are asserted first, since the pixel reads below need an image
    // to read from.
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_TRUE(run.image) << run.out;
    const mx::Image& a = *run.image;
    ASSERT_EQ(a.get_width(), 1024);
    EXPECT_NE(run.out.find("BattleStandInScreen: the battle BellatroxVetera waits for the start panel"), std::string::npos);
    // The panel's dark plate across the map, its hint and its captions.
    const mx::Color plate = a.get_pixel(700, 325);
    // The plate is dark in all three channels with a little more blue than red, so plain black or
    // a grey would not pass.
    EXPECT_TRUE(plate.r < 0.25 && plate.g < 0.25 && plate.b < 0.3 && plate.b > plate.r) << plate.r << " " << plate.b;
    EXPECT_GT(mx::test::light_pixels(a, 14, 216, 740, 24), 150) << "the hint";
    EXPECT_GT(mx::test::light_pixels(a, 14, 254, 740, 48), 300) << "the captions";
    // The three sides' flags on their buttons: red, green, brown.
    auto count = [&](int x0, const std::function<bool(mx::Color)>& is) {
        int n = 0;
        // Each button's rectangle is 82 pixels wide and 48 high. Adding the test's bool to n
        // counts the pixels that match.
        for (int y = 254; y < 302; ++y)
            for (int x = x0; x < x0 + 82; ++x) n += is(a.get_pixel(x, y));
        return n;
    };
    // The flags are looked for at x 178 and one button width further, at 260. A threshold of 40
    // pixels asks for a patch of the colour and leaves its exact shape open.
    EXPECT_GT(count(178, [](mx::Color c) { return c.r > 0.6 && c.g < 0.3 && c.b < 0.3; }), 40) << "ROMAN";
    EXPECT_GT(count(260, [](mx::Color c) { return c.g > 0.5 && c.r < 0.35 && c.b < 0.4; }), 40) << "CELTIC";
    // The field around it: the river at column 8 above and below the panel.
    auto bluish = [](mx::Color c) { return c.b > c.r + 0.3 && c.b > c.g + 0.15; };
    // With 48-pixel cells, column 8 has its centre at x 408; y 24 is the centre of row 0 and y 504
    // that of row 10.
    for (int y : {24, 504}) EXPECT_TRUE(bluish(a.get_pixel(8 * 48 + 24, y))) << y;
    // No toolbar before the start.
    EXPECT_EQ(mx::test::light_pixels(a, 776, 44, 240, 40), 0) << "Play and Menu";
}

class StartPanelTest : public testing::Test {
protected:
    // The web service's address is pointed at a closed port on this machine, so a request is
    // refused at once and the tests need no outside network. A save left by an earlier run is
    // removed, because its mere presence changes which buttons the panel shows.
    void SetUp() override {
        ::setenv("MOTORIX_TECH_WEBSITE", ("http://127.0.0.1:" + std::to_string(mx::test::closed_port())).c_str(), 1);
        if (mx::FileAccess::file_exists(SAVE)) mx::DirAccess::remove(SAVE);
    }
    // The variable belongs to the whole process, so it is taken away again before other tests run.
    void TearDown() override { ::unsetenv("MOTORIX_TECH_WEBSITE"); }
};

TEST_F(StartPanelTest, EachWayToStartSetsTheSidesModesAndTheButtonsShown) {
    // Button_Load is left out on purpose: with no save file the local panel does not offer it.
    const std::vector<String> all = {"Button_DemoMode", "Button_HotSeatMode", "Button_ROMAN", "Button_CELTIC",
                                     "Button_GERMANIC", "Button_Save", "Button_NetworkMode", "Button_Exit"};
    // An empty title stands for the ordinary battle and any other title for a tutorial. The modes
    // text is compared whole, down to the space after the last side.
    struct Case {
        const char* title;
        const char* press;
        std::vector<String> shown;
        const char* modes;
        bool demo, hotseat, orderOfBattle;
        const char* line;
    } cases[] = {
        {"", "DemoMode", all, "ROMAN=cpu CELTIC=cpu GERMANIC=cpu ", true, false, false,
         "starts, every side played by the computer"},
        {"", "HotSeatMode", all, "ROMAN=human CELTIC=human GERMANIC=human ", false, true, false,
         "starts, every side played at this device"},
        {"", "ROMAN", all, "ROMAN=human CELTIC=cpu GERMANIC=cpu ", false, false, true, "starts, ROMAN played by the user"},
        {"", "CELTIC", all, "ROMAN=cpu CELTIC=human GERMANIC=cpu ", false, false, true, "starts, CELTIC played by the user"},
        {"", "GERMANIC", all, "ROMAN=cpu CELTIC=cpu GERMANIC=human ", false, false, true,
         "starts, GERMANIC played by the user"},
        // A tutorial: the first side only, no Load even with a save file, no order of battle.
        {"TUTORIAL: the first battle", "ROMAN", {"Button_ROMAN"}, "ROMAN=human CELTIC=cpu GERMANIC=cpu ", false, false,
         false, "starts, ROMAN played by the user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.title) + " " + c.press);
        const bool tutorial = *c.title != 0;
        if (mx::FileAccess::file_exists(SAVE)) mx::DirAccess::remove(SAVE);  // the demo's autosave
        if (tutorial) {
            // The tutorial case gets a save file, so that Load would be offered if the tutorial
            // did not hide it.
            ASSERT_EQ(mx::FileAccess::write_file_atomic(SAVE, "{}"), mx::OK);
        }
        // The capture starts before the Device is built, so lines printed while the scene loads
        // are counted as well.
        testing::internal::CaptureStdout();
        // An empty function means that nothing is handed over and the scene opens its own default
        // battle.
        Device d(tutorial ? hand_over(c.title) : std::function<void(Device&)>());
        ASSERT_TRUE(d.panel && d.screen);
        EXPECT_EQ(d.gv->tutorialMode, tutorial);
        EXPECT_TRUE(is_node_visible(d.panel));
        EXPECT_TRUE(d.gv->GAME_PAUSE);
        EXPECT_FALSE(d.screen->started);
        EXPECT_FALSE(is_node_visible(d.gv->mainMenu.get())) << "the panel stands in for the pause panel";
        // The buttons are read before the press, since starting the battle hides the whole panel.
        EXPECT_EQ(strings(d.panel->visibleButtons()), c.shown);
        d.press(c.press);
        d.close_description();
        const std::string out = testing::internal::GetCapturedStdout();
        if (tutorial) mx::DirAccess::remove(SAVE);
        EXPECT_TRUE(d.screen->started);
        EXPECT_FALSE(is_node_visible(d.panel));
        EXPECT_FALSE(d.gv->GAME_PAUSE);
        EXPECT_TRUE(d.session()->gameInited);
        EXPECT_EQ(d.modes(), c.modes);
        EXPECT_EQ(d.session()->demoMode, c.demo);
        EXPECT_EQ(d.session()->hotseatMode, c.hotseat);
        if (!c.demo) {
            // In hot seat the turn starts with ROMAN, the first side. With one side chosen, the
            // chosen side is current at once, even if it is CELTIC or GERMANIC.
            EXPECT_EQ(d.session()->currentPlayer.get()->get_name(), c.hotseat ? String("ROMAN") : String(c.press));
        }
        EXPECT_EQ(is_node_visible(d.root->get_node("UserInterface/UserInterfaceCanvasLayer/GameStartOrderOfBattle")),
                  c.orderOfBattle);
        // The whole list is compared, so the press must be logged once and closing the description
        // must add nothing.
        EXPECT_EQ(d.touches(), std::vector<String>{"TOUCH:UI:Button_" + String(c.press)});
        EXPECT_EQ(count_of(out, "BattleStandInScreen: the battle BellatroxVetera " + std::string(c.line)), 1) << out;
        EXPECT_EQ(count_of(out, "Game Start Toolbar:\n"), 1);
    }
}

TEST_F(StartPanelTest, ASideChosenOnceKeepsItsInitialisationAndAnUnknownSideButtonDoesNothing) {
    testing::internal::CaptureStdout();
    Device d;
    // The handler counts sides from 0 while its message counts from 1, so 7 is reported as side 8.
    d.panel->_on_Button_Player_button_up(7);
    EXPECT_FALSE(d.screen->started);
    d.press("DemoMode");
    // Index 1 is CELTIC. Its choice comes after the demo has set all sides to the computer, so
    // only this side may change to human and the battle must not be set up a second time.
    d.panel->_on_Button_Player_button_up(1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count_of(out, "UI_Buttons_GameStartOption: no side 8 in this battle"), 1);
    EXPECT_EQ(count_of(out, "WarGameSession:initGame "), 1) << "demo initialised the battle; the side kept it";
    EXPECT_EQ(d.modes(), "ROMAN=cpu CELTIC=human GERMANIC=cpu ");
}

TEST_F(StartPanelTest, SaveThenLoadInAFreshBattleGivesTheSameStateAndLoadIsOffered) {
    testing::internal::CaptureStdout();
    // Both texts are declared outside the inner block, because they must outlive the first Device.
    String saved, savedText;
    {
        // The first battle is destroyed at the end of this block, so the second one is built from
        // the scenario and can get the changed state only from the file.
        Device d;
        d.press("ROMAN");
        d.close_description();
        // The battle moves on: a Celtic unit falls, a German one is hurt.
        auto* celt = dynamic_cast<Unit*>(d.root->get_node("World/Units/Arverni"));
        auto* german = dynamic_cast<Unit*>(d.root->get_node("World/Units/Chatti"));
        ASSERT_TRUE(celt && german);
        // One point more than its life points is enough to make the unit fall; the other unit is
        // hurt by a fixed amount, so the save has to carry both a loss and a wound.
        celt->setDamage(celt->lifePoints + 1);
        german->setDamage(30);
        // The frames let the battle work off the damage before its state is taken; otherwise the
        // hash could describe a state that changes again before the save.
        d.frames(30);
        saved = d.screen->battleStateHash();
        savedText = d.screen->battleStateText();
        d.press("Save");
        EXPECT_TRUE(mx::FileAccess::file_exists(SAVE));
    }
    Device d;
    const String fresh = d.screen->battleStateHash();
    // A fresh battle must differ from the saved one, or the equal hashes after loading would prove
    // nothing.
    EXPECT_NE(fresh, saved);
    const std::vector<String> shown = strings(d.panel->visibleButtons());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Button_Load"), shown.end()) << "a save file exists";
    d.press("Load");
    const std::string out = testing::internal::GetCapturedStdout();
    // The hash tells only that two states differ, so both texts are printed to show where.
    EXPECT_EQ(d.screen->battleStateHash(), saved) << d.screen->battleStateText() << "\nSAVED\n" << savedText;
    // Loading starts the battle by itself; no side has to be chosen first.
    EXPECT_TRUE(d.screen->started);
    EXPECT_FALSE(is_node_visible(d.panel));
    EXPECT_EQ(count_of(out, "BattleStandInScreen: the battle BellatroxVetera goes on from user://save_BellatroxVetera.json"), 1);
}

TEST_F(StartPanelTest, ALoadOfACorruptOrForeignSaveIsRefusedWithOneLineAndTheBattleStaysAsItWas) {
    // This save is well formed and has the right title, but its scenario name is another battle's.
    // Its turn number 9 would show up in the session if any part of it were applied.
    const String other = R"({"/root/Scene/UserInterface/UserInterfaceCanvasLayer/GameStartOptions":)"
                         R"({"GameStartOptions_scenarioName":"Gergovia","GameStartOptions_titleKeyname":"BellatroxVetera"},)"
                         R"("/root/Scene/World/GameSession":{"turnNumber":9}})";
    // The session's state is here, but the start panel's record, which tells the battle's name, is
    // not.
    const String unmarked = R"({"/root/Scene/World/GameSession":{"turnNumber":9}})";
    // The first text breaks off in the middle of a key. The second is valid JSON, but a list where
    // an object is needed, and both give the same message.
    struct Case {
        String text, line;
    } cases[] = {
        {"{\"/root/Scene/World/GameSession\": {\"turnNu", "cannot be read; the battle stays as it was."},
        {"[1, 2, 3]", "cannot be read; the battle stays as it was."},
        {other, "holds the battle Gergovia, not BellatroxVetera; the battle stays as it was."},
        {unmarked, "is not a save of a battle; the battle stays as it was."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(mx::FileAccess::write_file_atomic(SAVE, c.text), mx::OK);
        // Each bad file is tried before the start and in a running battle. It is written once for
        // both, so the start as ROMAN must leave it as it is.
        for (bool running : {false, true}) {
            testing::internal::CaptureStdout();
            Device d;
            if (running) {
                d.press("ROMAN");
                d.close_description();
                d.frames(5);
            }
            const String before = d.screen->battleStateHash();
            const String beforeText = d.screen->battleStateText();
            const int64_t turn = d.session()->turnNumber;
            // The handler is called directly, since the panel is not on the screen while the
            // battle runs.
            d.panel->_on_Button_Load_button_up();
            d.frames(2);
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(count_of(out, "alertWindow:The save file " + std::string(SAVE)), 1) << out;
            EXPECT_EQ(count_of(out, c.line), 1) << out;
            // No loading line at all: the file is judged before the loader proper is started,
            // which is why there is nothing to undo.
            EXPECT_EQ(count_of(out, "Lib_io_load_save: Loading"), 0);
            // A refused load must not set the battle up either. The one line in the running case
            // comes from the press on ROMAN.
            EXPECT_EQ(count_of(out, "WarGameSession:initGame "), running ? 1 : 0);
            EXPECT_EQ(d.screen->battleStateHash(), before) << d.screen->battleStateText() << "\nBEFORE\n" << beforeText;
            EXPECT_EQ(d.session()->turnNumber, turn);
            EXPECT_EQ(d.screen->started, running);
            EXPECT_TRUE(is_node_visible(d.gv->msgBox.get()));
            EXPECT_EQ(is_node_visible(d.panel), !running) << "the panel stays up for another choice";
        }
    }
    mx::DirAccess::remove(SAVE);
}

TEST_F(StartPanelTest, ABattleWhoseNameCannotNameAFileSavesAndLoadsNothing) {
    const String user = mx::test::make_temp_dir("badname");
    // Two names hold a path separator, one of them also a step up out of the folder. In the last
    // name the hex escape ends before the m, which is no hex digit, so it holds the control
    // character 1 followed by ma.
    for (const char* name : {"../Roma", "Roma/Nova", "", "Ro\x01ma"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStdout();
        Device d(hand_over("BellatroxVetera", String(name)));
        ASSERT_TRUE(d.screen);
        const String path = d.gv->GAME_SAVE_PATH;
        EXPECT_EQ(path.find(String("save_") + name + ".json"), String::npos) << path;
        // A file left under the path the game fell back to is removed first, so its absence at the
        // end speaks for this run.
        if (mx::FileAccess::file_exists(path)) mx::DirAccess::remove(path);
        d.press("ROMAN");
        d.close_description();
        d.press("Save");
        d.panel->_on_Button_Load_button_up();
        // Rome's turn handed over: no autosave either.
        d.screen->_on_Play_Button_button_up();
        d.frames(5);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(count_of(out, "cannot name a save file; the battle is not saved"), 1) << out;
        // The turn must still pass to the next side: being unable to save does not hold up the
        // battle.
        EXPECT_NE(d.session()->currentPlayer.get()->get_name(), "ROMAN");
        EXPECT_EQ(count_of(out, "UI_Buttons_GameStartOption: The battle's name cannot name a save file; nothing to save."), 1)
            << out;
        EXPECT_EQ(count_of(out, "UI_Buttons_GameStartOption: The battle's name cannot name a save file; nothing to load."), 1);
        EXPECT_FALSE(mx::FileAccess::file_exists(path));
        EXPECT_EQ(count_of(out, "Lib_io_load_save: Loading"), 0);
    }
}

TEST_F(StartPanelTest, NetworkModeWithoutAMultiplayerNodeSaysSoOnceAndPlaysHere) {
    testing::internal::CaptureStdout();
    Device d([](Device& dev) {
        // The node is taken out of the scene and freed in the hook, before any button is pressed.
        Node* mp = dev.root->get_node(MP_PATH);
        mp->get_parent()->remove_child(mp);
        mp->free();
    });
    d.press("NetworkMode");
    EXPECT_FALSE(d.gv->netGameMode);
    EXPECT_TRUE(is_node_visible(d.button("DemoMode"))) << "the panel stays local";
    // Network mode switched on by another way, its node gone: the side is played here.
    d.gv->netGameMode = true;
    // With network mode on and no node, choosing a side falls back to local play and switches the
    // mode off, as the checks below expect. The message names the side, so it can be told from the
    // one given for the mode button.
    d.press("CELTIC");
    d.close_description();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count_of(out, "UI_Buttons_GameStartOption: no multiplayer node in this scene; the battle is played on this device"),
              1)
        << out;
    EXPECT_EQ(count_of(out, "UI_Buttons_GameStartOption: no multiplayer node in this scene; CELTIC is played on this device"), 1);
    // Neither hosting nor joining may even be tried without the node.
    EXPECT_EQ(count_of(out, "create_server"), 0);
    EXPECT_EQ(count_of(out, "connect_to_server"), 0);
    EXPECT_FALSE(d.gv->netGameMode);
    EXPECT_TRUE(d.screen->started);
    EXPECT_EQ(d.modes(), "ROMAN=cpu CELTIC=human GERMANIC=cpu ");
}

struct BattleOnLoopback : StartPanelTest {
    void SetUp() override {
        StartPanelTest::SetUp();
        mx::IP::set_interfaces_override(Array{mx::Dictionary{{"name", "lo"}, {"friendly", "lo"}, {"addresses", Array{"127.0.0.1"}}}});
    }
    void TearDown() override {
        // A nil value takes the override away. It goes before the base class cleans up, in the
        // reverse order of SetUp.
        mx::IP::set_interfaces_override(Variant());
        StartPanelTest::TearDown();
    }
};

// The device's multiplayer node on 127.0.0.1 at `port`, the host found without the web service.
std::function<void(Device&)> on_port(int port) {
    return [port](Device& d) {
        auto* mp = dynamic_cast<Lib_network_Multiplayer*>(d.root->get_node(MP_PATH));
        // On failure ASSERT_NE returns from this lambda only, which works because the lambda
        // returns nothing.
        ASSERT_NE(mp, nullptr);
        // Port and address are set before network mode is chosen, since hosting and joining both
        // use them.
        mp->DEFAULT_PORT = port;
        mp->LISTEN_IP = "127.0.0.1";
        mp->AUTODISCOVER_SERVER_IP = false;
    };
}

TEST_F(BattleOnLoopback, AHostWhosePortCannotOpenShowsNetworkErrorAndThePanelStaysUsable) {
    const int port = mx::test::free_udp_port();
    // The port held by another program.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    // A datagram socket is used because the port has to be taken for UDP; a TCP socket on the same
    // number would not get in the way.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // If the bind failed, the port would be free and the host could open it, so the test stops
    // here.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    testing::internal::CaptureStdout();
    Device d(on_port(port));
    d.press("NetworkMode");
    EXPECT_TRUE(d.gv->netGameMode);
    // Network mode leaves only the sides, its own switch and Exit; demo, hot seat and Save need a
    // local battle.
    EXPECT_EQ(strings(d.panel->visibleButtons()),
              (std::vector<String>{"Button_ROMAN", "Button_CELTIC", "Button_GERMANIC", "Button_NetworkMode", "Button_Exit"}));
    EXPECT_TRUE(is_node_visible(d.panel->get_node("NetworkGameList")));
    // ROMAN is the first side, so this device tries to be the host and runs into the port that is
    // held.
    d.press("ROMAN");
    EXPECT_EQ(mx::str(d.gv->msgBox.get()->call("getText")), "Network error.");
    EXPECT_TRUE(is_node_visible(d.panel));
    EXPECT_FALSE(d.screen->started);
    EXPECT_TRUE(d.gv->GAME_PAUSE);
    // Back to local play: Load shows again (no save file here), and Demo starts the battle.
    d.gv->msgBox.get()->call("_on_Close_Button_button_up");
    // The same button leads back to local play. The message box is closed first.
    d.press("NetworkMode");
    EXPECT_FALSE(d.gv->netGameMode);
    EXPECT_FALSE(d.session()->netGameMode);
    EXPECT_TRUE(is_node_visible(d.button("Load")));
    EXPECT_FALSE(is_node_visible(d.panel->get_node("NetworkGameList")));
    d.press("DemoMode");
    const std::string out = testing::internal::GetCapturedStdout();
    // The port is held until the last press has been made and is given back before the checks, so
    // a failed check cannot leave it taken.
    close(fd);
    EXPECT_TRUE(d.screen->started) << out;
    EXPECT_FALSE(is_node_visible(d.panel));
    EXPECT_EQ(count_of(out, "UI_Buttons_GameStartOption: the battle cannot be hosted; choose again"), 1);
}

TEST_F(BattleOnLoopback, TheHostListAsksTheWebServiceOnlyOnceNetworkModeIsChosen) {
    testing::internal::CaptureStdout();
    Device d(on_port(mx::test::free_udp_port()));
    // Some frames pass before the queue is looked at, so a request sent a little after the scene
    // opens would be noticed too.
    d.frames(5);
    auto* hosts = d.panel->get_node("NetworkGameList");
    ASSERT_TRUE(hosts && hosts->has_method("_on_RefreshButton_button_up"));
    EXPECT_FALSE(is_node_visible(hosts));
    EXPECT_TRUE(d.t.net->queue.empty());
    d.press("NetworkMode");
    EXPECT_TRUE(is_node_visible(hosts));
    // The request must have left the queue before the output is read, or the handler's line could
    // still be on its way.
    EXPECT_TRUE(d.t.idle(10));
    const std::string out = testing::internal::GetCapturedStdout();
    // Asked once, the answer (here a refused connection) reached the list's handler.
    EXPECT_EQ(count_of(out, "networkGameList_HttpHandler ----"), 1) << out;
}

TEST_F(BattleOnLoopback, TwoBattlesTheFirstSideHostsTheSecondJoinsEachStartsWhenItsSideConnects) {
    const int port = mx::test::free_udp_port();
    testing::internal::CaptureStdout();
    // Both battles live in this one process and share a port number: the first opens it, the
    // second connects to it. Each Device has its own tree and its own globals.
    Device host(on_port(port)), guest(on_port(port));
    auto* hmp = dynamic_cast<Lib_network_Multiplayer*>(host.root->get_node(MP_PATH));
    auto* gmp = dynamic_cast<Lib_network_Multiplayer*>(guest.root->get_node(MP_PATH));
    host.press("NetworkMode");
    host.press("ROMAN");
    EXPECT_TRUE(hmp->isServer());
    EXPECT_FALSE(host.gv->GAME_PAUSE) << "the host's side is connected at once";
    EXPECT_FALSE(is_node_visible(host.panel));
    EXPECT_FALSE(is_node_visible(host.root->get_node("UserInterface/UserInterfaceCanvasLayer/GameStartOrderOfBattle")));
    guest.press("NetworkMode");
    guest.press("CELTIC");
    EXPECT_TRUE(guest.gv->GAME_PAUSE) << "the guest waits for its connection";
    // Both trees are stepped in turn, because a connection needs work on both ends and neither
    // tree runs by itself. The guest's pause ending is not enough: each side must also list both
    // players before the relay can be tested.
    ASSERT_TRUE(mx::test::step_until({&host.t.tree, &guest.t.tree}, [&] {
        return !guest.gv->GAME_PAUSE && hmp->network_players.size() == 2 && gmp->network_players.size() == 2;
    }));
    EXPECT_FALSE(is_node_visible(guest.panel));
    EXPECT_FALSE(gmp->isServer());
    for (Device* d : {&host, &guest}) {
        EXPECT_TRUE(d->screen->started);
        EXPECT_TRUE(d->gv->netGameMode);
        EXPECT_TRUE(d->session()->netGameMode);
    }
    EXPECT_EQ(host.gv->authenticatedUser->userGamePlayerName.to_string(), "ROMAN");
    EXPECT_EQ(guest.gv->authenticatedUser->userGamePlayerName.to_string(), "CELTIC");
    // Each device sees the other's side as a human's: its state came through the relay.
    EXPECT_EQ(host.modes(), "ROMAN=human CELTIC=human GERMANIC=cpu ");
    // The guest's list is the same as the host's, so each battle must have learnt the other's
    // choice; neither device pressed both buttons.
    EXPECT_EQ(guest.modes(), "ROMAN=human CELTIC=human GERMANIC=cpu ");
    // The guest's side took its button away on the host.
    EXPECT_FALSE(is_node_visible(host.button("CELTIC")));
    // A unit's day-turn close on the host runs on the guest through the relay.
    auto* legio = dynamic_cast<Unit*>(host.root->get_node("World/Units/Legio_I"));
    auto* legioThere = dynamic_cast<Unit*>(guest.root->get_node("World/Units/Legio_I"));
    ASSERT_TRUE(legio && legioThere);
    // The steps are set to 3 on the guest alone, so that a drop to 0 can only come from the
    // relayed call.
    legioThere->moveTurnSteps = 3;
    {
        // With two trees in one process, the one that the code regards as current has to be named.
        // The guard does so for this block, so the call runs as the host's.
        mx::SceneTree::Active active(host.t.tree);
        hmp->exec_method_network_node(legio->get_path(), "closeDayTurn", Variant());
    }
    // The result is kept and checked only after the capture has ended, so that a failure can show
    // the output.
    const bool relayed = mx::test::step_until({&host.t.tree, &guest.t.tree}, [&] { return legioThere->moveTurnSteps == 0; }, 3000);
    // Rome's Play on the host hands the turn to the guest's side on both devices (the guest
    // learnt from the host's session that the turn was Rome's).
    EXPECT_TRUE(mx::test::step_until({&host.t.tree, &guest.t.tree}, [&] {
        Node* there = guest.session()->currentPlayer.get();
        // The pointer is tested first, since a session without a current side yet gives null.
        return there && there->get_name() == "ROMAN";
    }, 3000));
    {
        mx::SceneTree::Active active(host.t.tree);
        // Play is pressed only after the guest has ROMAN as its current side; otherwise the later
        // change to CELTIC would not show that the turn was handed over.
        host.screen->_on_Play_Button_button_up();
    }
    const bool handed = mx::test::step_until({&host.t.tree, &guest.t.tree}, [&] {
        Node* here = host.session()->currentPlayer.get();
        Node* there = guest.session()->currentPlayer.get();
        return here && there && here->get_name() == "CELTIC" && there->get_name() == "CELTIC";
    }, 3000);
    const std::string out = testing::internal::GetCapturedStdout();
    // Only the last 4000 characters are shown. The size is compared first, because the subtraction
    // is unsigned and would wrap round for a shorter text.
    EXPECT_TRUE(relayed) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_TRUE(handed);
    EXPECT_EQ(count_of(out, "Scene:notify_node_exec_method: closeDayTurn node_path_name=/root/Scene/World/Units/Legio_I from 1"), 1);
    // Both battles print into the same capture, so one line for each side means that neither
    // device started twice.
    EXPECT_EQ(count_of(out, "the battle BellatroxVetera starts, ROMAN played by the user over the network"), 1);
    EXPECT_EQ(count_of(out, "the battle BellatroxVetera starts, CELTIC played by the user over the network"), 1);

    // Whole days in step: each device presses the toolbar's Play as its user would, at once,
    // without waiting for the rest of the relay; a press on the other device's turn is refused.
    auto current = [](const Device& d) {
        Node* p = d.session()->currentPlayer.get();
        // A session without a current side gives a dash, which matches no side's name and can
        // still be printed in a failure message.
        return p ? String(p->get_name()) : String("-");
    };
    // Succeeds only when both devices show the same turn number and the same side at the same
    // moment. A state where one device is ahead is stepped on until the other catches up or the
    // limit is reached.
    auto in_step = [&](int64_t turn, const char* side) {
        return mx::test::step_until({&host.t.tree, &guest.t.tree}, [&] {
            // The turn report the guest's close of turn opens, read and closed.
            guest.close_description();
            return host.session()->turnNumber == turn && guest.session()->turnNumber == turn &&
                   current(host) == side && current(guest) == side;
        }, 6000);
    };
    auto play = [](Device& d) {
        mx::SceneTree::Active active(d.t.tree);
        // The signal goes through the toolbar button, so what the toolbar itself does on a press
        // is tested as well, which a direct call to the screen would pass by.
        d.root->get_node("UserInterface/UserInterfaceCanvasLayer/ToolbarDesktop/Button_Play")->emit_signal("button_up");
    };
    // True only if the press brought up the waiting message and the turn stayed with the given
    // side. The text is read before the box is closed.
    auto refused = [&](Device& d, const char* side) {
        play(d);
        const String text = mx::str(d.gv->msgBox.get()->call("getText"));
        d.gv->msgBox.get()->call("_on_Close_Button_button_up");
        return text == "Waiting for other network player actions" && current(d) == side;
    };
    // Each user reads and closes the scenario's description that the side's choice opened.
    host.close_description();
    // The guest's description is closed here as well, so that an open window does not stand in the
    // way of its first Play.
    guest.close_description();
    // The state is duplicated, since the session goes on changing and this copy must stay at turn
    // 0 for the late delivery further down.
    const mx::Dictionary dayZero = host.session()->get_state().duplicate();
    testing::internal::CaptureStdout();
    std::vector<String> days;
    // If the first handover failed, the loop does not run; the list of days then stays empty and
    // the comparison after the loop fails.
    for (int64_t day = 1; day <= 2 && handed; ++day) {
        EXPECT_TRUE(refused(host, "CELTIC")) << "day " << day;
        // CELTIC's turn ends here on the guest. GERMANIC comes next, and it is the host that plays
        // it, so the turn is back with ROMAN on both devices before the next check.
        play(guest);
        // The guest closed the day; the host plays the computer side and hands it on to Rome.
        const bool closed = in_step(day, "ROMAN");
        EXPECT_TRUE(closed) << "day " << day << ": host " << host.session()->turnNumber << " " << current(host)
                            << ", guest " << guest.session()->turnNumber << " " << current(guest);
        // A day that did not close ends the loop, since each further wait would only run into its
        // limit.
        if (!closed) break;
        if (day == 1) {
            // A state the host sent before the day closed, arriving late, does not reopen it.
            {
                mx::SceneTree::Active active(host.t.tree);
                // This copy belongs to turn 0 with CELTIC to play, while the guest has reached
                // turn 1 with ROMAN. The session has to compare the turn numbers and drop the
                // older state.
                hmp->update_network_node_info(host.session()->get_path(), dayZero);
            }
            // A fixed number of rounds is stepped, because the wanted outcome is that nothing
            // changes and there is no condition to wait for.
            mx::test::step_rounds({&host.t.tree, &guest.t.tree}, 200);
            EXPECT_EQ(guest.session()->turnNumber, 1);
            EXPECT_EQ(current(guest), "ROMAN");
        }
        EXPECT_TRUE(refused(guest, "ROMAN")) << "day " << day;
        if (day == 1) {
            // The starter's own Play goes to the session, which refuses another device's turn.
            mx::SceneTree::Active active(guest.t.tree);
            // This call passes by the toolbar, whose own refusal was tested just above, so the
            // session has to hold the rule by itself.
            guest.screen->_on_Play_Button_button_up();
            EXPECT_EQ(current(guest), "ROMAN");
        }
        play(host);
        // ROMAN's Play hands the turn to CELTIC without closing the day, so the turn number stays
        // the same.
        const bool celtic = in_step(day, "CELTIC");
        EXPECT_TRUE(celtic) << "day " << day;
        if (!celtic) break;
        days.push_back(String(std::to_string(day)));
    }
    // A day is added only after both handovers, so the list shows two days played through in full.
    EXPECT_EQ(days, (std::vector<String>{"1", "2"}));
    const std::string dayOut = testing::internal::GetCapturedStdout();
    // Each day closes once, on the device whose side ended it; the other follows its peer.
    EXPECT_EQ(count_of(dayOut, "GameSession:closeDayTurn()"), 2) << dayOut.substr(dayOut.size() > 4000 ? dayOut.size() - 4000 : 0);
    // Counted once: the copy of turn 0 was sent on the first day only, and the normal exchange of
    // states must not produce an outdated one.
    EXPECT_EQ(count_of(dayOut, "WarGameSession:set_state() a peer's state of turn 0 is behind turn 1 here; not applied"), 1);
    // The host alone plays the computer side and hands its turn on.
    EXPECT_EQ(count_of(dayOut, "JUST ENDED TURN:GERMANIC"), 2);
    // This line comes from the direct press on the guest during day 1. Presses refused at the
    // toolbar do not get as far as the session.
    EXPECT_EQ(count_of(dayOut, "WarGameSession:execPlayNextTurn() it is ROMAN's turn, handed on by the device that plays it; not here"), 1);
}

}  // namespace
