// The war-game settings screen: its preview, the round trip of its values through
// config.cfg and a blank user id that is not stored.
#include <gtest/gtest.h>

#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/Bellatrox/UI_Settings.h"
#include "src/AuthenticatedUser.h"
#include "tests/src/AppGames/Bellatrox/BattleDemoFixture.h"
#include "tests/src/AppGames/Bellatrox/WarTestSupport.h"

using mx::Node;
using mx::String;
using war_test::printed;

namespace {

using battle_test::BattleDemoTest;

// Opens the settings screen on top of the loaded battle demo and drives it through its own
// controls. The fixture instances the packed scene under the tree root and finds controls by node
// path. Values then travel from a control through applySettings() into the globals, through
// save_settings() into the file, and back through load_settings(). Both tests call load() first
// and work on the globals behind gv.
class SettingsTest : public BattleDemoTest {
protected:
    UI_Settings* open_settings() {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/Bellatrox/UI_Settings");
        EXPECT_TRUE(packed);
        Node* scene = packed->instance();
        t->tree.get_root()->add_child(scene);
        frames(1);
        return dynamic_cast<UI_Settings*>(scene->get_node("UI_Settings"));
    }
    // Reaches the right-hand column only; the user id box sits in the left one and is fetched by
    // its full path.
    Node* box(UI_Settings* s, const char* name) { return s->get_node(String("VBoxContainerRight/") + name); }
};

TEST_F(SettingsTest, ThePreviewTheRoundTripThroughTheSettingsFileAndAnEmptyIdKept) {
    load();
    // The globals are filled in before the screen opens, because the preview is compared right
    // after opening.
    gv->APPLICATION_TITLE = "Bellatrox Ferrox";
    gv->VERSION = "2.1";
    gv->OS_NAME = "Linux";
    gv->OS_DEVICE = "Desk";
    gv->OS_RESOLUTION = "1024x600";
    gv->OS_DPI = 96;
    gv->OS_LOCALE = "en";
    gv->PCK_ASSETS_FILE = "pack.pck";
    gv->VERSION_DATAFILE_ONSITE = "7";
    UI_Settings* s = open_settings();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->previewText(),
              "\nAPPLICATION TITLE: Bellatrox Ferrox\nVERSION: 2.1\nDATA FILE: pack.pck\nDATA FILE VERSION: 7\n\n"
              "OS_NAME: Linux\nOS_DEVICE: Desk\nOS_RESOLUTION: 1024x600\nOS_DPI: 96\nOS_LOCALE: en");
    Node* id = s->get_node("VBoxContainerLeft/UserId_InputBox");
    EXPECT_EQ(mx::str(id->call("getText")), mx::str(gv->authenticatedUser->userId));
    EXPECT_EQ(box(s, "VideoAutoZoom_CheckBox")->call("getValue").to_bool(), gv->VIDEO_AUTOZOOM);
    // New values through the screen, then the file.
    id->call("setText", String("player-42"));
    box(s, "VideoAutoZoom_CheckBox")->call("setValue", true);
    box(s, "VideoBlood_CheckBox")->call("setValue", false);
    box(s, "DebugMode_CheckBox")->call("setValue", true);
    s->applySettings();
    gv->save_settings();
    EXPECT_EQ(gv->USERABSOLUTEID_HW, "player-42");
    EXPECT_EQ(mx::str(gv->authenticatedUser->userId), "player-42");
    EXPECT_TRUE(gv->DEBUG);
    // Each global now gets the opposite of what the screen applied, so the checks below can pass
    // only if load_settings() brings the values back. DEBUG was true when the file was saved and
    // must still be false after loading.
    gv->DEBUG = false;
    gv->VIDEO_AUTOZOOM = false;
    gv->VIDEO_BLOOD = true;
    gv->USERABSOLUTEID_HW = "";
    gv->load_settings();
    EXPECT_EQ(gv->USERABSOLUTEID_HW, "player-42");
    EXPECT_TRUE(gv->VIDEO_AUTOZOOM);
    EXPECT_FALSE(gv->VIDEO_BLOOD);
    EXPECT_FALSE(gv->DEBUG) << "debug mode is not stored";
    // A blank id is not stored: the old one stays, with one line.
    id->call("setText", String("   "));
    // Three spaces count as empty too, so the check is not just for a zero-length text.
    const std::string out = printed([&] { s->applySettings(); });
    EXPECT_NE(out.find("UI_Settings: an empty user id is not stored; the user id stays player-42"), std::string::npos)
        << out;
    EXPECT_EQ(gv->USERABSOLUTEID_HW, "player-42");
    EXPECT_EQ(mx::str(gv->authenticatedUser->userId), "player-42");
}

}  // namespace

namespace {

TEST_F(SettingsTest, ASwitchOfTheWrongTypeInTheFileKeepsItsValueWithOneLine) {
    load();
    gv->VIDEO_BLOOD = true;
    gv->save_settings();
    const std::string file = mx::Paths::globalize(global_var::CONFIGFILE_SAVE_PATH);
    std::string text = mx::test::read_file(file);
    const size_t at = text.find("VIDEO_BLOOD=true");
    // Stops here if the entry is absent, since replace() at npos would throw.
    ASSERT_NE(at, std::string::npos) << text;
    // 16 is the length of VIDEO_BLOOD=true: 11 for the name, 1 for the equals sign, 4 for the
    // value. The quotes turn the switch into a string.
    text.replace(at, 16, "VIDEO_BLOOD=\"yes\"");
    mx::test::write_file(file, text);
    const std::string out = printed([&] { gv->load_settings(); });
    // The value was true before loading, so the final check alone could not tell a rejected entry
    // from one read as true; this single line does.
    EXPECT_EQ(war_test::count_of(out, "global_var: the setting video/VIDEO_BLOOD is not a switch; it stays true"), 1)
        << out;
    EXPECT_TRUE(gv->VIDEO_BLOOD);
}

}  // namespace
