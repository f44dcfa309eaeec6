// Cogitarium's main menu on its scene against the local stand-in of the web service: the
// store loaded and written (at Exit and when the menu's scene goes), the version message,
// the statistics and the daily image, the network lock, the music switch and the answer to
// the asset-pack question.
#include "src/Applications/AI_ExpertSystem/Screen_UI_AIExpertSystem_MainMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/ui/Button.h"
#include "scenes/UI/MsgBox/InputMsgBox.h"
#include "src/lib/Date.h"
#include "tests/src/Applications/AI_ExpertSystem/ExpertTree.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

namespace {

const char* kMenu = "scenes/Applications/AI_ExpertSystem/Screen_UI_AIExpertSystem_MainMenu";

class ExpertMenuTest : public testing::Test, protected mx::test::ExpertTree {
protected:
    // Resets the service and removes the stored problems, which the menu would otherwise load at
    // its start. DirAccess is used because gv is not there until start() runs.
    void SetUp() override {
        ASSERT_TRUE(service().reset());
        ::setenv("MOTORIX_DEVICE_ID", "dev-ann", 1);
        site = service().site();
        for (const char* f : {"user://problems.json", "user://problems.json.bad"})
            if (mx::FileAccess::file_exists(f)) mx::DirAccess::remove(f);
    }
    void TearDown() override {
        // Tests that free the scene themselves set the pointer to null, so it is not freed twice
        // here.
        if (scene) {
            tree.get_root()->remove_child(scene);
            scene->free();
            scene = nullptr;
        }
        ::unsetenv("MOTORIX_DEVICE_ID");
        ::unsetenv("MOTORIX_TECH_WEBSITE");
    }
    mx::test::TestWebService& service() { return mx::test::web_service(); }
    // The menu's scene with its root's settings changed first; the greeting's replies taken.
    Screen_UI_AIExpertSystem_MainMenu* start(const std::function<void(mx::Node*)>& root_settings = {},
                                             const std::function<void()>& before = {}) {
        ::setenv("MOTORIX_TECH_WEBSITE", site.c_str(), 1);
        // One test starts the menu several times; gv is made once and keeps its values from one
        // start to the next.
        if (!gv) add_network_queue();
        // Runs when gv exists but the scene does not, so values such as SEND_STATS are in place
        // when the menu reads them.
        if (before) before();
        scene = mx::test::instance_scene(kMenu);
        EXPECT_TRUE(scene);
        // EXPECT_TRUE does not stop the function, so this return guards the calls below; the
        // caller's ASSERT_TRUE then ends the test.
        if (!scene) return nullptr;
        // Has to come before add_child(), because the menu starts working with these settings once
        // it is in the tree.
        if (root_settings) root_settings(scene);
        tree.get_root()->add_child(scene);
        idle(20);
        tree.step_frames(2);
        idle(20);
        return menu();
    }
    // Null while another scene is up, so it also tells whether the menu has come back.
    Screen_UI_AIExpertSystem_MainMenu* menu() {
        return dynamic_cast<Screen_UI_AIExpertSystem_MainMenu*>(
            tree.get_root()->get_node("Scene/UserInterface/UserInterfaceCanvasLayer/ScreenMainMenu"));
    }
    std::vector<String> paths() {
        std::vector<String> out;
        for (const Dictionary& r : service().requests()) out.push_back(mx::str(r["path"]));
        return out;
    }
    String site;
};

TEST_F(ExpertMenuTest, VersionsCompareAsRealNumbers) {
    struct Case {
        const char* installed;
        const char* onsite;
        const char* message;
    };
    // Read as real numbers, "1.10" is 1.1: lower than 1.9, so the first case is silent and the
    // second asks for an update, and higher than 1.0, so the third asks too. The message prints
    // the version as the site wrote it. "2.0; x" is no number and is ignored.
    const Case cases[] = {
        {"1.9", "1.10", ""},
        {"1.10", "1.9", "Please update the application, version 1.9 is available."},
        {"1.0", "1.10", "Please update the application, version 1.10 is available."},
        {"1.0", "2.0; x", ""},
    };
    for (const Case& c : cases) {
        if (scene) {
            tree.get_root()->remove_child(scene);
            scene->free();
            scene = nullptr;
            // gv outlives the scene: the last case's version would still be there, and with the
            // network marked inactive the menu would send nothing.
            gv->VERSION_NEW_ONSITE = "";
            gv->NETWORK_ACTIVE = true;
        }
        ASSERT_TRUE(service().reset());
        // Comes after the reset and before the start, which asks for the version of application
        // 14.
        service().query(std::string("UPDATE SWD_APPLICATIONS SET VERSION = '") + c.onsite + "' WHERE ID = 14");
        ASSERT_TRUE(start([&](mx::Node* root) { root->set("VERSION", c.installed); }));
        EXPECT_EQ(alert(), c.message) << c.installed << " " << c.onsite;
        const bool number = String(c.onsite).find(';') == String::npos;
        EXPECT_EQ(gv->VERSION_NEW_ONSITE, number ? c.onsite : "");
        // The id travelled as the value of a named operation.
        auto log = service().requests();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(mx::str(log[0]["sql"]), R"({"operation":"getApplicationVersion","values":["14"],"user":"dev-ann"})");
    }
}

// With statistics on and a last access on an earlier day, a start makes three requests: version,
// image, statistics. The paths are asserted first because log[2] is read next.
TEST_F(ExpertMenuTest, StatisticsAndTheDailyImage) {
    const String image = site + "/images/daily.png";
    ASSERT_TRUE(start([&](mx::Node* root) { root->set("TECH_IMAGEBROADCAST_URL", image); },
                      [&] { gv->SEND_STATS = true; gv->USERLASTDATEACCESS = "20000101"; }));
    auto log = service().requests();
    ASSERT_EQ(paths(), (std::vector<String>{"/php/DB/dbInterface.php", "/images/daily.png",
                                             "/php/SoftwareDistribution/viewApplicationField.php"}));
    Dictionary form = log[2]["form"].to_dictionary();
    EXPECT_EQ(form["FILTER"], "Cogitarium");
    EXPECT_EQ(form["VERSION"], "1.0");
    EXPECT_EQ(form["DEID"], "dev-ann");
    EXPECT_EQ(form["OP"], "STORE");
    // The failed image leaves the date, so the next start asks again.
    EXPECT_EQ(gv->USERLASTDATEACCESS, "20000101");
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM SWD_USER_STATS WHERE APPLICATION = 'Cogitarium'").to_int(), 1);
}

TEST_F(ExpertMenuTest, NoStatisticsNoImageToday) {
    // The counterpart: statistics off and today's date already stored, so only the version is
    // asked for.
    ASSERT_TRUE(start([&](mx::Node* root) { root->set("TECH_IMAGEBROADCAST_URL", site + "/images/daily.png"); },
                      [&] {
                          gv->SEND_STATS = false;
                          gv->USERLASTDATEACCESS = Date().getDateYYYYMMDD();
                      }));
    EXPECT_EQ(paths(), (std::vector<String>{"/php/DB/dbInterface.php"}));
}

TEST_F(ExpertMenuTest, TheNetworkLock) {
    // start() copies site into the environment, so changing it first is enough to send the
    // greeting to the closed port.
    site = "http://127.0.0.1:" + std::to_string(mx::test::closed_port());
    ASSERT_TRUE(start([](mx::Node* root) { root->set("NETWORK_REQUIRED", true); }));
    auto* button = dynamic_cast<mx::Button*>(
        tree.get_root()->get_node("Scene/UserInterface/UserInterfaceCanvasLayer/ToolbarDesktop/Buttons/NewGame_Button"));
    ASSERT_TRUE(button);
    // The version request has failed by now, and as NETWORK_REQUIRED is set the menu disables the
    // button, hides its picture and shows the message.
    EXPECT_TRUE(button->is_disabled());
    EXPECT_FALSE(button->get_node("TextureRect")->get("visible").to_bool());
    EXPECT_EQ(alert(), "The game requires an internet connection");
}

TEST_F(ExpertMenuTest, NothingIsSentWhenTheNetworkIsAlreadyInactive) {
    // Here the network is inactive before the start: no request is made, so none fails, and no
    // message appears although NETWORK_REQUIRED is set.
    ASSERT_TRUE(start([](mx::Node* root) { root->set("NETWORK_REQUIRED", true); }, [&] { gv->NETWORK_ACTIVE = false; }));
    EXPECT_TRUE(service().requests().empty());
    EXPECT_EQ(alert(), "");
}

TEST_F(ExpertMenuTest, TheStoreIsLoadedAndWrittenAtExitAndWhenTheMenuGoes) {
    // Written after SetUp() has cleared the file and before the start that loads it.
    mx::FileAccess::write_file_atomic("user://problems.json", String(R"({"0":{"Key":"0","Label":"Car"}})"));
    ASSERT_TRUE(start());
    EXPECT_EQ(store()["0"].to_dictionary()["Label"], "Car");
    // New opens the problem tree through the fade; the store shows there.
    menu()->_on_NewGame_Button_button_up();
    ASSERT_TRUE(mx::test::run_until(tree, [&] { return item("Car") != nullptr; }, 20));

    // Changes the store in memory while the menu is away; the Exit check below finds this entry in
    // the file.
    store()["1"] = Dictionary{{"Key", "1"}, {"Label", "Van"}};
    // The change of scene is deferred, so frames have to pass before the menu can be looked up
    // again.
    gv->goback_scene_deferred(false);
    tree.step_frames(2);
    ASSERT_TRUE(menu());
    menu()->_on_Exit_Button_button_up();
    EXPECT_TRUE(tree.is_quit_requested());
    EXPECT_EQ(mx::FileAccess::get_file_as_string("user://problems.json"),
              R"({"0":{"Key":"0","Label":"Car"},"1":{"Key":"1","Label":"Van"}})");
    EXPECT_TRUE(mx::FileAccess::file_exists(global_var::CONFIGFILE_SAVE_PATH));

    // Any other end: the menu's scene goes, the store is written.
    store().erase("0");
    tree.get_root()->remove_child(scene);
    scene->free();
    scene = nullptr;
    EXPECT_EQ(mx::FileAccess::get_file_as_string("user://problems.json"), R"({"1":{"Key":"1","Label":"Van"}})");
}

TEST_F(ExpertMenuTest, MusicAndThePackAnswer) {
    ASSERT_TRUE(start());
    // Set to off first, so that one press must turn it on; the press also saves the setting to the
    // configuration file.
    gv->AUDIO_BACKGROUND = false;
    menu()->_on_Music_Button_button_up();
    EXPECT_TRUE(gv->AUDIO_BACKGROUND);
    EXPECT_NE(mx::FileAccess::get_file_as_string(global_var::CONFIGFILE_SAVE_PATH).find("AUDIO_BACKGROUND=true"),
              String::npos);

    // A yes with no pack question pending does nothing; with one, the root scene's download.
    testing::internal::CaptureStdout();
    menu()->_on_InputMsgBox_YesNo__on_InputSelected(InputMsgBox::INPUT_YES);
    // These two values together make the question pending: a pack is required and is not loaded
    // yet.
    gv->PCK_ASSETFILE_REQUIRED = true;
    gv->PCK_ASSETS_FILE_LOADED = false;
    menu()->_on_InputMsgBox_YesNo__on_InputSelected(InputMsgBox::INPUT_NO);
    menu()->_on_InputMsgBox_YesNo__on_InputSelected(InputMsgBox::INPUT_YES);
    String out = testing::internal::GetCapturedStdout();
    // The local service has a plain http address, so the download is refused with a message and no
    // pack is fetched; that message shows the answer got through.
    const String url = site + "/packages/Bellatrox/" + gv->PCK_ASSETS_FILE;
    EXPECT_NE(out.find("downloadPckAssetsFile_Http: not an https address, no download: " + url), String::npos) << out;
    // First and last position are equal only if the text occurs once, so neither the early yes nor
    // the no reached the download.
    EXPECT_EQ(out.find("downloadPckAssetsFile_Http"), out.rfind("downloadPckAssetsFile_Http"));  // once
}

}  // namespace
