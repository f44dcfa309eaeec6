// Reads the Modbus-RTU frames of a Bluetti power station: realtime and control replies,
// request frames, and the readings' sanity and alert tests.
//
// Every read checks the frame first: a station reply must be exactly 3 + count + 2 bytes
// long with a valid CRC-16/MODBUS, and long enough for the positions read. A frame that
// fails is reported in one line and skipped, so partly received buffers never decode.
#pragma once

#include "src/lib/Bluetooth/Bluetooth_BufferDecoder.h"

class Bluetooth_Bluetti_AcMax : public Bluetooth_BufferDecoder {
    MX_CLASS(Bluetooth_Bluetti_AcMax, Bluetooth_BufferDecoder)
public:
    static constexpr int REALTIME_DATA_BYTES = 106;
    static constexpr int CONTROL_DATA_BYTES = 124;

    // Frame layout.
    int BYTE_INDEX_PACKET_TYPE = 0;
    int BYTE_VALUE_PACKET_TYPE_BLUETTI = 1;
    int BYTE_INDEX_CMD_TYPE = 1;
    int BYTE_VALUE_CMD_TYPE_BLUETTI = 3;
    int BYTE_INDEX_PAGE = 2;
    int BYTE_INDEX_OFFSET = 3;
    int BYTE_INDEX_MSGLENGHT_1 = 4;
    int BYTE_INDEX_MSGLENGHT_2 = 5;
    int BYTE_INDEX_MSGCHECKSUM_1 = 6;
    int BYTE_INDEX_MSGCHECKSUM_2 = 7;
    // Realtime page.
    int REALTIME_BYTE_INDEX_device_type = 3;
    int REALTIME_BYTE_INDEX_protocol_ver = 15;
    int REALTIME_BYTE_INDEX_device_serial = 17;
    int REALTIME_BYTE_INDEX_dc_input_power = 55;
    int REALTIME_BYTE_INDEX_grid_charge_power = 57;
    int REALTIME_BYTE_INDEX_ac_output_power = 59;
    int REALTIME_BYTE_INDEX_dc_output_power = 61;
    int REALTIME_BYTE_INDEX_feedback_power = 63;
    int REALTIME_BYTE_INDEX_total_battery_percent = 69;
    // Control page.
    int CTRL_BYTE_INDEX_ac_output_on = 18;
    int CTRL_BYTE_INDEX_dc_output_on = 19;
    int CTRL_BYTE_INDEX_grid_charge_on = 22;
    int CTRL_BYTE_INDEX_device_time_year = 65;
    int CTRL_BYTE_INDEX_device_time_month = 66;
    int CTRL_BYTE_INDEX_device_time_day = 67;
    int CTRL_BYTE_INDEX_device_time_hour = 68;
    int CTRL_BYTE_INDEX_device_time_min = 69;

    mx::String decode_msg(const mx::PackedByteArray& data);
    mx::Array decode_msg_data(const mx::PackedByteArray& data);
    mx::String decode_msg_realtime(const mx::PackedByteArray& data);
    mx::Array decode_msg_realtime_data(const mx::PackedByteArray& data);
    mx::Dictionary decode_msg_realtime_dataDict(const mx::PackedByteArray& data);
    bool check_msg_realtime_corruption(const mx::Array& msgDataArray);
    bool check_msg_realtime_alert(const mx::Array& msgDataArray, const mx::String& fieldName, int fieldLowThreshold,
                                  int fieldHighThreshold);
    mx::String decode_msg_control(const mx::PackedByteArray& data);
    void decode_cmd_msg(const mx::PackedByteArray& data);
    void reverse_msg(const mx::PackedByteArray& data, int startFrom, const mx::Array& knownArray) override;
    // Converts "assets/data/messages/SWD_MSGBUS.csv" into "SWD_MSGBUS_DATA.csv" beside it.
    void test();
    // The conversion of `test` on rows already read: the READ rows' bytes as numbers.
    static mx::Array convert_msgbus_rows(const mx::Array& rows);

private:
    enum class Frame { OK, UNKNOWN, BAD };
    Frame check_reply(const mx::PackedByteArray& data, size_t needed);
    void report(const mx::String& what, size_t size, size_t expected);
    size_t realtime_needed() const;
    size_t control_needed() const;
    // The byte at a position setting, -1 when the frame does not reach it.
    static int byte_at(const mx::PackedByteArray& data, int index);
    // Texts and values of frames that passed check_reply.
    mx::String realtime_text(const mx::PackedByteArray& data);
    mx::String control_text(const mx::PackedByteArray& data);
    // A page checked and its text printed and given; "Unknown" when it does not pass (printed
    // too when it is no frame of this device).
    using PageText = mx::String (Bluetooth_Bluetti_AcMax::*)(const mx::PackedByteArray&);
    mx::String decode_page(const mx::PackedByteArray& data, size_t needed, PageText text);
    mx::Array realtime_list(const mx::PackedByteArray& data);
    mx::String text_field(const mx::PackedByteArray& data, int index, size_t len);
};
