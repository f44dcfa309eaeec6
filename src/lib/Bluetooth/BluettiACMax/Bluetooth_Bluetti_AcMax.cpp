// The Bluetti power-station decoder: frame checks, texts, readings and their tests.
#include "src/lib/Bluetooth/BluettiACMax/Bluetooth_Bluetti_AcMax.h"

#include <algorithm>
#include <limits>

#include "engine/io/FileAccess.h"

using mx::Array;
using mx::Dictionary;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

MX_REGISTER_CLASS(Bluetooth_Bluetti_AcMax)
void Bluetooth_Bluetti_AcMax::_bind(mx::ClassBinder<Bluetooth_Bluetti_AcMax>& b) {
    using C = Bluetooth_Bluetti_AcMax;
    b.property("BYTE_INDEX_PACKET_TYPE", &C::BYTE_INDEX_PACKET_TYPE);
    b.property("BYTE_VALUE_PACKET_TYPE_BLUETTI", &C::BYTE_VALUE_PACKET_TYPE_BLUETTI);
    b.property("BYTE_INDEX_CMD_TYPE", &C::BYTE_INDEX_CMD_TYPE);
    b.property("BYTE_VALUE_CMD_TYPE_BLUETTI", &C::BYTE_VALUE_CMD_TYPE_BLUETTI);
    b.property("BYTE_INDEX_PAGE", &C::BYTE_INDEX_PAGE);
    b.property("BYTE_INDEX_OFFSET", &C::BYTE_INDEX_OFFSET);
    b.property("BYTE_INDEX_MSGLENGHT_1", &C::BYTE_INDEX_MSGLENGHT_1);
    b.property("BYTE_INDEX_MSGLENGHT_2", &C::BYTE_INDEX_MSGLENGHT_2);
    b.property("BYTE_INDEX_MSGCHECKSUM_1", &C::BYTE_INDEX_MSGCHECKSUM_1);
    b.property("BYTE_INDEX_MSGCHECKSUM_2", &C::BYTE_INDEX_MSGCHECKSUM_2);
    b.property("REALTIME_BYTE_INDEX_device_type", &C::REALTIME_BYTE_INDEX_device_type);
    b.property("REALTIME_BYTE_INDEX_protocol_ver", &C::REALTIME_BYTE_INDEX_protocol_ver);
    b.property("REALTIME_BYTE_INDEX_device_serial", &C::REALTIME_BYTE_INDEX_device_serial);
    b.property("REALTIME_BYTE_INDEX_dc_input_power", &C::REALTIME_BYTE_INDEX_dc_input_power);
    b.property("REALTIME_BYTE_INDEX_grid_charge_power", &C::REALTIME_BYTE_INDEX_grid_charge_power);
    b.property("REALTIME_BYTE_INDEX_ac_output_power", &C::REALTIME_BYTE_INDEX_ac_output_power);
    b.property("REALTIME_BYTE_INDEX_dc_output_power", &C::REALTIME_BYTE_INDEX_dc_output_power);
    b.property("REALTIME_BYTE_INDEX_feedback_power", &C::REALTIME_BYTE_INDEX_feedback_power);
    b.property("REALTIME_BYTE_INDEX_total_battery_percent", &C::REALTIME_BYTE_INDEX_total_battery_percent);
    b.property("CTRL_BYTE_INDEX_ac_output_on", &C::CTRL_BYTE_INDEX_ac_output_on);
    b.property("CTRL_BYTE_INDEX_dc_output_on", &C::CTRL_BYTE_INDEX_dc_output_on);
    b.property("CTRL_BYTE_INDEX_grid_charge_on", &C::CTRL_BYTE_INDEX_grid_charge_on);
    b.property("CTRL_BYTE_INDEX_device_time_year", &C::CTRL_BYTE_INDEX_device_time_year);
    b.property("CTRL_BYTE_INDEX_device_time_month", &C::CTRL_BYTE_INDEX_device_time_month);
    b.property("CTRL_BYTE_INDEX_device_time_day", &C::CTRL_BYTE_INDEX_device_time_day);
    b.property("CTRL_BYTE_INDEX_device_time_hour", &C::CTRL_BYTE_INDEX_device_time_hour);
    b.property("CTRL_BYTE_INDEX_device_time_min", &C::CTRL_BYTE_INDEX_device_time_min);

    b.method("decode_msg", &C::decode_msg);
    b.method("decode_msg_data", &C::decode_msg_data);
    b.method("decode_msg_realtime", &C::decode_msg_realtime);
    b.method("decode_msg_realtime_data", &C::decode_msg_realtime_data);
    b.method("decode_msg_realtime_dataDict", &C::decode_msg_realtime_dataDict);
    b.method("check_msg_realtime_corruption", &C::check_msg_realtime_corruption);
    b.method("check_msg_realtime_alert", &C::check_msg_realtime_alert);
    b.method("decode_msg_control", &C::decode_msg_control);
    b.method("decode_cmd_msg", &C::decode_cmd_msg);
    b.method("reverse_msg", &C::reverse_msg);
    b.method("test", &C::test);
}

