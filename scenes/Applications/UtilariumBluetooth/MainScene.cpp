// The power-station monitor: start-up, the device link over the Bluetooth LE plug-in (or
// its simulation), the tick and server mode, the settings and the screen's controls.
#include "scenes/Applications/UtilariumBluetooth/MainScene.h"

#include <algorithm>
#include <functional>

#include "engine/core/Clock.h"
#include "engine/canvas/CanvasItem.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "engine/io/FileAccess.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/TextEdit.h"
#include "scenes/Network/UI_NetworkDB.h"
#include "src/global_var.h"
#include "src/lib/Bluetooth/BluettiACMax/Bluetooth_Bluetti_AcMax.h"
#include "src/lib/Bluetooth/SimulatedBleStation.h"
#include "src/lib/Lib_mqtt.h"
#include "src/lib/LinksSupport.h"

using mx::Array;
using mx::Dictionary;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

// Connects a screen to a power station over Bluetooth LE, or to a simulated one when there is no
// plug-in, and polls it in server mode. _ready indexes the controls, applies the stored settings
// and opens the link; after that, plug-in events, screen signals and _process drive the work. A
// found device leads to connect_device, a connection to the list of characteristics, a
// subscription to polling through send_command, and replies to handle_value, which gathers pieces
// until a frame can be decoded. DEBUG_WINDOWS selects the simulation, whose steps call the same
// event handlers directly. Changed settings pass through store and are written by save_if.
MX_REGISTER_CLASS(MainScene)
void MainScene::_bind(mx::ClassBinder<MainScene>& b) {
    using C = MainScene;
    b.property("check_gps_status", &C::check_gps_status);
    b.property("server_name", &C::server_name);
    b.property("server_address", &C::server_address);
    b.property("server_write_service_uuid", &C::server_write_service_uuid);
    b.property("server_write_characteristic_uuid", &C::server_write_characteristic_uuid);
    b.property("server_write_cmd", &C::server_write_cmd);
    b.property("server_acon_cmd", &C::server_acon_cmd);
    b.property("server_acoff_cmd", &C::server_acoff_cmd);
    b.property("server_notify_service_characteristic", &C::server_notify_service_characteristic);
    b.property("server_autoconnect", &C::server_autoconnect);
    b.property("server_connectRetry", &C::server_connectRetry);
    b.property("timeTriggerMs", &C::timeTriggerMs);
    b.property("bluetoothCommands", &C::bluetoothCommands);
    b.property("blePlugin", &C::blePlugin);
    b.property("theresholdsAlertValues", &C::theresholdsAlertValues);
    b.property("server_theresholdAlertLow", &C::server_theresholdAlertLow);
    b.property("server_theresholdAlertHigh", &C::server_theresholdAlertHigh);
    b.property("DEBUG_WINDOWS", &C::DEBUG_WINDOWS);
    b.property("bluetooth_status", &C::bluetooth_status);
    b.property("location_status", &C::location_status);
    b.property("location_permission", &C::location_permission);
    b.property("blu_connected", &C::blu_connected);
    b.property("blue_scan_completed", &C::blue_scan_completed);
    b.property("blu_subscribed", &C::blu_subscribed);
    b.property("serverMode", &C::serverMode);
    b.property("server_connectRetry_counter", &C::server_connectRetry_counter);
    b.property("clock_lastAction_ms", &C::clock_lastAction_ms);
    b.property("devices", &C::devices);
    b.property("item_device_selected", &C::item_device_selected);
    b.property("services", &C::services);
    b.property("item_service_selected", &C::item_service_selected);
    // Bound to a getter alone: each read builds a new dictionary from dataBuffers_, so adding or
    // removing keys in the result does not touch the buffers.
    b.property("dataBufferDict", &C::get_dataBufferDict);
    b.property("inited", &C::inited);
    b.property("lastReading", &C::lastReading);

    // start_device_link connects each plug-in event to a method of the same name, so these strings
    // must stay equal to the event names in BlePlugin::EVENTS.
    b.method("_on_debug_message", &C::_on_debug_message);
    b.method("_on_device_found", &C::_on_device_found);
    b.method("_on_scan_completed", &C::_on_scan_completed);
    b.method("_on_bluetooth_status_change", &C::_on_bluetooth_status_change);
    b.method("_on_location_status_change", &C::_on_location_status_change);
    b.method("_on_connection_status_change", &C::_on_connection_status_change);
    b.method("_on_characteristic_finding", &C::_on_characteristic_finding);
    b.method("_on_characteristic_found", &C::_on_characteristic_found);
    b.method("_on_characteristic_read", &C::_on_characteristic_read);
    b.method("_on_characteristic_write", &C::_on_characteristic_write);

    b.method("_on_ScanButton_button_up", &C::_on_ScanButton_button_up);
    b.method("_on_ConnectButton_button_up", &C::_on_ConnectButton_button_up);
    b.method("_on_DisconnectButton_button_up", &C::_on_DisconnectButton_button_up);
    b.method("_on_FoundDevicesList_item_selected", &C::_on_FoundDevicesList_item_selected);
    b.method("_on_FoundServiceList_item_selected", &C::_on_FoundServiceList_item_selected);
    b.method("_on_DeviceServerAddress_text_changed", &C::_on_DeviceServerAddress_text_changed);
    b.method("_on_SubscribeButton_button_up", &C::_on_SubscribeButton_button_up);
    b.method("_on_SendTextButton_button_up", &C::_on_SendTextButton_button_up);
    b.method("_on_ServerModeButton_button_up", &C::_on_ServerModeButton_button_up);
    b.method("_on_EmailAlert_pressed", &C::_on_EmailAlert_pressed);
    b.method("_on_PowerServiceActive_pressed", &C::_on_PowerServiceActive_pressed);
    b.method("_on_TheresholdAlertLowValue_item_selected", &C::_on_TheresholdAlertLowValue_item_selected);
    b.method("_on_TheresholdAlertHighValue_item_selected", &C::_on_TheresholdAlertHighValue_item_selected);
    b.method("_on_MqttCheckBox_pressed", &C::_on_MqttCheckBox_pressed);
    b.method("_on_MqttStatus_pressed", &C::_on_MqttStatus_pressed);
    b.method("_on_MqttBrokerTextLine_text_changed", &C::_on_MqttBrokerTextLine_text_changed);
    b.method("_on_MqttPortTextLine_text_changed", &C::_on_MqttPortTextLine_text_changed);
    b.method("_on_MqttSSL_pressed", &C::_on_MqttSSL_pressed);
    b.method("_on_MqttAuth_pressed", &C::_on_MqttAuth_pressed);
    b.method("_on_EmailServiceButton_gui_input", &C::_on_EmailServiceButton_gui_input);
    b.method("_on_PowerService_gui_input", &C::_on_PowerService_gui_input);
    b.method("_on_ExitButton_gui_input", &C::_on_ExitButton_gui_input);
    b.method("_on_Scene__on_Scene_Loaded", &C::_on_Scene__on_Scene_Loaded);
    b.method("_on_Scene__on_Scene_Show", &C::_on_Scene__on_Scene_Show);
    b.method("_on_Scene__on_Scene_Exit", &C::_on_Scene__on_Scene_Exit);
    b.method("_on_NetworkDB_connection_state_changed", &C::_on_NetworkDB_connection_state_changed);

    b.method("sendBluetoothCmd", &C::sendBluetoothCmd);
    b.method("cleanDataBuffer", &C::cleanDataBuffer);
    b.method("set_buttons", &C::set_buttons);
    b.method("log_string", &C::log_string);
    bind_server_steps(b);
    b.ready(&C::_ready);
    b.process(&C::_process);
}

namespace {
const String SIM_DEVICE_NAME = "AC200M2237000012345";  // the model and its 13-digit serial
const String SIM_DEVICE_ADDRESS = "24:4C:AB:3F:12:7E";

String text_of(const Variant& v) { return mx::str(v); }
String yes_no(bool on) { return on ? "Yes" : "No"; }
// The key is tested before the lookup, so a missing key simply gives false, and a value of another
// type is not converted. flag below follows the same rule.
bool is_text(const Dictionary& d, const char* key) { return d.has(key) && d[key].get_type() == Variant::STRING; }
bool flag(const Dictionary& d, const char* key) {
    return d.has(key) && d[key].get_type() == Variant::BOOL && d[key].to_bool();
}
// A whole number from a setting that the file may hold as an integer or a whole real.
bool whole_number(const Variant& v) {
    // A real passes only if turning it into an integer and back changes nothing: 1883.0 is
    // accepted, 1883.5 is not.
    return v.get_type() == Variant::INT || (v.get_type() == Variant::REAL && v.to_real() == double(v.to_int()));
}
}  // namespace

