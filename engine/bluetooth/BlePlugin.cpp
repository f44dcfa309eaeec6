// The Bluetooth LE plug-in interface and the slot of the installed plug-in.
#include "engine/bluetooth/BlePlugin.h"

namespace mx {

namespace {
// Holds one process-wide plug-in slot and binds the plug-in's calls and events for scripts.
// install() and get_installed() share the slot, which starts empty and is created on first use, so
// it does not depend on the order in which static objects are set up. create() makes a plug-in by
// class name but does not install it; the caller passes the result to install().
Ref<BlePlugin>& installed() {
    static Ref<BlePlugin> plugin;
    return plugin;
}
// The digit's value, 0 to 15, or -1 for any other character, which hex_to_bytes() tests for.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

MX_REGISTER_CLASS(BlePlugin)
void BlePlugin::_bind(ClassBinder<BlePlugin>& b) {
    b.method("getAndroidVersion", &BlePlugin::getAndroidVersion);
    b.method("bluetoothStatus", &BlePlugin::bluetoothStatus);
    b.method("locationStatus", &BlePlugin::locationStatus);
    b.method("hasLocationPermissions", &BlePlugin::hasLocationPermissions);
    b.method("scan", &BlePlugin::scan);
    b.method("connect", &BlePlugin::connect);
    b.method("disconnect", &BlePlugin::disconnect);
    b.method("listServicesAndCharacteristics", &BlePlugin::listServicesAndCharacteristics);
    b.method("readFromCharacteristic", &BlePlugin::readFromCharacteristic);
    b.method("subscribeToCharacteristic", &BlePlugin::subscribeToCharacteristic);
    b.method("writeBytesToCharacteristic", &BlePlugin::writeBytesToCharacteristic);
    b.signal("_on_debug_message", {"message"});
    b.signal("_on_device_found", {"device"});
    b.signal("_on_scan_completed", {"value"});
    b.signal("_on_bluetooth_status_change", {"status"});
    b.signal("_on_location_status_change", {"status"});
    b.signal("_on_connection_status_change", {"status"});
    b.signal("_on_characteristic_finding", {"status"});
    b.signal("_on_characteristic_found", {"characteristic"});
    b.signal("_on_characteristic_read", {"data"});
    b.signal("_on_characteristic_write", {"data"});
}

Ref<BlePlugin> BlePlugin::get_installed() { return installed(); }

void BlePlugin::install(Ref<BlePlugin> plugin) { installed() = std::move(plugin); }

Ref<BlePlugin> BlePlugin::create(const String& name) {
    // The exact name is tested separately from the classes that extend it; an unregistered name
    // stops here, before anything is instantiated.
    if (!ClassDB::get(name) || (name != "BlePlugin" && !ClassDB::is_parent_class(name, "BlePlugin"))) return nullptr;
    Object* o = ClassDB::instantiate(name);
    auto* p = dynamic_cast<BlePlugin*>(o);
    if (!p) {
        // Until the Ref below takes ownership, the new object belongs to this function, so a
        // failed cast must delete it.
        delete o;
        return nullptr;
    }
    return Ref<BlePlugin>(p);
}

bool BlePlugin::hex_to_bytes(const String& hex, PackedByteArray& out) {
    out.clear();
    // An even length also guarantees that hex[i + 1] below stays inside the text.
    if (hex.empty() || hex.size() % 2) return false;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            out.clear();
            return false;
        }
        // The first digit is the high half: "1aF0" gives 1 * 16 + 10 = 26, then 15 * 16 + 0 = 240.
        out.push_back(uint8_t(hi * 16 + lo));
    }
    return true;
}

}  // namespace mx
