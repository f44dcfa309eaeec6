// The power-station monitor's alerts and power automation: each sound reading of server
// mode judged against the low and high battery thresholds, the AC output switched at most
// once per 15 minutes, the battery and monitoring-started e-mails with their retries.
#include "scenes/Applications/UtilariumBluetooth/MainScene.h"

#include "engine/core/Clock.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Label.h"
#include "scenes/Network/UI_NetworkDB.h"
#include "src/global_var.h"
#include "src/lib/Bluetooth/BluettiACMax/Bluetooth_Bluetti_AcMax.h"
#include "src/lib/Lib_email.h"
#include "src/lib/Lib_mqtt.h"
#include "src/lib/Lib_network_http.h"

using mx::Array;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

// Turns one battery reading into log rows, alerts, a label colour and an MQTT message.
// serverMode_frame drops an unsound frame first, then passes the reading to the row sender,
// run_alert_rules and show_warning_state, and last to publish_reading. The rules keep their state
// between readings in warningState, powerAutoService_ac, email_sent_alertBattery and two time
// stamps. send_email keeps the mail in email_last until _on_EmailService_email_sent clears it or
// starts a timer that ends in email_retry. That timer finds its method by the name bound here, so
// a renamed method needs its string changed too.
void MainScene::bind_server_steps(mx::ClassBinder<MainScene>& b) {
    using C = MainScene;
    b.property("warningState", &C::warningState);
    b.property("powerAutoService_ac", &C::powerAutoService_ac);
    b.property("powerAutoService_lastSwitch_ms", &C::powerAutoService_lastSwitch_ms);
    b.property("email_last", &C::email_last);
    b.property("email_lastMsgSent_ms", &C::email_lastMsgSent_ms);
    b.property("email_sent_alertBattery", &C::email_sent_alertBattery);
    b.property("email_sent_monitoringStarted", &C::email_sent_monitoringStarted);
    b.method("serverMode_frame", &C::serverMode_frame);
    b.method("powerAutoService_startup", &C::powerAutoService_startup);
    b.method("email_monitoringStarted", &C::email_monitoringStarted);
    b.method("_on_EmailService_email_sent", &C::_on_EmailService_email_sent);
    b.method("email_retry", &C::email_retry);
    b.method("dashboard_address", &C::dashboard_address);
    b.method("msgbus_append", &C::msgbus_append);
    b.method("_on_NetworkMqtt_connection_state_changed", &C::_on_NetworkMqtt_connection_state_changed);
    b.method("_on_NetworkMqtt_received_message", &C::_on_NetworkMqtt_received_message);
}

