// HTTP requests over libcurl's multi interface, advanced from the main loop.
//
// One request at a time per node. request() starts the transfer and sends what it can at
// once; the node moves it on in its internal per-frame step (or when poll() is called) and emits
// "request_completed(result, response_code, headers, body)" from there, so the result
// always arrives on the main loop, never inside request() and never on another thread.
//
// https addresses always verify the server's certificate and host name; there is no
// switch to turn that off. The trusted authorities are the system's, or the file given
// with set_ca_file() (per node) or set_default_ca_file() (every node without its own).
// Only http and https are accepted, redirects included; a request to an https address
// follows redirects only to https addresses (a redirect to plain http fails the request).
#pragma once

#include <cstdio>

#include "engine/scene/Node.h"

namespace mx {

class HTTPRequest : public Node {
    MX_CLASS(HTTPRequest, Node)
public:
    enum Result {
        RESULT_SUCCESS = 0,
        RESULT_CHUNKED_BODY_SIZE_MISMATCH = 1,
        RESULT_CANT_CONNECT = 2,
        RESULT_CANT_RESOLVE = 3,
        RESULT_CONNECTION_ERROR = 4,  // read/write failure, a reply cut off mid-body
        RESULT_SSL_HANDSHAKE_ERROR = 5,  // handshake failed or the certificate does not verify
        RESULT_NO_RESPONSE = 6,       // nothing (or not all) arrived before the timeout
        RESULT_BODY_SIZE_LIMIT_EXCEEDED = 7,
        RESULT_REQUEST_FAILED = 8,
        RESULT_DOWNLOAD_FILE_CANT_OPEN = 9,
        RESULT_DOWNLOAD_FILE_WRITE_ERROR = 10,
        RESULT_REDIRECT_LIMIT_REACHED = 11,
    };
    enum Method { METHOD_GET = 0, METHOD_HEAD = 1, METHOD_POST = 2, METHOD_PUT = 3, METHOD_DELETE = 4 };
    enum Status { STATUS_DISCONNECTED = 0, STATUS_REQUESTING = 1 };

    HTTPRequest();
    ~HTTPRequest() override;

    // Starts a request. `custom_headers`: texts "Name: value". ERR_BUSY while one runs;
    // ERR_INVALID_PARAMETER for an empty address or one that is not http(s); nothing is
    // emitted for a request that did not start.
    Error request(const String& url, const Array& custom_headers = {}, int method = METHOD_GET,
                  const String& request_data = "");
    // Stops the running request; no signal is emitted for it.
    void cancel_request();
    Status get_http_client_status() const { return easy_active_ ? STATUS_REQUESTING : STATUS_DISCONNECTED; }

    // Moves the running transfer on without waiting; emits the signal when it has ended.
    void poll();
    // Waits up to `timeout_ms` for activity on the transfer (for loops that would spin).
    void wait(int timeout_ms);

    // The body goes to this file (res://, user:// or OS path) instead of memory; the file
    // is emptied when a request starts and complete when the signal is emitted. "" keeps
    // bodies in memory.
    void set_download_file(const String& path) { download_file_ = path; }
    const String& get_download_file() const { return download_file_; }
    // With a download file: also keeps the body written there in memory, for a caller that
    // reads the file whole right after the signal and can take it instead (take_file_body()).
    // Such a caller never looks at the file during a transfer, so the file is then
    // overwritten in place and trimmed at the end instead of emptied at the start: it holds
    // the body exactly from the signal on, but not in between.
    void set_keep_file_body(bool on) { keep_file_body_ = on; }
    bool get_keep_file_body() const { return keep_file_body_; }
    // The kept body of the last request that wrote the download file, moved out; false
    // (and `out` untouched) when none is kept, e.g. after a failure or once taken.
    bool take_file_body(PackedByteArray& out);
    // Whole transfer time limit in seconds; 0 means none.
    void set_timeout(double seconds) { timeout_ = seconds < 0 ? 0 : seconds; }
    double get_timeout() const { return timeout_; }
    // Gives up (RESULT_NO_RESPONSE, or RESULT_CANT_CONNECT while connecting) when no byte
    // has moved for this many seconds, however long the transfer has run; 0 means never.
    // Whole seconds; a long download that keeps moving is never cut.
    void set_stall_timeout(int seconds) { stall_timeout_ = seconds < 0 ? 0 : seconds; }
    int get_stall_timeout() const { return stall_timeout_; }
    void set_max_redirects(int n) { max_redirects_ = n; }
    int get_max_redirects() const { return max_redirects_; }
    // Largest body accepted in bytes; -1 means no limit.
    void set_body_size_limit(int64_t n) { body_size_limit_ = n; }
    int64_t get_body_size_limit() const { return body_size_limit_; }
    void set_ca_file(const String& path) { ca_file_ = path; }
    const String& get_ca_file() const { return ca_file_; }
    static void set_default_ca_file(const String& path);
    static const String& get_default_ca_file();

    int64_t get_downloaded_bytes() const { return downloaded_; }
    // The announced body size, -1 while unknown.
    int64_t get_body_size() const { return body_size_; }

protected:
    void _notification(int what) override;

private:
    static size_t on_body(char* data, size_t size, size_t n, void* self);
    static size_t on_header(char* data, size_t size, size_t n, void* self);
    void finish(int result);
    void release_transfer();
    void free_header_list();
    bool open_download_file();
    bool write_file(const char* data, size_t len);
    bool end_file_write();
    void close_download_file();
    static int map_result(int curl_code);
    // An OS path for a path, remembered while it and the user and resource roots stay.
    struct PathCache {
        String path, user, res, os;
    };
    static const String& cached_os_path(PathCache& c, const String& p);

    void* multi_ = nullptr;  // CURLM*
    void* easy_ = nullptr;   // CURL*, kept for connection reuse
    void* header_list_ = nullptr;  // curl_slist* of header_texts_, kept for the next request
    std::vector<String> header_texts_;
    bool easy_active_ = false;
    int pending_result_ = -1;  // a failure found at start, reported on the next poll
    // The download file stays open between requests and is emptied in place while its path
    // still names it: a new file per request costs an unlink and a create each time.
    int fd_ = -1;
    String file_path_;  // OS path `fd_` was opened under
    uint64_t file_dev_ = 0, file_ino_ = 0;  // which file `fd_` is
    bool file_in_use_ = false;  // the running transfer writes `fd_`
    int64_t file_pos_ = 0;  // where the next body bytes go
    int64_t file_trim_from_ = 0;  // the file's size when a transfer overwrites it in place
    bool keep_file_body_ = false, file_body_kept_ = false;
    PathCache download_path_, ca_path_;
    // What the easy handle was last set up for (besides address, form and headers).
    struct Options {
        bool set = false;
        int method = METHOD_GET;
        String ca;
        double timeout = 0;
        int stall_timeout = 0, max_redirects = 0;
    } options_;
    PackedByteArray file_body_;
    bool write_failed_ = false, size_exceeded_ = false;
    String download_file_, ca_file_, post_data_;
    double timeout_ = 0;
    int stall_timeout_ = 0;
    int max_redirects_ = 8;
    int64_t body_size_limit_ = -1;
    int64_t downloaded_ = 0, body_size_ = -1;
    PackedByteArray body_;
    Array headers_;
};

}  // namespace mx
