// TLS client streams over OpenSSL, driven without waiting on the TCP stream's socket.
#include "engine/net/StreamPeerTLS.h"

#include <arpa/inet.h>

#include <algorithm>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "engine/io/Paths.h"

namespace mx {

namespace {
// Runs a TLS client session in steps over the socket of a StreamPeerTCP. step first tries to
// complete the handshake, then sends what waits in out_ and gathers decrypted bytes in in_, from
// which reads are served. poll, get_status and put_data call it, so one of them must be called
// regularly for the session to advance. The session uses the descriptor directly, so nothing else
// may read from or write to the TCP stream meanwhile. The default CA path is shared by all streams
// and is read when a session starts.
String& default_ca() {
    static String path;
    return path;
}
SSL* S(void* p) { return static_cast<SSL*>(p); }
bool is_ip_address(const String& host) {
    unsigned char buf[16];
    return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}
}  // namespace

MX_REGISTER_CLASS(StreamPeerTLS)
void StreamPeerTLS::_bind(ClassBinder<StreamPeerTLS>& b) {
    b.method("connect_to_stream", &StreamPeerTLS::connect_to_stream);
    b.method("disconnect_from_stream", &StreamPeerTLS::disconnect_from_stream);
    b.method("get_status", &StreamPeerTLS::get_status_code);
    b.property("ca_file", &StreamPeerTLS::get_ca_file, &StreamPeerTLS::set_ca_file);
}

void StreamPeerTLS::set_default_ca_file(const String& path) { default_ca() = path; }
const String& StreamPeerTLS::get_default_ca_file() { return default_ca(); }

StreamPeerTLS::~StreamPeerTLS() { free_session(); }

// Safe to repeat, as both pointers end up null; a null ssl_ is also how the other methods know
// there is no session.
void StreamPeerTLS::free_session() const {
    if (ssl_) SSL_free(S(ssl_));
    if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
    ssl_ = ctx_ = nullptr;
    // OpenSSL keeps its errors per thread; a failed session leaves none for the next user.
    ERR_clear_error();
}

Error StreamPeerTLS::connect_to_stream(const Ref<StreamPeerTCP>& base, const String& hostname) {
    disconnect_from_stream();
    // This test follows the disconnect, which closes the TCP stream of the previous session.
    // Passing that same stream again therefore ends here, its descriptor being -1.
    if (!base || hostname.empty() || base->get_fd() < 0) return ERR_INVALID_PARAMETER;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) return ERR_CANT_CONNECT;
    ctx_ = ctx;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // With no callback given, a certificate that does not verify makes the handshake itself fail.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // A peer that closes without a close notice (a broker that is killed) ends the stream
    // like one that sends it; what came before stays readable.
    SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    const String& ca = ca_file_.empty() ? default_ca() : ca_file_;
    int loaded = ca.empty() ? SSL_CTX_set_default_verify_paths(ctx)
                            : SSL_CTX_load_verify_locations(ctx, Paths::globalize(ca).c_str(), nullptr);
    SSL* ssl = loaded == 1 ? SSL_new(ctx) : nullptr;
    if (!ssl) {
        free_session();
        return ERR_CANT_CONNECT;
    }
    ssl_ = ssl;
    // A write that could not finish must be repeated with the same bytes, but put_data may have
    // appended to out_ and moved its storage by then, so a changed address has to be allowed.
    // Partial writes let flush advance out_pos_ as data goes out.
    SSL_set_mode(ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    bool ok = SSL_set_fd(ssl, base->get_fd()) == 1;
    if (is_ip_address(hostname)) {
        // An address is matched against the certificate's IP entries. It is not sent as the server
        // name, which in TLS may only be a DNS name.
        ok = ok && X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), hostname.c_str()) == 1;
    } else {
        ok = ok && SSL_set_tlsext_host_name(ssl, hostname.c_str()) == 1 && SSL_set1_host(ssl, hostname.c_str()) == 1;
    }
    if (!ok) {
        free_session();
        return ERR_CANT_CONNECT;
    }
    // Kept only once setup has succeeded, so after an earlier failure the caller's TCP stream is
    // still open. Holding the reference keeps the descriptor alive for the session.
    base_ = base;
    status_ = STATUS_HANDSHAKING;
    // Makes the first attempt at once. A failure in it shows in the status, not in the returned
    // OK.
    step();
    return OK;
}

void StreamPeerTLS::disconnect_from_stream() {
    // The close notice needs both the session and the open socket, so it goes before either is
    // released.
    if (ssl_ && status_ == STATUS_CONNECTED) SSL_shutdown(S(ssl_));
    free_session();
    if (base_) base_->disconnect_from_host();
    base_.reset();
    status_ = STATUS_NONE;
    peer_closed_ = false;
    in_.clear();
    out_.clear();
    in_pos_ = out_pos_ = 0;
}

// Keeps ssl_ until the disconnect, but step does nothing more in an error status, so the first
// error stays visible.
void StreamPeerTLS::fail(Status s) const {
    status_ = s;
    out_.clear();
    out_pos_ = 0;
}

