// The power-station monitor's alerts demo driver.
#include "scenes/Demo/MonitorAlertsDemo.h"

#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/LineEdit.h"
#include "scenes/Applications/UtilariumBluetooth/MainScene.h"
#include "src/lib/Bluetooth/SimulatedBleStation.h"

using mx::String;

// A step counter, advanced at most once per `stepDelayMs`, plays the user's part on the monitor's
// main scene by filling fields and emitting the controls' signals. Steps that depend on the
// station return early until their condition holds. The battery is handled apart from the steps,
// on each frame that sees a new answered poll. The web service address is passed on earlier, when
// the node enters the tree.
MX_REGISTER_CLASS(MonitorAlertsDemo)
void MonitorAlertsDemo::_bind(mx::ClassBinder<MonitorAlertsDemo>& b) {
    b.property("stepDelayMs", &MonitorAlertsDemo::stepDelayMs);
    b.property("emailAddress", &MonitorAlertsDemo::emailAddress);
    b.property("batteryStart", &MonitorAlertsDemo::batteryStart);
    b.property("batteryStep", &MonitorAlertsDemo::batteryStep);
    b.property("batteryFloor", &MonitorAlertsDemo::batteryFloor);
    b.property("step", &MonitorAlertsDemo::step);
    b.enter_tree(&MonitorAlertsDemo::_enter_tree);
    b.process(&MonitorAlertsDemo::_process);
}

namespace {
// A variable set to an empty string counts as unset, so the callers keep their defaults.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}
}  // namespace

// Before the status node and the e-mail service are ready.
void MonitorAlertsDemo::_enter_tree() {
    const char* site = env("MOTORIX_WEB_SERVICE");
    if (!site || !get_parent()) return;
    // A node that is absent is skipped, so either service can be left out of the scene.
    for (const char* node : {"NetworkDB", "EmailService"})
        if (mx::Node* n = get_parent()->get_node(node)) n->set("internetSite", String(site));
}

// Emits the control's signal directly, without any pointer event, so it works in a headless run.
// An unknown control name is ignored.
void MonitorAlertsDemo::press(const char* control, const char* signal, const mx::Array& args) {
    if (mx::Node* n = get_parent()->find_node(control, true, false)) n->emit_signalv(signal, args);
}

void MonitorAlertsDemo::tick(const char* box) {
    // The state is changed silently and the signal then emitted by hand, so handlers find the box
    // already on and hear of it once.
    if (auto* b = dynamic_cast<mx::BaseButton*>(get_parent()->find_node(box, true, false))) b->set_pressed_no_signal(true);
    press(box, "pressed");
}

void MonitorAlertsDemo::_process(double) {
    auto* m = dynamic_cast<MainScene*>(get_parent() ? get_parent()->get_node("MainScene") : nullptr);
    if (!m || !m->inited) return;
    auto* station = dynamic_cast<SimulatedBleStation*>(m->plugin().get());
    // The battery runs down, one step a poll.
    if (station && station->polls_answered != polls_seen_) {
        // This block stands before the delay check, so polls are noticed during the pauses and
        // after the last step too.
        polls_seen_ = station->polls_answered;
        // The first poll reports the starting charge. From 38 by 3 the second leaves 35 and the
        // ninth 14; the tenth would leave 11, so the floor holds it at 12.
        if (polls_seen_ > 1) station->battery_percent = std::max(batteryFloor, station->battery_percent - batteryStep);
    }
    const uint64_t now = mx::Clock::ticks_msec();
    // `last_step_ms_` starts at 0, so the first step waits until the clock itself has reached the
    // delay.
    if (now - last_step_ms_ < uint64_t(stepDelayMs)) return;
    switch (step) {
        case 0: {
            if (station) station->battery_percent = batteryStart;
            if (auto* f = dynamic_cast<mx::LineEdit*>(get_parent()->find_node("EmailTextLine", true, false)))
                f->set_text(emailAddress);
            // Ticked after the address is filled in, so that a handler reading the field finds it.
            tick("EmailAlert");
            if (auto* f = dynamic_cast<mx::LineEdit*>(get_parent()->find_node("MqttBrokerTextLine", true, false));
                f && env("MOTORIX_MQTT_SERVER"))
                f->set_text(env("MOTORIX_MQTT_SERVER"));
            if (auto* f = dynamic_cast<mx::LineEdit*>(get_parent()->find_node("MqttPortTextLine", true, false));
                f && env("MOTORIX_MQTT_PORT"))
                f->set_text(env("MOTORIX_MQTT_PORT"));
            // Broker and port are entered first for the same reason; with no variables set, the
            // fields keep their own text.
            tick("MqttStatus");
            break;
        }
        case 1:
            press("ScanButton", "button_up");
            break;
        case 2:
            // Returning leaves `step` and the time unchanged, so the same step is tried again on
            // the next frame until the scan has found something.
            if (m->devices.empty()) return;
            if (auto* list = dynamic_cast<mx::ItemList*>(get_parent()->find_node("FoundDevicesList", true, false)))
                list->select(0);
            // Carries the same index 0 as the row selected above, so the list and its handler
            // agree.
            press("FoundDevicesList", "item_selected", mx::Array{mx::Variant(0)});
            break;
        case 3:
            press("ConnectButton", "button_up");
            break;
        case 4:
            // Server mode waits for the subscription, however long connecting takes.
            if (!m->blu_subscribed) return;
            press("ServerModeButton", "button_up");
            break;
        case 5:
            // After the first reading, so that the first low one switches the AC off at once.
            if (m->lastReading.empty()) return;
            tick("PowerServiceActive");
            break;
        default:
            return;
    }
    ++step;
    last_step_ms_ = now;
}
