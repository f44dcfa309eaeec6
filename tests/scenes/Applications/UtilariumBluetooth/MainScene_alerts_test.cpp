// The monitor's alerts and power automation on the simulated station and the virtual clock:
// the thresholds and the warning state, the AC switched at most once per 15 minutes, the
// battery and monitoring-started e-mails as the stand-in receives them, their retries, and
// thresholds in the settings that are no percentage.
#include "src/lib/Bluetooth/BluettiACMax/Bluetooth_Bluetti_AcMax.h"
#include "src/lib/Lib_java.h"
#include "tests/scenes/Applications/UtilariumBluetooth/ServerFixture.h"

namespace monitor_test {
namespace {

using mx::Array;
using mx::Dictionary;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

const String NAME = "AC200M2237000012345";
// Hexadecimal text in the form in which the station records its writes, so that the battery run
// can pick out the AC commands by comparing strings and pass over the polls.
const String AC_ON = "01060BBF00017BCA", AC_OFF = "01060BBF0000BA0A";

// Adds a short way into the alert rules: a test can hand over a reading without connecting the
// station or moving the clock.
class MonitorAlertsTest : public MonitorServerTest {
protected:
    Bluetooth_Bluetti_AcMax* decoder() const { return scene->get_node_as<Bluetooth_Bluetti_AcMax>("Decoder"); }
    // One reading of the station handed to the rules, as server mode does with a whole reply.
    void reading_of(int battery) {
        // Only the battery differs from one reading to the next, so a change of the warning state
        // can come from nothing else in the frame.
        const PackedByteArray frame = SimulatedBleStation::make_realtime_frame("AC200M", 1017, "22370000", 122, 0, 2115,
                                                                               0, 0, battery);
        monitor->serverMode_frame(frame, decoder()->decode_msg_data(frame));
    }
};

TEST_F(MonitorAlertsTest, ThresholdsDecideTheWarningState) {
    // The decoder's test: a threshold reached, or the field missing.
    Bluetooth_Bluetti_AcMax d;
    // Builds a decoded reading by hand: a list of pairs of field name and value, with the value as
    // text.
    auto battery = [](int v) { return Array{Variant(Array{Variant("battery_percent"), Variant(std::to_string(v))})}; };
    // Both limits are inclusive and -1 switches a side off: with a low limit of 30, 30 alerts and
    // 31 does not; with a high limit of 90, 90 alerts and 89 does not.
    EXPECT_TRUE(d.check_msg_realtime_alert(battery(30), "battery_percent", 30, -1));
    EXPECT_FALSE(d.check_msg_realtime_alert(battery(31), "battery_percent", 30, -1));
    EXPECT_TRUE(d.check_msg_realtime_alert(battery(90), "battery_percent", -1, 90));
    EXPECT_FALSE(d.check_msg_realtime_alert(battery(89), "battery_percent", -1, 90));
    EXPECT_TRUE(d.check_msg_realtime_alert(Array(), "battery_percent", 30, -1));

    struct Case {
        int low, high;
        std::vector<std::pair<int, bool>> readings;  // battery, warning state after it
    };
    // The readings of a row run in order and the state carries over. With 30/80, 20 starts the
    // warning, 50 and 79 keep it, 80 ends it, 50 leaves it off and 30 starts it again. Without a
    // high threshold 31 already ends it, and without a low one it does not start, not even at 5.
    const Case cases[] = {
        {30, -1, {{30, true}, {31, false}, {5, true}}},
        {30, 80, {{20, true}, {50, true}, {79, true}, {80, false}, {50, false}, {30, true}}},
        {-1, -1, {{0, false}, {100, false}}},
        {-1, 90, {{5, false}, {95, false}}},
    };
    open_served();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + "/" + std::to_string(c.high));
        monitor->server_theresholdAlertLow = c.low;
        monitor->server_theresholdAlertHigh = c.high;
        // One scene serves all rows. The 30/80 row ends in the warning state, which would
        // otherwise still be on when the row with both thresholds off expects false.
        monitor->warningState = false;
        for (const auto& [value, warning] : c.readings) {
            reading_of(value);
            EXPECT_EQ(monitor->warningState, warning) << value;
        }
    }
    EXPECT_TRUE(log.has_line_ending("Warning state has started. powerAutoService_ac=True email_sent_alertBattery=False"));
    EXPECT_TRUE(log.has_line_ending("Warning state is just finished powerAutoService_ac=True email_sent_alertBattery=False"));
    // Without the power service and the e-mail box nothing is switched or sent.
    EXPECT_TRUE(station->writes.empty());
    // Settled first, so that a mail still on its way could not be missed by the check for none.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(emails().empty());
    // The power service names the low threshold in use.
    monitor->server_theresholdAlertLow = 20;
    tick("PowerServiceActive", true);
    // No row above used 20 as its low threshold, so the number in the line shows the value set
    // just now.
    monitor->_on_PowerServiceActive_pressed();
    EXPECT_TRUE(log.has_line_ending("Auto power AC off/on service is active (battery<20%)."));

