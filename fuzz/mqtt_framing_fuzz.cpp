// Fuzzes the MQTT client's reading side: framing of packets that arrive in pieces, the
// packet dump, the field readers and the readers of received packets.
#include <cstdint>
#include <cstdlib>

#include "engine/core/Clock.h"
#include "src/lib/Lib_mqtt.h"
#include "src/lib/LinksSupport.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}

// A packet from the reader must be exactly its header plus its remaining length.
void check_packet(const mx::PackedByteArray& p) {
    uint32_t value = 0;
    size_t used = 0;
    check(p.size() >= 2);
    check(mqtt::decode_remaining_length(p.data() + 1, p.size() - 1, value, used) == mqtt::LengthRead::COMPLETE);
    check(p.size() == 1 + used + value);
}

void read_fields(Lib_mqtt& m, const mx::PackedByteArray& p) {
    m.printMsg(p);
    m.getMsgType(p);
    for (int i = -1; i <= int(p.size()) && i < 16; ++i) {
        m.readMqttString(p, i);
        m.readMqttInt16(p, i);
    }
    mx::String topic, message;
    int v = 0;
    mqtt::parse_publish(p, topic, message);
    mqtt::suback_return_code(p, v);
    mqtt::puback_msg_id(p, v);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Lib_mqtt* client = [] {
        links::set_print_sink([](const mx::String&) {});
        mx::Clock::set_virtual(true);
        auto* m = new Lib_mqtt();
        m->connected = true;
        return m;
    }();
    auto stream = std::make_shared<mx::StreamPeerBuffer>();
    client->set_stream(stream);
    client->DEBUG = size % 2;  // the debug path dumps every packet read

    // The input arrives in pieces of one size, chosen by the input's length.
    const size_t piece = 1 + size % 13;
    size_t taken = 0;
    for (size_t pos = 0; pos < size; pos += piece) {
        const size_t n = std::min(piece, size - pos);
        stream->feed(mx::PackedByteArray(data + pos, data + pos + n));
        for (;;) {
            mx::Variant v = client->read_msg();
            if (v.is_nil()) break;
            mx::PackedByteArray p = v.to_byte_array();
            check_packet(p);
            taken += p.size();
            read_fields(*client, p);
        }
        mx::Clock::advance_msec(700);
    }
    check(taken <= size);
    // A packet left unfinished is dropped once the stream stays quiet.
    mx::Clock::advance_msec(mqtt::FrameReader::READ_IDLE_TIMEOUT_MS);
    client->read_msg();

    read_fields(*client, mx::PackedByteArray(data, data + size));
    return 0;
}
