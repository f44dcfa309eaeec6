// HTTP requests: one libcurl easy handle per node inside its own multi handle.
#include "engine/net/HTTPRequest.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <mutex>

#include "engine/io/Paths.h"

namespace mx {

MX_REGISTER_CLASS(HTTPRequest)

void HTTPRequest::_bind(ClassBinder<HTTPRequest>& b) {
    b.method("request", &HTTPRequest::request, {Array(), int(METHOD_GET), String()});
    b.method("cancel_request", &HTTPRequest::cancel_request);
    b.method("poll", &HTTPRequest::poll);
    b.method("get_http_client_status", &HTTPRequest::get_http_client_status);
    b.method("set_download_file", &HTTPRequest::set_download_file);
    b.method("get_download_file", &HTTPRequest::get_download_file);
    b.method("set_timeout", &HTTPRequest::set_timeout);
    b.method("get_timeout", &HTTPRequest::get_timeout);
    b.method("set_stall_timeout", &HTTPRequest::set_stall_timeout);
    b.method("set_max_redirects", &HTTPRequest::set_max_redirects);
    b.method("set_body_size_limit", &HTTPRequest::set_body_size_limit);
    b.method("set_ca_file", &HTTPRequest::set_ca_file);
    b.method("get_downloaded_bytes", &HTTPRequest::get_downloaded_bytes);
    b.method("get_body_size", &HTTPRequest::get_body_size);
    b.property("download_file", &HTTPRequest::get_download_file, &HTTPRequest::set_download_file);
    b.property("timeout", &HTTPRequest::get_timeout, &HTTPRequest::set_timeout);
    b.property("stall_timeout", &HTTPRequest::get_stall_timeout, &HTTPRequest::set_stall_timeout);
    b.property("max_redirects", &HTTPRequest::get_max_redirects, &HTTPRequest::set_max_redirects);
    b.property("body_size_limit", &HTTPRequest::get_body_size_limit, &HTTPRequest::set_body_size_limit);
    b.property("ca_file", &HTTPRequest::get_ca_file, &HTTPRequest::set_ca_file);
    b.signal("request_completed", {"result", "response_code", "headers", "body"});
}

namespace {

// A static inside a function exists from its first use, so it does not depend on the order in
// which files set up their globals.
String& default_ca() {
    static String s;
    return s;
}

// libcurl wants its global setup done before other calls; call_once also makes a second thread
// wait until the first has finished it.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

String os_path(const String& p) {
    if (p.empty()) return p;
    if (Paths::is_os_path(p)) return p;
    return Paths::globalize(p);
}

}  // namespace

// Turning a user:// path into an OS path is the dearest step of starting a request.
const String& HTTPRequest::cached_os_path(PathCache& c, const String& p) {
    // Nothing to convert. Clearing c.path makes the next path that does need converting miss the
    // cache.
    if (p.empty() || Paths::is_os_path(p)) {
        c.os = p;
        c.path.clear();
        return c.os;
    }
    String user = Paths::get_user_dir();
    // The result depends on the user directory and the resource root as well as the path, so a
    // change in any of the three converts again. The returned reference points into the cache and
    // changes with the next call on it.
    if (p != c.path || user != c.user || Paths::get_resource_root() != c.res) {
        c.os = os_path(p);
        c.path = c.os.empty() ? String() : p;  // a refused path is refused (and told) again
        c.user = std::move(user);
        c.res = Paths::get_resource_root();
    }
    return c.os;
}

// Used by nodes whose own ca_file is empty. It is read in each request(), so a change reaches the
// next request, not a running one.
void HTTPRequest::set_default_ca_file(const String& path) { default_ca() = path; }
const String& HTTPRequest::get_default_ca_file() { return default_ca(); }

HTTPRequest::HTTPRequest() {
    global_init();
    multi_ = curl_multi_init();
}

// The order matters to libcurl: the easy handle leaves the multi handle before either is cleaned
// up, and the header list is freed after the easy handle that points to it. release_transfer()
// comes before closing the file because it may still have to cut the file to length.
HTTPRequest::~HTTPRequest() {
    release_transfer();
    close_download_file();
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
    free_header_list();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// Internal processing is switched on by request() and off once a result is due, so an idle node
// does not poll. Deletion cancels without a signal.
void HTTPRequest::_notification(int what) {
    if (what == NOTIFICATION_INTERNAL_PROCESS) poll();
    else if (what == NOTIFICATION_PREDELETE) cancel_request();
}

Error HTTPRequest::request(const String& url, const Array& custom_headers, int method, const String& request_data) {
    // Busy also covers a failure that is waiting for the next poll(), which a new request would
    // otherwise overwrite.
    if (easy_active_ || pending_result_ >= 0) {
        print_error("HTTPRequest.request(): a request is already running");
        return ERR_BUSY;
    }
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        print_error("HTTPRequest.request(): not an http or https address: '" + url + "'");
        return ERR_INVALID_PARAMETER;
    }
    if (!multi_) return FAILED;
    // Made on first use and kept, so later requests can reuse the options set on it.
    if (!easy_) easy_ = curl_easy_init();
    if (!easy_) return FAILED;
    CURL* e = static_cast<CURL*>(easy_);

    body_.clear();
    headers_ = Array();
    downloaded_ = 0;
    // -1 stands for a size not known, until a Content-Length header arrives.
    body_size_ = -1;
    write_failed_ = size_exceeded_ = false;
    file_body_.clear();
    file_body_kept_ = false;
    // CURLOPT_POSTFIELDS keeps a pointer and makes no copy, so the data must live in a member
    // until the transfer ends.
    post_data_ = request_data;

    // The header list is made again only when the headers change.
    bool same = header_list_ && header_texts_.size() == size_t(custom_headers.size());
    // Strings are compared in place; other types are converted, just as they are when the list is
    // built.
    for (int i = 0; same && i < custom_headers.size(); ++i) {
        const Variant& h = custom_headers[i];
        same = h.get_type() == Variant::STRING ? h.as_string_ref() == header_texts_[size_t(i)]
                                               : String(h) == header_texts_[size_t(i)];
    }
    if (!same) {
        free_header_list();
        header_texts_.clear();
        curl_slist* list = nullptr;
        // curl_slist_append() copies the text, so header_texts_ serves only the comparison in the
        // next request.
        for (int i = 0; i < custom_headers.size(); ++i) {
            header_texts_.push_back(String(custom_headers[i]));
            list = curl_slist_append(list, header_texts_.back().c_str());
        }
        list = curl_slist_append(list, "Expect:");  // no 100-continue round trip for posts
        header_list_ = list;
    }

    // Options stay set on the handle between transfers: a GET or POST made like the last
    // request sets only its address and form again; anything else starts from a reset.
    const String& ca = ca_file_.empty() ? default_ca() : ca_file_;
    const String& ca_os = ca.empty() ? ca : cached_os_path(ca_path_, ca);
    // PUT, DELETE and HEAD always start from a reset, as their custom method word or missing body
    // would otherwise stay on the handle. The body size limit is not compared because on_body()
    // reads it from the node, not from the handle.
    const bool as_last = options_.set && (method == METHOD_GET || method == METHOD_POST) &&
                         method == options_.method && ca_os == options_.ca && timeout_ == options_.timeout &&
                         stall_timeout_ == options_.stall_timeout && max_redirects_ == options_.max_redirects;
    if (!as_last) {
        // Clears the options but keeps live connections and the DNS cache, so a reset does not
        // cost a new connection.
        curl_easy_reset(e);
        options_ = {};
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for its timeouts, which a program with several threads
        // cannot have.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!ca_os.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, ca_os.c_str());
        // With max_redirects at 0 the 3xx reply itself is the result.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, max_redirects_ != 0 ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(max_redirects_));
        // Limits the whole transfer and is given in seconds: 2.5 becomes 2500 ms. At 0 the option
        // is left unset and there is no overall limit.
        if (timeout_ > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(timeout_ * 1000.0));
        if (stall_timeout_ > 0) {
            // Connecting may take this many seconds, and afterwards the transfer is ended when it
            // stays below 1 byte per second for as long. Both arrive as RESULT_NO_RESPONSE.
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(stall_timeout_));
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(stall_timeout_));
        }
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HTTPRequest::on_body);
        // The handle keeps this pointer between requests, so the node must stay at its address
        // while the handle lives.
        curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HTTPRequest::on_header);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
        switch (method) {
        case METHOD_POST: curl_easy_setopt(e, CURLOPT_POST, 1L); break;
        case METHOD_HEAD: curl_easy_setopt(e, CURLOPT_NOBODY, 1L); break;
        case METHOD_PUT:
        // Changes just the method word; a body, if there is one, is added below with the post
        // fields.
        case METHOD_DELETE: curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method == METHOD_PUT ? "PUT" : "DELETE"); break;
        default: curl_easy_setopt(e, CURLOPT_HTTPGET, 1L); break;
        }
        // Recorded after the options are set, for the next request to compare with.
        options_ = {true, method, ca_os, timeout_, stall_timeout_, max_redirects_};
    }
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // An https request never follows a redirect to anything but https.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, url.rfind("https://", 0) == 0 ? "https" : "http,https");
    // A POST sets its fields even when empty, as libcurl would otherwise look for the body in its
    // read callback. The explicit size lets the data hold zero bytes.
    if (method == METHOD_POST || ((method == METHOD_PUT || method == METHOD_DELETE) && !post_data_.empty())) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(post_data_.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, post_data_.c_str());
    }
    // Set on every request: the list may have been freed and rebuilt above, and the old pointer
    // must not stay on the handle.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(header_list_));

    // The file of the last request stays open for reuse; without a download path it is closed
    // here.
    if (download_file_.empty()) {
        close_download_file();
    } else if (!open_download_file()) {
        // Reported like a transfer failure, from the next poll.
        pending_result_ = RESULT_DOWNLOAD_FILE_CANT_OPEN;
        set_process_internal(true);
        return OK;
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        // The handle was not added, so this just ends the file write that open_download_file()
        // began.
        release_transfer();
        return FAILED;
    }
    easy_active_ = true;
    set_process_internal(true);
    // Sends what can go out now; the end of the transfer, even an immediate one, is
    // reported from the next poll.
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    return OK;
}

