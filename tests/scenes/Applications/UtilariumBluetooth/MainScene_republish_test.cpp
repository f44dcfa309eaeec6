// The monitor's republishing: the rows of the Bluetooth dialogue and of each sound reading
// in the stand-in's SWD_MSGBUS, only sound readings sent on, and the readings published on
// "IOT/" + device name to a real mosquitto, with the client following the Bluetooth link.
#include <cctype>
#include <sstream>

#include "src/lib/Bluetooth/BluettiACMax/Bluetooth_Bluetti_AcMax.h"
#include "tests/scenes/Applications/UtilariumBluetooth/ServerFixture.h"
#include "tests/support/TestMosquitto.h"

namespace monitor_test {
namespace {

using mx::Array;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

mx::test::TestMosquitto& broker() {
    static mx::test::TestMosquitto b;
    if (!b.running()) {
        EXPECT_TRUE(b.start());
    }
    return b;
}

// Frames that are no sound realtime reading, each with what it stands for.
std::vector<std::pair<const char*, PackedByteArray>> unsound_frames() {
    const PackedByteArray sound = SimulatedBleStation::make_realtime_frame();
    PackedByteArray control(129, 0);
    control[0] = 1;
    control[1] = 3;
    control[2] = 124;
    const uint16_t crc = Bluetooth_BufferDecoder::crc16_modbus(control.data(), 127);
    control[127] = uint8_t(crc & 0xFF);
    control[128] = uint8_t(crc >> 8);
    PackedByteArray bad_crc = sound;
    bad_crc[110] ^= 0xFF;
    return {
        {"partial reply", PackedByteArray(sound.begin(), sound.begin() + 71)},
        {"control page", control},
        {"write reply", PackedByteArray{0x01, 0x06, 0x0B, 0xBF, 0x00, 0x01, 0x7B, 0xCA}},
        {"corrupted battery", SimulatedBleStation::make_realtime_frame("AC200M", 1017, "22370000", 122, 0, 2115, 0, 0, 120)},
        {"bad CRC", bad_crc},
    };
}

// "YYYY-MM-DD hh:mm:ss".
bool date_time(const String& t) {
    const String form = "dddd-dd-dd dd:dd:dd";
    if (t.size() != form.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != form[i]) return false;
    return true;
}

// The messages of a mosquitto_sub's output (its debug lines left out).
std::string messages_of(const std::string& out, const String& topic) {
    std::string kept, line;
    std::istringstream in(out);
    while (std::getline(in, line))
        if (line.rfind(topic + " ", 0) == 0) kept += line + "\n";
    return kept;
}

class MonitorRepublishTest : public MonitorServerTest {
protected:
    void frame_in(const PackedByteArray& frame) {
        auto* decoder = scene->get_node_as<Bluetooth_Bluetti_AcMax>("Decoder");
        monitor->serverMode_frame(frame, decoder->decode_msg_data(frame));
    }
    Array bus(const std::string& columns = "OP, LABEL, DESCRIPTION, DEVICE_ID") {
        return service().query("SELECT " + columns + " FROM SWD_MSGBUS ORDER BY ID");
    }
    static Array row(const String& op, const String& label, const String& description, const String& device) {
        return Array{Variant(op), Variant(label), Variant(description), Variant(device)};
    }
};

TEST_F(MonitorRepublishTest, TheDialogueAndEachReadingBecomeRowsOnTheMessageBus) {
    open_served();
    // A device name with quotes and the service's escape characters reaches the table as it is.
    const String name = "Ann's \"AC\" 50%_1";
    station->device_name = name;
    station->read_value = PackedByteArray{1, 3, 106};
    connect_station();
    monitor->_on_FoundServiceList_item_selected(0);  // a read outside server mode
    frames(2);
    monitor->_on_ServerModeButton_button_up();
    frames(3);  // the poll, its confirmation and the reply
    ASSERT_TRUE(settle());

    const String notify = "Bluetti notify " + NOTIFY + " (" + SERVICE + ")";
    const String write = "Bluetti write " + WRITE + " (" + SERVICE + ")";
    Array expected{Variant(row("LOGIN", "", "", "")), Variant(row("SERVICE", name, "[N] " + notify + " ", name)),
                   Variant(row("SERVICE", name, "[Wx] " + write + " ", name)),
                   Variant(row("READ", name + ":" + notify, "Len=3 [1, 3, 106]", name)),
                   Variant(row("WRITE", name + ":" + write, "[1, 3, 0, 10, 0, 53, 165, 223]", name))};
    const char* fields[][2] = {{"device_type", "AC200M"},  {"dc_input_power", "122"}, {"grid_charge_power", "0"},
                               {"ac_output_power", "2115"}, {"dc_output_power", "0"}, {"feedback_power", "0"},
                               {"battery_percent", "98"}};
    for (const auto& f : fields) expected.push_back(row("DATA", f[0], f[1], name));
    EXPECT_EQ(bus(), expected);

    // The service gave each row an ID, in order, and its date and time.
    const Array meta = bus("ID, CRT_DATE, APPLICATION, VERSION");
    ASSERT_EQ(meta.size(), expected.size());
    double last_id = 0;
    for (const Variant& r : meta) {
        const Array cells = r.to_array();
        EXPECT_GT(cells[0].to_real(), last_id);
        last_id = cells[0].to_real();
        EXPECT_TRUE(date_time(cells[1].to_string())) << cells[1].to_string();
        EXPECT_EQ(cells[2].to_string(), gv->APPLICATION_TITLE);
        EXPECT_EQ(cells[3].to_string(), gv->VERSION);
    }
    // Every request was a write the service stored.
    for (const mx::Dictionary& r : service().requests())
        if (r["path"].to_string() == "/php/DB/dbInterface.php") {
            EXPECT_EQ(r["reply"].to_string(), "Executed successfully");
        }

    // The table is appended only: statements cannot change it.
    net->getData("DELETE FROM SWD_MSGBUS", net, "getData_Handler", Array{Variant("UPDATE")});
    ASSERT_TRUE(settle());
    EXPECT_EQ(service().requests().back()["reply"].to_string().rfind("Error:", 0), 0u);
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM SWD_MSGBUS").to_int(), expected.size());
}

TEST_F(MonitorRepublishTest, OnlySoundReadingsAreSentOn) {
    open_served();
    for (const auto& [what, frame] : unsound_frames()) {
        SCOPED_TRACE(what);
        log.clear();
        frame_in(frame);
        EXPECT_EQ(count_lines_ending("Data packet discarded."), 1) << log.all();
    }
    frame_in(SimulatedBleStation::make_realtime_frame());
    ASSERT_TRUE(settle());
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM SWD_MSGBUS WHERE OP = 'DATA'").to_int(), 7);

    // An unreachable service drops the rows; the monitor goes on.
    net->init("http://127.0.0.1:" + std::to_string(mx::test::closed_port()));
    frame_in(SimulatedBleStation::make_realtime_frame("AC200M", 1017, "22370000", 122, 0, 2115, 0, 0, 20));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(monitor->warningState);
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM SWD_MSGBUS WHERE OP = 'DATA'").to_int(), 7);
}

TEST_F(MonitorRepublishTest, ReadingsArePublishedToMosquittoWhileTheStationIsConnected) {
    ASSERT_TRUE(broker().running());
    open_served([this](MainScene&) {
        mqtt->port = broker().plain_port;
        mqtt->timeTriggerMs = 0;
    }, STATION, true);
    tick("MqttStatus", true);
    const String topic = "IOT/AC200M2237000012345";
    auto fully_connected = [this](bool want) {
        return mx::test::run_until(*tree, [&] { return mqtt->isFullyConnected() == want; }, 10);
    };
    connect_station();
    EXPECT_EQ(mqtt->msg_topic, topic);
    EXPECT_EQ(mqtt->client_id, gv->USERABSOLUTEID_HW);
    ASSERT_TRUE(fully_connected(true));

    mx::test::TestMosquitto::Sub sub;
    ASSERT_TRUE(broker().start_sub(sub, topic, 1));
    monitor->_on_ServerModeButton_button_up();
    frames(3);
    EXPECT_EQ(messages_of(sub.wait(), topic), topic + " {\"dc_ip\":122,\"grd_pow\":0,\"ac_out\":2115,\"dc_out\":0,\"fd_pow\":0,\"batt\":98}\n");

    // Frames that are no sound reading publish nothing: the next message is the next reading.
    mx::test::TestMosquitto::Sub next;
    ASSERT_TRUE(broker().start_sub(next, topic, 1));
    for (const auto& [what, frame] : unsound_frames()) frame_in(frame);
    frame_in(SimulatedBleStation::make_realtime_frame("AC200M", 1017, "22370000", 100, 5, 300, 7, 0, 64));
    frames(2);
    EXPECT_EQ(messages_of(next.wait(), topic), topic + " {\"dc_ip\":100,\"grd_pow\":5,\"ac_out\":300,\"dc_out\":7,\"fd_pow\":0,\"batt\":64}\n");

    // A Bluetooth disconnection stops the client; a reading then is not published.
    station->drop_connection();
    frames(2);
    EXPECT_TRUE(mqtt->disabled);
    EXPECT_FALSE(mqtt->autoReconnect);
    EXPECT_TRUE(log.has_line_ending("[mqtt] Disconnected."));
    ASSERT_TRUE(fully_connected(false));
    log.clear();
    frame_in(SimulatedBleStation::make_realtime_frame());
    EXPECT_EQ(count_lines_ending("[mqtt] not fully connected: the reading is not published"), 1) << log.all();

    // Connected again: the client comes back by itself.
    monitor->_on_FoundDevicesList_item_selected(0);
    monitor->_on_ConnectButton_button_up();
    frames(3);
    EXPECT_FALSE(mqtt->disabled);
    ASSERT_TRUE(fully_connected(true));
}

}  // namespace
}  // namespace monitor_test