void StreamPeerTLS::step() const {
    if (status_ == STATUS_HANDSHAKING) {
        // Asking for the status also moves the TCP connect on; the handshake starts only when that
        // is connected.
        Status base = base_->get_status();
        if (base == STATUS_CONNECTING) return;
        if (base != STATUS_CONNECTED) {
            fail(STATUS_ERROR);
            return;
        }
        // SSL_get_error also looks at the thread's error queue, so an old entry could make a mere
        // wait look like a failure. The queue is emptied before each such call.
        ERR_clear_error();
        int r = SSL_connect(S(ssl_));
        if (r != 1) {
            int e = SSL_get_error(S(ssl_), r);
            // Not a failure: the handshake needs the socket again, and the next step calls
            // SSL_connect to carry on from there.
            if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return;
            long v = SSL_get_verify_result(S(ssl_));
            fail(v == X509_V_ERR_HOSTNAME_MISMATCH || v == X509_V_ERR_IP_ADDRESS_MISMATCH
                     ? STATUS_ERROR_HOSTNAME_MISMATCH
                     : STATUS_ERROR);
            ERR_clear_error();
            return;
        }
        status_ = STATUS_CONNECTED;
    }
    if (status_ != STATUS_CONNECTED) return;
    if (!flush()) return;
    pump_read();
    // If 5 bytes came before the close, the status stays connected until all 5 are taken; the step
    // after that sets STATUS_NONE.
    if (peer_closed_ && in_pos_ == in_.size()) status_ = STATUS_NONE;
}

void StreamPeerTLS::pump_read() const {
    if (peer_closed_) return;
    if (in_pos_ == in_.size()) {
        in_.clear();
        in_pos_ = 0;
    }
    // Reads until OpenSSL wants more from the socket. Stopping earlier could leave decrypted bytes
    // inside the session, where watching the socket would not reveal them.
    for (;;) {
        uint8_t buf[16384];
        ERR_clear_error();
        int r = SSL_read(S(ssl_), buf, sizeof buf);
        if (r > 0) {
            in_.insert(in_.end(), buf, buf + r);
            continue;
        }
        int e = SSL_get_error(S(ssl_), r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return;
        // A close, with or without the peer's close notice, ends the stream; what arrived
        // before it can still be taken.
        if (e == SSL_ERROR_ZERO_RETURN || (e == SSL_ERROR_SYSCALL && ERR_peek_error() == 0)) peer_closed_ = true;
        else fail(STATUS_ERROR);
        ERR_clear_error();
        return;
    }
}

bool StreamPeerTLS::flush() const {
    while (out_pos_ < out_.size()) {
        ERR_clear_error();
        int r = SSL_write(S(ssl_), out_.data() + out_pos_, int(out_.size() - out_pos_));
        if (r > 0) {
            out_pos_ += size_t(r);
            continue;
        }
        int e = SSL_get_error(S(ssl_), r);
        // True means no error, not that everything went: the rest stays in out_ from out_pos_ on.
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return true;
        fail(STATUS_ERROR);
        ERR_clear_error();
        return false;
    }
    out_.clear();
    out_pos_ = 0;
    return true;
}

StreamPeer::Status StreamPeerTLS::get_status() const {
    if (ssl_) step();
    return status_;
}

void StreamPeerTLS::poll() {
    if (ssl_) step();
}

int StreamPeerTLS::get_available_bytes() const {
    // Pumps first, so whole reads through get_data see bytes that have just arrived.
    if (ssl_ && status_ == STATUS_CONNECTED) pump_read();
    return int(in_.size() - in_pos_);
}

Error StreamPeerTLS::get_partial_data(uint8_t* out, int n, int& received) {
    received = 0;
    if (n < 0) return ERR_INVALID_PARAMETER;
    if (status_ == STATUS_ERROR || status_ == STATUS_ERROR_HOSTNAME_MISMATCH || !ssl_) return FAILED;
    // Takes only from in_ and does not touch the socket; poll, get_status or get_available_bytes
    // must have filled it.
    int take = std::min(n, int(in_.size() - in_pos_));
    if (take > 0) std::copy_n(in_.data() + in_pos_, take, out);
    in_pos_ += size_t(take);
    received = take;
    return OK;
}

Error StreamPeerTLS::put_data(const uint8_t* data, int n) {
    if (n < 0) return ERR_INVALID_PARAMETER;
    if (ssl_) step();
    if (status_ != STATUS_CONNECTED) return FAILED;
    // Checked before anything is appended, so a refused write leaves the queue unchanged. With
    // 8388600 bytes pending, 8 more still fit the limit of 8388608 and 9 do not.
    if (get_pending_bytes() + size_t(n) > StreamPeerTCP::MAX_PENDING_WRITE) return ERR_BUSY;
    out_.insert(out_.end(), data, data + n);
    return flush() ? OK : FAILED;
}

}  // namespace mx
