// The TCP server node: accept, drop and read clients once a frame.
#include "src/lib/Lib_network_TcpServer.h"

#include "src/lib/LinksSupport.h"

using mx::PackedByteArray;
using mx::Ref;
using mx::StreamPeerTCP;
using mx::String;
using mx::Variant;

// Polls a TCP listener from the frame callback, so neither accepting nor reading needs a thread
// here. `_ready` opens the listener, and each `_process` then accepts, drops and reads, in that
// order. Received bytes go through `read_msg` to the virtual `process_msg`, and replies leave by
// `write_msg`. `connection` and `peerstream` hold the same stream handles and must change
// together.
MX_REGISTER_CLASS(Lib_network_TcpServer)
void Lib_network_TcpServer::_bind(mx::ClassBinder<Lib_network_TcpServer>& b) {
    b.property("disabled", &Lib_network_TcpServer::disabled);
    b.property("port", &Lib_network_TcpServer::port);
    b.property("bind_address", &Lib_network_TcpServer::bind_address);
    b.property("inited", &Lib_network_TcpServer::inited);
    b.method("read_msg", &Lib_network_TcpServer::read_msg_v);
    b.method("write_msg", &Lib_network_TcpServer::write_msg_v);
    b.method("process_msg", &Lib_network_TcpServer::process_msg_v);
    b.method("log_string", &Lib_network_TcpServer::log_string);
    b.method("stop", &Lib_network_TcpServer::stop);
    b.signal("connection_state_changed", {"status", "errorMsg"});
    b.ready(&Lib_network_TcpServer::_ready);
    b.process(&Lib_network_TcpServer::_process);
}

namespace {
// Null when the value holds no object or one of another class. `read_msg` then returns nil and
// `write_msg` returns false, so a wrong argument from a call by name ends there.
Ref<StreamPeerTCP> as_stream(const Variant& v) { return std::dynamic_pointer_cast<StreamPeerTCP>(v.to_shared_object()); }
}  // namespace

// The call by name still goes through the virtual `read_msg`, so an override in an extending node
// is the one that runs.
Variant Lib_network_TcpServer::read_msg_v(const Variant& s) { return read_msg(as_stream(s)); }
bool Lib_network_TcpServer::write_msg_v(const Variant& s, const PackedByteArray& data) {
    return write_msg(as_stream(s), data);
}
bool Lib_network_TcpServer::process_msg_v(const Variant& s, const PackedByteArray& msg) {
    return process_msg(as_stream(s), msg);
}

void Lib_network_TcpServer::log_string(const String& s) { links::print_line(links::log_time_prefix() + "TcpServer:" + s); }

void Lib_network_TcpServer::_ready() {
    if (disabled) return;
    server = std::make_shared<mx::TCPServer>();
    if (server->listen(port, bind_address) == mx::OK) {
        // Logs the port really taken, which differs from `port` when that is 0.
        log_string("Server started at port " + std::to_string(server->get_local_port()));
    } else {
        log_string("Failed to start server on port " + std::to_string(port));
    }
    inited = true;
}

void Lib_network_TcpServer::_process(double) {
    if (!inited || disabled) return;
    if (server && server->is_connection_available()) {
        if (Ref<StreamPeerTCP> c = server->take_connection()) {
            connection.push_back(c);
            peerstream.push_back(c);
            log_string("Client has connected!");
            emit_signal("connection_state_changed", true, String(" - Connected to peer."));
        }
    }
    // The index moves on only past a connected client: erasing shifts the next one into slot i, so
    // advancing there as well would skip it.
    for (size_t i = 0; i < connection.size();) {
        mx::StreamPeer::Status st = connection[i]->get_status();
        if (st == mx::StreamPeer::STATUS_CONNECTED) {
            ++i;
            continue;
        }
        log_string("Client disconnected " + std::to_string(int(st)));
        Ref<StreamPeerTCP> gone = connection[i];
        // The hook runs while the client is still in both lists, and `gone` keeps the stream alive
        // until the signal has been sent.
        client_dropped(gone);
        connection.erase(connection.begin() + std::ptrdiff_t(i));
        std::erase(peerstream, gone);
        emit_signal("connection_state_changed", false, String(" - Disconnected from peer."));
    }
    // A copy: a hook may end a client while the list is walked.
    std::vector<Ref<StreamPeerTCP>> streams = peerstream;
    for (const auto& s : streams) read_msg(s);
}

Variant Lib_network_TcpServer::read_msg(const Ref<StreamPeerTCP>& s) {
    if (!s) return Variant();
    int avail = s->get_available_bytes();
    if (avail <= 0) return Variant();
    log_string("read_msg: size=" + std::to_string(avail));
    PackedByteArray msg;
    // Bounded, so that a client that never stops sending cannot hold the frame.
    while ((avail = s->get_available_bytes()) > 0 && msg.size() < MAX_READ_PER_FRAME) {
        // The limit is tested before a chunk is taken, so the total may pass it by one chunk: with
        // 1,048,000 bytes held and 5,000 waiting, the read goes ahead and can end at 1,053,000.
        PackedByteArray part;
        mx::Error e = s->get_partial_data(avail, part);
        if (e != mx::OK) {
            links::print_line("Error getting data from stream: " + std::to_string(int(e)));
            break;
        }
        // Without this, a stream that reports bytes but delivers none would loop here forever.
        if (part.empty()) break;
        msg.insert(msg.end(), part.begin(), part.end());
    }
    links::print_line(links::byte_list_text(msg));
    // Bytes gathered before a read error are still handed on. TCP keeps no message borders, so
    // `msg` may hold part of a message or several; the hook has to split and join them itself.
    if (!msg.empty()) process_msg(s, msg);
    return msg;
}

bool Lib_network_TcpServer::write_msg(const Ref<StreamPeerTCP>& s, const PackedByteArray& data) {
    if (!s) {
        log_string("Send Error: Stream is not currently connected.");
        return false;
    }
    mx::Error e = s->put_data(data);
    if (e != mx::OK) {
        log_string("Send Error writing to stream: " + std::to_string(int(e)));
        return false;
    }
    return true;
}

bool Lib_network_TcpServer::process_msg(const Ref<StreamPeerTCP>&, const PackedByteArray&) { return true; }

// Ends only the listening: both client lists stay as they are, and `_process` goes on reading
// them.
void Lib_network_TcpServer::stop() {
    if (server) server->stop();
}