    // In simulation mode every reading takes the low branch.
    open_served({}, NO_PLUGIN);
    reading_of(98);
    EXPECT_TRUE(monitor->warningState);
}

// One run of 66 virtual minutes in four phases: battery 98 for 1 minute, 25 for 40, 50 for 5 and
// 85 for 20. The lists filled by watch grow over all phases, so the counts below are totals since
// the start.
TEST_F(MonitorAlertsTest, ABatteryRunSwitchesTheAcAtMostOnceInFifteenMinutesAndMailsTheAlerts) {
    open_served([](MainScene& m) {
        m.server_theresholdAlertLow = 30;
        m.server_theresholdAlertHigh = 80;
    });
    serve_with_alerts();
    struct Switch {
        int64_t at_ms;
        String cmd;
    };
    std::vector<Switch> switches;
    std::vector<int64_t> battery_mails;
    // Starts at 0, so the first stamp other than 0 counts as a mail.
    int64_t last_mail_stamp = 0;
    // The station keeps only its last writes, and a run polls it several hundred times: each
    // look takes the writes off, so none is missed once the log is full.
    auto watch = [&] {
        for (const Variant& w : station->writes) {
            // The time kept is that of the look, not of the write itself.
            const String cmd = w.to_string();
            if (cmd == AC_ON || cmd == AC_OFF) switches.push_back({mx::Clock::system_time_msecs(), cmd});
        }
        station->writes.clear();
        // A mail is noticed by its changed stamp. Storing the stamp in the same step keeps the
        // next look from counting it again.
        if (monitor->email_lastMsgSent_ms != last_mail_stamp) battery_mails.push_back(last_mail_stamp = monitor->email_lastMsgSent_ms);
    };
    const int64_t start = mx::Clock::system_time_msecs();
    run_seconds(60, watch);  // battery 98: the start-up switch only
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].cmd, AC_ON);
    EXPECT_TRUE(log.has_line_ending("Startup sequence - Turn AC on for device " + NAME));

    station->battery_percent = 25;
    // Long enough for both limits. The switch-off may have to wait until 15 minutes after the
    // start-up switch, and the mails fall at about minutes 1, 16 and 31; a fourth would be due
    // near minute 46, after this phase ends at 41.
    run_seconds(40 * 60, watch);
    EXPECT_TRUE(monitor->warningState);
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[1].cmd, AC_OFF);
    EXPECT_FALSE(station->ac_output_on);
    EXPECT_EQ(count_lines_ending("Turn AC off for device " + NAME), 1);
    // Low-battery e-mails: the first at once, then one every 15 minutes while it stays low.
    ASSERT_EQ(battery_mails.size(), 3u);
    // The battery drops 60 s after start, which leaves the monitor 15 s to poll, see the low value
    // and send.
    EXPECT_LE(battery_mails[0] - start, 75000);

    station->battery_percent = 50;  // between the thresholds: nothing changes
    run_seconds(5 * 60, watch);
    EXPECT_TRUE(monitor->warningState);
    EXPECT_EQ(switches.size(), 2u);
    EXPECT_EQ(battery_mails.size(), 3u);

    station->battery_percent = 85;
    // 85 is over the high threshold of 80 and ends the warning. The phase outlasts the 15-minute
    // limit, so the counts below also show that neither the switch-on nor the OK mail is repeated.
    run_seconds(20 * 60, watch);
    EXPECT_FALSE(monitor->warningState);
    ASSERT_EQ(switches.size(), 3u);
    EXPECT_EQ(switches[2].cmd, AC_ON);
    EXPECT_TRUE(station->ac_output_on);
    ASSERT_EQ(battery_mails.size(), 4u);
    // 900000 ms are 15 minutes. Neighbours are compared whatever their kind, so the limit also
    // holds between an on and an off command.
    for (size_t i = 1; i < switches.size(); ++i) EXPECT_GE(switches[i].at_ms - switches[i - 1].at_ms, 900000) << i;
    for (size_t i = 1; i < battery_mails.size(); ++i) EXPECT_GE(battery_mails[i] - battery_mails[i - 1], 900000) << i;

    ASSERT_TRUE(settle());
    std::vector<String> subjects;
    for (const Dictionary& e : emails()) {
        subjects.push_back(e["SUBJ"].to_string());
        EXPECT_EQ(e["DEST"].to_string(), "ops@example.org");
    }
    // Five mails against four entries in battery_mails: the monitoring-started mail does not touch
    // email_lastMsgSent_ms and so does not delay the first alert.
    EXPECT_EQ(subjects, (std::vector<String>{"Monitoring started for device " + NAME, "Low battery for device " + NAME,
                                             "Low battery for device " + NAME, "Low battery for device " + NAME,
                                             "Battery OK for device " + NAME}));
    EXPECT_TRUE(log.has_line_ending("Email successfully sent to ops@example.org:Battery OK for device " + NAME));
    EXPECT_TRUE(monitor->email_last.empty());
}

