// The stub MQTT broker: fixed answers to CONNECT, PINGREQ and SUBSCRIBE.
#include "src/lib/Lib_mqtt_server.h"

#include "engine/core/Clock.h"
#include "src/lib/LinksSupport.h"

using mx::Dictionary;
using mx::PackedByteArray;
using mx::Ref;
using mx::StreamPeerTCP;
using mx::String;
using mx::Variant;

MX_REGISTER_CLASS(Lib_mqtt_server)
void Lib_mqtt_server::_bind(mx::ClassBinder<Lib_mqtt_server>& b) {
    b.property("SERVER_RESPONSE_PACKETS", &Lib_mqtt_server::get_server_response_packets);
    b.ready(&Lib_mqtt_server::_ready);
}

const Dictionary& Lib_mqtt_server::SERVER_RESPONSE_PACKETS() {
    static const Dictionary table = [] {
        // SUBACK for identifier 1 granting QoS 0, then a retained PUBLISH on "topic1" whose
        // payload is 32 bytes of an enciphered message (AES-256-CBC, Base64).
        PackedByteArray suback{144, 3, 0, 1, 0, 49, 40, 0, 6, 't', 'o', 'p', 'i', 'c', '1'};
        const String payload = "q2VyPjU8Yc0m1Xb7Rt9LkZ3wHs4Nf6Qa";
        suback.insert(suback.end(), payload.begin(), payload.end());
        Dictionary d;
        d["CONNECT"] = mx::Array{"CONNACK", PackedByteArray{32, 2, 0, 0}};
        d["PINGREQ"] = mx::Array{"PINGRESP", PackedByteArray{208, 0}};
        d["SUBSCRIBE"] = mx::Array{"SUBACK", suback};
        return d;
    }();
    return table;
}

void Lib_mqtt_server::_ready() {
    if (disabled) return;
    log_string("Server mqtt started");
    mqtt_lib = std::make_unique<Lib_mqtt>();
}

String Lib_mqtt_server::masked_byte_list(const PackedByteArray& msg) {
    size_t secret = mqtt::connect_password_start(msg);
    if (secret >= msg.size()) return links::byte_list_text(msg);
    String s = links::byte_list_text(msg.data(), secret);
    s.pop_back();  // the closing bracket
    for (size_t i = secret; i < msg.size(); ++i) s += (i ? ", *" : "*");
    return s + "]";
}

Variant Lib_mqtt_server::read_msg(const Ref<StreamPeerTCP>& s) {
    if (!s) return Variant();
    int avail = s->get_available_bytes();
    mqtt::FrameReader& reader = readers_[s.get()];
    if (avail <= 0 && !reader.in_packet()) return Variant();
    if (avail > 0) log_string("read_msg: size=" + std::to_string(avail));
    PackedByteArray all;
    PackedByteArray packet;
    while (all.size() < MAX_READ_PER_FRAME && reader.read(*s, mx::Clock::ticks_msec(), packet)) {
        links::print_line(masked_byte_list(packet));
        process_msg(s, packet);
        all.insert(all.end(), packet.begin(), packet.end());
    }
    if (reader.failed()) {
        log_string("Client dropped: its bytes are not MQTT packets.");
        s->disconnect_from_host();
    }
    if (all.empty()) return Variant();
    return all;
}

bool Lib_mqtt_server::process_msg(const Ref<StreamPeerTCP>& s, const PackedByteArray& msg) {
    log_string("Server mqtt process_msg " + masked_byte_list(msg));
    if (msg.empty() || !mqtt_lib) return false;
    const String name = mqtt_lib->getMsgType(msg);
    if (name == "?") {
        log_string("Server mqtt msg IN msg ?=" + std::to_string(int(msg[0])));
        return false;
    }
    mqtt_lib->printMsg(msg);
    Variant answer = SERVER_RESPONSE_PACKETS().get(name, Variant());
    if (!answer.is_nil()) {
        mx::Array pair = answer.to_array();
        log_string("Server mqtt IN msg " + name + " -> OUT msg " + pair[0].to_string());
        write_msg(s, pair[1].to_byte_array());
    }
    return true;
}
