// The power-station monitor's demo driver.
#include "scenes/Demo/MonitorDemo.h"

#include "engine/core/Clock.h"
#include "engine/ui/ItemList.h"
#include "scenes/Applications/UtilariumBluetooth/MainScene.h"

// A small state machine in `_process` walks through the monitor's controls by emitting their
// signals, one step per `stepDelayMs` at most. It starts when the main scene reports itself
// inited, and after the fourth step it does nothing more.
MX_REGISTER_CLASS(MonitorDemo)
void MonitorDemo::_bind(mx::ClassBinder<MonitorDemo>& b) {
    b.property("stepDelayMs", &MonitorDemo::stepDelayMs);
    b.property("step", &MonitorDemo::step);
    b.process(&MonitorDemo::_process);
}

void MonitorDemo::press(const char* control, const char* signal, const mx::Array& args) {
    mx::Node* n = get_parent()->find_node(control, true, false);
    if (n) n->emit_signalv(signal, args);
}

void MonitorDemo::_process(double) {
    auto* m = dynamic_cast<MainScene*>(get_parent() ? get_parent()->get_node("MainScene") : nullptr);
    const uint64_t now = mx::Clock::ticks_msec();
    // The delay is measured from the last completed step, not from the last attempt.
    if (!m || !m->inited || now - last_step_ms_ < uint64_t(stepDelayMs)) return;
    switch (step) {
        case 0:
            press("ScanButton", "button_up");
            break;
        case 1:
            // No device yet: the step is left as it is and tried again next frame, with no further
            // delay.
            if (m->devices.empty()) return;
            if (auto* list = dynamic_cast<mx::ItemList*>(get_parent()->find_node("FoundDevicesList", true, false)))
                list->select(0);
            press("FoundDevicesList", "item_selected", mx::Array{mx::Variant(0)});
            break;
        case 2:
            press("ConnectButton", "button_up");
            break;
        case 3:
            // Pressing Connect only begins the connection, so this step holds until the
            // subscription is reported.
            if (!m->blu_subscribed) return;
            press("ServerModeButton", "button_up");
            break;
        default:
            return;
    }
    ++step;
    last_step_ms_ = now;
}