namespace {
String true_false(bool on) { return on ? "True" : "False"; }

String trimmed(const String& text) {
    const size_t first = text.find_first_not_of(' ');
    // A text of blanks alone ends here, because npos is no valid start for substr. Tabs are not
    // blanks to this function and stay.
    if (first == String::npos) return String();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A text that goes into an e-mail field, on one line: each run of line breaks one blank.
String one_line(const String& text) {
    String out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            out += text[i];
            continue;
        }
        out += ' ';
        while (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n')) ++i;
    }
    // A break at either end has become a blank by now, so "\nHome\r\n" comes out as "Home".
    return trimmed(out);
}

// The host of a site address: no scheme, port or path.
String host_of(const String& site) {
    String host = site;
    // The scheme goes first, since its slashes would otherwise end the host in the next step.
    if (const size_t scheme = host.find("://"); scheme != String::npos) host.erase(0, scheme + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    // Drops a user part. The path is already cut off, so an '@' further along the address can't be
    // mistaken for one.
    if (const size_t at = host.rfind('@'); at != String::npos) host.erase(0, at + 1);
    // A bracketed IPv6 host has colons of its own, so it is cut at the bracket and not at the
    // first colon. Without a closing bracket, npos + 1 wraps to 0 and the host is empty.
    if (!host.empty() && host[0] == '[') return host.substr(0, host.find(']') + 1);
    return host.substr(0, host.find(':'));
}
}  // namespace

bool MainScene::sound_reading(Bluetooth_Bluetti_AcMax& decoder, const PackedByteArray& buffer, const Array& reading) {
    // Three bytes in front of the data, the third being the data's byte count, and two behind it.
    // The exact size is tested first, so the index reads below stay inside the buffer.
    const size_t whole = 3 + size_t(Bluetooth_Bluetti_AcMax::REALTIME_DATA_BYTES) + 2;
    return buffer.size() == whole && buffer[0] == 1 && buffer[1] == 3 &&
           buffer[2] == Bluetooth_Bluetti_AcMax::REALTIME_DATA_BYTES && !reading.empty() &&
           !decoder.check_msg_realtime_corruption(reading);
}

// ---- per reading -----------------------------------------------------------------------------

void MainScene::serverMode_frame(const PackedByteArray& buffer, const Array& reading) {
    Bluetooth_Bluetti_AcMax* decoder = decoder_.get();
    if (!decoder) return;
    if (!sound_reading(*decoder, buffer, reading)) {
        log_string("Data packet discarded.");
        return;
    }
    // The alert rules run only while the status node is there, whereas MQTT publishing does not
    // depend on it. The label comes after the rules because it shows the warningState they have
    // just set.
    if (networkDB_.get()) {
        send_data_rows(reading);
        run_alert_rules(*decoder, reading);
        show_warning_state();
    }
    publish_reading(*decoder, buffer);
}

void MainScene::run_alert_rules(Bluetooth_Bluetti_AcMax& decoder, const Array& reading) {
    const int64_t now = mx::Clock::system_time_msecs();
    // With a spacing of 900000 ms, a switch at 1000000 allows the next from 1900000 on. A stamp of
    // 0 stands for never switched.
    const bool switch_due = now - powerAutoService_lastSwitch_ms >= SWITCH_SPACING_MS;
    // Mail has its own stamp, so switching the AC does not hold back the mail about the same
    // reading.
    const bool email_due = now - email_lastMsgSent_ms >= SWITCH_SPACING_MS;
    const bool power_service = checked("PowerServiceActive");
    global_var* g = get_global_var();
    const String title = g ? g->APPLICATION_TITLE : String();
    const String name = one_line(server_name);
    const bool can_email = checked("EmailAlert") && g && g->email_service_lib.get() && !email_address().empty();

    // With thresholds 20 and 80, a reading of 10 takes this branch, 50 changes nothing, and 90
    // takes the recovery below. The gap keeps the AC from flipping around a single value.
    // DEBUG_WINDOWS sends every reading through here.
    if (DEBUG_WINDOWS || decoder.check_msg_realtime_alert(reading, "battery_percent", server_theresholdAlertLow, -1)) {
        if (!warningState) {
            log_string("Warning state has started. powerAutoService_ac=" + true_false(powerAutoService_ac) +
                       " email_sent_alertBattery=" + true_false(email_sent_alertBattery));
            warningState = true;
        }
        // The flag drops with the switch, so the AC is turned off once per warning. If the spacing
        // holds it back, the next low reading tries again.
        if (power_service && powerAutoService_ac && switch_due) switch_ac(false, "Turn AC off for device " + name);
        // email_sent_alertBattery is not tested here, so the mail is repeated after each spacing
        // while the battery stays low.
        if (email_due && can_email) {
            send_email(title + " alert message", "Low battery for device " + name,
                       title + " alert message: the device " + name + " has battery less then " +
                           std::to_string(server_theresholdAlertLow) + "%");
            // The stamp marks the handing over, not the delivery. Retries of a failed mail go
            // through email_retry and leave it alone.
            email_lastMsgSent_ms = now;
            email_sent_alertBattery = true;
        }
        return;
    }
    // -1 means there is no high threshold, and then any reading that is not low counts as
    // recovered.
    const bool recovered = server_theresholdAlertHigh == -1 ||
                           decoder.check_msg_realtime_alert(reading, "battery_percent", -1, server_theresholdAlertHigh);
    if (!recovered) return;
    if (warningState) {
        log_string("Warning state is just finished powerAutoService_ac=" + true_false(powerAutoService_ac) +
                   " email_sent_alertBattery=" + true_false(email_sent_alertBattery));
        warningState = false;
    }
    // The switch and the mail test their own flags and not warningState, which the first recovered
    // reading has already cleared. With the AC turned off at 12:00 and the battery back at 12:05,
    // the first recovered reading from 12:15 on turns it on.
    if (power_service && !powerAutoService_ac && switch_due) switch_ac(true, "Turn AC on for device " + name);
    if (email_sent_alertBattery && email_due && can_email) {
        // Without a high threshold the battery is back as soon as it is above the low one.
        const int figure = server_theresholdAlertHigh != -1 ? server_theresholdAlertHigh : server_theresholdAlertLow;
        send_email(title + " alert message", "Battery OK for device " + name,
                   title + " alert message: the device " + name + " has battery more then " + std::to_string(figure) + "%");
        email_lastMsgSent_ms = now;
        // Allows one OK mail per alert: the next needs a new low battery mail first.
        email_sent_alertBattery = false;
    }
}

void MainScene::show_warning_state() {
    auto* label = control<mx::Label>("ReadingLabel");
    if (!label) return;
    // The label's own colour is kept before the first change, or there would be nothing to go back
    // to after a warning.
    if (!reading_color_) reading_color_ = label->get_font_color();
    const mx::Color want = warningState ? mx::Color(0.95, 0.3, 0.25, 1) : *reading_color_;
    if (label->get_font_color() != want) label->set_font_color(want);
}

void MainScene::switch_ac(bool on, const String& line) {
    log_string(line);
    sendBluetoothCmd(on ? server_acon_cmd : server_acoff_cmd);
    // Stamp and flag record the command as sent. No answer from the device is awaited here, so
    // powerAutoService_ac is the state asked for, not one measured.
    powerAutoService_lastSwitch_ms = mx::Clock::system_time_msecs();
    powerAutoService_ac = on;
}

void MainScene::powerAutoService_startup() {
    // A stamp other than 0 means the AC was switched before, so this acts at most once. It also
    // starts the spacing, and a low battery soon afterwards waits for its end.
    if (!checked("PowerServiceActive") || powerAutoService_lastSwitch_ms != 0) return;
    switch_ac(true, "Startup sequence - Turn AC on for device " + one_line(server_name));
}

// ---- e-mails ---------------------------------------------------------------------------------

// The configured address: the field's first line, so that mail goes to it alone.
String MainScene::email_address() const {
    const String text = field_text("EmailTextLine");
    // Without a line break npos keeps the whole text. A field that starts with a break gives an
    // empty address, which turns the alert mails off.
    return trimmed(text.substr(0, text.find_first_of("\r\n")));
}

String MainScene::dashboard_address() const {
    global_var* g = get_global_var();
    String host = g ? host_of(g->TECH_WEBSITE) : String();
    if (host.empty())
        if (UI_NetworkDB* db = networkDB_.get()) host = host_of(db->internetSite);
    // The name is encoded so that a blank or '&' in it stays within the one parameter.
    return "https://" + host + "/php/MonitoringDevices/dashboard.php?DEVICE_ID=" +
           Lib_network_http::urlEncode(one_line(server_name));
}

void MainScene::email_monitoringStarted() {
    if (email_sent_monitoringStarted) return;
    global_var* g = get_global_var();
    if (email_address().empty()) {
        log_string("The monitoring has been started, please set the email address after clicking in the message icon.\n"
                   "Web link:\n" + dashboard_address());
        return;
    }
    if (!g || !g->email_service_lib.get()) return;
    const String title = g->APPLICATION_TITLE, name = one_line(server_name);
    send_email(title + " message", "Monitoring started for device " + name,
               title + " message: Monitoring started for the device " + name + ". Use the following link:\n" +
                   dashboard_address());
    // Set only once the mail has gone to send_email. A call without an address or a service
    // returns earlier, so a later call can still send it.
    email_sent_monitoringStarted = true;
}

void MainScene::send_email(const String& sender, const String& subject, const String& message) {
    global_var* g = get_global_var();
    auto* service = g ? dynamic_cast<Lib_email*>(g->email_service_lib.get()) : nullptr;
    if (!service) return;
    const String address = email_address();
    // The mail is stored before it is sent, so an outcome reported during the call already finds
    // it.
    email_last = Array{Variant(one_line(sender)), Variant(address), Variant(subject), Variant(message)};
    email_retries_ = 0;
    // Makes waiting timers stale: if mail 4 failed and mail 5 is sent meanwhile, the timer still
    // carries 4 and email_retry ignores it.
    ++email_generation_;
    service->sendEmail(one_line(sender), address, subject, message);
}

void MainScene::_on_EmailService_email_sent(int status) {
    const String address = email_address();
    if (status == 1) {
        if (email_last.empty()) return;
        log_string("Email successfully sent to " + address + ":" + email_last[2].to_string());
        email_last.clear();
        return;
    }
    if (email_last.empty()) {
        log_string("Email can not be sent to " + address + ".");
        return;
    }
    // The first attempt is not counted: with EMAIL_RETRIES at 3, a mail is given up after the
    // fourth failure.
    if (email_retries_ >= EMAIL_RETRIES) {
        log_string("Email can not be sent to " + address + ":" + email_last[2].to_string() + ", given up after " +
                   std::to_string(EMAIL_RETRIES) + " more attempts.");
        email_last.clear();
        return;
    }
    log_string("Email can not be sent to " + address + ", sending it again.");
    ++email_retries_;
    mx::SceneTree* tree = get_tree();
    if (!tree) return;
    tree->create_timer(EMAIL_RETRY_WAIT_SEC)->connect("timeout", this, "email_retry", Array{Variant(email_generation_)});
}

void MainScene::email_retry(int generation) {
    // email_last is empty once the mail was sent or given up, so a late timer ends here as well.
    if (generation != email_generation_ || email_last.size() != 4) return;
    global_var* g = get_global_var();
    auto* service = g ? dynamic_cast<Lib_email*>(g->email_service_lib.get()) : nullptr;
    if (!service) return;
    // The failure marked the network down, and the service sends nothing then: this is a
    // new attempt, which marks it again by its outcome.
    g->NETWORK_ACTIVE = true;
    service->sendEmail(email_last[0].to_string(), email_last[1].to_string(), email_last[2].to_string(),
                       email_last[3].to_string());
}

int MainScene::threshold_setting(const String& key, int fallback) {
    global_var* g = get_global_var();
    if (!g || !g->has_setting("bluetooth", key)) return fallback;
    const Variant v = g->get_setting("bluetooth", key);
    // A whole number stored as a real is accepted, so 20.0 gives 20. Values such as 20.5, 101 or a
    // text are logged and give -1, while a stored -1 passes silently as off.
    const bool whole = v.get_type() == Variant::INT || (v.get_type() == Variant::REAL && v.to_real() == double(v.to_int()));
    if (whole && v.to_int() >= -1 && v.to_int() <= 100) return int(v.to_int());
    log_string("[settings] bluetooth/" + key + " is not a percentage from 0 to 100: " + mx::str(v) + ", threshold off");
    return -1;
}
