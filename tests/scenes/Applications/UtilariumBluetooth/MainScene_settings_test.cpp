// The monitor's settings and controls: the "mqtt" keys with the broker password kept only
// in its secret file, everything restored after a restart, settings of a wrong type, saves
// only on a change, the button rules, the MQTT switch and the panels.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "engine/input/InputEvents.h"
#include "engine/io/DirAccess.h"
#include "engine/input/Keys.h"
#include "engine/ui/Button.h"
#include "engine/ui/OptionButton.h"
#include "tests/scenes/Applications/UtilariumBluetooth/MonitorFixture.h"

namespace monitor_test {
namespace {

using mx::Array;
using mx::String;
using mx::Variant;

// Runs the monitor's scene again and again over one per-test user directory, so what one run
// stores is what the next one reads. A test changes widgets, calls the scene's handlers directly
// and then looks at the client, the settings file, the secret file and the log. Opening the scene
// again builds a new tree and a new global_var, so a value that reappears has come through the
// files. Ticking a box sends no signal, which is why a handler call follows where its effect is
// wanted.
const char* const PASSWORD = "s3cret-Pw";

class MonitorSettingsTest : public MonitorTest {
protected:
    // A run with the MQTT client; the client's scene values are set by `client`.
    void open_with_mqtt(std::function<void(Lib_mqtt&)> client = {}, Setup setup = {}) {
        // The fixture creates the client before it calls this function and adds the scene to the
        // tree after it. The values set here are therefore in place before the scene enters the
        // tree.
        open([this, client, setup](MainScene& m) {
            if (client) client(*mqtt);
            if (setup) setup(m);
        }, STATION, true);
    }
    String secret() const { return mx::FileAccess::get_file_as_string(MainScene::SECRET_FILE); }
    // Gives the permission bits alone, without the file type, so that the result compares directly
    // with 0600. A file that cannot be examined gives -1, which no real mode equals.
    int secret_mode() const {
        struct stat st {};
        if (::stat(mx::Paths::globalize(MainScene::SECRET_FILE).c_str(), &st) != 0) return -1;
        return int(st.st_mode & 0777);
    }
    // Looks for the password's text and also for the key "pswd", so an empty or altered entry left
    // in the settings file fails too. The log check covers each line since the last clear, which
    // may span several runs.
    void expect_password_nowhere_but_the_secret_file() {
        EXPECT_EQ(config_text().find(PASSWORD), String::npos) << config_text();
        EXPECT_EQ(config_text().find("pswd"), String::npos);
        EXPECT_EQ(log.all().find(PASSWORD), String::npos) << log.all();
        EXPECT_EQ(secret(), PASSWORD);
        EXPECT_EQ(secret_mode(), 0600);
    }
    // Replaces the whole settings file. It has to come before the scene is opened, because a run
    // reads the file through its new global_var.
    void write_config(const String& text) { mx::FileAccess::write_file_atomic("user://config.cfg", text); }
};

TEST_F(MonitorSettingsTest, FirstRunWritesTheMqttKeysAndThePasswordOnlyToItsSecretFile) {
    open_with_mqtt([](Lib_mqtt& c) {
        c.server = "broker.lan";
        c.port = 8883;
        c.useSSL = true;
        c.user = "monitor";
        c.pswd = PASSWORD;
    });
    const String cfg = config_text();
    // The text is searched for each line separately, so the order of the keys does not matter.
    // "active=false" is expected because nothing has switched publication on yet.
    for (const char* line : {"server=\"broker.lan\"", "port=8883", "useSSL=true", "useAuth=true", "user=\"monitor\"",
                             "active=false"})
        EXPECT_NE(cfg.find(line), String::npos) << line << "\n" << cfg;
    expect_password_nowhere_but_the_secret_file();
    EXPECT_EQ(ui<mx::LineEdit>("MqttBrokerTextLine")->get_text(), "broker.lan");
    EXPECT_EQ(ui<mx::LineEdit>("MqttPortTextLine")->get_text(), "8883");
    EXPECT_TRUE(ui<mx::BaseButton>("MqttSSL")->is_pressed());
    EXPECT_TRUE(ui<mx::BaseButton>("MqttAuth")->is_pressed());

    // The next run's client starts from other values: the stored ones win, the password
    // comes back from its file, and pressing "MqttStatus" stores it there again.
    open_with_mqtt([](Lib_mqtt& c) {
        // The password is emptied here, so finding it in the client later proves that it was read
        // back from the secret file.
        c.server = "127.0.0.1";
        c.user = "";
        c.pswd = "";
    });
    EXPECT_EQ(mqtt->server, "broker.lan");
    EXPECT_EQ(mqtt->port, 8883);
    EXPECT_EQ(mqtt->user, "monitor");
    EXPECT_EQ(mqtt->pswd, PASSWORD);
    monitor->_on_MqttStatus_pressed();
    expect_password_nowhere_but_the_secret_file();
    EXPECT_EQ(mqtt->pswd, PASSWORD);

    // Unticked "MqttAuth": the client goes without credentials; the stored ones stay.
    tick("MqttAuth", false);
    // Only the client's copy of the credentials is emptied. The user name stays in the settings
    // and the password in its file, so ticking the box again needs no retyping.
    monitor->_on_MqttStatus_pressed();
    EXPECT_EQ(mqtt->user, "");
    EXPECT_EQ(mqtt->pswd, "");
    EXPECT_EQ(secret(), PASSWORD);
    EXPECT_NE(config_text().find("useAuth=false"), String::npos);
    EXPECT_NE(config_text().find("user=\"monitor\""), String::npos);
}

TEST_F(MonitorSettingsTest, APlainPasswordIsStillUsedMovedToItsFileAndDroppedAtTheNextSave) {
    // A settings file with the password still in plain text, the state this test starts from. No
    // secret file exists at this point, since each test has its own directory.
    write_config("[mqtt]\n\nserver=\"broker.lan\"\nport=1883\nuseAuth=true\nuser=\"monitor\"\npswd=\"" + String(PASSWORD) +
                 "\"\nactive=true\n");
    open_with_mqtt();
    EXPECT_EQ(mqtt->pswd, PASSWORD);
    // Checked before the explicit save below: the password already has its own file by the time
    // the plain entry is dropped, so it is not lost in between.
    EXPECT_EQ(secret(), PASSWORD);
    EXPECT_TRUE(ui<mx::BaseButton>("MqttStatus")->is_pressed());
    gv->save_settings();
    expect_password_nowhere_but_the_secret_file();
    EXPECT_NE(config_text().find("server=\"broker.lan\""), String::npos);
}

TEST_F(MonitorSettingsTest, EverythingComesBackAfterARestartAndWrongTypesKeepTheDefault) {
    open_with_mqtt();
    connect_station();
    ui<mx::LineEdit>("EmailTextLine")->set_text("ops@example.org");
    // The box is set first because setting it runs no handler; the call on the next line then
    // finds the new state.
    tick("EmailAlert", true);
    monitor->_on_EmailAlert_pressed();
    tick("PowerServiceActive", true);
    monitor->_on_PowerServiceActive_pressed();
    // The argument is an index in the list, not a percentage: 2 stands for 10 and 9 for 80, as the
    // checks after the restart show.
    monitor->_on_TheresholdAlertLowValue_item_selected(2);   // 10%
    monitor->_on_TheresholdAlertHighValue_item_selected(9);  // 80%
    // Entry 1 is the characteristic that can be written, the one whose identifier is expected back
    // as WRITE. It is chosen before the command is sent.
    monitor->_on_FoundServiceList_item_selected(1);
    ui<mx::OptionButton>("OptionButton")->select(2);  // "AC on"
    monitor->_on_SendTextButton_button_up();
    monitor->_on_ServerModeButton_button_up();
    frames(2);

    // This run does not scan or connect, so the address, name and command checked below can only
    // be the stored ones.
    open_with_mqtt();
    EXPECT_EQ(monitor->server_address, "24:4C:AB:3F:12:7E");
    EXPECT_EQ(monitor->server_name, "AC200M2237000012345");
    EXPECT_EQ(monitor->server_write_cmd, "01060BBF00017BCA");
    EXPECT_EQ(monitor->server_write_characteristic_uuid, WRITE);
    EXPECT_TRUE(monitor->serverMode);
    EXPECT_EQ(ui<mx::LineEdit>("EmailTextLine")->get_text(), "ops@example.org");
    EXPECT_TRUE(ui<mx::BaseButton>("EmailAlert")->is_pressed());
    EXPECT_TRUE(ui<mx::BaseButton>("PowerServiceActive")->is_pressed());
    EXPECT_EQ(ui<mx::Button>("PowerServiceActive")->get_text(), "Auto power AC off/on service On");
    EXPECT_EQ(ui<mx::Button>("EmailAlert")->get_text(), "Email Alert On");
    EXPECT_EQ(monitor->server_theresholdAlertLow, 10);
    EXPECT_EQ(monitor->server_theresholdAlertHigh, 80);
    // Reads the selected entry back as text, to show that the stored number 10 was turned into the
    // matching list position and not used as an index.
    EXPECT_EQ(ui<mx::OptionButton>("TheresholdAlertLowValue")->get_item_text(
                  ui<mx::OptionButton>("TheresholdAlertLowValue")->get_selected()),
              "10%");

    // Values of a wrong type: the default and one line each.
    close();
    write_config("[mqtt]\n\nserver=\"broker.lan\"\nport=\"1883\"\n\n[bluetooth]\n\nServerMode=\"yes\"\n"
                 "BlueServerAddress=7\npowerAutoServiceActive=true\nserver_theresholdAlertLow=\"thirty\"\n");
    // Drops the lines of the earlier runs, so that the counts of exactly one below belong to this
    // run alone.
    log.clear();
    open_with_mqtt();
    EXPECT_FALSE(monitor->serverMode);
    EXPECT_EQ(monitor->server_address, "");
    // A threshold that is not a percentage is off.
    EXPECT_EQ(monitor->server_theresholdAlertLow, -1);
    EXPECT_EQ(count_lines_ending("[settings] bluetooth/server_theresholdAlertLow is not a percentage from 0 to 100: thirty, "
                                 "threshold off"),
              1)
        << log.all();
    // The default has the same digits as the quoted text in the file, so this value alone cannot
    // tell them apart. The log line checked next shows that the text was refused.
    EXPECT_EQ(mqtt->port, 1883);
    for (const char* key : {"mqtt/port is not a number", "bluetooth/ServerMode is not a boolean",
                            "bluetooth/BlueServerAddress is not a text"})
        EXPECT_EQ(count_lines_ending(String("[settings] ") + key + ": the default is kept"), 1) << key << log.all();
}

TEST_F(MonitorSettingsTest, PollsSaveTheSettingsOnlyWhenAStoredValueChanged) {
    open();
    connect_station();
    monitor->_on_ServerModeButton_button_up();
    frames(2);
    ASSERT_EQ(station->polls_answered, 1);
    ASSERT_TRUE(mx::FileAccess::file_exists("user://config.cfg"));
    // With the file removed, any later save would create it again, so its absence after the polls
    // shows that none was made.
    mx::DirAccess::remove("user://config.cfg");
    // Each round is 101 frames of 100 ms and brings one more poll: the first one and these three
    // make the 4 expected below.
    for (int i = 0; i < 3; ++i) run_ms(10100);
    EXPECT_EQ(station->polls_answered, 4);
    EXPECT_FALSE(mx::FileAccess::file_exists("user://config.cfg"));
    // A new command is a change: saved with it.
    monitor->_on_FoundServiceList_item_selected(1);
    ui<mx::LineEdit>("SendTextLine")->set_text("01060BBF00017BCA");
    monitor->_on_SendTextButton_button_up();
    EXPECT_NE(config_text().find("BlueCommandWrite=\"01060BBF00017BCA\""), String::npos);

    // A save that fails says so in one line, and the write still goes out.
    mx::DirAccess::remove("user://config.cfg");
    // A directory under the file's name makes the write fail. The command set next differs from
    // the stored one, so that a save is attempted at all.
    std::filesystem::create_directory(mx::Paths::globalize("user://config.cfg"));
    ui<mx::LineEdit>("SendTextLine")->set_text("01060BBF0000BA0A");
    // The capture surrounds just the one handler call, so the single newline counted below is the
    // message of the failed save.
    testing::internal::CaptureStderr();
    monitor->_on_SendTextButton_button_up();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    frames(1);
    EXPECT_EQ(station->writes.back().to_string(), "01060BBF0000BA0A");
}

TEST_F(MonitorSettingsTest, ButtonRules) {
    open();
    // The first six fields are the state given to the monitor, the last five the buttons expected
    // to be enabled; the empty comment in each row marks the border.
    struct Case {
        bool bluetooth, location, permission, check_gps, connected, device;
        bool scan, connect, disconnect, send, server;
    };
    const Case cases[] = {
        {true, true, true, true, false, false, /**/ true, false, false, false, false},
        {true, true, true, true, false, true, /**/ true, true, false, false, false},
        {true, true, true, true, true, true, /**/ false, false, true, true, true},
        {false, true, true, true, false, true, /**/ false, false, false, false, false},
        {true, false, true, true, false, true, /**/ false, false, false, false, false},
        {true, false, true, false, false, true, /**/ true, true, false, false, false},  // location not checked
        {true, true, false, true, true, true, /**/ false, false, false, false, false},
    };
    for (const Case& c : cases) {
        monitor->bluetooth_status = c.bluetooth;
        monitor->location_status = c.location;
        monitor->location_permission = c.permission;
        monitor->check_gps_status = c.check_gps;
        monitor->blu_connected = c.connected;
        monitor->item_device_selected = c.device ? 0 : -1;
        monitor->set_buttons();
        // The order has to match that of the expected values below, since the two arrays are
        // compared by index.
        const bool got[] = {enabled("ScanButton"), enabled("ConnectButton"), enabled("DisconnectButton"),
                            enabled("SendTextButton"), enabled("ServerModeButton")};
        const bool want[] = {c.scan, c.connect, c.disconnect, c.send, c.server};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], want[i]) << "case " << (&c - cases) << " button " << i;
    }
    // A monitored address stands for a chosen device; a characteristic that cannot be
    // written disables Send while connected.
    monitor->bluetooth_status = monitor->location_status = monitor->location_permission = true;
    // The last case left the permission off and the link marked as connected, so the state is put
    // right before a real connection is made.
    monitor->check_gps_status = true;
    monitor->blu_connected = false;
    connect_station();
    monitor->_on_FoundServiceList_item_selected(0);
    EXPECT_FALSE(enabled("SendTextButton"));
    monitor->_on_FoundServiceList_item_selected(1);
    EXPECT_TRUE(enabled("SendTextButton"));
    station->drop_connection("8");
    frames(1);
    // Clears the choice in the list, leaving the monitored address as the only thing that can
    // enable Connect.
    monitor->item_device_selected = -1;
    monitor->set_buttons();
    EXPECT_TRUE(enabled("ConnectButton"));  // by the monitored address
    EXPECT_FALSE(enabled("SendTextButton"));
}