size_t HTTPRequest::on_body(char* data, size_t size, size_t n, void* self_p) {
    auto* self = static_cast<HTTPRequest*>(self_p);
    size_t len = size * n;
    // Tested before anything is stored, so the kept body stays within the limit. With a limit of
    // 1000 and 900 bytes received, a block of 200 is refused whole. A negative limit means none.
    if (self->body_size_limit_ >= 0 && self->downloaded_ + int64_t(len) > self->body_size_limit_) {
        self->size_exceeded_ = true;
        // A return value other than the block's length makes libcurl stop with CURLE_WRITE_ERROR;
        // poll() uses size_exceeded_ to tell this case from a failed file write.
        return 0;
    }
    if (self->file_in_use_) {
        if (!self->write_file(data, len)) {
            self->write_failed_ = true;
            return 0;
        }
        if (self->keep_file_body_) self->file_body_.insert(self->file_body_.end(), data, data + len);
    } else {
        self->body_.insert(self->body_.end(), data, data + len);
    }
    self->downloaded_ += int64_t(len);
    return len;
}

// libcurl calls this once for each header line, line ending included. The full length must be
// returned even for lines that are skipped, or the transfer is aborted.
size_t HTTPRequest::on_header(char* data, size_t size, size_t n, void* self_p) {
    auto* self = static_cast<HTTPRequest*>(self_p);
    const size_t len = size * n;
    size_t end = len;
    while (end > 0 && (data[end - 1] == '\n' || data[end - 1] == '\r')) --end;
    if (end >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
        self->headers_ = Array();  // a new reply (after a redirect or an interim reply)
        self->body_size_ = -1;
        return len;
    }
    // The blank line that closes a header block.
    if (end == 0) return len;
    if (self->headers_.empty()) self->headers_.items().reserve(16);
    // data has no terminating zero, so the number is parsed from this copy, and before the copy is
    // moved into the array. strtoll skips the space: "Content-Length: 512" gives 512.
    String line(data, end);
    static constexpr size_t kLengthName = sizeof("content-length:") - 1;
    if (end >= kLengthName && strncasecmp(data, "content-length:", kLengthName) == 0)
        self->body_size_ = std::strtoll(line.c_str() + kLengthName, nullptr, 10);
    self->headers_.push_back(Variant(std::move(line)));
    return len;
}

