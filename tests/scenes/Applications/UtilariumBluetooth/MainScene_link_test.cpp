// The monitor's device link on the virtual clock: its own simulation from scan to the
// decoded reading, and the simulated station behind the plug-in interface: scan, connect
// with retries, characteristics and subscription, the 10 s poll in server mode with replies
// in pieces, write confirmations, buffers, and bad events and commands.
#include "tests/scenes/Applications/UtilariumBluetooth/MonitorFixture.h"

namespace monitor_test {
namespace {

using mx::Array;
using mx::Dictionary;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

TEST_F(MonitorTest, SimulationModeRunsFromScanToTheDecodedReading) {
    open({}, NO_PLUGIN);
    EXPECT_TRUE(monitor->DEBUG_WINDOWS);
    EXPECT_TRUE(log.has_line_ending("[init] Motorix Application v.1.0 " + gv->OS_NAME + " v.?") ||
                log.all().find(" v.?\nclient_id=") != String::npos);
    EXPECT_EQ(ui<mx::Label>("BluetoohStatusLabel2")->get_text(), "On");
    EXPECT_TRUE(enabled("ScanButton"));
    EXPECT_FALSE(enabled("ConnectButton"));

    monitor->_on_ScanButton_button_up();
    ASSERT_EQ(monitor->devices.size(), 1);
    EXPECT_EQ(ui<mx::ItemList>("FoundDevicesList")->get_item_text(0), "AC200M2237000012345 24:4C:AB:3F:12:7E 100");
    EXPECT_TRUE(monitor->blue_scan_completed);
    monitor->_on_FoundDevicesList_item_selected(0);
    EXPECT_TRUE(enabled("ConnectButton"));
    monitor->_on_ConnectButton_button_up();
    EXPECT_TRUE(monitor->blu_connected);
    EXPECT_EQ(ui<mx::Label>("ConnectedLabel2")->get_text(), "Yes");
    // The two characteristics with their entries; the scene's notify pair subscribes ff01.
    auto* list = ui<mx::ItemList>("FoundServiceList");
    ASSERT_EQ(list->get_item_count(), 2);
    EXPECT_EQ(list->get_item_text(0), "[N] Bluetti notify " + NOTIFY + " (" + SERVICE + ") ");
    EXPECT_EQ(list->get_item_text(1), "[Wx] Bluetti write " + WRITE + " (" + SERVICE + ") ");
    EXPECT_TRUE(log.has_line_ending("[auto-subscribe] " + NOTIFY));
    EXPECT_TRUE(monitor->blu_subscribed);

    monitor->_on_ServerModeButton_button_up();
    EXPECT_TRUE(monitor->serverMode);
    EXPECT_TRUE(log.has_line_ending("Server Mode (Running on AC200M2237000012345 24:4C:AB:3F:12:7E) cmd:0103000A0035A5DF"));
    frames(1);  // the stamp went to 0: the poll follows at once
    EXPECT_EQ(reading("battery_percent"), "98");
    EXPECT_EQ(reading("ac_output_power"), "2115");
    EXPECT_EQ(ui<mx::Label>("ReadingLabel")->get_text(), "Battery 98 %   AC out 2115 W");
}

TEST_F(MonitorTest, StationChainPollsEveryTenSecondsAndJoinsThePiecesIntoOneFrame) {
    open();
    station->battery_percent = 57;
    station->ac_output_power = 1480;
    station->piece_size = 20;
    connect_station();
    monitor->_on_ServerModeButton_button_up();
    frames(1);  // poll written
    EXPECT_EQ(station->polls_answered, 1);
    frames(1);  // the confirmation and the six pieces arrive
    EXPECT_EQ(reading("battery_percent"), "57");
    EXPECT_EQ(reading("ac_output_power"), "1480");
    // The pieces joined: one buffer holding the whole frame; partial buffers were never
    // handed to the decoder (it would have printed a skipped short frame).
    ASSERT_EQ(monitor->get_dataBufferDict().size(), 1);
    EXPECT_EQ(monitor->get_dataBufferDict()[SERVICE + " " + NOTIFY].to_byte_array(), station->realtime_frame());
    EXPECT_EQ(log.all().find("Bluetti msg skipped"), String::npos) << log.all();

    // The next poll 10 s after the last notification, not before.
    station->battery_percent = 56;
    run_ms(9800);
    EXPECT_EQ(station->polls_answered, 1);
    run_ms(400);
    frames(1);
    EXPECT_EQ(station->polls_answered, 2);
    EXPECT_EQ(reading("battery_percent"), "56");
    EXPECT_EQ(station->writes, (Array{Variant("0103000A0035A5DF"), Variant("0103000A0035A5DF")}));
}

TEST_F(MonitorTest, FailedConnectionsAreRetriedUpToFiveAttemptsAnd257Never) {
    struct Case {
        const char* status;
        int attempts;  // by one tick's run
        bool manual;   // ends with the manual-reconnect line
    };
    for (const Case& c : {Case{"133", 5, true}, Case{"8", 5, true}, Case{"257", 1, false}}) {
        SCOPED_TRACE(c.status);
        log.clear();
        station.reset();
        open([](MainScene& m) {
            m.server_autoconnect = true;
            m.server_address = "24:4C:AB:3F:12:7E";
        });
        station->connect_statuses = Array();
        for (int i = 0; i < 12; ++i) station->connect_statuses.push_back(c.status);
        frames(12);  // first tick scans; the scan's end makes the next frame connect
        EXPECT_EQ(count_lines_ending("[_on_connection_status_change] " + String(c.status)), c.attempts);
        EXPECT_EQ(log.has_line_ending("[_on_connection_status_change] Please reconnect manually to device."), c.manual);
        EXPECT_EQ(log.has_line_ending("Connection attempt failed for a bluetooth unknown error. Please exit the app and "
                                      "free memory to solve the problem."),
                  !c.manual);
        if (!c.manual) continue;
        // Ten seconds later the tick starts a new run of five.
        run_ms(10000);
        frames(12);
        EXPECT_EQ(count_lines_ending("[_on_connection_status_change] " + String(c.status)), 10);
    }
}

TEST_F(MonitorTest, WriteConfirmationEmptiesTheBuffersAndExplorationKeepsAtMostFourKilobytes) {
    open();
    connect_station();
    auto notify = [&](size_t n) {
        Dictionary d;
        d["service_uuid"] = SERVICE;
        d["characteristic_uuid"] = NOTIFY;
        d["bytes"] = PackedByteArray(n, 7);
        station->emit_signal("_on_characteristic_read", d);
    };
    notify(3000);
    notify(3000);
    const String key = SERVICE + " " + NOTIFY;
    EXPECT_EQ(monitor->get_dataBufferDict()[key].to_byte_array().size(), MainScene::BUFFER_LIMIT);
    notify(100);
    EXPECT_EQ(count_lines_ending("bytes: older bytes dropped"), 1);

    // A command written from the send field on the chosen write characteristic.
    monitor->_on_FoundServiceList_item_selected(1);
    frames(1);  // the read answer joins its own buffer
    ui<mx::LineEdit>("SendTextLine")->set_text("01060BBF0000BA0A");
    monitor->_on_SendTextButton_button_up();
    frames(1);
    EXPECT_FALSE(station->ac_output_on);
    // Emptied by the confirmation: the buffer holds only the station's echo of the command.
    EXPECT_EQ(monitor->get_dataBufferDict()[key].to_byte_array(), (PackedByteArray{1, 6, 0x0B, 0xBF, 0, 0, 0xBA, 0x0A}));
    EXPECT_EQ(monitor->get_dataBufferDict().size(), 1);
    EXPECT_EQ(monitor->server_write_cmd, "01060BBF0000BA0A");
}

TEST_F(MonitorTest, ServerModeComesBackAfterARestartOnceTheNotifyPairIsFound) {
    open([](MainScene& m) { m.server_autoconnect = true; });
    connect_station();
    monitor->_on_ServerModeButton_button_up();
    frames(2);
    EXPECT_EQ(station->polls_answered, 1);

    log.clear();
    station->drop_connection("disconnected");
    open([](MainScene& m) { m.server_autoconnect = true; });
    EXPECT_TRUE(monitor->serverMode);
    EXPECT_EQ(monitor->server_address, "24:4C:AB:3F:12:7E");
    EXPECT_EQ(ui<mx::LineEdit>("DeviceServerAddress")->get_text(), "24:4C:AB:3F:12:7E");
    frames(8);  // the tick scans, connects, finds the pair, restarts server mode and polls
    EXPECT_TRUE(log.has_line_ending("Server Mode (Running on AC200M2237000012345 24:4C:AB:3F:12:7E) cmd:0103000A0035A5DF"));
    EXPECT_EQ(station->polls_answered, 2);
    EXPECT_EQ(reading("battery_percent"), "98");

    // Disconnect switches server mode off and forgets the device.
    monitor->_on_DisconnectButton_button_up();
    frames(1);
    EXPECT_FALSE(monitor->serverMode);
    EXPECT_FALSE(monitor->blu_connected);
    EXPECT_EQ(monitor->server_address, "");
    EXPECT_FALSE(station->connected);
}

TEST_F(MonitorTest, BadEventsAndCommandsAreRefusedInOneLine) {
    open();
    struct Bad {
        const char* event;
        Variant arg;
        const char* line;
    };
    Dictionary no_address, bad_name, no_bytes, text_bytes, no_uuid;
    no_address["name"] = "AC200M";
    bad_name["name"] = 5;
    bad_name["address"] = "24:4C:AB:3F:12:7E";
    no_bytes["service_uuid"] = SERVICE;
    no_bytes["characteristic_uuid"] = NOTIFY;
    text_bytes = no_bytes.duplicate();
    text_bytes["bytes"] = "0103";
    no_uuid["service_uuid"] = SERVICE;
    const Bad cases[] = {
        {"_on_device_found", no_address, "[_on_device_found] ignored"},
        {"_on_device_found", bad_name, "[_on_device_found] ignored"},
        {"_on_device_found", Variant("AC200M"), "[_on_device_found] ignored"},
        {"_on_characteristic_read", no_bytes, "[_on_characteristic_read] ignored"},
        {"_on_characteristic_read", text_bytes, "[_on_characteristic_read] ignored"},
        {"_on_characteristic_write", Variant(), "[_on_characteristic_write] ignored"},
        {"_on_characteristic_found", no_uuid, "[_on_characteristic_found] ignored"},
        {"_on_connection_status_change", Variant(133), "[_on_connection_status_change] ignored"},
    };
    for (const Bad& b : cases) {
        log.clear();
        station->emit_signal(b.event, b.arg);
        ASSERT_EQ(log.lines.size(), 1u) << b.event << "\n" << log.all();
        EXPECT_NE(log.lines[0].find(b.line), String::npos) << log.lines[0];
    }
    EXPECT_TRUE(monitor->devices.empty());
    EXPECT_TRUE(monitor->services.empty());
    EXPECT_TRUE(monitor->get_dataBufferDict().empty());

    connect_station();
    monitor->_on_FoundServiceList_item_selected(1);
    for (const char* cmd : {"0103000A0035A5D", "01 03", "0103000A0035A5DG"}) {
        log.clear();
        ui<mx::LineEdit>("SendTextLine")->set_text(cmd);
        monitor->_on_SendTextButton_button_up();
        EXPECT_EQ(count_lines_ending(String("not whole bytes of hexadecimal: ") + cmd), 1) << cmd;
    }
    frames(2);
    EXPECT_TRUE(station->writes.empty());
    EXPECT_EQ(monitor->server_write_cmd, "0103000A0035A5DF");
}

TEST_F(MonitorTest, DevicesWithoutANameAreListedByAddressAndEveryScanAppends) {
    open();
    Dictionary blank;
    blank["name"] = "   ";
    blank["address"] = "11:22:33:44:55:66";
    blank["rssi"] = -80;
    station->extra_devices = Array{Variant(blank)};
    monitor->_on_ScanButton_button_up();
    frames(1);
    monitor->_on_ScanButton_button_up();
    frames(1);
    auto* list = ui<mx::ItemList>("FoundDevicesList");
    ASSERT_EQ(list->get_item_count(), 4);
    ASSERT_EQ(monitor->devices.size(), 4);
    EXPECT_EQ(list->get_item_text(1), "112233445566 11:22:33:44:55:66 -80");
    EXPECT_EQ(list->get_item_text(3), list->get_item_text(1));
    EXPECT_EQ(monitor->devices[3].to_dictionary()["name"].to_string(), "112233445566");
}

}  // namespace
}  // namespace monitor_test
