// The simulated power station behind the Bluetooth LE plug-in interface.
#include "src/lib/Bluetooth/SimulatedBleStation.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "engine/core/Clock.h"
#include "engine/scene/SceneTree.h"
#include "src/lib/Bluetooth/Bluetooth_BufferDecoder.h"

using mx::Array;
using mx::Dictionary;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

MX_REGISTER_CLASS(SimulatedBleStation)
void SimulatedBleStation::_bind(mx::ClassBinder<SimulatedBleStation>& b) {
    using C = SimulatedBleStation;
    b.property("device_name", &C::device_name);
    b.property("device_address", &C::device_address);
    b.property("rssi", &C::rssi);
    b.property("extra_devices", &C::extra_devices);
    b.property("connect_statuses", &C::connect_statuses);
    b.property("delay_ms", &C::delay_ms);
    b.property("piece_size", &C::piece_size);
    b.property("confirm_writes", &C::confirm_writes);
    b.property("device_type", &C::device_type);
    b.property("dc_input_power", &C::dc_input_power);
    b.property("grid_charge_power", &C::grid_charge_power);
    b.property("ac_output_power", &C::ac_output_power);
    b.property("dc_output_power", &C::dc_output_power);
    b.property("feedback_power", &C::feedback_power);
    b.property("battery_percent", &C::battery_percent);
    b.property("ac_output_on", &C::ac_output_on);
    b.method("set_bluetooth", &C::set_bluetooth);
    b.method("set_location", &C::set_location);
    b.method("drop_connection", &C::drop_connection);
    b.method("realtime_frame", &C::realtime_frame);
    b.method("deliver_due", &C::deliver_due);
}

namespace {
void put16(PackedByteArray& f, size_t at, int v) {
    f[at] = uint8_t((v >> 8) & 0xFF);
    f[at + 1] = uint8_t(v & 0xFF);
}
void put_text(PackedByteArray& f, size_t at, const String& t, size_t width) {
    for (size_t i = 0; i < width && i < t.size(); ++i) f[at + i] = uint8_t(t[i]);
}
void seal(PackedByteArray& f) {
    const uint16_t crc = Bluetooth_BufferDecoder::crc16_modbus(f.data(), f.size() - 2);
    f[f.size() - 2] = uint8_t(crc & 0xFF);
    f[f.size() - 1] = uint8_t(crc >> 8);
}
}  // namespace

// ---- events --------------------------------------------------------------------------------

void SimulatedBleStation::watch_tree() {
    mx::SceneTree* tree = mx::SceneTree::get_singleton();
    if (!tree || tree->get_instance_id() == watched_tree_) return;
    watched_tree_ = tree->get_instance_id();
    tree->connect_fn("idle_frame", this, [this](const Array&) { deliver_due(); });
}

void SimulatedBleStation::post(const char* signal, const Variant& arg) {
    watch_tree();
    queue_.push_back(Event{mx::Clock::ticks_msec() + uint64_t(std::max(0, delay_ms)), signal, arg});
}

void SimulatedBleStation::deliver_due() {
    const uint64_t now = mx::Clock::ticks_msec();
    // Events raised while delivering wait for the next call, so a handler that calls the
    // plug-in again never runs inside its own event.
    size_t n = queue_.size();
    while (n-- > 0 && !queue_.empty() && queue_.front().due_ms <= now) {
        Event e = std::move(queue_.front());
        queue_.pop_front();
        // The names made once: an event of every poll should not build its name again.
        static const std::map<std::string_view, String> names = [] {
            std::map<std::string_view, String> m;
            for (const char* n : EVENTS) m.emplace(n, n);
            return m;
        }();
        auto it = names.find(e.signal);
        emit_signal(it != names.end() ? it->second : String(e.signal), e.arg);
    }
}

Dictionary SimulatedBleStation::data_record(const String& uuid, const PackedByteArray& bytes) const {
    static const Variant service_key("service_uuid"), characteristic_key("characteristic_uuid"), bytes_key("bytes");
    Dictionary d;
    d.reserve(3);
    d.set(service_key, SERVICE_UUID);
    d.set(characteristic_key, uuid);
    d.set(bytes_key, bytes);
    return d;
}

Dictionary SimulatedBleStation::characteristic_record(const String& uuid, bool notify, bool writable,
                                                     const Array& descriptors, int real_mask) {
    Dictionary c;
    c["service_uuid"] = SERVICE_UUID;
    c["characteristic_uuid"] = uuid;
    c["real_mask"] = real_mask;
    c["readable"] = false;
    c["writable"] = writable;
    c["writable_no_response"] = writable;
    c["notify"] = notify;
    c["indicate"] = false;
    if (!descriptors.empty()) c["descriptors"] = descriptors;
    return c;
}

// ---- operations ----------------------------------------------------------------------------

void SimulatedBleStation::scan() {
    Dictionary own;
    own["name"] = device_name;
    own["address"] = device_address;
    own["rssi"] = rssi;
    post("_on_device_found", own);
    for (const Variant& d : extra_devices) post("_on_device_found", d);
    post("_on_scan_completed", "completed");
}