MainScene::MainScene() {
    // Both lists hold pairs. Here a pair is a service and a characteristic to subscribe to as soon
    // as they are found; in bluetoothCommands it is the caption shown in the list and the
    // hexadecimal command that send_command sends.
    server_notify_service_characteristic = Array{Variant(Array{Variant(""), Variant("")})};
    bluetoothCommands = Array{Variant(Array{Variant(""), Variant("")})};
    for (int v : {5, 10, 20, 30, 40, 50, 60, 70, 80, 90}) theresholdsAlertValues.push_back(v);
}

// ---- small helpers -------------------------------------------------------------------------

template <class T>
T* MainScene::control(const char* name) const {
    // Gives null when find_nodes indexed no such name or the node is of another class. Callers
    // test for this, so a scene without some of the controls still runs.
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : dynamic_cast<T*>(it->second.get());
}

bool MainScene::checked(const char* name) const {
    auto* b = control<mx::BaseButton>(name);
    return b && b->is_pressed();
}

void MainScene::set_checked(const char* name, bool on) {
    // Setting the state without a signal keeps the pressed handlers from running, which would
    // otherwise store settings while they are still being applied.
    if (auto* b = control<mx::BaseButton>(name)) b->set_pressed_no_signal(on);
}

String MainScene::field_text(const char* name) const {
    auto* l = control<mx::LineEdit>(name);
    return l ? l->get_text() : String();
}

void MainScene::set_label(const char* name, const String& text) {
    if (auto* l = control<mx::Label>(name)) l->set_text(text);
}

void MainScene::log_string(const String& text) {
    const String line = links::log_time_prefix() + text;
    if (auto* log = control<mx::TextEdit>("Log")) {
        // The cursor is moved to the end of the last line first, because the text goes in at the
        // cursor and the user may have placed it elsewhere. The scroll is then set so that the
        // newest lines are the visible ones.
        const int last = std::max(0, log->get_line_count() - 1);
        log->cursor_set_line(last);
        log->cursor_set_column(int(log->get_line(last).size()));
        log->insert_text_at_cursor(line + "\n");
        log->set_v_scroll(std::max(0, log->get_line_count() - log->get_visible_rows()));
    }
    links::print_line(line);
}

// Optional steps such as msgbus_append and serverMode_frame are called by name through callv.
// Asking here first lets the screen work without them, and the cache spares a method lookup on
// every received value.
bool MainScene::has_hook(const String& name) const {
    // Methods are the class's: looked up once for each name.
    auto it = hooks_.find(name);
    if (it == hooks_.end()) it = hooks_.emplace(name, has_method(name)).first;
    return it->second;
}

String MainScene::buffer_key(const String& service, const String& characteristic) {
    // The space keeps the two parts apart, so different pairs of UUIDs cannot run together into
    // one key.
    return service + " " + characteristic;
}

bool MainScene::holds_whole_frame(const PackedByteArray& buffer) {
    // The third byte is read as a length, and a frame is whole once 5 bytes more than that are
    // held: with a third byte of 10, 15 bytes are needed. The size is tested first so that index 2
    // exists. The buffer must therefore begin at the start of a frame.
    return buffer.size() >= 3 && buffer.size() >= size_t(buffer[2]) + 5;
}

bool MainScene::bluetooth_ready() const {
    // The states are Variants that may not hold a boolean yet, so anything but a true BOOL counts
    // as not ready. With check_gps_status off the location state is left out, but the location
    // permission is still required.
    const bool bt = bluetooth_status.get_type() == Variant::BOOL && bluetooth_status.to_bool();
    const bool loc = !check_gps_status || (location_status.get_type() == Variant::BOOL && location_status.to_bool());
    const bool perm = location_permission.get_type() == Variant::BOOL && location_permission.to_bool();
    return bt && loc && perm;
}

String MainScene::known_name(const String& uuid) const {
    Bluetooth_Bluetti_AcMax* d = decoder_.get();
    // The name ends in a space so that callers can put it straight before the UUID; an unknown
    // UUID gives an empty text and changes nothing.
    if (!d || !d->BLUETOOTH_CODES.has(uuid)) return "";
    return text_of(d->BLUETOOTH_CODES[uuid]) + " ";
}

Dictionary MainScene::selected_service() const {
    // The selection may be unset, or may point past the end after a new discovery has cleared
    // services. Both cases give an empty dictionary, which callers take as no choice.
    if (!item_service_selected.is_num()) return Dictionary();
    const int64_t i = item_service_selected.to_int();
    if (i < 0 || i >= services.size()) return Dictionary();
    return services[int(i)].to_dictionary();
}

// ---- settings ------------------------------------------------------------------------------

Variant MainScene::setting_of(const String& section, const String& key, Variant::Type type) {
    // Nil means "keep the default", whether the key is missing or its value has the wrong type;
    // only the latter is logged. Callers must test is_nil before converting, or a default would be
    // overwritten by a converted nil.
    global_var* g = get_global_var();
    if (!g || !g->has_setting(section, key)) return Variant();
    Variant v = g->get_setting(section, key);
    if (type == Variant::INT && whole_number(v)) return Variant(v.to_int());
    if (v.get_type() == type) return v;
    const char* kind = type == Variant::INT ? "number" : type == Variant::BOOL ? "boolean" : "text";
    log_string("[settings] " + section + "/" + key + " is not a " + kind + ": the default is kept");
    return Variant();
}

// Returns true only when the settings really changed, which lets callers skip needless writes to
// disk. The types are compared as well as the values, so a value held under another type is
// replaced. Nothing reaches the file until save_if runs.
bool MainScene::store(const String& section, const String& key, const Variant& value) {
    global_var* g = get_global_var();
    if (!g) return false;
    if (g->has_setting(section, key)) {
        const Variant old = g->get_setting(section, key);
        if (old.get_type() == value.get_type() && old == value) return false;
    }
    g->set_setting(section, key, value);
    return true;
}

void MainScene::save_if(bool changed) {
    global_var* g = get_global_var();
    // settings_pending_ carries changes made during start-up that were not written at once. The
    // next call writes them, even if its own argument is false, and the flag is cleared so that
    // they cause just one save.
    if (!g || !(changed || settings_pending_)) return;
    settings_pending_ = false;
    g->save_settings();
}

bool MainScene::store_email_keys() {
    bool c = store("network", "email", field_text("EmailTextLine"));
    // store stands before the || on purpose: with the operands swapped, an earlier true would
    // short-circuit and this key would not be stored. The same order is used wherever several
    // store results are combined.
    c = store("network", "emailAlert", checked("EmailAlert")) || c;
    return c;
}

bool MainScene::store_power_keys() {
    bool c = store("bluetooth", "powerAutoServiceActive", checked("PowerServiceActive"));
    c = store("bluetooth", "server_theresholdAlertLow", server_theresholdAlertLow) || c;
    c = store("bluetooth", "server_theresholdAlertHigh", server_theresholdAlertHigh) || c;
    return c;
}

// The password is compared with the secret file first, so an unchanged one causes no write. The
// mode 0600 lets only the file's owner read and write it.
bool MainScene::store_password(const String& pswd) {
    if (mx::FileAccess::file_exists(SECRET_FILE) && mx::FileAccess::get_file_as_string(SECRET_FILE) == pswd) return false;
    if (mx::FileAccess::write_file_atomic(SECRET_FILE, pswd, 0600) != mx::OK)
        log_string("[mqtt] the broker password cannot be stored in " + SECRET_FILE);
    return true;
}

// ---- ready ---------------------------------------------------------------------------------

void MainScene::_ready() {
    // The order matters. find_nodes comes first because the other steps use the controls and the
    // MQTT node it finds. Captions and lists follow the settings, since they show the applied
    // check boxes and thresholds. The link is opened last: it logs and uses the stored address,
    // and it sets inited, which lets _process start working.
    find_nodes();
    apply_mqtt_settings();
    apply_bluetooth_settings();
    apply_network_settings();
    apply_power_settings();
    show_captions();
    fill_lists();
    start_device_link();
}