// Every row opens the scene anew and compares the last mail received. TITLE in the expected texts
// stands for the application title, which is filled in at the comparison.
TEST_F(MonitorAlertsTest, EmailTexts) {
    struct Case {
        const char* what;
        int low, high;
        std::function<void()> act;
        const char *sender, *subject, *message;
    };
    const String link = "https://127.0.0.1/php/MonitoringDevices/dashboard.php?DEVICE_ID=";
    const Case cases[] = {
        {"monitoring started", 30, -1, [this] { monitor->email_monitoringStarted(); },
         "TITLE message", "Monitoring started for device Station 7",
         "TITLE message: Monitoring started for the device Station 7. Use the following link:\n"
         "https://127.0.0.1/php/MonitoringDevices/dashboard.php?DEVICE_ID=Station%207"},
        {"low", 20, -1, [this] { reading_of(15); }, "TITLE alert message",
         "Low battery for device Station 7",
         "TITLE alert message: the device Station 7 has battery less then 20%"},
        {"OK over the high threshold", 20, 70,
         [this] {
             reading_of(15);
             // Moves the last mail 15 minutes into the past instead of running the clock. Without
             // this the limit would hold back the OK mail, and the low-battery mail would be the
             // last one received.
             monitor->email_lastMsgSent_ms -= 900000;
             reading_of(75);
         },
         "TITLE alert message", "Battery OK for device Station 7",
         "TITLE alert message: the device Station 7 has battery more then 70%"},
        {"OK without a high threshold", 20, -1,
         [this] {
             reading_of(15);
             monitor->email_lastMsgSent_ms -= 900000;
             // One above the low threshold is enough when no high one is set, and the text then
             // names the low threshold, 20.
             reading_of(21);
         },
         "TITLE alert message", "Battery OK for device Station 7",
         "TITLE alert message: the device Station 7 has battery more then 20%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_served([&c](MainScene& m) {
            m.server_theresholdAlertLow = c.low;
            m.server_theresholdAlertHigh = c.high;
            // Line breaks in the name and the address never reach a mail header.
            m.server_name = "Station\r\n7";
        });
        // The address is cut at its line break, so the second line is dropped. In the name the
        // break becomes one space: "Station\r\n7" is sent as "Station 7", and as "Station%207" in
        // the link.
        ui<mx::LineEdit>("EmailTextLine")->set_text("ops@example.org\nBcc: all@example.org");
        tick("EmailAlert", true);
        c.act();
        ASSERT_TRUE(settle());
        const std::vector<Dictionary> sent = emails();
        // back() on an empty list would be undefined, so a missing mail ends the test here.
        ASSERT_FALSE(sent.empty());
        const Dictionary& e = sent.back();
        auto titled = [this](const char* text) { return Lib_java::replace_all(text, "TITLE", gv->APPLICATION_TITLE); };
        EXPECT_EQ(e["SENDER"].to_string(), titled(c.sender));
        EXPECT_EQ(e["DEST"].to_string(), "ops@example.org");
        EXPECT_EQ(e["SUBJ"].to_string(), c.subject);
        EXPECT_EQ(e["MSG"].to_string(), titled(c.message));
    }
    // No address: the dashboard link goes to the log, and a later start tries again.
    open_served([](MainScene& m) { m.server_name = NAME; });
    monitor->email_monitoringStarted();
    EXPECT_TRUE(log.has_line_ending("The monitoring has been started, please set the email address after clicking in the "
                                    "message icon.\nWeb link:\n" + link + NAME));
    EXPECT_FALSE(monitor->email_sent_monitoringStarted);
    ui<mx::LineEdit>("EmailTextLine")->set_text("ops@example.org");
    // The attempt without an address left email_sent_monitoringStarted false, so this call sends
    // the mail and the next one does not.
    monitor->email_monitoringStarted();
    monitor->email_monitoringStarted();  // once per run
    ASSERT_TRUE(settle());
    EXPECT_EQ(emails().size(), 1u);
}