namespace {
constexpr size_t NO_FIT = std::numeric_limits<size_t>::max();
// One past the last byte of a field, NO_FIT for a negative position.
size_t span_end(int pos, size_t width) { return pos < 0 ? NO_FIT : size_t(pos) + width; }
String num(int64_t v) { return std::to_string(v); }
}  // namespace

int Bluetooth_Bluetti_AcMax::byte_at(const PackedByteArray& data, int index) {
    return index >= 0 && size_t(index) < data.size() ? data[size_t(index)] : -1;
}

size_t Bluetooth_Bluetti_AcMax::realtime_needed() const {
    return std::max({span_end(REALTIME_BYTE_INDEX_device_type, 12), span_end(REALTIME_BYTE_INDEX_protocol_ver, 2),
                     span_end(REALTIME_BYTE_INDEX_device_serial, 8), span_end(REALTIME_BYTE_INDEX_dc_input_power, 2),
                     span_end(REALTIME_BYTE_INDEX_grid_charge_power, 2), span_end(REALTIME_BYTE_INDEX_ac_output_power, 2),
                     span_end(REALTIME_BYTE_INDEX_dc_output_power, 2), span_end(REALTIME_BYTE_INDEX_feedback_power, 2),
                     span_end(REALTIME_BYTE_INDEX_total_battery_percent, 2), span_end(BYTE_INDEX_CMD_TYPE, 1)});
}

size_t Bluetooth_Bluetti_AcMax::control_needed() const {
    return std::max({span_end(CTRL_BYTE_INDEX_ac_output_on, 1), span_end(CTRL_BYTE_INDEX_dc_output_on, 1),
                     span_end(CTRL_BYTE_INDEX_grid_charge_on, 1), span_end(CTRL_BYTE_INDEX_device_time_year, 1),
                     span_end(CTRL_BYTE_INDEX_device_time_month, 1), span_end(CTRL_BYTE_INDEX_device_time_day, 1),
                     span_end(CTRL_BYTE_INDEX_device_time_hour, 1), span_end(CTRL_BYTE_INDEX_device_time_min, 1),
                     span_end(BYTE_INDEX_CMD_TYPE, 1), span_end(BYTE_INDEX_PAGE, 1)});
}

void Bluetooth_Bluetti_AcMax::report(const String& what, size_t size, size_t expected) {
    String line = "Bluetti msg skipped: " + what + " frame of " + num(int64_t(size)) + " bytes";
    if (expected != NO_FIT) line += ", " + num(int64_t(expected)) + " expected";
    links::print_line(line);
}

