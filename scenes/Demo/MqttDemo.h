// `MqttDemo`: an MQTT client (the child "NetworkMqtt") connected to the broker the demo's
// settings name, showing each step of the connection and every message that arrives. With
// no broker named it starts its own stub broker (the child "MqttServer") and connects to
// that; the stub answers the subscription with a retained message on "topic1".
#pragma once

#include <deque>

#include "engine/ui/Control.h"

class Lib_mqtt;
class Lib_mqtt_server;

class MqttDemo : public mx::Control {
    MX_CLASS(MqttDemo, mx::Control)
public:
    static constexpr size_t SHOWN_LINES = 14;
    inline static const mx::Color CONNECTED_COLOR{0.2, 0.75, 0.35, 1};
    inline static const mx::Color WAITING_COLOR{0.8, 0.25, 0.2, 1};

    // The broker: "" for the demo's own stub. MOTORIX_MQTT_SERVER, MOTORIX_MQTT_PORT and
    // MOTORIX_MQTT_TOPIC, when set, take the place of these settings.
    mx::String server = "";
    int port = 1883;
    mx::String topic = "topic1";
    // The demo publishes a line to its topic this often once subscribed; -1: never.
    int publishEveryMs = 5000;

    void _on_NetworkMqtt_connection_state_changed(bool status, const mx::String& errorMsg);
    void _on_NetworkMqtt_received_message(const mx::String& type, const mx::String& topic, const mx::String& message);
    const std::deque<mx::String>& shown() const { return lines_; }

private:
    void _enter_tree();
    void _ready();
    void _process(double delta);
    void show(const mx::String& line);

    std::deque<mx::String> lines_;
    int64_t last_publish_ms_ = 0;
    int published_ = 0;
};