// Covers the transfer, not the HTTP status: a 404 reply is RESULT_SUCCESS with 404 as its response
// code. A write error has several causes, which poll() tells apart.
int HTTPRequest::map_result(int code) {
    switch (CURLcode(code)) {
    case CURLE_OK: return RESULT_SUCCESS;
    case CURLE_COULDNT_CONNECT: return RESULT_CANT_CONNECT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return RESULT_CANT_RESOLVE;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return RESULT_SSL_HANDSHAKE_ERROR;
    case CURLE_OPERATION_TIMEDOUT: return RESULT_NO_RESPONSE;
    case CURLE_FILESIZE_EXCEEDED: return RESULT_BODY_SIZE_LIMIT_EXCEEDED;
    case CURLE_TOO_MANY_REDIRECTS: return RESULT_REDIRECT_LIMIT_REACHED;
    case CURLE_WRITE_ERROR: return RESULT_DOWNLOAD_FILE_WRITE_ERROR;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return RESULT_CONNECTION_ERROR;
    default: return RESULT_REQUEST_FAILED;
    }
}

void HTTPRequest::poll() {
    if (pending_result_ >= 0) {
        int r = pending_result_;
        // Cleared before the signal so that a handler can start the next request at once.
        pending_result_ = -1;
        release_transfer();
        set_process_internal(false);
        emit_signal("request_completed", r, 0, Array(), PackedByteArray());
        return;
    }
    if (!easy_active_) return;
    CURLM* m = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(m, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE || msg->easy_handle != easy_) continue;
        // Taken out of msg first, because the message does not outlive the removal of the handle
        // in finish().
        int result = map_result(msg->data.result);
        // Both tests must come before finish(), which clears file_in_use_. Without a file, a write
        // error cannot be the file's fault.
        if (msg->data.result == CURLE_WRITE_ERROR && size_exceeded_) result = RESULT_BODY_SIZE_LIMIT_EXCEEDED;
        else if (msg->data.result == CURLE_WRITE_ERROR && !file_in_use_) result = RESULT_REQUEST_FAILED;
        finish(result);
        // Leaves at once, since a handler may already have started another transfer on the same
        // handle.
        return;
    }
}

