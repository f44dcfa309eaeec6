// `Lib_mqtt_server`: a stub MQTT broker on the TCP server, to try the MQTT client without
// a real broker. It reads whole packets from each client, tells them by their first byte
// and answers CONNECT, PINGREQ and SUBSCRIBE with fixed packets; it keeps no sessions and
// no subscriptions and forwards nothing.
#pragma once

#include <map>
#include <memory>

#include "src/lib/Lib_mqtt.h"
#include "src/lib/Lib_network_TcpServer.h"

class Lib_mqtt_server : public Lib_network_TcpServer {
    MX_CLASS(Lib_mqtt_server, Lib_network_TcpServer)
public:
    // The packet names and the dump; never added to the tree.
    std::unique_ptr<Lib_mqtt> mqtt_lib;

    // Received packet name -> [answer name, answer bytes].
    static const mx::Dictionary& SERVER_RESPONSE_PACKETS();

    // Whole packets through the MQTT frame reader, each handed to process_msg; a client whose
    // bytes do not frame (a bad length, a packet left half-sent) is dropped.
    mx::Variant read_msg(const mx::Ref<mx::StreamPeerTCP>& streamPeerTcp) override;
    bool process_msg(const mx::Ref<mx::StreamPeerTCP>& streamPeerTcp, const mx::PackedByteArray& msg) override;

    // The packet as a list of decimal bytes, with the bytes of a CONNECT after its user name
    // (the password) shown as "*".
    static mx::String masked_byte_list(const mx::PackedByteArray& msg);

protected:
    void client_dropped(const mx::Ref<mx::StreamPeerTCP>& s) override { readers_.erase(s.get()); }

private:
    void _ready();
    mx::Dictionary get_server_response_packets() const { return SERVER_RESPONSE_PACKETS(); }

    std::map<const mx::StreamPeerTCP*, mqtt::FrameReader> readers_;
};