// The layout is looked for in two places, so the scene may hold it directly or under a canvas
// layer. The decoder, database and MQTT nodes are found from the tree's root; any of them may be
// missing, and their users test for null.
void MainScene::find_nodes() {
    layout_ = get_node("VBoxContainer");
    if (!layout_) layout_ = get_node("UserInterfaceCanvasLayer/VBoxContainer");
    controls_.clear();
    std::function<void(mx::Node*)> index = [&](mx::Node* n) {
        for (mx::Node* c : n->get_children()) {
            // try_emplace keeps the first node met in a depth-first walk, so a later control with
            // the same name cannot be reached through control(). Names used here should be unique
            // within the layout.
            controls_.try_emplace(c->get_name(), c);
            index(c);
        }
    };
    if (layout_) index(layout_);
    mx::Node* root = get_tree() ? get_tree()->get_root() : nullptr;
    if (!root) return;
    decoder_ = dynamic_cast<Bluetooth_Bluetti_AcMax*>(root->get_node("Scene/Decoder"));
    networkDB_ = dynamic_cast<UI_NetworkDB*>(root->get_node("Scene/NetworkDB"));
    mqtt_ = dynamic_cast<Lib_mqtt*>(root->get_node("Scene/NetworkMqtt"));
}

void MainScene::apply_mqtt_settings() {
    Lib_mqtt* m = mqtt_.get();
    if (!m) return;
    global_var* g = get_global_var();
    // The password's home is the secret file; a plain one left in the settings by an
    // earlier version is still taken, moved there and dropped from the file.
    if (mx::FileAccess::file_exists(SECRET_FILE)) m->pswd = mx::FileAccess::get_file_as_string(SECRET_FILE);
    if (g && g->has_setting("mqtt", "pswd")) {
        const Variant plain = g->get_setting("mqtt", "pswd");
        if (plain.get_type() == Variant::STRING) {
            m->pswd = plain.to_string();
            store_password(m->pswd);
            log_string("[mqtt] the broker password moved to its secret file");
        }
        g->settings_dict["mqtt"].to_dictionary().erase("pswd");
        g->configFile.erase_section_key("mqtt", "pswd");
        // The removal is only in memory at this point; the flag makes the next save_if write it
        // out.
        settings_pending_ = true;
    }
    const Variant server = setting_of("mqtt", "server", Variant::STRING);
    // Without a stored broker the values set on the MQTT node count as the defaults: they are
    // remembered, written to the settings, and a non-empty user ticks "MqttAuth". With a stored
    // broker, each valid setting replaces the node's value, and the rest stay as the node has
    // them.
    if (server.is_nil() || server.to_string().empty()) {
        broker_user_ = m->user;
        broker_pswd_ = m->pswd;
        set_checked("MqttAuth", !m->user.empty());
        store_mqtt_settings();
        save_if(true);
    } else {
        m->server = server.to_string();
        if (Variant v = setting_of("mqtt", "port", Variant::INT); !v.is_nil()) m->port = int(v.to_int());
        if (Variant v = setting_of("mqtt", "useSSL", Variant::BOOL); !v.is_nil()) m->useSSL = v.to_bool();
        if (Variant v = setting_of("mqtt", "useAuth", Variant::BOOL); !v.is_nil()) set_checked("MqttAuth", v.to_bool());
        if (Variant v = setting_of("mqtt", "user", Variant::STRING); !v.is_nil()) m->user = v.to_string();
        if (Variant v = setting_of("mqtt", "active", Variant::BOOL); !v.is_nil()) set_checked("MqttStatus", v.to_bool());
        // Remembered after the stored values are applied, so that pressing "MqttStatus"
        // stores the user's credentials again rather than the scene's.
        broker_user_ = m->user;
        broker_pswd_ = m->pswd;
    }
    if (auto* f = control<mx::LineEdit>("MqttBrokerTextLine")) f->set_text(m->server);
    if (auto* f = control<mx::LineEdit>("MqttPortTextLine")) f->set_text(std::to_string(m->port));
    set_checked("MqttSSL", m->useSSL);
    // Only the client's copies are cleared. broker_user_ and broker_pswd_ keep the credentials, so
    // ticking the box again can bring them back; this must therefore come after they are filled.
    if (!checked("MqttAuth")) {
        m->user.clear();
        m->pswd.clear();
    }
    if (m->port <= 0 || m->port > 65535) log_string("[mqtt] broker port " + std::to_string(m->port) + " is not valid: MQTT stays off");
}

void MainScene::store_mqtt_settings() {
    Lib_mqtt* m = mqtt_.get();
    if (!m) return;
    bool c = store("mqtt", "server", m->server);
    c = store("mqtt", "port", m->port) || c;
    c = store("mqtt", "useSSL", m->useSSL) || c;
    c = store("mqtt", "useAuth", checked("MqttAuth")) || c;
    // The credentials themselves, also while "MqttAuth" keeps them from the client, so that
    // unticking the box loses nothing.
    c = store("mqtt", "user", broker_user_) || c;
    c = store_password(broker_pswd_) || c;
    c = store("mqtt", "active", checked("MqttStatus")) || c;
    (void)c;
}

void MainScene::apply_bluetooth_settings() {
    if (Variant v = setting_of("bluetooth", "BlueServerAddress", Variant::STRING); !v.is_nil()) {
        server_address = v.to_string();
        // The address stands in as the name until a stored name replaces it below, so this
        // assignment has to come before the BlueServerName lookup.
        server_name = server_address;
        if (auto* f = control<mx::LineEdit>("DeviceServerAddress")) f->set_text(server_address);
    }
    if (Variant v = setting_of("bluetooth", "BlueServerName", Variant::STRING); !v.is_nil()) server_name = v.to_string();
    if (Variant v = setting_of("bluetooth", "BlueCommandWrite", Variant::STRING); !v.is_nil()) server_write_cmd = v.to_string();
    if (Variant v = setting_of("bluetooth", "BlueCharacteristicUuid", Variant::STRING); !v.is_nil())
        server_write_characteristic_uuid = v.to_string();
    if (Variant v = setting_of("bluetooth", "BlueService_uuid", Variant::STRING); !v.is_nil())
        server_write_service_uuid = v.to_string();
    // A restored server mode does not poll yet. _process also needs a connection and a
    // subscription, and _on_characteristic_found runs server_mode_on again once it has both.
    if (Variant v = setting_of("bluetooth", "ServerMode", Variant::BOOL); !v.is_nil()) serverMode = v.to_bool();
}

void MainScene::apply_network_settings() {
    global_var* g = get_global_var();
    if (!g) return;
    // A missing e-mail key is taken as the first start: the values now on the screen become the
    // stored ones, and the write waits for the next save_if.
    if (!g->has_setting("network", "email")) {
        settings_pending_ = store_email_keys() || settings_pending_;
        return;
    }
    if (Variant v = setting_of("network", "email", Variant::STRING); !v.is_nil())
        if (auto* f = control<mx::LineEdit>("EmailTextLine")) f->set_text(v.to_string());
    if (Variant v = setting_of("network", "emailAlert", Variant::BOOL); !v.is_nil()) set_checked("EmailAlert", v.to_bool());
}

void MainScene::apply_power_settings() {
    global_var* g = get_global_var();
    if (!g) return;
    // Only the two thresholds are stored here, not the switch itself. This branch is thus taken at
    // each start until store_power_keys has put all three keys in the settings.
    if (!g->has_setting("bluetooth", "powerAutoServiceActive")) {
        bool c = store("bluetooth", "server_theresholdAlertLow", server_theresholdAlertLow);
        c = store("bluetooth", "server_theresholdAlertHigh", server_theresholdAlertHigh) || c;
        settings_pending_ = c || settings_pending_;
        return;
    }
    if (Variant v = setting_of("bluetooth", "powerAutoServiceActive", Variant::BOOL); !v.is_nil())
        set_checked("PowerServiceActive", v.to_bool());
    server_theresholdAlertLow = threshold_setting("server_theresholdAlertLow", server_theresholdAlertLow);
    server_theresholdAlertHigh = threshold_setting("server_theresholdAlertHigh", server_theresholdAlertHigh);
}