void HTTPRequest::wait(int timeout_ms) {
    // Sleeps until a socket is ready or the time is up, but moves no data; poll() does that. A
    // waiting result returns at once, as poll() can deliver it now.
    if (!easy_active_ || pending_result_ >= 0) return;
    int numfds = 0;
    curl_multi_wait(static_cast<CURLM*>(multi_), nullptr, 0, timeout_ms, &numfds);
}

void HTTPRequest::finish(int result) {
    // Stays 0 when no reply came.
    long code = 0;
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &code);
    Array headers = headers_;
    PackedByteArray body;
    // Moved out of the node, so that a request started by a handler cannot clear the body being
    // delivered.
    body.swap(body_);
    // The file is complete before anyone is told.
    const bool to_file = file_in_use_;
    // end_file_write() stands before the result test so that it runs after failures too; its own
    // failure replaces a success but not an earlier error.
    if (to_file && !end_file_write() && result == RESULT_SUCCESS) result = RESULT_DOWNLOAD_FILE_WRITE_ERROR;
    // Kept for take_file_body() only when the whole body reached the file.
    file_body_kept_ = to_file && keep_file_body_ && result == RESULT_SUCCESS;
    if (!file_body_kept_) file_body_.clear();
    // Frees the handle before the signal, otherwise request() called from a handler would return
    // ERR_BUSY.
    release_transfer();
    set_process_internal(false);
    // Handlers may start the next request from here.
    emit_signal("request_completed", result, int64_t(code), headers, body);
}

