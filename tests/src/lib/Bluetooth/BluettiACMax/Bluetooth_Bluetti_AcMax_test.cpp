// The power-station decoder: realtime, control and request frames, the checks that skip
// short, long and corrupt frames, the sanity and alert tests, and the log conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "src/lib/Bluetooth/BluettiACMax/Bluetooth_Bluetti_AcMax.h"
#include "tests/src/lib/LinksCapture.h"
#include "tests/support/TestEnv.h"

using mx::Array;
using mx::Dictionary;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

namespace {

// Stores a value high byte first, as the station's readings are laid out: 2115 is 0x0843 and
// becomes 08 43.
void put16(PackedByteArray& f, size_t at, int v) {
    f[at] = uint8_t(v >> 8);
    f[at + 1] = uint8_t(v & 0xFF);
}
// Writes the checksum of all bytes before the last two into those two, low byte first, the reverse
// of put16. It has to run after the last change to a frame, or the decoder reports the frame as
// corrupt.
void seal(PackedByteArray& f) {
    uint16_t crc = Bluetooth_BufferDecoder::crc16_modbus(f.data(), f.size() - 2);
    f[f.size() - 2] = uint8_t(crc & 0xFF);
    f[f.size() - 1] = uint8_t(crc >> 8);
}

// The realtime reply the monitor's simulation holds.
PackedByteArray realtime_frame(int battery = 98, int grid = 0, int ac = 2115, int dc_in = 122) {
    // 111 bytes are 3 of header, 106 of data as announced in byte 2, and 2 of checksum. The zero
    // fill also ends the device type text after AC200M.
    PackedByteArray f(111, 0);
    f[0] = 1;
    f[1] = 3;
    f[2] = 106;
    const String type = "AC200M";
    std::copy(type.begin(), type.end(), f.begin() + 3);
    put16(f, 15, 1017);
    const String serial = "22370001";
    std::copy(serial.begin(), serial.end(), f.begin() + 17);
    // The positions do not follow the order of the parameters: DC input comes first at 55, then
    // grid at 57 and AC output at 59.
    put16(f, 55, dc_in);
    put16(f, 57, grid);
    put16(f, 59, ac);
    put16(f, 61, 0);
    put16(f, 63, 0);
    // The percentage takes two bytes, so for values below 256 the number itself sits at index 70,
    // which the corruption and reverse tests rely on.
    put16(f, 69, battery);
    seal(f);
    return f;
}

// A whole control reply: 3 header bytes, 124 of data and 2 of checksum make 129. The switches are
// single bytes, and the five from 65 on are year, month, day, hour and minute.
PackedByteArray control_frame() {
    PackedByteArray f(129, 0);
    f[0] = 1;
    f[1] = 3;
    f[2] = 124;
    f[18] = 1;  // AC on
    f[19] = 0;  // DC off
    f[22] = 1;  // grid charge on
    f[65] = 23;
    f[66] = 5;
    f[67] = 17;
    f[68] = 9;
    f[69] = 30;
    seal(f);
    return f;
}

PackedByteArray hex_bytes(const String& hex) {
    PackedByteArray out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Builds a list in the form decode_msg_data returns, with label and value both as text, for
// comparing results and for feeding the alert check.
Array reading(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Array a;
    for (auto [label, value] : pairs) a.push_back(Variant(Array{Variant(label), Variant(value)}));
    return a;
}

// The exact text of the default realtime frame, including the comma, line break and blank after
// each field. Any change to the decoder's wording must be repeated here.
const char* const REALTIME_TEXT =
    "Bluetti msg  of 111 bytes ,\n realtime msg,\n device_type=AC200M,\n protocol_ver=1017,\n "
    "device_serial=22370001,\n dc_input_power=122,\n grid_charge_power=0,\n ac_output_power=2115,\n "
    "dc_output_power=0,\n feedback_power=0,\n battery_percent=98,\n ";

// Gives each test its own decoder and a capture of the printed lines that is in place before the
// test body runs.
class Bluetti : public ::testing::Test {
protected:
    Bluetooth_Bluetti_AcMax decoder;
    LinksCapture out;
};

}  // namespace

TEST_F(Bluetti, DecodesTheSimulatedRealtimeFrame) {
    const PackedByteArray f = realtime_frame();
    EXPECT_EQ(decoder.decode_msg(f), REALTIME_TEXT);
    // The text counts as one printed entry despite the line breaks within it.
    EXPECT_EQ(out.lines, (std::vector<String>{REALTIME_TEXT}));  // printed as given back
    EXPECT_EQ(decoder.decode_msg_realtime(f), REALTIME_TEXT);

    // The list carries values as text and leaves out protocol version and serial number, which
    // appear in the full text alone.
    const Array expected = reading({{"device_type", "AC200M"}, {"dc_input_power", "122"}, {"grid_charge_power", "0"},
                                    {"ac_output_power", "2115"}, {"dc_output_power", "0"}, {"feedback_power", "0"},
                                    {"battery_percent", "98"}});
    EXPECT_EQ(decoder.decode_msg_data(f), expected);
    EXPECT_EQ(decoder.decode_msg_realtime_data(f), expected);
    EXPECT_FALSE(decoder.check_msg_realtime_corruption(expected));

    // The dictionary holds the same measurements under short keys as integers, and without the
    // device type.
    const Dictionary d = decoder.decode_msg_realtime_dataDict(f);
    EXPECT_EQ(d.keys(), (Array{"dc_ip", "grd_pow", "ac_out", "dc_out", "fd_pow", "batt"}));
    EXPECT_EQ(d.values(), (Array{122, 0, 2115, 0, 0, 98}));

    EXPECT_EQ(decoder.call("decode_msg", f), Variant(REALTIME_TEXT));
}

TEST_F(Bluetti, DecodesTheControlFrame) {
    const PackedByteArray f = control_frame();
    // The text names DC before AC although the DC switch is at 19, behind the AC switch at 18.
    // Date and time are printed without leading zeros, so May is 5.
    const String text =
        "Bluetti msg  page 124 of 129 bytes , ctrl msg,\n dc_output_on=0,\n ac_output_on=1,\n grid_charge_on=1,\n "
        "device_time=23-5-17 9:30,\n ";
    EXPECT_EQ(decoder.decode_msg(f), text);
    EXPECT_EQ(decoder.decode_msg_control(f), text);
    // A control frame is decoded as text but yields no list of realtime readings.
    EXPECT_TRUE(decoder.decode_msg_data(f).empty());
    // The realtime readings read their positions from any whole station frame.
    EXPECT_EQ(decoder.decode_msg_realtime_dataDict(f).size(), 6);
}

TEST_F(Bluetti, DispatchByAddressFunctionAndCount) {
    struct Case {
        const char* what;
        std::function<void(PackedByteArray&)> change;
        bool realtime_list;
    };
    // The third change shortens the frame to 55 bytes to match its count: 3 + 50 + 2. That keeps
    // it a whole frame, so it is turned down for its page and not for its length.
    const Case cases[] = {
        {"another device address", [](PackedByteArray& f) { f[0] = 2; }, false},
        {"a write reply's function", [](PackedByteArray& f) { f[1] = 6; }, false},
        {"a count of neither page", [](PackedByteArray& f) { f.resize(55); f[2] = 50; }, false},
    };
    for (const Case& c : cases) {
        PackedByteArray f = realtime_frame();
        c.change(f);
        // Without a new checksum these frames would be skipped as corrupt and would not reach the
        // dispatch under test.
        seal(f);
        out.clear();
        // A whole frame of an unknown kind is answered quietly, unlike the damaged frames, which
        // print a report.
        EXPECT_EQ(decoder.decode_msg(f), "Msg Unknown") << c.what;
        EXPECT_TRUE(decoder.decode_msg_data(f).empty()) << c.what;
        EXPECT_TRUE(out.lines.empty()) << c.what << "\n" << out.all();  // printed nowhere
    }

    PackedByteArray other = realtime_frame();
    other[0] = 2;
    seal(other);
    EXPECT_EQ(decoder.decode_msg_realtime(other), "Unknown");
    EXPECT_EQ(decoder.decode_msg_control(other), "Unknown");
    EXPECT_TRUE(decoder.decode_msg_realtime_data(other).empty());
    EXPECT_TRUE(decoder.decode_msg_realtime_dataDict(other).empty());
    // An empty buffer gives an empty dictionary.
    EXPECT_TRUE(decoder.decode_msg_realtime_dataDict({}).empty());

    // Only byte 0 is tested by the dictionary: a whole frame of another function still reads.
    PackedByteArray fn4 = realtime_frame(55);
    fn4[1] = 4;
    seal(fn4);
    EXPECT_EQ(decoder.decode_msg_realtime_dataDict(fn4).get("batt"), Variant(55));
    EXPECT_EQ(decoder.decode_msg(fn4), "Msg Unknown");
}

TEST_F(Bluetti, ShortLongAndCorruptFramesAreReportedAndSkipped) {
    const PackedByteArray whole = realtime_frame();
    // Runs one damaged frame through the six decoding methods; each must return its empty or
    // unknown result, and the captured lines must all begin with the given report. Matching just
    // the beginning lets the report leave out the expected length.
    auto all_skipped = [&](const PackedByteArray& f, const String& report) {
        out.clear();
        EXPECT_EQ(decoder.decode_msg(f), "Msg Unknown");
        EXPECT_TRUE(decoder.decode_msg_data(f).empty());
        EXPECT_EQ(decoder.decode_msg_realtime(f), "Unknown");
        EXPECT_TRUE(decoder.decode_msg_realtime_data(f).empty());
        EXPECT_TRUE(decoder.decode_msg_realtime_dataDict(f).empty());
        EXPECT_EQ(decoder.decode_msg_control(f), "Unknown");
        ASSERT_FALSE(out.lines.empty());
        for (const String& l : out.lines) EXPECT_EQ(l.find(report), 0u) << l;
    };
    // Every partial buffer of a reply, as notifications add to it (BLE gives 20 bytes at a time).
    for (size_t n = 1; n < whole.size(); ++n) all_skipped(PackedByteArray(whole.begin(), whole.begin() + n), "Bluetti msg skipped: short frame of " + std::to_string(n) + " bytes");
    // Looks at the output of the last round, n = 110. The expected length comes from the count:
    // 106 + 5 = 111.
    EXPECT_TRUE(out.has_line("Bluetti msg skipped: short frame of 110 bytes, 111 expected"));

    PackedByteArray two = whole;
    // Two replies run together are rejected as a whole; the first one is not cut out and decoded.
    two.insert(two.end(), whole.begin(), whole.end());
    all_skipped(two, "Bluetti msg skipped: long frame of 222 bytes, 111 expected");

    PackedByteArray flipped = whole;
    flipped[70] ^= 0x40;  // battery 98 would read 34: the CRC catches it
    all_skipped(flipped, "Bluetti msg skipped: corrupt frame of 111 bytes");

    PackedByteArray bad_crc = whole;
    // Here the data is intact and just the stored checksum is wrong, which has to lead to the same
    // report.
    bad_crc[110] ^= 1;
    all_skipped(bad_crc, "Bluetti msg skipped: corrupt frame of 111 bytes");

    // A whole frame too small for the realtime positions (count 20) is short for them.
    PackedByteArray small(25, 0);
    // The count of 20 agrees with the 25 bytes, so length and checksum pass. The battery's low
    // byte at index 70 needs at least 71 bytes, which is where the expected number comes from.
    small[0] = 1;
    small[1] = 3;
    small[2] = 20;
    seal(small);
    out.clear();
    EXPECT_TRUE(decoder.decode_msg_realtime_dataDict(small).empty());
    EXPECT_TRUE(out.has_line("Bluetti msg skipped: short frame of 25 bytes, 71 expected"));

    // Control frames too.
    PackedByteArray ctrl = control_frame();
    ctrl.pop_back();
    out.clear();
    EXPECT_EQ(decoder.decode_msg(ctrl), "Msg Unknown");
    EXPECT_TRUE(out.has_line("Bluetti msg skipped: short frame of 128 bytes, 129 expected"));
}

TEST_F(Bluetti, ReadsTheStoredRequestFrames) {
    // The address splits into page and offset, and the offset counts 16-bit registers: 0x0A is 10,
    // shown as 20 bytes, and 0x35 is 53, shown as 106. In 0BBF the page is 11 and the offset 191 *
    // 2 = 382. The last field of the write frames is doubled in the same way, so 1 prints as 2.
    // The checksum is shown in stored byte order, A5DF as 42463.
    const std::pair<const char*, const char*> cases[] = {
        {"0103000A0035A5DF", "Bluetti cmd msg of 8bytes , std cmd, page=0, msgOffset=20, msgLen=106, msgCheckSum=42463, "},
        {"01060BBF00017BCA", "Bluetti cmd msg of 8bytes , page=11, msgOffset=382, msgLen=2, msgCheckSum=31690, "},
        {"01060BBF0000BA0A", "Bluetti cmd msg of 8bytes , page=11, msgOffset=382, msgLen=0, msgCheckSum=47626, "},
        {"01060BC000014A12", "Bluetti cmd msg of 8bytes , page=11, msgOffset=384, msgLen=2, msgCheckSum=18962, "},
        {"01060BC000008BD2", "Bluetti cmd msg of 8bytes , page=11, msgOffset=384, msgLen=0, msgCheckSum=35794, "},
    };
    for (auto [hex, text] : cases) {
        out.clear();
        decoder.decode_cmd_msg(hex_bytes(hex));
        EXPECT_EQ(out.lines, (std::vector<String>{text})) << hex;
    }
    // A wrong length is reported as short or long, and a changed byte under the old checksum as
    // corrupt. Another device address and an empty buffer give Unknown instead.
    const std::pair<const char*, const char*> bad[] = {
        {"0103000A0035A5", "Bluetti msg skipped: short frame of 7 bytes, 8 expected"},
        {"0103000A0035A5DF00", "Bluetti msg skipped: long frame of 9 bytes, 8 expected"},
        {"0103000A0036A5DF", "Bluetti msg skipped: corrupt frame of 8 bytes"},
        {"0203000A0035A5DF", "Unknown"},
        {"", "Unknown"},
    };
    for (auto [hex, line] : bad) {
        out.clear();
        decoder.decode_cmd_msg(hex_bytes(hex));
        EXPECT_EQ(out.lines, (std::vector<String>{line})) << hex;
    }
}

TEST_F(Bluetti, SanityTestLimits) {
    struct Case {
        int battery, grid, ac, dc_in;
        bool discarded;
    };
    // The limits themselves still pass: 110 for the battery and 5000 for grid and AC power, with
    // one more being discarded. DC input has no limit, as 65535, the largest 16-bit value, shows.
    const Case cases[] = {
        {110, 0, 0, 0, false}, {111, 0, 0, 0, true},   {98, 5000, 0, 0, false}, {98, 5001, 0, 0, true},
        {98, 0, 5000, 0, false}, {98, 0, 5001, 0, true}, {98, 0, 0, 65535, false},
    };
    for (const Case& c : cases) {
        Array list = decoder.decode_msg_realtime_data(realtime_frame(c.battery, c.grid, c.ac, c.dc_in));
        // Makes sure the frame was really decoded, because an empty list counts as corrupt too and
        // would hide a failure.
        ASSERT_EQ(list.size(), 7);
        EXPECT_EQ(decoder.check_msg_realtime_corruption(list), c.discarded) << c.battery << " " << c.grid << " " << c.ac;
    }
    EXPECT_TRUE(decoder.check_msg_realtime_corruption(Array()));
}

TEST_F(Bluetti, AlertThresholds) {
    struct Case {
        Array list;
        int low, high;
        bool alert;
    };
    // Both thresholds include their own value: 30 alerts at a low limit of 30 and 90 at a high
    // limit of 90. A limit of -1 switches that side off. With several entries of the same label
    // the last one counts.
    const Case cases[] = {
        {reading({{"battery_percent", "30"}}), 30, -1, true},
        {reading({{"battery_percent", "31"}}), 30, -1, false},
        {reading({{"battery_percent", "90"}}), -1, 90, true},
        {reading({{"battery_percent", "89"}}), -1, 90, false},
        {reading({{"battery_percent", "50"}}), -1, -1, false},
        {reading({{"ac_output_power", "5"}}), 30, -1, true},  // the field is missing
        {reading({{"battery_percent", "10"}, {"battery_percent", "50"}}), 30, -1, false},  // the last decides
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoder.check_msg_realtime_alert(c.list, "battery_percent", c.low, c.high), c.alert) << mx::str(c.list);
}

TEST_F(Bluetti, ReverseNamesTheFrameKindFirst) {
    decoder.reverse_msg(realtime_frame(), 50, Array{Variant(Array{Variant("batt"), Variant(98)})});
    // Type 13 is the first two bytes, 1 and 3, written side by side, and the page is byte 2. The
    // base search then starts at 50 and finds 98 in the low byte of the battery field.
    EXPECT_EQ(out.lines, (std::vector<String>{"REVERSE data from msg type 13 page 106", "REVERSE data from msg len 111",
                                              "var BYTE_INDEX_batt = 70 (1 byte)", ""}));
    out.clear();
    // Two bytes hold no page, so the report takes the place of the search and the base lines do
    // not appear.
    decoder.reverse_msg(PackedByteArray{1, 3}, 0, Array{});
    EXPECT_EQ(out.lines, (std::vector<String>{"Bluetti msg skipped: short frame of 2 bytes"}));
}

TEST_F(Bluetti, ConvertsTheExportedMessageLog) {
    mx::test::PathsGuard paths;  // the resource roots below are undone when the test ends
    const String saved_root = mx::Paths::get_resource_root();
    const String root = mx::test::make_temp_dir("msgbus");
    // The folders must exist before the stream is opened, as ofstream creates files but no
    // directories.
    std::filesystem::create_directories(root + "/assets/data/messages");
    {
        // The inner block closes the stream, so the rows are on disk before the decoder reads
        // them.
        std::ofstream csv(root + "/assets/data/messages/SWD_MSGBUS.csv");
        // Two rows are to be kept, 1 and 5. The others are a header, a blank line, a WRITE row, a
        // READ without quotes and a short row with READ in the wrong column; none of them may
        // reach the output.
        csv << "ID,DEV,A,B,C,TYPE,D,DATA\n"
            << "1,dev,a,b,c,\"READ\",d,\"Len=4 [1, 3, 106, 255]\"\n"
            << "\n"
            << "2,dev,a,b,c,\"WRITE\",d,\"Len=2 [9, 9]\"\n"
            << "3,dev,a,b,c,READ,d,\"Len=1 [7]\"\n"
            << "4,dev,a,b,\"READ\",x\n"
            << "5,dev,a,b,c,\"READ\",d,[2],[40]\n";
    }
    mx::Paths::set_resource_root(root);
    decoder.test();
    // The root is set back right after the run; the checks below use the full path of the
    // temporary folder.
    mx::Paths::set_resource_root(saved_root);
    std::ifstream result(root + "/assets/data/messages/SWD_MSGBUS_DATA.csv");
    // The extra parentheses around the first argument keep the compiler from reading this line as
    // a function declaration.
    std::string got((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
    // The first cell keeps the digits of "Len=" + length with the first byte, as the rows hold them.
    EXPECT_EQ(got, "41,3,106,255\n2,40\n");

    // Without the log file nothing is written.
    const String empty_root = mx::test::make_temp_dir("msgbus-none");
    mx::Paths::set_resource_root(empty_root);
    decoder.test();
    mx::Paths::set_resource_root(saved_root);
    // The missing input must not leave an empty result file behind.
    EXPECT_FALSE(std::filesystem::exists(empty_root + "/assets/data/messages/SWD_MSGBUS_DATA.csv"));
}