void SimulatedBleStation::connect(const String& address) {
    String status = "connected";
    if (!connect_statuses.empty()) status = connect_statuses.pop_front().to_string();
    if (address != device_address) status = "133";  // nobody answers at that address
    connected = status == "connected";
    if (!connected) subscribed = false;
    post("_on_connection_status_change", status);
}

void SimulatedBleStation::disconnect() { drop_connection("disconnected"); }

void SimulatedBleStation::drop_connection(const String& status) {
    connected = false;
    subscribed = false;
    post("_on_connection_status_change", status);
}

void SimulatedBleStation::listServicesAndCharacteristics() {
    if (!connected) {
        post("_on_debug_message", "listServicesAndCharacteristics: not connected");
        return;
    }
    post("_on_characteristic_finding", "processing");
    post("_on_characteristic_found", characteristic_record(NOTIFY_UUID, true, false, Array{Variant(CCC_DESCRIPTOR)}, 16));
    post("_on_characteristic_found", characteristic_record(WRITE_UUID, false, true, Array(), 12));
}

void SimulatedBleStation::readFromCharacteristic(const String& service_uuid, const String& characteristic_uuid) {
    if (!connected || service_uuid != SERVICE_UUID) {
        post("_on_debug_message", "readFromCharacteristic: nothing to read at " + characteristic_uuid);
        return;
    }
    post("_on_characteristic_read", data_record(characteristic_uuid, read_value));
}

void SimulatedBleStation::subscribeToCharacteristic(const String& service_uuid, const String& characteristic_uuid,
                                                    const String& descriptor) {
    if (!connected || service_uuid != SERVICE_UUID || characteristic_uuid != NOTIFY_UUID ||
        descriptor != CCC_DESCRIPTOR) {
        post("_on_debug_message", "subscribeToCharacteristic: " + characteristic_uuid + " cannot notify with " +
                                      (descriptor.empty() ? String("no descriptor") : descriptor));
        return;
    }
    subscribed = true;
}

void SimulatedBleStation::writeBytesToCharacteristic(const String& service_uuid, const String& characteristic_uuid,
                                                     const String& command) {
    PackedByteArray bytes;
    if (!connected || service_uuid != SERVICE_UUID || characteristic_uuid != WRITE_UUID ||
        !hex_to_bytes(command, bytes)) {
        post("_on_debug_message", "writeBytesToCharacteristic: refused " + command);
        return;
    }
    writes.push_back(command);
    if (confirm_writes) post("_on_characteristic_write", data_record(WRITE_UUID, bytes));
    const PackedByteArray reply = answer(bytes);
    if (reply.empty() || !subscribed) return;
    if (reply.size() > bytes.size()) ++polls_answered;
    const size_t piece = size_t(std::max(1, piece_size));
    for (size_t at = 0; at < reply.size(); at += piece) {
        const size_t end = std::min(reply.size(), at + piece);
        post("_on_characteristic_read", data_record(NOTIFY_UUID, PackedByteArray(reply.begin() + long(at), reply.begin() + long(end))));
    }
}

PackedByteArray SimulatedBleStation::answer(const PackedByteArray& request) {
    if (request.size() != 8 || request[0] != 1) return {};
    const uint16_t crc = uint16_t(request[6] | request[7] << 8);
    if (Bluetooth_BufferDecoder::crc16_modbus(request.data(), 6) != crc) return {};
    const int reg = request[2] * 256 + request[3], value = request[4] * 256 + request[5];
    if (request[1] == 3 && reg == 10 && value == 53) return realtime_frame();
    if (request[1] == 6 && reg == 3007 && value <= 1) {
        ac_output_on = value == 1;
        return request;  // a written register is answered with the request itself
    }
    return {};
}

PackedByteArray SimulatedBleStation::realtime_frame() const {
    // Built again only when the reading changed: polls repeat the same one for minutes.
    const Reading now{device_type, device_serial, protocol_ver, dc_input_power, grid_charge_power,
                      ac_output_on ? ac_output_power : 0, dc_output_power, feedback_power, battery_percent};
    if (frame_.empty() || !(now == framed_)) {
        framed_ = now;
        frame_ = make_realtime_frame(now.type, now.protocol, now.serial, now.dc_in, now.grid, now.ac_out, now.dc_out,
                                     now.feedback, now.battery);
    }
    return frame_;
}

PackedByteArray SimulatedBleStation::make_realtime_frame(const String& type, int protocol, const String& serial,
                                                         int dc_in, int grid, int ac_out, int dc_out, int feedback,
                                                         int battery) {
    PackedByteArray f(111, 0);
    f[0] = 1;
    f[1] = 3;
    f[2] = 106;
    put_text(f, 3, type, 12);
    put16(f, 15, protocol);
    put_text(f, 17, serial, 8);
    put16(f, 55, dc_in);
    put16(f, 57, grid);
    put16(f, 59, ac_out);
    put16(f, 61, dc_out);
    put16(f, 63, feedback);
    put16(f, 69, battery);
    seal(f);
    return f;
}

void SimulatedBleStation::set_bluetooth(bool on) {
    bluetooth_on = on;
    if (!on && connected) drop_connection("disconnected");
    post("_on_bluetooth_status_change", on ? "on" : "off");
}

void SimulatedBleStation::set_location(bool on) {
    location_on = on;
    post("_on_location_status_change", on ? "on" : "off");
}
