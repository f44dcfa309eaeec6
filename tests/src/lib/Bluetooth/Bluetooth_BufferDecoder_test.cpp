// The decoder base: the characteristic-name table, CRC-16/MODBUS and the layout search.
#include <gtest/gtest.h>

#include <cstdio>

#include "src/lib/Bluetooth/Bluetooth_BufferDecoder.h"
#include "tests/src/lib/LinksCapture.h"

using mx::Array;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

namespace {
// Puts a 16-bit number into the Bluetooth base UUID, so 0x2A19 becomes 00002a19 followed by the
// fixed tail. The format writes lower-case digits, which matters because the table keys are
// case-sensitive. The text has 36 characters plus the terminator and fits the 40-byte buffer.
String sig_uuid(int id) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "0000%04x-0000-1000-8000-00805f9b34fb", id);
    return buf;
}
// Reads two hex digits per byte. The bound i + 1 < size drops a lone last digit and also handles
// the empty string, where size - 1 would wrap around.
PackedByteArray hex_bytes(const String& hex) {
    PackedByteArray out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}
// One entry of the known values for reverse_msg: the label to print and the value to look for.
Array pair(const char* label, Variant v) { return Array{Variant(label), v}; }
}  // namespace

TEST(BluetoothCodes, HoldsEveryListedCharacteristic) {
    Bluetooth_BufferDecoder d;
    const mx::Dictionary& codes = d.BLUETOOTH_CODES;
    // The total is made up of 217 numbered characteristics and the 16 entries listed by name from
    // ff01 to ff0e plus the two OTA ones.
    EXPECT_EQ(codes.size(), 233);

    int sig = 0;
    for (int id = 0x2A00; id <= 0x2ADA; ++id) {
        // These six numbers inside the range must be absent. The range has 219 numbers, so 213
        // remain.
        bool skipped = id == 0x2A2D || id == 0x2A2E || id == 0x2A61 || id == 0x2A7C || id == 0x2ACA || id == 0x2ACB;
        EXPECT_EQ(codes.has(Variant(sig_uuid(id))), !skipped) << std::hex << id;
        sig += !skipped;
    }
    // Four more numbers outside the range bring the count to 213 + 4 = 217. A change to the table
    // needs the totals here adjusted with it.
    for (int id : {0x2AED, 0x2B1D, 0x2B1E, 0x2B1F}) {
        EXPECT_TRUE(codes.has(Variant(sig_uuid(id)))) << std::hex << id;
        ++sig;
    }
    EXPECT_EQ(sig, 217);
    for (const auto& [key, name] : codes) {
        // A full UUID has 32 hex digits and 4 hyphens. A short key would be missed by lookups with
        // the long form.
        EXPECT_EQ(key.to_string().size(), 36u);
        EXPECT_FALSE(name.to_string().empty()) << key.to_string();
    }

    const std::pair<const char*, const char*> named[] = {
        {"00002a19-0000-1000-8000-00805f9b34fb", "Battery Level"},
        {"00002a00-0000-1000-8000-00805f9b34fb", "Device Name"},
        {"0000ff01-0000-1000-8000-00805f9b34fb", "Bluetti notify"},
        {"0000ff02-0000-1000-8000-00805f9b34fb", "Bluetti write"},
        {"f7bf3564-fb6d-4e53-88a4-5e37e0326063", "OTA Control Characteristic"},
        {"984227f3-34fc-4045-a5d0-2c581f81a153", "OTA Data Characteristic"},
        {"0000ff03-0000-1000-8000-00805f9b34fb", "Notification"},
        {"0000ff04-0000-1000-8000-00805f9b34fb", "User Info"},
        {"0000ff05-0000-1000-8000-00805f9b34fb", "Control Point"},
        {"0000ff06-0000-1000-8000-00805f9b34fb", "Realtime Steps"},
        {"0000ff07-0000-1000-8000-00805f9b34fb", "Activity Data"},
        {"0000ff08-0000-1000-8000-00805f9b34fb", "Firmware Data"},
        {"0000ff09-0000-1000-8000-00805f9b34fb", "LE Params"},
        {"0000ff0a-0000-1000-8000-00805f9b34fb", "Date/Time"},
        {"0000ff0b-0000-1000-8000-00805f9b34fb", "Statistics"},
        {"0000ff0c-0000-1000-8000-00805f9b34fb", "Battery"},
        {"0000ff0d-0000-1000-8000-00805f9b34fb", "Test"},
        {"0000ff0e-0000-1000-8000-00805f9b34fb", "Sensor Data"},
    };
    for (auto [uuid, name] : named) EXPECT_EQ(codes.get(Variant(uuid)), Variant(name)) << uuid;

    // Exact, case-sensitive keys; no service UUIDs.
    EXPECT_FALSE(codes.has(Variant("0000FF01-0000-1000-8000-00805F9B34FB")));
    EXPECT_FALSE(codes.has(Variant("0000ff00-0000-1000-8000-00805f9b34fb")));
    // The table must also be reachable as a property by name, with the same number of entries.
    EXPECT_EQ(d.get("BLUETOOTH_CODES").to_dictionary().size(), 233);
}