TEST_F(MonitorSettingsTest, MqttFollowsTheLinkAndAPortOfZeroNeverConnects) {
    open_with_mqtt();
    // Ticked before the link exists and without its handler: the connection itself has to enable
    // the client, which the fixture starts disabled.
    tick("MqttStatus", true);
    connect_station();
    EXPECT_FALSE(mqtt->disabled);
    EXPECT_TRUE(mqtt->autoReconnect);
    EXPECT_EQ(mqtt->msg_topic, "IOT/AC200M2237000012345");
    EXPECT_EQ(mqtt->client_id, gv->USERABSOLUTEID_HW);

    // Editing a field switches publication off until "MqttStatus" is pressed again.
    monitor->_on_MqttBrokerTextLine_text_changed("broker.lan");
    EXPECT_FALSE(ui<mx::BaseButton>("MqttStatus")->is_pressed());
    EXPECT_TRUE(mqtt->disabled);
    // Cleared by hand, so that finding it true afterwards proves the handler set it.
    mqtt->autoReconnect = false;
    tick("MqttStatus", true);
    monitor->_on_MqttStatus_pressed();
    EXPECT_FALSE(mqtt->disabled);
    EXPECT_TRUE(mqtt->autoReconnect);  // so that the client connects

    // A port that is not a number is stored as 0 and never used.
    ui<mx::LineEdit>("MqttPortTextLine")->set_text("18a3");
    log.clear();
    monitor->_on_MqttStatus_pressed();
    EXPECT_EQ(mqtt->port, 0);
    EXPECT_NE(config_text().find("port=0"), String::npos);
    EXPECT_TRUE(mqtt->disabled);
    EXPECT_EQ(count_lines_ending("[mqtt] broker port 0 is not valid: not connecting."), 1);

    ui<mx::LineEdit>("MqttPortTextLine")->set_text("1883");
    monitor->_on_MqttStatus_pressed();
    EXPECT_FALSE(mqtt->disabled);
    // Cleared so that the line found at the end comes from this loss of the link.
    log.clear();
    station->drop_connection("disconnected");
    frames(1);
    EXPECT_TRUE(mqtt->disabled);
    EXPECT_FALSE(mqtt->autoReconnect);
    EXPECT_TRUE(log.has_line_ending("[mqtt] Disconnected."));
}