// Entry 0 is blank and carries -1, which stands for no threshold. The others carry their
// percentage as metadata, which choose_threshold reads back. With 5, 10, 20 at the head of the
// list, a current value of 20 selects entry 3; a value not in the list selects the blank one.
void MainScene::fill_lists() {
    auto fill = [this](const char* name, int current) {
        auto* o = control<mx::OptionButton>(name);
        if (!o) return;
        o->clear();
        o->add_item("    ");
        o->set_item_metadata(0, -1);
        int chosen = 0;
        for (const Variant& v : theresholdsAlertValues) {
            const int value = int(v.to_int());
            o->add_item(std::to_string(value) + "%");
            o->set_item_metadata(o->get_item_count() - 1, value);
            if (value == current) chosen = o->get_item_count() - 1;
        }
        o->select(chosen);
    };
    fill("TheresholdAlertLowValue", server_theresholdAlertLow);
    fill("TheresholdAlertHighValue", server_theresholdAlertHigh);
    if (auto* o = control<mx::OptionButton>("OptionButton")) {
        o->clear();
        // This blank entry means "use the typed command". It shifts the commands by one, which
        // send_command undoes when it indexes bluetoothCommands.
        o->add_item("");
        for (const Variant& pair : bluetoothCommands) {
            Array p = pair.to_array();
            o->add_item(p.size() > 0 ? text_of(p[0]) : String());
        }
        o->select(0);
    }
}

void MainScene::start_device_link() {
    global_var* g = get_global_var();
    // An installed plug-in is preferred; one is created by name only if none is installed and
    // blePlugin is set.
    plugin_ = mx::BlePlugin::get_installed();
    if (!plugin_ && !blePlugin.empty()) {
        plugin_ = mx::BlePlugin::create(blePlugin);
        if (!plugin_) log_string("[init] no Bluetooth LE plug-in named " + blePlugin + ": simulation mode");
    }
    if (plugin_) {
        // The call is qualified because the plug-in has a connect of its own, which takes a device
        // address. Each event name serves as both the signal and the method to call.
        for (const char* e : mx::BlePlugin::EVENTS) plugin_->Object::connect(e, this, e);
    } else {
        // From here on plugin_ may be null. The later methods reach it only on the branch where
        // DEBUG_WINDOWS is false, so the flag must not be switched off without a plug-in, and new
        // calls to the plug-in need the same test.
        DEBUG_WINDOWS = true;
    }
    const String title = g ? g->APPLICATION_TITLE : String(), version = g ? g->VERSION : String();
    const String os = g ? g->OS_NAME : String();
    const String android = plugin_ ? text_of(plugin_->getAndroidVersion()) : String("?");
    log_string("[init] " + title + " v." + version + " " + os + " v." + android + "\n" +
               "client_id=" + (g ? g->USERABSOLUTEID_HW : String()) + "\n" + "server_name=" + server_name +
               " server_address=" + server_address + " server_cmd=" + server_write_cmd +
               " char=" + server_write_characteristic_uuid + " serv=" + server_write_service_uuid);
    if (UI_NetworkDB* db = networkDB_.get()) {
        log_string("[init] Network DB active on " + db->internetSite);
        if (has_hook("msgbus_append")) callv("msgbus_append", Array{Variant("LOGIN"), Variant(""), Variant("")});
        log_string("[init] Network DB Up and running");
    }
    if (DEBUG_WINDOWS) {
        // The simulation reports all three states as good; otherwise bluetooth_ready would keep
        // each button disabled.
        bluetooth_status = true;
        location_status = true;
        location_permission = true;
    } else {
        bluetooth_status = plugin_->bluetoothStatus();
        location_status = !check_gps_status || plugin_->locationStatus();
        location_permission = plugin_->hasLocationPermissions();
    }
    set_status_labels();
    blu_connected = false;
    set_connected_label();
    // Set last: _process returns at once until this is true, so no tick can scan or connect before
    // the link and the states are in place.
    inited = true;
}

void MainScene::set_status_labels() {
    set_label("BluetoohStatusLabel2", bluetooth_status.to_bool() ? "On" : "Off");
    set_label("LocationStatusLabel2", location_status.to_bool() ? "On" : "Off");
    set_label("LocationPermissionLabel2", yes_no(location_permission.to_bool()));
    set_buttons();
}

void MainScene::set_connected_label() {
    set_label("ConnectedLabel2", yes_no(blu_connected));
    set_buttons();
}

// Derives the state of all five buttons from the current fields, so it has to run after any change
// to the connection, the platform states or the selection. Sending also needs a chosen
// characteristic that can be written, which send_enabled_by_choice_ records.
void MainScene::set_buttons() {
    const bool ready = bluetooth_ready();
    auto enable = [this](const char* name, bool on) {
        if (auto* b = control<mx::BaseButton>(name)) b->set_disabled(!on);
    };
    enable("ScanButton", ready && !blu_connected);
    enable("ConnectButton", ready && !blu_connected && (item_device_selected >= 0 || !server_address.empty()));
    enable("DisconnectButton", ready && blu_connected);
    enable("SendTextButton", ready && blu_connected && send_enabled_by_choice_);
    enable("ServerModeButton", ready && blu_connected);
}

// ---- tick ----------------------------------------------------------------------------------

void MainScene::_process(double) {
    // A negative timeTriggerMs switches the periodic work off. Otherwise one action runs each time
    // that many milliseconds have passed since clock_lastAction_ms. Handlers set that clock to 0
    // to make the next tick act, or to the present time to put the next action off by a full
    // interval.
    if (!inited || timeTriggerMs < 0) return;
    const int64_t now = mx::Clock::system_time_msecs();
    if (now - clock_lastAction_ms < timeTriggerMs) return;
    clock_lastAction_ms = now;
    if (blu_connected) {
        if (serverMode && blu_subscribed) {
            if (has_hook("powerAutoService_startup")) callv("powerAutoService_startup", Array());
            send_command();
        }
        return;
    }
    // Unconnected, the tick first scans; once a scan has completed it connects instead.
    // _on_device_found must have matched the address by then, since connect_device works on the
    // selected device. Each such tick starts a new series of attempts by resetting the counter.
    if (server_autoconnect && !server_address.empty()) {
        if (blue_scan_completed) {
            server_connectRetry_counter = 0;
            connect_device();
        } else {
            _on_ScanButton_button_up();
        }
    }
}

// ---- scan and connect ----------------------------------------------------------------------

void MainScene::_on_ScanButton_button_up() {
    // The old selection is dropped, so the user or the address match in _on_device_found must
    // choose again.
    item_device_selected = -1;
    set_buttons();
    log_string("Bluetooth scanning");
    if (!DEBUG_WINDOWS) {
        plugin_->scan();
        return;
    }
    Dictionary d;
    d["name"] = SIM_DEVICE_NAME;
    d["address"] = SIM_DEVICE_ADDRESS;
    d["rssi"] = 100;
    // The simulated scan feeds the same handlers as the plug-in's events, in the same order: first
    // the device, then the end of the scan.
    _on_device_found(d);
    _on_scan_completed("completed");
}

