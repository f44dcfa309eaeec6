// The power-station monitor's republishing: log rows appended to the web service's message
// bus through the status node, and each sound reading published on the device's MQTT topic.
#include "scenes/Applications/UtilariumBluetooth/MainScene.h"

#include "engine/core/Json.h"
#include "scenes/Network/UI_NetworkDB.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"
#include "src/lib/Bluetooth/BluettiACMax/Bluetooth_Bluetti_AcMax.h"
#include "src/lib/Lib_mqtt.h"
#include "src/lib/LinksSupport.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

// Builds six-value rows and sends them through the status node as one request. msgbus_append sends
// a single row and puts itself off while the node is not inited; send_data_rows sends one row per
// value of a reading. Both end in send_rows, which adds the user. publish_reading takes a separate
// path, from the raw frame through a dictionary and JSON text to the MQTT client.
String MainScene::msgbus_request(const Array& rows, const String& user) {
    return Lib_network_DataLayer::operationRequest("MSGBUS_APPEND", rows, user);
}

namespace {
// The values are told apart by position alone, so their order must stay. Without g the title and
// version are empty and the row is still built.
Array msgbus_row(global_var* g, const String& op, const String& label, const String& description, const String& device) {
    return Array{Variant(g ? g->APPLICATION_TITLE : String()), Variant(g ? g->VERSION : String()), Variant(op),
                 Variant(label), Variant(description), Variant(device)};
}

void send_rows(UI_NetworkDB& db, global_var* g, const Array& rows) {
    // With nobody signed in the request carries an empty user.
    const String user = g && g->authenticatedUser ? mx::str(g->authenticatedUser->userId) : String();
    db.getExecSql(MainScene::msgbus_request(rows, user), Array{Variant("UPDATE")});
}
}  // namespace

void MainScene::msgbus_append(const String& op, const String& label, const String& description) {
    UI_NetworkDB* db = networkDB_.get();
    if (!db) return;
    if (!db->inited) {
        // The status node stands after the monitor: the data layer has its address once
        // the node is ready, at the end of this frame.
        call_deferred("msgbus_append", op, label, description);
        return;
    }
    global_var* g = get_global_var();
    send_rows(*db, g, Array{Variant(msgbus_row(g, op, label, description, server_name))});
}

void MainScene::send_data_rows(const Array& reading) {
    UI_NetworkDB* db = networkDB_.get();
    if (!db) return;
    global_var* g = get_global_var();
    Array rows;
    for (const Variant& p : reading) {
        const Array pair = p.to_array();
        // The pair ["battery_percent", 57] becomes a DATA row with that label and the description
        // "57". An entry that is not a pair gives no row.
        if (pair.size() == 2) rows.push_back(msgbus_row(g, "DATA", mx::str(pair[0]), mx::str(pair[1]), server_name));
    }
    send_rows(*db, g, rows);
}

// An empty dictionary gives an empty text and not "{}", which is how publish_reading knows there
// is nothing to send.
String MainScene::mqtt_payload(const Dictionary& values) { return values.empty() ? String() : mx::JSON::print(values); }

void MainScene::publish_reading(Bluetooth_Bluetti_AcMax& decoder, const PackedByteArray& buffer) {
    Lib_mqtt* m = mqtt_.get();
    if (!m || !checked("MqttStatus")) return;
    // A reading that arrives while the client is not connected is dropped, not queued; the next
    // one is tried afresh.
    if (!m->isFullyConnected()) {
        links::print_line("[mqtt] not fully connected: the reading is not published");
        return;
    }
    // Decodes the raw frame again and not the reading's pairs, so it relies on serverMode_frame
    // having checked the buffer.
    const String payload = mqtt_payload(decoder.decode_msg_realtime_dataDict(buffer));
    if (payload.empty()) return;
    m->writePublishMsg(m->msg_topic, payload, m->msg_retain, m->msg_qos);
}

void MainScene::_on_NetworkMqtt_connection_state_changed(bool status, const String& errorMsg) {
    if (checked("VerboseCheckBox"))
        log_string("[mqtt_on_connection_status_change] " + String(status ? "True" : "False") + " " + errorMsg);
}

// Incoming messages are ignored: the monitor only publishes.
void MainScene::_on_NetworkMqtt_received_message(const String&, const String&, const String&) {}