TEST_F(MonitorSettingsTest, IconsShowAndHideTheirPanels) {
    open();
    auto* email = monitor->find_node("EmailPanel", true, false);
    auto* ai = monitor->find_node("AIPanel", true, false);
    auto* mqtt_panel = monitor->find_node("MqttPanel", true, false);
    auto visible = [](mx::Node* n) { return dynamic_cast<mx::CanvasItem*>(n)->is_visible(); };
    // Sends the event straight to the icon's own signal, so neither the mouse position nor the
    // layout plays a part.
    auto click = [&](const char* icon, bool pressed) {
        ui(icon)->emit_signal("gui_input", Variant(mx::InputEventMouseButton::make(mx::BUTTON_LEFT, pressed)));
    };
    ASSERT_TRUE(visible(email));
    click("EmailServiceButton", true);
    EXPECT_TRUE(visible(email));  // only the release counts
    click("EmailServiceButton", false);
    EXPECT_FALSE(visible(email));
    // The first release hides this panel and the second shows it again, so both directions of the
    // switch are covered.
    click("PowerService", false);
    EXPECT_FALSE(visible(ai));
    click("PowerService", false);
    EXPECT_TRUE(visible(ai));
    tick("MqttCheckBox", false);
    ui("MqttCheckBox")->emit_signal("pressed");
    EXPECT_FALSE(visible(mqtt_panel));
}

}  // namespace
}  // namespace monitor_test
