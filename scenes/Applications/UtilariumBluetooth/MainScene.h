// `MainScene`: the power-station monitor. It finds the station over the Bluetooth LE
// plug-in (or simulates one when the platform has none), connects, lists and subscribes its
// characteristics, writes commands, and in server mode polls it every 10 s; it keeps its
// settings in the "mqtt", "bluetooth" and "network" sections and runs the screen's controls.
#pragma once

#include <optional>
#include <unordered_map>

#include "engine/bluetooth/BlePlugin.h"
#include "engine/ui/Control.h"

class Bluetooth_Bluetti_AcMax;
class Lib_mqtt;
class UI_NetworkDB;

class MainScene : public mx::Control {
    MX_CLASS(MainScene, mx::Control)
public:
    inline static const mx::String SECRET_FILE = "user://mqtt_broker.secret";
    static constexpr size_t BUFFER_LIMIT = 4096;  // bytes a buffer keeps outside server mode

    // ---- exported settings ---------------------------------------------------------------
    bool check_gps_status = true;
    mx::String server_name;
    mx::String server_address;
    mx::String server_write_service_uuid = "0000ff00-0000-1000-8000-00805f9b34fb";
    mx::String server_write_characteristic_uuid = "0000ff02-0000-1000-8000-00805f9b34fb";
    mx::String server_write_cmd = "0103000A0035A5DF";
    mx::String server_acon_cmd = "01060BBF00017BCA";
    mx::String server_acoff_cmd = "01060BBF0000BA0A";
    mx::Array server_notify_service_characteristic;  // [[service, characteristic], ...]
    bool server_autoconnect = false;
    int server_connectRetry = 5;
    int timeTriggerMs = 10000;
    mx::Array bluetoothCommands;  // [[label, command], ...]
    // A plug-in class to create when the platform has none ("SimulatedBleStation"); empty:
    // simulation mode.
    mx::String blePlugin;
    mx::Array theresholdsAlertValues;
    int server_theresholdAlertLow = 30;
    int server_theresholdAlertHigh = -1;

    // ---- run state -----------------------------------------------------------------------
    bool DEBUG_WINDOWS = false;
    mx::Variant bluetooth_status;
    mx::Variant location_status = true;
    mx::Variant location_permission;
    bool blu_connected = false;
    bool blue_scan_completed = false;
    bool blu_subscribed = false;
    bool serverMode = false;
    int server_connectRetry_counter = 0;
    int64_t clock_lastAction_ms = 0;
    mx::Array devices;
    int item_device_selected = -1;
    mx::Array services;
    mx::Variant item_service_selected;
    bool inited = false;
    // The last realtime reading decoded in server mode (the decoder's field list).
    mx::Array lastReading;

    MainScene();

    // ---- plug-in events ------------------------------------------------------------------
    void _on_debug_message(const mx::Variant& text);
    void _on_device_found(const mx::Variant& device);
    void _on_scan_completed(const mx::Variant& value);
    void _on_bluetooth_status_change(const mx::Variant& status);
    void _on_location_status_change(const mx::Variant& status);
    void _on_connection_status_change(const mx::Variant& status);
    void _on_characteristic_finding(const mx::Variant& status);
    void _on_characteristic_found(const mx::Variant& characteristic);
    void _on_characteristic_read(const mx::Variant& data);
    void _on_characteristic_write(const mx::Variant& data);

