// Plays the power-station monitor's alerts on the simulated station: e-mail alerts to an
// address, MQTT publication switched on (to the broker MOTORIX_MQTT_SERVER and
// MOTORIX_MQTT_PORT name, 127.0.0.1:1883 otherwise), Scan, Connect, Server, the automatic
// power service, and a battery that falls by a few percent at each poll until the low
// threshold starts the warning state. MOTORIX_WEB_SERVICE names the web service (rows and
// e-mails), http://127.0.0.1:8080 otherwise.
#pragma once

#include "engine/scene/Node.h"

class MonitorAlertsDemo : public mx::Node {
    MX_CLASS(MonitorAlertsDemo, mx::Node)
public:
    int stepDelayMs = 700;
    mx::String emailAddress = "ops@example.org";
    int batteryStart = 38;
    int batteryStep = 3;  // percent lost per poll
    int batteryFloor = 12;
    int step = 0;

private:
    void _enter_tree();
    void _process(double delta);
    void press(const char* control, const char* signal, const mx::Array& args = {});
    void tick(const char* box);
    uint64_t last_step_ms_ = 0;
    int polls_seen_ = 0;
};