TEST_F(MonitorAlertsTest, AFailedEmailIsSentAgainAtMostThreeTimesAMinuteApart) {
    for (bool comes_back : {true, false}) {
        SCOPED_TRACE(comes_back ? "the service comes back" : "the service stays away");
        // The log is emptied for each pass because the line counts below must cover one pass
        // alone.
        log.clear();
        open_served([](MainScene& m) { m.server_name = NAME; });
        mx::Node* email = scene->get_node("EmailService");
        // Nothing listens on this port, so each attempt fails for as long as the site stays set.
        email->set("internetSite", String("http://127.0.0.1:" + std::to_string(mx::test::closed_port())));
        std::vector<int64_t> failures;
        // Counts attempts whose first signal argument is not 1 and notes their virtual time, from
        // which the gaps between attempts are checked.
        email->connect_fn("email_sent", nullptr, [&failures](const Array& a) {
            if (a[0].to_int() != 1) failures.push_back(mx::Clock::system_time_msecs());
        });
        ui<mx::LineEdit>("EmailTextLine")->set_text("ops@example.org");
        monitor->email_monitoringStarted();
        ASSERT_TRUE(settle());
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_TRUE(log.has_line_ending("Email can not be sent to ops@example.org, sending it again."));
        // Set after the first failure and before the clock runs on, so the first retry already
        // reaches the service.
        if (comes_back) email->set("internetSite", String(service().site()));
        // Three retries a minute apart take a little over 3 minutes; the remaining time would show
        // a fifth attempt.
        run_seconds(5 * 60);
        ASSERT_TRUE(settle());
        if (comes_back) {
            EXPECT_EQ(failures.size(), 1u);
            ASSERT_EQ(emails().size(), 1u);
            EXPECT_EQ(emails()[0]["SUBJ"].to_string(), "Monitoring started for device " + NAME);
            EXPECT_TRUE(log.has_line_ending("Email successfully sent to ops@example.org:Monitoring started for device " + NAME));
            continue;
        }
        ASSERT_EQ(failures.size(), 4u);  // the first attempt and three more
        for (size_t i = 1; i < failures.size(); ++i) EXPECT_GE(failures[i] - failures[i - 1], 60000) << i;
        // Four failures but three such lines: the first three announce another attempt, and the
        // fourth gives up with a line of its own.
        EXPECT_EQ(count_lines_ending("Email can not be sent to ops@example.org, sending it again."), 3);
        EXPECT_EQ(count_lines_ending("Email can not be sent to ops@example.org:Monitoring started for device " + NAME +
                                     ", given up after 3 more attempts."),
                  1);
        EXPECT_TRUE(monitor->email_last.empty());
    }
}

TEST_F(MonitorAlertsTest, ThresholdsInTheSettingsThatAreNoPercentageAreOff) {
    struct Case {
        const char* stored;
        int low;
        bool line;
    };
    // 0 and 100 are the accepted ends of the range. -1 and -5 both leave the threshold at -1, but
    // -1 is the regular value for off and logs nothing, while -5 is reported.
    for (const Case& c : {Case{"150", -1, true}, Case{"-5", -1, true}, Case{"\"low\"", -1, true}, Case{"30.5", -1, true},
                          Case{"0", 0, false}, Case{"100", 100, false}, Case{"-1", -1, false}}) {
        SCOPED_TRACE(c.stored);
        // The scene is closed before the file is written and opened afterwards, so that open()
        // reads the new settings.
        close();
        log.clear();
        mx::FileAccess::write_file_atomic("user://config.cfg", String("[bluetooth]\n\npowerAutoServiceActive=true\n"
                                                                     "server_theresholdAlertLow=") + c.stored + "\n");
        open();
        EXPECT_EQ(monitor->server_theresholdAlertLow, c.low);
        EXPECT_EQ(count_lines_ending(", threshold off"), c.line ? 1 : 0) << log.all();
    }
}

}  // namespace
}  // namespace monitor_test
