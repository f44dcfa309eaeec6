// The Bluetooth LE plug-in of the platform: the operations the device links call and the ten
// events they listen to. These machines have no Bluetooth stack, so none is installed
// unless a program or a test installs one (a simulated device, for instance).
#pragma once

#include "engine/core/Object.h"

namespace mx {

// The base does what a plug-in without an adapter does: it reports everything off and
// answers no call. A plug-in raises its events on the main thread, between frames.
//
// Records, as dictionaries:
//   device:         "name" (text), "address" (text), "rssi" (number)
//   characteristic: "service_uuid", "characteristic_uuid" (texts), "real_mask" (number),
//                   "readable", "writable", "writable_no_response", "notify", "indicate"
//                   (booleans), optional "descriptors" (array of texts)
//   data:           "service_uuid", "characteristic_uuid" (texts), "bytes" (byte array)
class BlePlugin : public Object {
    MX_CLASS(BlePlugin, Object)
public:
    // The events, in the order the plug-in declares them.
    static constexpr const char* EVENTS[] = {
        "_on_debug_message",           "_on_device_found",           "_on_scan_completed",
        "_on_bluetooth_status_change", "_on_location_status_change", "_on_connection_status_change",
        "_on_characteristic_finding",  "_on_characteristic_found",   "_on_characteristic_read",
        "_on_characteristic_write"};

    virtual Variant getAndroidVersion() { return Variant(); }
    virtual bool bluetoothStatus() { return false; }
    virtual bool locationStatus() { return false; }
    virtual bool hasLocationPermissions() { return false; }
    virtual void scan() {}
    virtual void connect(const String& address) { (void)address; }
    virtual void disconnect() {}
    virtual void listServicesAndCharacteristics() {}
    virtual void readFromCharacteristic(const String& service_uuid, const String& characteristic_uuid) {
        (void)service_uuid, (void)characteristic_uuid;
    }
    virtual void subscribeToCharacteristic(const String& service_uuid, const String& characteristic_uuid,
                                           const String& descriptor) {
        (void)service_uuid, (void)characteristic_uuid, (void)descriptor;
    }
    // `command`: the bytes as hexadecimal text, two digits a byte.
    virtual void writeBytesToCharacteristic(const String& service_uuid, const String& characteristic_uuid,
                                            const String& command) {
        (void)service_uuid, (void)characteristic_uuid, (void)command;
    }

    // The platform's plug-in: nullptr on these machines unless one was installed.
    static Ref<BlePlugin> get_installed();
    // Installs the plug-in (nullptr removes it).
    static void install(Ref<BlePlugin> plugin);
    // A new plug-in of the registered class `name` (a BlePlugin or one extending it), or
    // nullptr when there is none.
    static Ref<BlePlugin> create(const String& name);

    // Bytes of a hexadecimal text (upper or lower case); false, with `out` emptied, when the
    // text is empty, of odd length or holds a character that is no hexadecimal digit.
    static bool hex_to_bytes(const String& hex, PackedByteArray& out);
};

}  // namespace mx