void MainScene::_on_device_found(const Variant& device) {
    const Dictionary d = device.get_type() == Variant::DICTIONARY ? device.to_dictionary() : Dictionary();
    // Only the address is required. A name or a signal strength may be absent, but when present it
    // must have the right type, because it is converted below without further tests.
    if (!is_text(d, "address") || d["address"].to_string().empty() || (d.has("name") && !is_text(d, "name")) ||
        (d.has("rssi") && !d["rssi"].is_num())) {
        log_string("[_on_device_found] ignored: not a device record with an address: " + text_of(device));
        return;
    }
    log_string("Got a new device: " + text_of(device));
    // The record is duplicated because its name is about to be changed, and the sender's
    // dictionary must stay as it was.
    Dictionary rec = d.duplicate();
    String name = is_text(d, "name") ? d["name"].to_string() : String();
    // Trims spaces at both ends. A name of spaces only is erased whole by the first step; the
    // second then finds nothing, and npos + 1 wraps to 0, which is valid on the empty string.
    name.erase(0, name.find_first_not_of(' ') == String::npos ? name.size() : name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    const String address = d["address"].to_string();
    // A nameless device is named after its address without the colons, so "AA:BB:CC" becomes
    // "AABBCC". server_name, and with it the MQTT topic, is thus not left blank.
    if (name.empty()) {
        name = address;
        name.erase(std::remove(name.begin(), name.end(), ':'), name.end());
    }
    rec["name"] = name;
    devices.push_back(rec);
    if (auto* list = control<mx::ItemList>("FoundDevicesList"))
        list->add_item(name + " " + address + " " + (d.has("rssi") ? text_of(d["rssi"]) : String()));
    // Runs after push_back, so size - 1 is the index of this record. This is what lets the tick
    // connect to the stored address without the user choosing a device.
    if (server_autoconnect && address == server_address) item_device_selected = int(devices.size()) - 1;
}

void MainScene::_on_scan_completed(const Variant&) {
    log_string("Scan completed");
    blue_scan_completed = true;
    // Makes the interval test in _process pass on the next tick, so an automatic connection
    // follows the scan without waiting.
    clock_lastAction_ms = 0;
}

void MainScene::_on_FoundDevicesList_item_selected(int index) {
    // Rows and devices are added together in _on_device_found, so a row number is also an index
    // into devices. Anything out of range becomes -1, meaning no selection.
    item_device_selected = index >= 0 && index < devices.size() ? index : -1;
    set_buttons();
}

void MainScene::_on_DeviceServerAddress_text_changed(const String&) { set_buttons(); }

void MainScene::_on_ConnectButton_button_up() { connect_device(); }

void MainScene::connect_device() {
    // An address alone is not enough to connect: the device must have been found and selected. The
    // message appears only when an address is known; with nothing chosen at all the call ends
    // silently.
    if (item_device_selected < 0 || item_device_selected >= devices.size()) {
        if (!server_address.empty()) log_string("Can not find " + server_address + " connection aborted");
        return;
    }
    const Dictionary d = devices[item_device_selected].to_dictionary();
    server_name = d["name"].to_string();
    server_address = d["address"].to_string();
    if (auto* f = control<mx::LineEdit>("DeviceServerAddress")) f->set_text(server_address);
    if (Lib_mqtt* m = mqtt_.get()) {
        // The topic and client id are set before the link is opened, because the "connected"
        // status may enable MQTT at once, in the simulation even within this call.
        m->msg_topic = "IOT/" + server_name;
        if (global_var* g = get_global_var()) m->client_id = g->USERABSOLUTEID_HW;
    }
    if (server_address.empty()) return;
    log_string("Connecting to " + server_name + " at " + server_address);
    // Counts the attempts of one series. With server_connectRetry at 3, the first attempt sets 1,
    // failures at 1 and 2 lead to further attempts, and the failure at 3 ends the series with the
    // request to reconnect by hand.
    ++server_connectRetry_counter;
    if (DEBUG_WINDOWS) _on_connection_status_change("connected");
    else plugin_->connect(server_address);
}

void MainScene::_on_connection_status_change(const Variant& status_v) {
    if (status_v.get_type() != Variant::STRING) {
        log_string("[_on_connection_status_change] ignored: the status is not a text: " + text_of(status_v));
        return;
    }
    const String status = status_v.to_string();
    log_string("[_on_connection_status_change] " + status);
    if (status == "connected") {
        server_connectRetry_counter = 0;
        // Must be true before the characteristics are listed: the simulation reports them within
        // this call, and _on_characteristic_found resumes server mode only while connected.
        blu_connected = true;
        if (checked("MqttStatus")) mqtt_enable();
        if (DEBUG_WINDOWS) discover_simulated();
        else plugin_->listServicesAndCharacteristics();
    } else {
        blu_connected = false;
        // Any status other than "connected" counts as a lost link, so MQTT stops even for values
        // that have no message of their own.
        if (mqtt_.get()) mqtt_disable();
        if (status == "133" || status == "8") {
            log_string("[_on_connection_status_change] Connection attempt failed.");
            if (server_autoconnect && server_connectRetry_counter < server_connectRetry) connect_device();
            else log_string("[_on_connection_status_change] Please reconnect manually to device.");
        } else if (status == "257") {
            log_string("[_on_connection_status_change] Connection attempt failed for a bluetooth unknown error. Please "
                       "exit the app and free memory to solve the problem.");
        }
    }
    set_connected_label();
}

void MainScene::_on_DisconnectButton_button_up() {
    log_string("Disconnecting ");
    // Server mode ends first, which empties server_address. _process does not reconnect without an
    // address, so the tick leaves the link closed after this.
    if (serverMode) server_mode_off();
    if (DEBUG_WINDOWS) _on_connection_status_change("disconnected");
    else plugin_->disconnect();
}

// ---- characteristics -----------------------------------------------------------------------

void MainScene::discover_simulated() {
    // The finding event comes first because it clears the previous services; sent later, it would
    // remove the records just added.
    _on_characteristic_finding("processing");
    using S = SimulatedBleStation;
    _on_characteristic_found(S::characteristic_record(S::NOTIFY_UUID, true, false, Array{Variant("descr1"), Variant("descr2")}, 100));
    _on_characteristic_found(S::characteristic_record(S::WRITE_UUID, false, true, Array(), 100));
}

void MainScene::_on_characteristic_finding(const Variant& status) {
    log_string("[_on_characteristic_finding] " + text_of(status));
    if (status.get_type() == Variant::STRING && status.to_string() == "processing") {
        services.clear();
        if (auto* list = control<mx::ItemList>("FoundServiceList")) list->clear();
    }
}

// Builds the list line from a record already checked by _on_characteristic_found, since both UUIDs
// are read without a test. A readable, notifying characteristic gives "[RN] ", then its known name
// if there is one, the UUID and the service in brackets.
String MainScene::characteristic_entry(const Dictionary& c) const {
    String flags;
    if (flag(c, "readable")) flags += "R";
    if (flag(c, "writable")) flags += "W";
    if (flag(c, "writable_no_response")) flags += "x";
    if (flag(c, "notify")) flags += "N";
    const String uuid = c["characteristic_uuid"].to_string();
    return "[" + flags + "] " + known_name(uuid) + uuid + " (" + c["service_uuid"].to_string() + ") ";
}

void MainScene::_on_characteristic_found(const Variant& characteristic) {
    const Dictionary c =
        characteristic.get_type() == Variant::DICTIONARY ? characteristic.to_dictionary() : Dictionary();
    // Each later test is joined to the earlier ones, so a single bad field rejects the whole
    // record. Flags may be missing, which flag() reads as false, but a flag that is not a boolean
    // is refused.
    bool sound = is_text(c, "service_uuid") && is_text(c, "characteristic_uuid");
    for (const char* f : {"readable", "writable", "writable_no_response", "notify", "indicate"})
        sound = sound && (!c.has(f) || c[f].get_type() == Variant::BOOL);
    if (c.has("descriptors")) {
        sound = sound && c["descriptors"].get_type() == Variant::ARRAY;
        if (sound)
            for (const Variant& d : c["descriptors"].to_array()) sound = sound && d.get_type() == Variant::STRING;
    }
    if (!sound) {
        log_string("[_on_characteristic_found] ignored: not a characteristic record: " + text_of(characteristic));
        return;
    }
    if (checked("VerboseCheckBox")) log_string("[_on_characteristic_found] " + text_of(characteristic));
    const String entry = characteristic_entry(c);
    services.push_back(c);
    if (auto* list = control<mx::ItemList>("FoundServiceList")) list->add_item(entry);
    if (has_hook("msgbus_append")) callv("msgbus_append", Array{Variant("SERVICE"), Variant(server_name), Variant(entry)});

    const int index = int(services.size()) - 1;
    // subscribe_selected works on the selected service, so the new record is selected for the
    // length of the call and the user's own choice is put back afterwards.
    auto subscribe_now = [this, index] {
        const Variant previous = item_service_selected;
        item_service_selected = index;
        subscribe_selected();
        item_service_selected = previous;
    };
    if (checked("AutoSubscribeCheckBox") && (flag(c, "notify") || flag(c, "indicate"))) subscribe_now();
    const String service = c["service_uuid"].to_string(), uuid = c["characteristic_uuid"].to_string();
    // Each pair is compared with both UUIDs as text. Pairs with fewer than two entries are passed
    // over, which also keeps pair[1] from being read out of range.
    for (const Variant& pair_v : server_notify_service_characteristic) {
        const Array pair = pair_v.to_array();
        if (pair.size() < 2 || text_of(pair[0]) != service || text_of(pair[1]) != uuid) continue;
        log_string("[auto-subscribe] " + uuid);
        subscribe_now();
        if (blu_connected && blu_subscribed && serverMode) {
            // Cleared first because server_mode_on sets it again only if the service,
            // characteristic and command for writing are all known. If one is missing, server mode
            // ends up off rather than staying on with nothing to send.
            serverMode = false;
            server_mode_on();
        }
    }
}

void MainScene::_on_SubscribeButton_button_up() { subscribe_selected(); }

// Works on the current selection and does nothing without one. With the plug-in the first
// descriptor is required, and without it no subscription is made. blu_subscribed is set as soon as
// the request is handed over; _process needs it before it polls.
void MainScene::subscribe_selected() {
    const Dictionary c = selected_service();
    if (c.empty()) return;
    const String uuid = c["characteristic_uuid"].to_string(), service = c["service_uuid"].to_string();
    const Array descriptors = c.has("descriptors") ? c["descriptors"].to_array() : Array();
    const String descriptor = descriptors.empty() ? String() : descriptors[0].to_string();
    const bool verbose = checked("VerboseCheckBox");
    if (DEBUG_WINDOWS) {
        if (verbose)
            log_string("[subscribeToCharacteristic] " + uuid + "(" + service + ") using descriptor=" + descriptor);
        blu_subscribed = true;
        return;
    }
    if (verbose) log_string("[subscribeToCharacteristic] " + uuid);
    if (descriptor.empty()) {
        log_string("[subscribeToCharacteristic] error! no descriptor found");
        return;
    }
    plugin_->subscribeToCharacteristic(service, uuid, descriptor);
    blu_subscribed = true;
}

void MainScene::_on_FoundServiceList_item_selected(int index) {
    if (index < 0 || index >= services.size()) return;
    item_service_selected = index;
    const Dictionary c = services[index].to_dictionary();
    // Either kind of write is enough to enable sending. The value is kept in a field because
    // set_buttons is also called from places that do not know the chosen record.
    send_enabled_by_choice_ = flag(c, "writable") || flag(c, "writable_no_response");
    set_buttons();
    const String uuid = c["characteristic_uuid"].to_string(), service = c["service_uuid"].to_string();
    log_string("_on_FoundServiceList_item_selected " + uuid);
    if (DEBUG_WINDOWS) {
        cleanDataBuffer();
        Dictionary data;
        data["service_uuid"] = service;
        data["characteristic_uuid"] = uuid;
        // Four bytes with a third byte of 0 stay below the 5 that holds_whole_frame asks for, so
        // this simulated value shows up as a read but is not decoded as a frame.
        data["bytes"] = PackedByteArray{0, 1, 0, 1};
        _on_characteristic_read(data);
        return;
    }
    plugin_->readFromCharacteristic(service, uuid);
}

// ---- values and writes ---------------------------------------------------------------------

namespace {
// The record's texts and bytes; false when a field is missing or of another type.
const Variant KEY_SERVICE("service_uuid"), KEY_CHARACTERISTIC("characteristic_uuid"), KEY_BYTES("bytes");
// On success service and uuid point into the record instead of holding copies, so they must not be
// used once the record is changed or gone. On failure the outputs are left as they were, and the
// caller must not read them.
bool data_fields(const Variant& data, const String*& service, const String*& uuid, PackedByteArray& bytes) {
    if (data.get_type() != Variant::DICTIONARY) return false;
    const Dictionary d = data.as_dictionary_ref();
    const Variant* s = d.getptr_at(KEY_SERVICE, 0);
    const Variant* c = d.getptr_at(KEY_CHARACTERISTIC, 1);
    const Variant* b = d.getptr_at(KEY_BYTES, 2);
    if (!s || !c || !b || s->get_type() != Variant::STRING || c->get_type() != Variant::STRING ||
        b->get_type() != Variant::BYTE_ARRAY)
        return false;
    service = &s->as_string_ref();
    uuid = &c->as_string_ref();
    bytes = b->to_byte_array();
    return true;
}
}  // namespace

void MainScene::_on_characteristic_read(const Variant& data) {
    const String *service = nullptr, *uuid = nullptr;
    PackedByteArray bytes;
    if (!data_fields(data, service, uuid, bytes)) {
        log_string("[_on_characteristic_read] ignored: not a data record with bytes: " + text_of(data));
        return;
    }
    handle_value(*service, *uuid, bytes);
}

void MainScene::handle_value(const String& service, const String& uuid, const PackedByteArray& bytes) {
    const bool verbose = checked("VerboseCheckBox");
    if (verbose) log_string("[_on_characteristic_read] " + uuid);
    // Each value received counts as activity and puts the next poll off by a full interval, so a
    // command is not sent into the middle of a reply.
    if (serverMode) clock_lastAction_ms = mx::Clock::system_time_msecs();
    // Pieces of one reply come on one characteristic: its buffer is kept at hand.
    if (!last_buffer_ || last_service_ != service || last_uuid_ != uuid) {
        // Indexing creates an empty buffer for a pair not seen before. The names are copied
        // because the comparison above has to work on the next call, when these arguments no
        // longer exist.
        last_buffer_ = &dataBuffers_[buffer_key(service, uuid)];
        last_service_ = service;
        last_uuid_ = uuid;
    }
    Buffer& held = *last_buffer_;
    PackedByteArray& buffer = held.bytes;
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    // Outside server mode values may keep arriving without a write to clear them, so only the
    // newest BUFFER_LIMIT bytes are kept. The trimmed flag limits the message to one for each
    // buffer until cleanDataBuffer discards it. Server mode is left out, because dropping the
    // first bytes would remove the start of a frame.
    if (!serverMode && buffer.size() > BUFFER_LIMIT) {
        buffer.erase(buffer.begin(), buffer.end() - long(BUFFER_LIMIT));
        if (!held.trimmed) {
            held.trimmed = true;
            log_string("[_on_characteristic_read] buffer of " + buffer_key(service, uuid) + " over " + std::to_string(BUFFER_LIMIT) +
                       " bytes: older bytes dropped");
        }
    }
    Bluetooth_Bluetti_AcMax* decoder = decoder_.get();
    // Outside server mode the bytes are only logged and handed to msgbus_append. The reading label
    // and serverMode_frame belong to server mode alone.
    if (!serverMode) {
        if (verbose) {
            log_string(links::utf8_until_zero(bytes.data(), bytes.size()));
            if (decoder && holds_whole_frame(buffer)) log_string("decoder:" + decoder->decode_msg(buffer));
        }
        if (item_device_selected >= 0 && item_device_selected < devices.size() && has_hook("msgbus_append")) {
            const String name = devices[item_device_selected].to_dictionary()["name"].to_string();
            callv("msgbus_append", Array{Variant("READ"), Variant(name + ":" + known_name(uuid) + uuid + " (" + service + ")"),
                                        Variant("Len=" + std::to_string(buffer.size()) + " " + links::byte_list_text(buffer))});
        }
        return;
    }
    // A reply still arriving in pieces is neither decoded nor passed on.
    if (!decoder || !holds_whole_frame(buffer)) return;
    const Array reading = decoder->decode_msg_data(buffer);
    // An empty result leaves the last reading on the label, yet the hook below still receives the
    // frame, with the empty reading beside it.
    if (!reading.empty()) show_reading(reading);
    if (has_hook("serverMode_frame")) callv("serverMode_frame", Array{Variant(buffer), Variant(reading)});
}

void MainScene::show_reading(const Array& reading) {
    // Polling often brings the same values again; returning here spares the text building and the
    // label update. For the pairs battery_percent 80 and ac_output_power 120 the label reads
    // "Battery 80 %   AC out 120 W". A missing pair leaves its place blank.
    if (reading == lastReading) return;
    lastReading = reading;
    String battery, ac;
    for (const Variant& p : reading) {
        const Array pair = p.to_array();
        if (pair.size() < 2) continue;
        if (text_of(pair[0]) == "battery_percent") battery = text_of(pair[1]);
        if (text_of(pair[0]) == "ac_output_power") ac = text_of(pair[1]);
    }
    const String text = "Battery " + battery + " %   AC out " + ac + " W";
    if (auto* l = control<mx::Label>("ReadingLabel"); l && l->get_text() != text) l->set_text(text);
}

void MainScene::cleanDataBuffer() {
    dataBuffers_.clear();
    // last_buffer_ points into the map just cleared, so it has to be reset here, or the next value
    // would be written through a dangling pointer.
    last_buffer_ = nullptr;
}

Dictionary MainScene::get_dataBufferDict() const {
    Dictionary d;
    for (const auto& [key, held] : dataBuffers_) d[key] = held.bytes;
    return d;
}

void MainScene::_on_SendTextButton_button_up() { send_command(); }

void MainScene::send_command() {
    // The command comes from the text field, or from the list when an entry other than the blank
    // one is chosen. Together with a selected service it replaces the remembered target and
    // command. If either is missing, the remembered ones are sent again, which is how the poll in
    // _process repeats its request.
    String cmd = field_text("SendTextLine");
    if (auto* o = control<mx::OptionButton>("OptionButton"); o && o->get_selected() > 0) {
        // Entry 0 is the blank one, so entry 1 stands for bluetoothCommands[0]. A pair without a
        // second part gives an empty command.
        const Array pair = bluetoothCommands[o->get_selected() - 1].to_array();
        cmd = pair.size() > 1 ? text_of(pair[1]) : String();
    }
    PackedByteArray bytes;
    // Checked before the remembered values are replaced, so a mistyped command cannot take the
    // place of a working one.
    if (!cmd.empty() && !mx::BlePlugin::hex_to_bytes(cmd, bytes)) {
        log_string("Send refused: the command is not whole bytes of hexadecimal: " + cmd);
        return;
    }
    const Dictionary chosen = selected_service();
    if (!chosen.empty() && !cmd.empty()) {
        server_write_service_uuid = chosen["service_uuid"].to_string();
        server_write_characteristic_uuid = chosen["characteristic_uuid"].to_string();
        server_write_cmd = cmd;
    }
    if (server_write_service_uuid.empty() || server_write_characteristic_uuid.empty() || server_write_cmd.empty()) return;
    // A second check is needed because server_write_cmd may come from the settings file and not
    // from the input checked above.
    if (!mx::BlePlugin::hex_to_bytes(server_write_cmd, bytes)) {
        log_string("Send refused: the command is not whole bytes of hexadecimal: " + server_write_cmd);
        return;
    }
    // Saved only when something changed: the poll repeats the same values every 10 s.
    const String email = field_text("EmailTextLine");
    const bool email_alert = checked("EmailAlert");
    // The first send has no snapshot and always goes through store. Later ones compare five values
    // in memory and skip the settings altogether while nothing differs.
    if (!last_send_stored_ || last_send_stored_->service != server_write_service_uuid ||
        last_send_stored_->characteristic != server_write_characteristic_uuid ||
        last_send_stored_->cmd != server_write_cmd || last_send_stored_->email != email ||
        last_send_stored_->email_alert != email_alert) {
        bool c = store("bluetooth", "BlueService_uuid", server_write_service_uuid);
        c = store("bluetooth", "BlueCharacteristicUuid", server_write_characteristic_uuid) || c;
        c = store("bluetooth", "BlueCommandWrite", server_write_cmd) || c;
        c = store_email_keys() || c;
        save_if(c);
        last_send_stored_ = SendStored{server_write_service_uuid, server_write_characteristic_uuid, server_write_cmd,
                                       email, email_alert};
    }
    if (!DEBUG_WINDOWS) {
        // The reply does not come back from this call: it arrives later through
        // _on_characteristic_read, after _on_characteristic_write has emptied the buffers.
        plugin_->writeBytesToCharacteristic(server_write_service_uuid, server_write_characteristic_uuid, server_write_cmd);
        return;
    }
    if (checked("VerboseCheckBox"))
        log_string("SERVER MODE: PRE CONFIGURED: " + server_name + ":" + server_write_service_uuid + " " +
                   server_write_characteristic_uuid + " HEX: " + server_write_cmd);
    // The simulation has no write confirmation, so the buffers are emptied here; otherwise the new
    // frame would be added behind the previous one.
    cleanDataBuffer();
    simulated_reply(server_write_service_uuid, server_write_characteristic_uuid);
}

void MainScene::simulated_reply(const String& service, const String& uuid) {
    handle_value(service, uuid, SimulatedBleStation::make_realtime_frame());
}

// Sends a single command to the remembered characteristic without touching server_write_cmd, so
// the command repeated by the poll stays the same. In the simulation nothing is sent and no reply
// is made.
void MainScene::sendBluetoothCmd(const String& cmd) {
    if (server_write_service_uuid.empty() || server_write_characteristic_uuid.empty() || cmd.empty()) return;
    PackedByteArray bytes;
    if (!mx::BlePlugin::hex_to_bytes(cmd, bytes)) {
        log_string("sendBluetoothCmd refused: the command is not whole bytes of hexadecimal: " + cmd);
        return;
    }
    if (DEBUG_WINDOWS) {
        if (checked("VerboseCheckBox")) log_string("SERVER MODE: send bluetooth cmd " + cmd);
        return;
    }
    plugin_->writeBytesToCharacteristic(server_write_service_uuid, server_write_characteristic_uuid, cmd);
}

void MainScene::_on_characteristic_write(const Variant& data) {
    const String *service_p = nullptr, *uuid_p = nullptr;
    PackedByteArray bytes;
    if (!data_fields(data, service_p, uuid_p, bytes)) {
        log_string("[_on_characteristic_write] ignored: not a data record with bytes: " + text_of(data));
        return;
    }
    const String& service = *service_p;
    const String& uuid = *uuid_p;
    if (checked("VerboseCheckBox"))
        log_string("[_on_characteristic_write] " + uuid + " " + links::byte_list_text(bytes) + " " +
                   links::utf8_until_zero(bytes.data(), bytes.size()));
    // A confirmed write marks the start of a new reply, so old bytes are dropped.
    // holds_whole_frame takes the length from the third byte, and leftovers in front would make it
    // read the wrong one.
    cleanDataBuffer();
    if (serverMode) clock_lastAction_ms = mx::Clock::system_time_msecs();
    if (has_hook("msgbus_append"))
        callv("msgbus_append", Array{Variant("WRITE"), Variant(server_name + ":" + known_name(uuid) + uuid + " (" + service + ")"),
                                Variant(links::byte_list_text(bytes))});
}

// ---- server mode ---------------------------------------------------------------------------

void MainScene::_on_ServerModeButton_button_up() {
    if (serverMode) server_mode_off();
    else server_mode_on();
}

void MainScene::server_mode_off() {
    log_string("Server Mode OFF");
    // Emptying the address also stops automatic connecting, since _process asks for one. The
    // writing service, characteristic and command are kept. An existing connection is not closed
    // here; the disconnect button does that itself.
    server_name.clear();
    server_address.clear();
    serverMode = false;
    bool c = store("bluetooth", "BlueServerName", server_name);
    c = store("bluetooth", "BlueServerAddress", server_address) || c;
    c = store("bluetooth", "ServerMode", false) || c;
    c = store_email_keys() || c;
    save_if(c);
}

void MainScene::server_mode_on() {
    // The poll has nothing to send unless all three are known, so the mode is refused and
    // serverMode is left as it was. _on_characteristic_found relies on this when it clears the
    // flag beforehand.
    if (server_write_service_uuid.empty() || server_write_characteristic_uuid.empty() || server_write_cmd.empty()) {
        log_string("Server Mode can not be started: server_service_uuid=" + server_write_service_uuid +
                   " server_characteristic_uuid=" + server_write_characteristic_uuid + " server_cmd=" + server_write_cmd);
        return;
    }
    log_string("Server Mode (Running on " + server_name + " " + server_address + ")" + " cmd:" + server_write_cmd);
    serverMode = true;
    bool c = store("bluetooth", "BlueServerName", server_name);
    c = store("bluetooth", "BlueServerAddress", server_address) || c;
    c = store("bluetooth", "ServerMode", true) || c;
    c = store_email_keys() || c;
    save_if(c);
    if (has_hook("email_monitoringStarted")) callv("email_monitoringStarted", Array());
    // Lets the next tick send the first command at once, if the subscription is there, instead of
    // after a full interval.
    clock_lastAction_ms = 0;
}

// ---- platform states -----------------------------------------------------------------------

void MainScene::_on_bluetooth_status_change(const Variant& status) {
    if (status.get_type() != Variant::STRING) {
        log_string("[_on_bluetooth_status_change] ignored: the status is not a text: " + text_of(status));
        return;
    }
    log_string("[_on_bluetooth_status_change] " + status.to_string());
    bluetooth_status = status.to_string() == "on";
    set_status_labels();
}

void MainScene::_on_location_status_change(const Variant& status) {
    if (status.get_type() != Variant::STRING) {
        log_string("[_on_location_status_change] ignored: the status is not a text: " + text_of(status));
        return;
    }
    log_string("[_on_location_status_change] " + status.to_string());
    // With check_gps_status off the state is true whatever the platform reports, as in
    // start_device_link, so a switched-off location service does not block the buttons.
    location_status = !check_gps_status || status.to_string() == "on";
    set_status_labels();
}

void MainScene::_on_debug_message(const Variant& text) {
    mx::print_line(text_of(text));
    if (checked("VerboseCheckBox")) log_string("[DEBUG] " + text_of(text));
}

void MainScene::_on_NetworkDB_connection_state_changed(bool status, const String& errorMsg) {
    if (checked("VerboseCheckBox"))
        log_string("[NetworkDB_on_connection_status_change] " + String(status ? "True" : "False") + " " + errorMsg);
}

// ---- MQTT ----------------------------------------------------------------------------------

void MainScene::mqtt_enable() {
    Lib_mqtt* m = mqtt_.get();
    if (!m) return;
    // A port outside 1 to 65535 also switches reconnecting off, so the client does not keep trying
    // with a value that cannot work.
    if (m->port <= 0 || m->port > 65535) {
        log_string("[mqtt] broker port " + std::to_string(m->port) + " is not valid: not connecting.");
        m->disabled = true;
        m->autoReconnect = false;
        return;
    }
    m->disabled = false;
    m->autoReconnect = true;
}

void MainScene::mqtt_disable() {
    Lib_mqtt* m = mqtt_.get();
    if (!m) return;
    // Both flags are set before the connection is closed, so the client is already marked as
    // disabled and not to reconnect when the disconnect happens.
    m->disabled = true;
    m->autoReconnect = false;
    if (m->has_method("disconnect_from_server")) m->call("disconnect_from_server");
    log_string("[mqtt] Disconnected.");
}

void MainScene::_on_MqttStatus_pressed() {
    Lib_mqtt* m = mqtt_.get();
    if (!m) return;
    m->server = field_text("MqttBrokerTextLine");
    // A field that is not a number is stored as 0, which never connects (mqtt_enable).
    const String port_text = field_text("MqttPortTextLine");
    // At most five digits are let through, so std::stoi can neither throw nor overflow: the
    // largest value is 99999. The range is left to mqtt_enable, so "70000" is stored but not
    // connected to, while an empty field or "18a3" becomes 0.
    const bool digits = !port_text.empty() && port_text.size() <= 5 && port_text.find_first_not_of("0123456789") == String::npos;
    m->port = digits ? std::stoi(port_text) : 0;
    m->useSSL = checked("MqttSSL");
    // The client gets the remembered credentials only while the box is ticked. store_mqtt_settings
    // writes the remembered ones either way.
    m->user = checked("MqttAuth") ? broker_user_ : String();
    m->pswd = checked("MqttAuth") ? broker_pswd_ : String();
    store_mqtt_settings();
    save_if(true);
    // Without a device connection MQTT stays off even if the box is ticked;
    // _on_connection_status_change enables it once the device is connected.
    if (blu_connected && checked("MqttStatus")) mqtt_enable();
    else mqtt_disable();
}

// Any edit of the broker fields unticks "MqttStatus" and closes the connection, so the client does
// not run on settings that differ from the screen. The new values are taken over and stored only
// when "MqttStatus" is pressed again.
void MainScene::mqtt_fields_changed() {
    set_checked("MqttStatus", false);
    Lib_mqtt* m = mqtt_.get();
    if (!m) return;
    m->disabled = true;
    if (m->has_method("disconnect_from_server")) m->call("disconnect_from_server");
}

void MainScene::_on_MqttBrokerTextLine_text_changed(const String&) { mqtt_fields_changed(); }
void MainScene::_on_MqttPortTextLine_text_changed(const String&) { mqtt_fields_changed(); }
void MainScene::_on_MqttSSL_pressed() { mqtt_fields_changed(); }
void MainScene::_on_MqttAuth_pressed() { mqtt_fields_changed(); }

// ---- panels, e-mail and power settings -----------------------------------------------------

void MainScene::toggle_panel(const char* name, const Variant& event) {
    auto mb = std::dynamic_pointer_cast<mx::InputEventMouseButton>(event.to_shared_object());
    // Acts on the release of the left button. The press before it is ignored, so one click
    // switches the panel once instead of twice. Events of other kinds fail the cast and are
    // ignored too.
    if (!mb || mb->button_index != mx::BUTTON_LEFT || mb->pressed) return;
    if (auto* panel = dynamic_cast<mx::CanvasItem*>(find_node(name, true, false))) panel->set_visible(!panel->is_visible());
}

void MainScene::_on_EmailServiceButton_gui_input(const Variant& event) { toggle_panel("EmailPanel", event); }
void MainScene::_on_PowerService_gui_input(const Variant& event) { toggle_panel("AIPanel", event); }

void MainScene::_on_MqttCheckBox_pressed() {
    // The panel follows the check box instead of being toggled, so the two cannot drift apart.
    if (auto* panel = dynamic_cast<mx::CanvasItem*>(find_node("MqttPanel", true, false))) panel->set_visible(checked("MqttCheckBox"));
}

void MainScene::_on_ExitButton_gui_input(const Variant& event) {
    auto mb = std::dynamic_pointer_cast<mx::InputEventMouseButton>(event.to_shared_object());
    if (!mb || mb->button_index != mx::BUTTON_LEFT || mb->pressed) return;
    if (global_var* g = get_global_var()) g->exit();
}

void MainScene::_on_Scene__on_Scene_Exit() {
    if (global_var* g = get_global_var()) g->exit();
}

void MainScene::show_captions() {
    // The caption is derived from the button's state, so this must run after that state has
    // changed, at start-up as well as on a press.
    if (auto* b = control<mx::Button>("EmailAlert")) b->set_text(checked("EmailAlert") ? "Email Alert On" : "Email Alert Off");
    if (auto* b = control<mx::Button>("PowerServiceActive"))
        b->set_text(checked("PowerServiceActive") ? "Auto power AC off/on service On" : "Auto power AC off/on service Off");
}

void MainScene::_on_EmailAlert_pressed() {
    show_captions();
    save_if(store_email_keys());
}

void MainScene::_on_PowerServiceActive_pressed() {
    const bool on = checked("PowerServiceActive");
    show_captions();
    // A negative threshold is the blank list entry and is shown as "off"; a threshold of 20 is
    // shown as "20%".
    const String low = server_theresholdAlertLow >= 0 ? std::to_string(server_theresholdAlertLow) + "%" : String("off");
    log_string(on ? "Auto power AC off/on service is active (battery<" + low + ")." : "Auto power AC off/on service is disabled.");
    save_if(store_power_keys());
}

void MainScene::choose_threshold(const char* list, int index, int& threshold, const char* name) {
    auto* o = control<mx::OptionButton>(list);
    if (!o || index < 0 || index >= o->get_item_count()) return;
    // threshold refers to one of the two threshold members, and store_power_keys reads those
    // members, so the assignment has to come before the save. The value is taken from the
    // metadata, not from the caption, so the blank entry gives -1.
    threshold = int(o->get_item_metadata(index).to_int());
    log_string(String("Auto power AC off/on service ") + name + "=" + std::to_string(threshold));
    save_if(store_power_keys());
}

void MainScene::_on_TheresholdAlertLowValue_item_selected(int index) {
    choose_threshold("TheresholdAlertLowValue", index, server_theresholdAlertLow, "theresholdAlertLow");
}

void MainScene::_on_TheresholdAlertHighValue_item_selected(int index) {
    choose_threshold("TheresholdAlertHighValue", index, server_theresholdAlertHigh, "theresholdAlertHigh");
}