    // ---- controls ------------------------------------------------------------------------
    void _on_ScanButton_button_up();
    void _on_ConnectButton_button_up();
    void _on_DisconnectButton_button_up();
    void _on_FoundDevicesList_item_selected(int index);
    void _on_FoundServiceList_item_selected(int index);
    void _on_DeviceServerAddress_text_changed(const mx::String& text);
    void _on_SubscribeButton_button_up();
    void _on_SendTextButton_button_up();
    void _on_ServerModeButton_button_up();
    void _on_EmailAlert_pressed();
    void _on_PowerServiceActive_pressed();
    void _on_TheresholdAlertLowValue_item_selected(int index);
    void _on_TheresholdAlertHighValue_item_selected(int index);
    void _on_MqttCheckBox_pressed();
    void _on_MqttStatus_pressed();
    void _on_MqttBrokerTextLine_text_changed(const mx::String& text);
    void _on_MqttPortTextLine_text_changed(const mx::String& text);
    void _on_MqttSSL_pressed();
    void _on_MqttAuth_pressed();
    void _on_EmailServiceButton_gui_input(const mx::Variant& event);
    void _on_PowerService_gui_input(const mx::Variant& event);
    void _on_ExitButton_gui_input(const mx::Variant& event);
    void _on_Scene__on_Scene_Loaded() {}
    void _on_Scene__on_Scene_Show() {}
    void _on_Scene__on_Scene_Exit();
    void _on_NetworkDB_connection_state_changed(bool status, const mx::String& errorMsg);

    void sendBluetoothCmd(const mx::String& cmd);
    void cleanDataBuffer();
    void set_buttons();
    void log_string(const mx::String& text);

    // The plug-in in use (nullptr in simulation mode).
    const mx::Ref<mx::BlePlugin>& plugin() const { return plugin_; }
    // The broker password as the monitor holds it (never shown or logged).
    const mx::String& broker_password() const { return broker_pswd_; }
    bool bluetooth_ready() const;
    // One byte buffer per key (buffer_key), as a dictionary: property "dataBufferDict".
    mx::Dictionary get_dataBufferDict() const;
    // The key of a characteristic's buffer: service UUID, a blank, characteristic UUID.
    static mx::String buffer_key(const mx::String& service, const mx::String& characteristic);
    // True when the buffer holds a whole station reply: 3 header bytes, the count, 2 CRC bytes.
    static bool holds_whole_frame(const mx::PackedByteArray& buffer);

    // ---- alerts and power automation (MainScene_alerts.cpp) -------------------------------
    static constexpr int64_t SWITCH_SPACING_MS = 900000;  // AC switches and battery e-mails
    static constexpr int EMAIL_RETRIES = 3;               // new attempts after a failure
    static constexpr double EMAIL_RETRY_WAIT_SEC = 60;
    bool warningState = false;
    bool powerAutoService_ac = true;
    int64_t powerAutoService_lastSwitch_ms = 0;
    mx::Array email_last;  // the pending e-mail: sender, address, subject, message
    int64_t email_lastMsgSent_ms = 0;
    bool email_sent_alertBattery = false;
    bool email_sent_monitoringStarted = false;

    // Steps the link calls by name (see has_hook).
    void serverMode_frame(const mx::PackedByteArray& buffer, const mx::Array& reading);
    void powerAutoService_startup();
    void email_monitoringStarted();
    void _on_EmailService_email_sent(int status);
    // The web dashboard of the monitored device.
    mx::String dashboard_address() const;
    // True for a whole realtime reply (111 bytes, function 3, count 106) whose reading
    // passes the decoder's corruption test.
    static bool sound_reading(Bluetooth_Bluetti_AcMax& decoder, const mx::PackedByteArray& buffer,
                              const mx::Array& reading);

    // ---- republishing (MainScene_republish.cpp) --------------------------------------------
    void msgbus_append(const mx::String& op, const mx::String& label, const mx::String& description);
    // The request text of MSGBUS_APPEND for rows of (APPLICATION, VERSION, OP, LABEL,
    // DESCRIPTION, DEVICE_ID).
    static mx::String msgbus_request(const mx::Array& rows, const mx::String& user);
    void _on_NetworkMqtt_connection_state_changed(bool status, const mx::String& errorMsg);
    void _on_NetworkMqtt_received_message(const mx::String& type, const mx::String& topic, const mx::String& message);
    // The MQTT payload of a reading: the decoder's dictionary as compact JSON.
    static mx::String mqtt_payload(const mx::Dictionary& values);
    // Registers the steps above for calls by name.
    static void bind_server_steps(mx::ClassBinder<MainScene>& b);

private:
    void _ready();
    void _process(double delta);