Bluetooth_Bluetti_AcMax::Frame Bluetooth_Bluetti_AcMax::check_reply(const PackedByteArray& data, size_t needed) {
    if (byte_at(data, BYTE_INDEX_PACKET_TYPE) != BYTE_VALUE_PACKET_TYPE_BLUETTI) return Frame::UNKNOWN;
    const size_t size = data.size();
    const int count = byte_at(data, BYTE_INDEX_PAGE);
    if (count < 0) {
        report("short", size, NO_FIT);
        return Frame::BAD;
    }
    const size_t expected = size_t(BYTE_INDEX_PAGE) + 1 + size_t(count) + 2;
    if (size != expected) {
        report(size < expected ? "short" : "long", size, expected);
        return Frame::BAD;
    }
    const uint16_t stored = uint16_t(data[size - 2] | data[size - 1] << 8);
    if (crc16_modbus(data.data(), size - 2) != stored) {
        report("corrupt", size, NO_FIT);
        return Frame::BAD;
    }
    if (size < needed) {
        report("short", size, needed);
        return Frame::BAD;
    }
    return Frame::OK;
}

String Bluetooth_Bluetti_AcMax::text_field(const PackedByteArray& data, int index, size_t len) {
    return links::utf8_until_zero(data.data() + index, len);
}

// ---- dispatch ------------------------------------------------------------------------------

String Bluetooth_Bluetti_AcMax::decode_msg(const PackedByteArray& data) {
    const int b0 = byte_at(data, BYTE_INDEX_PACKET_TYPE);
    const int b1 = byte_at(data, BYTE_INDEX_CMD_TYPE);
    const int b2 = byte_at(data, BYTE_INDEX_PAGE);
    if (b0 == BYTE_VALUE_PACKET_TYPE_BLUETTI && b2 < 0) {
        report("short", data.size(), NO_FIT);
        return "Msg Unknown";
    }
    if (b0 != BYTE_VALUE_PACKET_TYPE_BLUETTI || b1 != BYTE_VALUE_CMD_TYPE_BLUETTI) return "Msg Unknown";
    if (b2 == REALTIME_DATA_BYTES) {
        if (check_reply(data, realtime_needed()) != Frame::OK) return "Msg Unknown";
        String text = realtime_text(data);
        links::print_line(text);
        return text;
    }
    if (b2 == CONTROL_DATA_BYTES) {
        if (check_reply(data, control_needed()) != Frame::OK) return "Msg Unknown";
        String text = control_text(data);
        links::print_line(text);
        return text;
    }
    return "Msg Unknown";
}

Array Bluetooth_Bluetti_AcMax::decode_msg_data(const PackedByteArray& data) {
    const int b0 = byte_at(data, BYTE_INDEX_PACKET_TYPE);
    if (b0 == BYTE_VALUE_PACKET_TYPE_BLUETTI && byte_at(data, BYTE_INDEX_PAGE) < 0) {
        report("short", data.size(), NO_FIT);
        return Array();
    }
    if (b0 != BYTE_VALUE_PACKET_TYPE_BLUETTI || byte_at(data, BYTE_INDEX_CMD_TYPE) != BYTE_VALUE_CMD_TYPE_BLUETTI ||
        byte_at(data, BYTE_INDEX_PAGE) != REALTIME_DATA_BYTES)
        return Array();
    if (check_reply(data, realtime_needed()) != Frame::OK) return Array();
    return realtime_list(data);
}

// ---- realtime page -------------------------------------------------------------------------

