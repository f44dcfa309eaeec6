// A Bluetooth LE plug-in that behaves like a Bluetti power station, for desktops and tests:
// found by a scan, connected with scripted statuses, its notify characteristic ff01 and
// write characteristic ff02, the poll answered with a realtime frame of the reading set here
// (valid CRC) in notifications of a given size, the AC output switched by its commands.
#pragma once

#include <deque>

#include "engine/bluetooth/BlePlugin.h"

class SimulatedBleStation : public mx::BlePlugin {
    MX_CLASS(SimulatedBleStation, mx::BlePlugin)
public:
    inline static const mx::String SERVICE_UUID = "0000ff00-0000-1000-8000-00805f9b34fb";
    inline static const mx::String NOTIFY_UUID = "0000ff01-0000-1000-8000-00805f9b34fb";
    inline static const mx::String WRITE_UUID = "0000ff02-0000-1000-8000-00805f9b34fb";
    inline static const mx::String CCC_DESCRIPTOR = "00002902-0000-1000-8000-00805f9b34fb";

    // What a scan finds.
    mx::String device_name = "AC200M2237000012345";
    mx::String device_address = "24:4C:AB:3F:12:7E";
    int rssi = -62;
    // Further records a scan reports after the station's own, as given (tests put odd ones here).
    mx::Array extra_devices;

    // The status each connect answers, in turn; "connected" once the list is used up.
    mx::Array connect_statuses;
    // Every event comes this long after the call that caused it (0: on the next frame).
    int delay_ms = 0;
    // Size of the notifications a reply is cut into.
    int piece_size = 20;
    // Whether writes are confirmed.
    bool confirm_writes = true;

    // The reading the realtime frame carries.
    mx::String device_type = "AC200M";
    int protocol_ver = 1017;
    mx::String device_serial = "22370000";
    int dc_input_power = 122;
    int grid_charge_power = 0;
    int ac_output_power = 2115;
    int dc_output_power = 0;
    int feedback_power = 0;
    int battery_percent = 98;
    // The AC output, as the commands on register 3007 leave it.
    bool ac_output_on = true;

    mx::String android_version = "13";
    bool bluetooth_on = true, location_on = true, location_permission = true;
    // The value a read of any characteristic gives.
    mx::PackedByteArray read_value = {0, 1, 0, 1};

    // What happened, for tests.
    bool connected = false;
    bool subscribed = false;  // notifications of ff01 are on
    mx::Array writes;         // the command texts written, in order
    int polls_answered = 0;  // realtime replies sent

    mx::Variant getAndroidVersion() override { return android_version; }
    bool bluetoothStatus() override { return bluetooth_on; }
    bool locationStatus() override { return location_on; }
    bool hasLocationPermissions() override { return location_permission; }
    void scan() override;
    void connect(const mx::String& address) override;
    void disconnect() override;
    void listServicesAndCharacteristics() override;
    void readFromCharacteristic(const mx::String& service_uuid, const mx::String& characteristic_uuid) override;
    void subscribeToCharacteristic(const mx::String& service_uuid, const mx::String& characteristic_uuid,
                                   const mx::String& descriptor) override;
    void writeBytesToCharacteristic(const mx::String& service_uuid, const mx::String& characteristic_uuid,
                                    const mx::String& command) override;

    // The platform states changing under the application ("on" or "off" reported).
    void set_bluetooth(bool on);
    void set_location(bool on);
    // The link lost with this status (a disconnection, or a code such as "8").
    void drop_connection(const mx::String& status = "disconnected");

    // The realtime reply of the current reading: 111 bytes, CRC-16/MODBUS last.
    mx::PackedByteArray realtime_frame() const;
    // The same frame for a reading given here (the defaults: the station's first reading).
    static mx::PackedByteArray make_realtime_frame(const mx::String& type = "AC200M", int protocol = 1017,
                                                   const mx::String& serial = "22370000", int dc_in = 122,
                                                   int grid = 0, int ac_out = 2115, int dc_out = 0,
                                                   int feedback = 0, int battery = 98);
    // A characteristic record of the station's service, as the plug-in reports it.
    static mx::Dictionary characteristic_record(const mx::String& uuid, bool notify, bool writable,
                                                const mx::Array& descriptors, int real_mask);
    // Raises the events that are due; the tree's idle frame calls it.
    void deliver_due();
    int pending_events() const { return int(queue_.size()); }

private:
    struct Event {
        uint64_t due_ms;
        const char* signal;  // one of BlePlugin::EVENTS
        mx::Variant arg;
    };
    void post(const char* signal, const mx::Variant& arg);
    void watch_tree();
    mx::Dictionary data_record(const mx::String& characteristic, const mx::PackedByteArray& bytes) const;
    // The answer to a request frame written on ff02 (empty: none).
    mx::PackedByteArray answer(const mx::PackedByteArray& request);

    struct Reading {
        mx::String type, serial;
        int protocol, dc_in, grid, ac_out, dc_out, feedback, battery;
        bool operator==(const Reading&) const = default;
    };
    std::deque<Event> queue_;
    mutable Reading framed_{};
    mutable mx::PackedByteArray frame_;
    mx::ObjectID watched_tree_ = 0;
};