    // Ready steps.
    void find_nodes();
    void apply_mqtt_settings();
    void apply_bluetooth_settings();
    void apply_network_settings();
    void apply_power_settings();
    void fill_lists();
    void show_captions();
    void start_device_link();

    // Link steps.
    void connect_device();
    void discover_simulated();
    void subscribe_selected();
    void server_mode_on();
    void server_mode_off();
    void handle_value(const mx::String& service, const mx::String& characteristic, const mx::PackedByteArray& bytes);
    void send_command();
    void simulated_reply(const mx::String& service, const mx::String& characteristic);
    void show_reading(const mx::Array& reading);
    void set_status_labels();
    void set_connected_label();
    mx::String characteristic_entry(const mx::Dictionary& record) const;
    mx::String known_name(const mx::String& uuid) const;
    mx::Dictionary selected_service() const;
    // The alert and republishing steps are methods called by name when the class has them
    // ("msgbus_append" (op, label, description), "serverMode_frame" (buffer, reading),
    // "powerAutoService_startup", "email_monitoringStarted").
    bool has_hook(const mx::String& name) const;

    // MQTT.
    void mqtt_enable();
    void mqtt_disable();
    void store_mqtt_settings();
    void mqtt_fields_changed();

    // Settings: each store gives true when the stored value changed.
    bool store(const mx::String& section, const mx::String& key, const mx::Variant& value);
    bool store_email_keys();
    bool store_power_keys();
    void save_if(bool changed);
    bool store_password(const mx::String& pswd);
    // The value when the key holds that type; otherwise nil (and a line when present).
    mx::Variant setting_of(const mx::String& section, const mx::String& key, mx::Variant::Type type);

    template <class T>
    T* control(const char* name) const;
    bool checked(const char* name) const;
    void set_checked(const char* name, bool on);
    mx::String field_text(const char* name) const;
    void set_label(const char* name, const mx::String& text);
    void toggle_panel(const char* name, const mx::Variant& event);
    void choose_threshold(const char* list, int index, int& threshold, const char* name);

    mx::Ref<mx::BlePlugin> plugin_;
    mx::Node* layout_ = nullptr;
    // The layout's nodes by name, found once when ready (the first of a name, depth first).
    std::unordered_map<mx::String, mx::WeakRef<mx::Node>> controls_;
    mx::WeakRef<Bluetooth_Bluetti_AcMax> decoder_;
    mx::WeakRef<UI_NetworkDB> networkDB_;
    mx::WeakRef<Lib_mqtt> mqtt_;
    mx::String broker_user_, broker_pswd_;
    bool send_enabled_by_choice_ = true;
    bool settings_pending_ = false;  // stored at ready, written with the next save
    // The buffers by key, and whether each lost older bytes since it was last emptied.
    struct Buffer {
        mx::PackedByteArray bytes;
        bool trimmed = false;
    };
    std::unordered_map<mx::String, Buffer> dataBuffers_;
    mutable std::unordered_map<mx::String, bool> hooks_;
    Buffer* last_buffer_ = nullptr;  // the buffer of the last value received, until emptied
    mx::String last_service_, last_uuid_;
    // What the last Send stored, so that the poll's repeats touch no setting.
    struct SendStored {
        mx::String service, characteristic, cmd, email;
        bool email_alert;
    };
    std::optional<SendStored> last_send_stored_;
    // Alerts and republishing.
    void run_alert_rules(Bluetooth_Bluetti_AcMax& decoder, const mx::Array& reading);
    void switch_ac(bool on, const mx::String& line);
    void send_email(const mx::String& sender, const mx::String& subject, const mx::String& message);
    void email_retry(int generation);
    mx::String email_address() const;
    void send_data_rows(const mx::Array& reading);
    void publish_reading(Bluetooth_Bluetti_AcMax& decoder, const mx::PackedByteArray& buffer);
    int threshold_setting(const mx::String& key, int fallback);
    // The reading in red while the warning state lasts, in the scene's colour otherwise.
    void show_warning_state();
    std::optional<mx::Color> reading_color_;
    int email_retries_ = 0;
    int email_generation_ = 0;  // which pending e-mail a retry timer belongs to
};