String Bluetooth_Bluetti_AcMax::realtime_text(const PackedByteArray& data) {
    const String sep = ",\n ";
    String t = "Bluetti msg  of " + num(int64_t(data.size())) + " bytes ,\n ";
    if (byte_at(data, BYTE_INDEX_CMD_TYPE) == BYTE_VALUE_CMD_TYPE_BLUETTI) t += "realtime msg" + sep;
    t += "device_type=" + text_field(data, REALTIME_BYTE_INDEX_device_type, 12) + sep;
    t += "protocol_ver=" + num(read_u16(data, size_t(REALTIME_BYTE_INDEX_protocol_ver))) + sep;
    t += "device_serial=" + text_field(data, REALTIME_BYTE_INDEX_device_serial, 8) + sep;
    t += "dc_input_power=" + num(read_u16(data, size_t(REALTIME_BYTE_INDEX_dc_input_power))) + sep;
    t += "grid_charge_power=" + num(read_u16(data, size_t(REALTIME_BYTE_INDEX_grid_charge_power))) + sep;
    t += "ac_output_power=" + num(read_u16(data, size_t(REALTIME_BYTE_INDEX_ac_output_power))) + sep;
    t += "dc_output_power=" + num(read_u16(data, size_t(REALTIME_BYTE_INDEX_dc_output_power))) + sep;
    t += "feedback_power=" + num(read_u16(data, size_t(REALTIME_BYTE_INDEX_feedback_power))) + sep;
    t += "battery_percent=" + num(read_u16(data, size_t(REALTIME_BYTE_INDEX_total_battery_percent))) + sep;
    return t;
}

Array Bluetooth_Bluetti_AcMax::realtime_list(const PackedByteArray& data) {
    auto pair = [&](const char* label, int index) {
        return Variant(Array{Variant(label), Variant(num(read_u16(data, size_t(index))))});
    };
    return Array{
        Variant(Array{Variant("device_type"), Variant(text_field(data, REALTIME_BYTE_INDEX_device_type, 12))}),
        pair("dc_input_power", REALTIME_BYTE_INDEX_dc_input_power),
        pair("grid_charge_power", REALTIME_BYTE_INDEX_grid_charge_power),
        pair("ac_output_power", REALTIME_BYTE_INDEX_ac_output_power),
        pair("dc_output_power", REALTIME_BYTE_INDEX_dc_output_power),
        pair("feedback_power", REALTIME_BYTE_INDEX_feedback_power),
        pair("battery_percent", REALTIME_BYTE_INDEX_total_battery_percent),
    };
}

String Bluetooth_Bluetti_AcMax::decode_page(const PackedByteArray& data, size_t needed, PageText text) {
    switch (check_reply(data, needed)) {
        case Frame::UNKNOWN:
            links::print_line("Unknown");
            return "Unknown";
        case Frame::BAD:
            return "Unknown";
        case Frame::OK:
            break;
    }
    String t = (this->*text)(data);
    links::print_line(t);
    return t;
}

String Bluetooth_Bluetti_AcMax::decode_msg_realtime(const PackedByteArray& data) {
    return decode_page(data, realtime_needed(), &Bluetooth_Bluetti_AcMax::realtime_text);
}

Array Bluetooth_Bluetti_AcMax::decode_msg_realtime_data(const PackedByteArray& data) {
    if (check_reply(data, realtime_needed()) != Frame::OK) return Array();
    return realtime_list(data);
}

Dictionary Bluetooth_Bluetti_AcMax::decode_msg_realtime_dataDict(const PackedByteArray& data) {
    Dictionary d;
    if (check_reply(data, realtime_needed()) != Frame::OK) return d;
    d["dc_ip"] = read_u16(data, size_t(REALTIME_BYTE_INDEX_dc_input_power));
    d["grd_pow"] = read_u16(data, size_t(REALTIME_BYTE_INDEX_grid_charge_power));
    d["ac_out"] = read_u16(data, size_t(REALTIME_BYTE_INDEX_ac_output_power));
    d["dc_out"] = read_u16(data, size_t(REALTIME_BYTE_INDEX_dc_output_power));
    d["fd_pow"] = read_u16(data, size_t(REALTIME_BYTE_INDEX_feedback_power));
    d["batt"] = read_u16(data, size_t(REALTIME_BYTE_INDEX_total_battery_percent));
    return d;
}

