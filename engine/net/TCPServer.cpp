// The TCP listener.
#include "engine/net/TCPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace mx {

// Opens a non-blocking listening socket and hands each accepted connection to a new StreamPeerTCP.
// Control turns on fd_: -1 means not listening, and listen(), take_connection() and stop() test it
// before they act. listen() stores the descriptor only after its last check has passed, so a
// failed call leaves the object idle, and stop() brings it back to a state from which listen() can
// run again.
MX_REGISTER_CLASS(TCPServer)
void TCPServer::_bind(ClassBinder<TCPServer>& b) {
    b.method("listen", &TCPServer::listen_v, {"127.0.0.1"});
    b.method("is_listening", &TCPServer::is_listening);
    b.method("is_connection_available", &TCPServer::is_connection_available);
    b.method("take_connection", &TCPServer::take_connection);
    b.method("stop", &TCPServer::stop);
    b.method("get_local_port", &TCPServer::get_local_port);
}

TCPServer::~TCPServer() { stop(); }

Error TCPServer::listen(int port, const String& bind_address) {
    if (fd_ >= 0) return ERR_ALREADY_EXISTS;
    if (port < 0 || port > 65535) return ERR_INVALID_PARAMETER;
    // Zeroed so that the fields not set below, such as the IPv6 scope and flow information, are 0.
    sockaddr_storage a{};
    socklen_t len = 0;
    int family = AF_INET;
    if (bind_address == "*") {
        // Every interface, IPv6 and IPv4 alike.
        auto* a6 = reinterpret_cast<sockaddr_in6*>(&a);
        a6->sin6_family = family = AF_INET6;
        a6->sin6_addr = in6addr_any;
        a6->sin6_port = htons(uint16_t(port));
        len = sizeof *a6;
    } else if (auto* a4 = reinterpret_cast<sockaddr_in*>(&a); inet_pton(AF_INET, bind_address.c_str(), &a4->sin_addr) == 1) {
        a4->sin_family = AF_INET;
        a4->sin_port = htons(uint16_t(port));
        len = sizeof *a4;
    } else if (auto* a6 = reinterpret_cast<sockaddr_in6*>(&a); inet_pton(AF_INET6, bind_address.c_str(), &a6->sin6_addr) == 1) {
        a6->sin6_family = family = AF_INET6;
        a6->sin6_port = htons(uint16_t(port));
        len = sizeof *a6;
    } else {
        // Only numeric addresses get through inet_pton, so a name such as localhost ends here.
        return ERR_INVALID_PARAMETER;
    }
    int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 && bind_address == "*") {
        // No IPv6 here: every IPv4 interface.
        a = {};
        auto* a4 = reinterpret_cast<sockaddr_in*>(&a);
        a4->sin_family = family = AF_INET;
        a4->sin_addr.s_addr = htonl(INADDR_ANY);
        a4->sin_port = htons(uint16_t(port));
        len = sizeof *a4;
        fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    }
    if (fd < 0) return ERR_CANT_CONNECT;
    int one = 1, zero = 0;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Must come before bind(). With the option off, IPv4 clients reach the IPv6 socket as mapped
    // addresses. The IPv4 fallback above has set family to AF_INET and skips this.
    if (family == AF_INET6 && bind_address == "*") ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return ERR_CANT_CONNECT;
    }
    sockaddr_storage bound{};
    // Asks the system which port was bound, as a request for port 0 does not hold the real number.
    socklen_t blen = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &blen);
    local_port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                              : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    fd_ = fd;
    return OK;
}

bool TCPServer::is_connection_available() const {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

Ref<StreamPeerTCP> TCPServer::take_connection() {
    if (fd_ < 0) return nullptr;
    // The listening socket does not block, so with nothing waiting this fails at once and the
    // caller gets nullptr. On Linux an accepted socket does not inherit the non-blocking flag, so
    // it is asked for again.
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_shared<StreamPeerTCP>(fd);
}

void TCPServer::stop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    local_port_ = 0;
}

}  // namespace mx
