// Fuzzes the power-station decoder: every decoding operation on the raw input and on the
// input with a valid CRC put on its end, so the fuzzer gets past the frame checks.
#include <cstdint>
#include <cstdlib>

#include "src/lib/Bluetooth/BluettiACMax/Bluetooth_Bluetti_AcMax.h"
#include "src/lib/LinksSupport.h"

namespace {
void decode_all(Bluetooth_Bluetti_AcMax& d, const mx::PackedByteArray& f) {
    d.decode_msg(f);
    mx::Array list = d.decode_msg_data(f);
    if (!list.empty() && list.size() != 7) std::abort();
    list = d.decode_msg_realtime_data(f);
    d.check_msg_realtime_corruption(list);
    d.check_msg_realtime_alert(list, "battery_percent", 30, 90);
    mx::Dictionary dict = d.decode_msg_realtime_dataDict(f);
    if (!dict.empty() && dict.size() != 6) std::abort();
    d.decode_msg_realtime(f);
    d.decode_msg_control(f);
    d.decode_cmd_msg(f);
    const int from = f.empty() ? 0 : int(f[0]) - 8;
    d.reverse_msg(f, from, mx::Array{mx::Variant(mx::Array{"n", f.size() > 3 ? int(f[3]) : 0}),
                                     mx::Variant(mx::Array{"w", 1017}), mx::Variant(mx::Array{"t", "AC"})});
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Bluetooth_Bluetti_AcMax* decoder = [] {
        links::set_print_sink([](const mx::String&) {});
        return new Bluetooth_Bluetti_AcMax();
    }();
    mx::PackedByteArray frame(data, data + size);
    decode_all(*decoder, frame);
    if (size >= 3) {
        uint16_t crc = Bluetooth_BufferDecoder::crc16_modbus(frame.data(), size - 2);
        frame[size - 2] = uint8_t(crc & 0xFF);
        frame[size - 1] = uint8_t(crc >> 8);
        decode_all(*decoder, frame);
    }
    return 0;
}