bool Bluetooth_Bluetti_AcMax::check_msg_realtime_corruption(const Array& msgDataArray) {
    if (msgDataArray.empty()) return true;
    for (const Variant& entry : msgDataArray) {
        Array pair = entry.to_array();
        if (pair.size() < 2) continue;
        const String label = pair[0].to_string();
        const int64_t value = pair[1].to_int();
        if ((label == "grid_charge_power" && value > 5000) || (label == "ac_output_power" && value > 5000) ||
            (label == "battery_percent" && value > 110))
            return true;
    }
    return false;
}

bool Bluetooth_Bluetti_AcMax::check_msg_realtime_alert(const Array& msgDataArray, const String& fieldName,
                                                       int fieldLowThreshold, int fieldHighThreshold) {
    bool alert = true;
    for (const Variant& entry : msgDataArray) {
        Array pair = entry.to_array();
        if (pair.size() < 2 || pair[0].to_string() != fieldName) continue;
        const int64_t value = pair[1].to_int();
        alert = false;
        if (fieldLowThreshold != -1 && value <= fieldLowThreshold) alert = true;
        if (fieldHighThreshold != -1 && value >= fieldHighThreshold) alert = true;
    }
    return alert;
}

// ---- control page and requests -------------------------------------------------------------

String Bluetooth_Bluetti_AcMax::control_text(const PackedByteArray& data) {
    const String sep = ",\n ";
    auto at = [&](int i) { return num(data[size_t(i)]); };
    String t = "Bluetti msg  page " + num(byte_at(data, BYTE_INDEX_PAGE)) + " of " + num(int64_t(data.size())) + " bytes , ";
    if (byte_at(data, BYTE_INDEX_CMD_TYPE) == BYTE_VALUE_CMD_TYPE_BLUETTI) t += "ctrl msg" + sep;
    t += "dc_output_on=" + at(CTRL_BYTE_INDEX_dc_output_on) + sep;
    t += "ac_output_on=" + at(CTRL_BYTE_INDEX_ac_output_on) + sep;
    t += "grid_charge_on=" + at(CTRL_BYTE_INDEX_grid_charge_on) + sep;
    t += "device_time=" + at(CTRL_BYTE_INDEX_device_time_year) + "-" + at(CTRL_BYTE_INDEX_device_time_month) + "-" +
         at(CTRL_BYTE_INDEX_device_time_day) + " " + at(CTRL_BYTE_INDEX_device_time_hour) + ":" +
         at(CTRL_BYTE_INDEX_device_time_min) + sep;
    return t;
}

String Bluetooth_Bluetti_AcMax::decode_msg_control(const PackedByteArray& data) {
    return decode_page(data, control_needed(), &Bluetooth_Bluetti_AcMax::control_text);
}

void Bluetooth_Bluetti_AcMax::decode_cmd_msg(const PackedByteArray& data) {
    if (byte_at(data, BYTE_INDEX_PACKET_TYPE) != BYTE_VALUE_PACKET_TYPE_BLUETTI) {
        links::print_line("Unknown");
        return;
    }
    // A request is exactly its eight bytes, the CRC last.
    const size_t expected = std::max({span_end(BYTE_INDEX_PAGE, 1), span_end(BYTE_INDEX_OFFSET, 1),
                                      span_end(BYTE_INDEX_MSGLENGHT_1, 1), span_end(BYTE_INDEX_MSGLENGHT_2, 1),
                                      span_end(BYTE_INDEX_MSGCHECKSUM_1, 1), span_end(BYTE_INDEX_MSGCHECKSUM_2, 1),
                                      span_end(BYTE_INDEX_CMD_TYPE, 1)});
    const size_t size = data.size();
    if (expected == NO_FIT || size != expected) {
        report(size < expected ? "short" : "long", size, expected);
        return;
    }
    const uint16_t stored = uint16_t(data[size - 2] | data[size - 1] << 8);
    if (crc16_modbus(data.data(), size - 2) != stored) {
        report("corrupt", size, NO_FIT);
        return;
    }
    auto u16 = [&](int hi, int lo) { return int64_t(data[size_t(hi)]) * 256 + data[size_t(lo)]; };
    String t = "Bluetti cmd msg of " + num(int64_t(size)) + "bytes , ";
    if (byte_at(data, BYTE_INDEX_CMD_TYPE) == BYTE_VALUE_CMD_TYPE_BLUETTI) t += "std cmd, ";
    t += "page=" + num(byte_at(data, BYTE_INDEX_PAGE)) + ", ";
    t += "msgOffset=" + num(2 * byte_at(data, BYTE_INDEX_OFFSET)) + ", ";
    t += "msgLen=" + num(2 * u16(BYTE_INDEX_MSGLENGHT_1, BYTE_INDEX_MSGLENGHT_2)) + ", ";
    t += "msgCheckSum=" + num(u16(BYTE_INDEX_MSGCHECKSUM_1, BYTE_INDEX_MSGCHECKSUM_2)) + ", ";
    links::print_line(t);
}

