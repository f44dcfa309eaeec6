// TCP client streams on non-blocking sockets.
#include "engine/net/StreamPeerTCP.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace mx {

// Carries a byte stream over one socket, with status_ deciding what each call may do.
// update_status drives it: it completes a connect under way, sends what waits in pending_, then
// looks for the peer's close. poll, get_status and put_data run it, while reads and
// get_available_bytes go by the status as it was last left, so a caller polls before reading.
// After an error the descriptor stays open until disconnect_from_host.
MX_REGISTER_CLASS(StreamPeerTCP)
void StreamPeerTCP::_bind(ClassBinder<StreamPeerTCP>& b) {
    b.method("connect_to_host", &StreamPeerTCP::connect_v);
    b.method("disconnect_from_host", &StreamPeerTCP::disconnect_from_host);
    b.method("set_no_delay", &StreamPeerTCP::set_no_delay);
    b.method("get_connected_host", &StreamPeerTCP::get_connected_host);
    b.method("get_connected_port", &StreamPeerTCP::get_connected_port);
    b.method("get_status", &StreamPeerTCP::get_status_code);
}

// The stream owns the descriptor from here on and closes it in disconnect_from_host, which the
// destructor calls. A negative one leaves the stream unconnected.
StreamPeerTCP::StreamPeerTCP(int fd) : fd_(fd) {
    if (fd_ < 0) return;
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    status_ = STATUS_CONNECTED;
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    char host[NI_MAXHOST] = "", serv[NI_MAXSERV] = "";
    // Numeric forms only, so no name lookup is made for the peer. If either call fails, the stream
    // still works, with an empty host and port 0.
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0 &&
        ::getnameinfo(reinterpret_cast<sockaddr*>(&a), len, host, sizeof host, serv, sizeof serv,
                      NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        host_ = host;
        port_ = std::atoi(serv);
    }
}

StreamPeerTCP::~StreamPeerTCP() { disconnect_from_host(); }

Error StreamPeerTCP::connect_to_host(const String& host, int port) {
    if (host.empty() || port < 1 || port > 65535) return ERR_INVALID_PARAMETER;
    disconnect_from_host();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return ERR_CANT_CONNECT;
    // The first address that gives a socket, IPv4 before IPv6 (servers on loopback listen
    // on 127.0.0.1 more often than on ::1); a refusal there is the stream's error.
    std::vector<addrinfo*> order;
    for (addrinfo* ai = found; ai; ai = ai->ai_next)
        if (ai->ai_family == AF_INET) order.push_back(ai);
    for (addrinfo* ai = found; ai; ai = ai->ai_next)
        if (ai->ai_family != AF_INET) order.push_back(ai);
    Error result = ERR_CANT_CONNECT;
    for (addrinfo* ai : order) {
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        fd_ = fd;
        host_ = host;
        port_ = port;
        // Applies the remembered choice, so set_no_delay may be called before there is a socket.
        set_no_delay(no_delay_);
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) status_ = STATUS_CONNECTED;
        else if (errno == EINPROGRESS) status_ = STATUS_CONNECTING;
        else status_ = STATUS_ERROR;
        result = OK;
        break;
    }
    ::freeaddrinfo(found);
    return result;
}

void StreamPeerTCP::disconnect_from_host() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    status_ = STATUS_NONE;
    pending_.clear();
    pending_pos_ = 0;
}

void StreamPeerTCP::set_no_delay(bool on) {
    no_delay_ = on;
    if (fd_ < 0) return;
    int v = on ? 1 : 0;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v);
}

// Drops the unsent bytes, as they can no longer go out in order. It is const, and the fields it
// changes are mutable, because get_status can be what discovers the error.
void StreamPeerTCP::fail() const {
    status_ = STATUS_ERROR;
    pending_.clear();
    pending_pos_ = 0;
}

