// A plain blocking TCP socket logged in to an MQTT broker on loopback, the reference the MQTT
// benches compare the session against: whole packets written with send(), a PINGREQ
// answered as the end of a round.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "src/lib/Lib_mqtt.h"

namespace mx::bench {

struct MqttPlainSocket {
    int fd = -1;
    MqttPlainSocket(int port, const mx::String& client_id) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) fd = -1;
        mqtt::ConnectOptions o;
        o.client_id = client_id;
        send_all(mqtt::build_connect(o));
        uint8_t ack[4];
        if (!read_all(ack, 4) || ack[0] != 32 || ack[3] != 0) fd = -1;
    }
    bool send_all(const mx::PackedByteArray& p) const {
        size_t off = 0;
        while (fd >= 0 && off < p.size()) {
            ssize_t n = ::send(fd, p.data() + off, p.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += size_t(n);
        }
        return fd >= 0;
    }
    bool read_all(uint8_t* out, size_t n) const {
        size_t got = 0;
        while (fd >= 0 && got < n) {
            ssize_t r = ::recv(fd, out + got, n - got, 0);
            if (r <= 0) return false;
            got += size_t(r);
        }
        return fd >= 0;
    }
    // True once the broker has answered a PINGREQ sent after everything else.
    bool sync() const {
        uint8_t b[2];
        return send_all(mqtt::pingreq_packet()) && read_all(b, 2) && b[0] == 208;
    }
};

}  // namespace mx::bench