TEST(BluetoothCodes, AMissingTableFileIsReported) {
    // The capture has to exist before the load so that the message is caught. A missing file gives
    // an empty table.
    LinksCapture out;
    EXPECT_TRUE(Bluetooth_BufferDecoder::load_bluetooth_codes("res://assets/data/Bluetooth/none.tsv").empty());
    EXPECT_TRUE(out.has_line("Bluetooth_BufferDecoder: can not read res://assets/data/Bluetooth/none.tsv"));
}

TEST(BluetoothCrc, ModbusCrcOfTheStoredRequestFrames) {
    const String check = "123456789";
    // 0x4B37 is the standard check value of CRC-16/MODBUS for the digits 1 to 9, so this fixes
    // polynomial, start value and bit order independently of the device frames.
    EXPECT_EQ(Bluetooth_BufferDecoder::crc16_modbus(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0x4B37);
    for (const char* frame : {"0103000A0035A5DF", "01060BBF00017BCA", "01060BBF0000BA0A", "01060BC000014A12", "01060BC000008BD2"}) {
        PackedByteArray b = hex_bytes(frame);
        // Stops here on a wrong length, since bytes 6 and 7 are read next.
        ASSERT_EQ(b.size(), 8u);
        // The sum covers the first 6 bytes. For the first frame the stored A5 DF therefore means
        // 0xDFA5.
        EXPECT_EQ(Bluetooth_BufferDecoder::crc16_modbus(b.data(), 6), b[6] | b[7] << 8) << frame;  // low byte first
    }
}

TEST(BluetoothReverse, FindsKnownValues) {
    // Index:                    0  1  2    3    4  5    6    7  8
    const PackedByteArray frame{1, 3, 'A', 'C', 0, 7, 0x01, 0x02, 7};
    struct Case {
        int from;
        Array known;
        std::vector<String> lines;
    };
    // 16-bit values are read high byte first: 0x0701 is found at 5, where 7 is followed by 1. The
    // search begins at the given index, so starting at 6 finds the second 7 at 8, starting at 9
    // finds nothing, and -4 acts like 0. Text values add two listings; the first ends at the zero
    // byte, the second skips it but keeps the original indexes.
    const Case cases[] = {
        {0, Array{}, {"REVERSE data from msg len 9", ""}},
        // A byte value is a one-byte finding even where it also reads as 16-bit elsewhere.
        {0, Array{Variant(pair("seven", 7))}, {"REVERSE data from msg len 9", "var BYTE_INDEX_seven = 5 (1 byte)", ""}},
        {6, Array{Variant(pair("seven", 7))}, {"REVERSE data from msg len 9", "var BYTE_INDEX_seven = 8 (1 byte)", ""}},
        // 16-bit values at the lowest index, odd ones too.
        {0, Array{Variant(pair("v", 0x0701))}, {"REVERSE data from msg len 9", "var BYTE_INDEX_v = 5 (2 byte)", ""}},
        {0, Array{Variant(pair("v", 0x0102))}, {"REVERSE data from msg len 9", "var BYTE_INDEX_v = 6 (2 byte)", ""}},
        {0, Array{Variant(pair("none", 9)), Variant(pair("none16", 0x0909))}, {"REVERSE data from msg len 9", ""}},
        {9, Array{Variant(pair("seven", 7))}, {"REVERSE data from msg len 9", ""}},
        {-4, Array{Variant(pair("one", 1))}, {"REVERSE data from msg len 9", "var BYTE_INDEX_one = 0 (1 byte)", ""}},
        {0, Array{Variant(pair("type", "AC"))},
         {"REVERSE data from msg len 9", "String:\x01\x03" "AC", "var BYTE_INDEX_type = 2",
          "String:\x01[0] \x03[1] A[2] C[3] \x07[5] \x01[6] \x02[7] \x07[8] ", ""}},
        {0, Array{Variant(pair("type", "XY"))},
         {"REVERSE data from msg len 9", "String:\x01\x03" "AC", "String:\x01[0] \x03[1] A[2] C[3] \x07[5] \x01[6] \x02[7] \x07[8] ", ""}},
    };
    Bluetooth_BufferDecoder d;
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the lines of the previous one out of the comparison.
        LinksCapture out;
        d.reverse_msg(frame, c.from, c.known);
        EXPECT_EQ(out.lines, c.lines) << c.from;
    }

    LinksCapture out;
    // 0x30 would be the high byte of 0x3000, but there is no second byte to complete it, so
    // nothing may be found or read past the end.
    d.reverse_msg(PackedByteArray{0x30}, 0, Array{Variant(pair("x", 0x3000))});  // one byte: no 16-bit position
    EXPECT_EQ(out.lines, (std::vector<String>{"REVERSE data from msg len 1", ""}));
    out.clear();
    // Bytes from 128 up are left out of the listing; a frame that is not UTF-8 reads as "".
    d.reverse_msg(PackedByteArray{'O', 0xC3, 'K', 0xFF}, 0, Array{Variant(pair("t", "K"))});
    EXPECT_EQ(out.lines, (std::vector<String>{"REVERSE data from msg len 4", "String:", "String:O[0] K[2] ", ""}));
    out.clear();
    d.call("reverse_msg", PackedByteArray{5}, 0, Array{Variant(pair("five", 5))});
    EXPECT_TRUE(out.has_line("var BYTE_INDEX_five = 0 (1 byte)"));
}