void Bluetooth_Bluetti_AcMax::reverse_msg(const PackedByteArray& data, int startFrom, const Array& knownArray) {
    const int b0 = byte_at(data, BYTE_INDEX_PACKET_TYPE);
    const int b1 = byte_at(data, BYTE_INDEX_CMD_TYPE);
    const int b2 = byte_at(data, BYTE_INDEX_PAGE);
    if (b0 < 0 || b1 < 0 || b2 < 0) {
        report("short", data.size(), NO_FIT);
        return;
    }
    links::print_line("REVERSE data from msg type " + num(b0) + num(b1) + " page " + num(b2));
    Bluetooth_BufferDecoder::reverse_msg(data, startFrom, knownArray);
}

// ---- message-log conversion ----------------------------------------------------------------

Array Bluetooth_Bluetti_AcMax::convert_msgbus_rows(const Array& rows) {
    Array out;
    for (int r = 1; r < rows.size(); ++r) {
        Array row = rows[r].to_array();
        if (row.size() < 8 || row[5].to_string() != "\"READ\"") continue;
        Array numbers;
        for (int c = 7; c < row.size(); ++c) {
            // Digits only: brackets, the "Len=" label and quotes are skipped.
            int64_t v = 0;
            for (char ch : row[c].to_string()) {
                if (ch < '0' || ch > '9') continue;
                if (v > (std::numeric_limits<int64_t>::max() - 9) / 10) break;
                v = v * 10 + (ch - '0');
            }
            numbers.push_back(Variant(v));
        }
        out.push_back(Variant(numbers));
    }
    return out;
}

void Bluetooth_Bluetti_AcMax::test() {
    const String in_path = "res://assets/data/messages/SWD_MSGBUS.csv";
    const String out_path = "res://assets/data/messages/SWD_MSGBUS_DATA.csv";
    if (!mx::FileAccess::file_exists(in_path)) return;
    // Rows split at line feeds (empty lines skipped) and columns at every ",".
    const String text = mx::FileAccess::get_file_as_string(in_path);
    Array rows;
    for (const String& line : links::text_lines(text)) {
        if (line.empty()) continue;
        Array cols;
        size_t c = 0;
        for (;;) {
            size_t comma = line.find(',', c);
            cols.push_back(Variant(line.substr(c, comma == String::npos ? String::npos : comma - c)));
            if (comma == String::npos) break;
            c = comma + 1;
        }
        rows.push_back(Variant(cols));
    }
    String out;
    for (const Variant& row : convert_msgbus_rows(rows)) {
        Array cells = row.to_array();
        for (int i = 0; i < cells.size(); ++i) out += (i ? "," : "") + cells[i].to_string();
        out += "\n";
    }
    mx::Error err = mx::OK;
    auto f = mx::FileAccess::open(out_path, mx::FileAccess::WRITE, &err);
    if (!f) {
        links::print_line("Bluetooth_Bluetti_AcMax: Error writing file:" + out_path);
        return;
    }
    f->store_string(out);
}