// Can be called when nothing runs: both parts test their flag first. The easy handle survives for
// the next request. After a cancel the file keeps what was written so far.
void HTTPRequest::release_transfer() {
    if (easy_active_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
        easy_active_ = false;
    }
    if (file_in_use_) end_file_write();
}

void HTTPRequest::free_header_list() {
    if (header_list_) curl_slist_free_all(static_cast<curl_slist*>(header_list_));
    // The null pointer makes a second call do nothing and makes the next request build a new list.
    header_list_ = nullptr;
}

bool HTTPRequest::open_download_file() {
    const String& p = cached_os_path(download_path_, download_file_);
    if (p.empty()) {
        close_download_file();
        return false;
    }
    struct stat st {};
    // Reused only while the path still names the open file (it may have been renamed,
    // removed or replaced meanwhile).
    if (fd_ >= 0 && p == file_path_ && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        uint64_t(st.st_dev) == file_dev_ && uint64_t(st.st_ino) == file_ino_) {
        file_pos_ = 0;
        // Emptying a file costs more than the small body that usually follows.
        file_trim_from_ = keep_file_body_ ? int64_t(st.st_size) : 0;
        // If emptying fails, control falls through to opening a fresh file.
        if (keep_file_body_ || ::ftruncate(fd_, 0) == 0) {
            file_in_use_ = true;
            return true;
        }
    }
    close_download_file();
    // A fresh file rather than a truncated one: truncating a file closed with data waits
    // for the old body's pages still being written back.
    std::remove(p.c_str());
    // O_TRUNC covers an old file that could not be removed. O_CLOEXEC keeps the descriptor out of
    // programs started later.
    fd_ = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    // Asks the descriptor rather than the path, so the identity noted is that of the file really
    // opened, even if the name has changed hands since.
    if (::fstat(fd_, &st) != 0) {
        close_download_file();
        return false;
    }
    file_path_ = p;
    file_dev_ = uint64_t(st.st_dev);
    file_ino_ = uint64_t(st.st_ino);
    file_pos_ = 0;
    file_trim_from_ = 0;
    file_in_use_ = true;
    return true;
}

bool HTTPRequest::write_file(const char* data, size_t len) {
    while (len > 0) {
        // Writes at file_pos_ and ignores the descriptor's own offset, so reusing the file needs
        // no seek. A short write goes round the loop for the rest, and an interrupted one is tried
        // again.
        const ssize_t n = ::pwrite(fd_, data, len, off_t(file_pos_));
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes written counts as a failure too, or the loop might not end.
        if (n <= 0) return false;
        data += n;
        len -= size_t(n);
        file_pos_ += n;
    }
    return true;
}

bool HTTPRequest::end_file_write() {
    // Ends the writing but leaves the file open, so that the next request to the same path can
    // reuse it.
    file_in_use_ = false;
    bool ok = true;
    // Overwritten in place: cut what is left of the longer old content.
    if (file_trim_from_ > file_pos_ && ::ftruncate(fd_, off_t(file_pos_)) != 0) ok = false;
    // Reset so that a later call does not cut the file again.
    file_trim_from_ = 0;
    return ok;
}

// Does not cut off old content, so a write in progress must be ended with release_transfer()
// first. Clearing the path makes the reuse test in open_download_file() fail.
void HTTPRequest::close_download_file() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    file_in_use_ = false;
    file_path_.clear();
}

// Hands the body over once: a second call returns false until another download has succeeded with
// keep_file_body_ on.
bool HTTPRequest::take_file_body(PackedByteArray& out) {
    if (!file_body_kept_) return false;
    out = std::move(file_body_);
    // A moved-from array has no promised content, so it is emptied explicitly.
    file_body_.clear();
    file_body_kept_ = false;
    return true;
}

// Emits no request_completed, and also drops a failure that was waiting to be reported. With
// nothing running it just clears the leftovers.
void HTTPRequest::cancel_request() {
    pending_result_ = -1;
    release_transfer();
    set_process_internal(false);
    body_.clear();
    file_body_.clear();
    file_body_kept_ = false;
}

}  // namespace mx
