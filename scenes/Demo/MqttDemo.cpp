// The MQTT demo: the client's events and messages on screen.
#include "scenes/Demo/MqttDemo.h"

#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "src/lib/Lib_mqtt.h"
#include "src/lib/Lib_mqtt_server.h"

using mx::String;

// The settings are resolved before the child nodes become ready, then passed to the client and the
// stub broker. After that, `_process` polls the client for the light, the status text and the
// timed publication, while the two signal handlers feed a short rolling log. An empty `server`
// means the stub is in use throughout, so both `_enter_tree` and `_ready` branch on it.
MX_REGISTER_CLASS(MqttDemo)
void MqttDemo::_bind(mx::ClassBinder<MqttDemo>& b) {
    b.property("server", &MqttDemo::server);
    b.property("port", &MqttDemo::port);
    b.property("topic", &MqttDemo::topic);
    b.property("publishEveryMs", &MqttDemo::publishEveryMs);
    b.method("_on_NetworkMqtt_connection_state_changed", &MqttDemo::_on_NetworkMqtt_connection_state_changed);
    b.method("_on_NetworkMqtt_received_message", &MqttDemo::_on_NetworkMqtt_received_message);
    b.enter_tree(&MqttDemo::_enter_tree);
    b.ready(&MqttDemo::_ready);
    b.process(&MqttDemo::_process);
}

namespace {
// Empty variables are treated as unset, so an exported but blank server name still leads to the
// stub broker.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}
}  // namespace

// Before the children are ready: the stub listens only when no broker is named.
void MqttDemo::_enter_tree() {
    if (const char* s = env("MOTORIX_MQTT_SERVER")) server = s;
    if (const char* p = env("MOTORIX_MQTT_PORT")) port = std::atoi(p);
    if (const char* t = env("MOTORIX_MQTT_TOPIC")) topic = t;
    // Decided here because the stub must know before its own ready whether to listen.
    if (auto* stub = get_node_as<Lib_mqtt_server>("MqttServer")) stub->disabled = !server.empty();
    if (auto* client = get_node_as<Lib_mqtt>("NetworkMqtt")) {
        client->msg_topic = topic;
        // With no broker named, the client keeps its own server name, and its port is filled in by
        // `_ready`.
        if (!server.empty()) {
            client->server = server;
            client->port = port;
        }
    }
}

void MqttDemo::_ready() {
    auto* client = get_node_as<Lib_mqtt>("NetworkMqtt");
    auto* stub = get_node_as<Lib_mqtt_server>("MqttServer");
    // Children are ready before their parent, so the stub can be asked here for the port it
    // listens on, which need not equal `port`.
    if (client && server.empty() && stub) client->port = stub->get_listening_port();
    if (auto* l = get_node_as<mx::Label>("Broker"))
        l->set_text("Broker: " + (client ? client->server + ":" + std::to_string(client->port) : String("none")) +
                    (server.empty() ? "  (the demo's stub broker)" : "") + "   topic: " + topic);
    show("Connecting...");
}

void MqttDemo::_process(double) {
    auto* client = get_node_as<Lib_mqtt>("NetworkMqtt");
    const bool up = client && client->isFullyConnected();
    // Read from the client every frame, so light and text do not depend on a state signal having
    // been caught.
    if (auto* light = get_node_as<mx::ColorRect>("StatusLight")) light->set_frame_color(up ? CONNECTED_COLOR : WAITING_COLOR);
    if (auto* l = get_node_as<mx::Label>("Status")) l->set_text(up ? "Connected and subscribed" : "Not connected");
    const int64_t now = int64_t(mx::Clock::ticks_msec());
    // `up` implies that the client exists. The last time starts at 0, so the first line goes out
    // once the clock has reached the interval; an interval of 0 publishes every frame.
    if (up && publishEveryMs >= 0 && now - last_publish_ms_ >= publishEveryMs) {
        last_publish_ms_ = now;
        // The counter is raised before use, so the first message is #1. Retain and QoS follow the
        // client's own settings.
        client->writePublishMsg(topic, "Hello from the Motorix MQTT demo #" + std::to_string(++published_),
                                client->msg_retain, client->msg_qos);
    }
}

void MqttDemo::show(const String& line) {
    // The newest line goes in at the back and the oldest leave at the front: with 14 shown, the
    // 15th pushes out the first.
    lines_.push_back(line);
    while (lines_.size() > SHOWN_LINES) lines_.pop_front();
    String text;
    for (const String& l : lines_) text += l + "\n";
    if (auto* log = get_node_as<mx::Label>("Log")) log->set_text(text);
}

void MqttDemo::_on_NetworkMqtt_connection_state_changed(bool status, const String& errorMsg) {
    show(String(status ? "[ok] " : "[..] ") + errorMsg);
}

void MqttDemo::_on_NetworkMqtt_received_message(const String& type, const String& t, const String& message) {
    // An empty topic marks an event without a payload, shown by its type alone; otherwise the line
    // reads type, topic, colon, message.
    show(type + (t.empty() ? String() : " " + t + ": " + message));
}