void StreamPeerTCP::update_status() const {
    if (status_ == STATUS_CONNECTING) {
        // A connect under way ends, well or badly, by making the socket writable. The zero timeout
        // only asks; with no answer yet the status stays connecting.
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, 0) <= 0) return;
        int err = 0;
        socklen_t len = sizeof err;
        // Writable alone does not mean connected: SO_ERROR holds the outcome, 0 for success or the
        // reason for the failure, such as a refusal.
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            fail();
            return;
        }
        status_ = STATUS_CONNECTED;
    }
    if (status_ != STATUS_CONNECTED) return;
    if (!flush()) return;
    // A peer that has closed reads as end of stream once the bytes before it are taken.
    char c;
    // Peeking leaves the byte for the next read. A result of 0 comes only when no unread bytes
    // remain before the close, so the status does not change while data is still to be taken.
    ssize_t n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0) status_ = STATUS_NONE;
    else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) fail();
}

// Sends from pending_pos_ on and stops without error when the socket is full; the rest keeps its
// place for the next call. Once all is sent the buffer is cleared, which put_data relies on when
// it tests pending_.empty().
bool StreamPeerTCP::flush() const {
    while (pending_pos_ < pending_.size()) {
        ssize_t n = ::send(fd_, pending_.data() + pending_pos_, pending_.size() - pending_pos_,
                           MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            if (errno == EINTR) continue;
            fail();
            return false;
        }
        pending_pos_ += size_t(n);
    }
    if (pending_pos_ == pending_.size()) {
        pending_.clear();
        pending_pos_ = 0;
    }
    return true;
}

StreamPeer::Status StreamPeerTCP::get_status() const {
    update_status();
    return status_;
}

void StreamPeerTCP::poll() { update_status(); }

int StreamPeerTCP::get_available_bytes() const {
    if (fd_ < 0 || status_ != STATUS_CONNECTED) return 0;
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0) return 0;
    return n;
}

Error StreamPeerTCP::get_partial_data(uint8_t* out, int n, int& received) {
    received = 0;
    if (n < 0) return ERR_INVALID_PARAMETER;
    if (fd_ < 0 || status_ == STATUS_ERROR || status_ == STATUS_NONE) return FAILED;
    // A zero-length recv would return 0 and be mistaken for the peer's close, so n == 0 must leave
    // here.
    if (n == 0 || status_ == STATUS_CONNECTING) return OK;
    for (;;) {
        ssize_t got = ::recv(fd_, out, size_t(n), MSG_DONTWAIT);
        if (got > 0) {
            received = int(got);
            return OK;
        }
        if (got == 0) {
            // End of stream is OK with nothing received; the reader learns of the close from the
            // status, and the next read fails.
            status_ = STATUS_NONE;
            return OK;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return OK;
        fail();
        return FAILED;
    }
}

Error StreamPeerTCP::put_data(const uint8_t* data, int n) {
    if (n < 0) return ERR_INVALID_PARAMETER;
    // Brings the status up to date first, so a connect that has just completed accepts this write.
    // While still connecting, the write fails and is not queued.
    update_status();
    if (status_ != STATUS_CONNECTED) return FAILED;
    size_t off = 0;
    // Straight to the socket while nothing waits before these bytes.
    while (pending_.empty() && off < size_t(n)) {
        ssize_t sent = ::send(fd_, data + off, size_t(n) - off, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            fail();
            return FAILED;
        }
        off += size_t(sent);
    }
    if (off == size_t(n)) return OK;
    if (get_pending_bytes() + (size_t(n) - off) > MAX_PENDING_WRITE) return ERR_BUSY;
    // Keeps only the part not sent: if the socket takes 6 of 10 bytes and is then full, off is 6
    // and the last 4 wait. A later write finds pending_ filled, skips the direct send and lines up
    // behind them.
    pending_.insert(pending_.end(), data + off, data + n);
    return flush() ? OK : FAILED;
}

}  // namespace mx
