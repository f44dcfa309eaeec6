// The HTTP request queue on top of the engine's HTTP request node.
#include "src/lib/Lib_network_http.h"

#include <cstdio>

#include "engine/core/Print.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/OS.h"
#include "engine/io/Paths.h"
#include "engine/net/HTTPRequest.h"
#include "src/global_var.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

// Runs HTTP page requests and file downloads one at a time through a single child request node,
// and reports each result to the handlers stored with the request. A call becomes a record, a
// dictionary shared by handle, which `enqueue` appends to `queue` or merges into an equal record
// still without a result. `start_next` starts the record at the front, and the completion callback
// takes it off, fills in its result, runs its actions and starts the next. While `downloading` is
// set, the front of `queue` is the record in transfer. `waiting_` finds records by request content
// and has to be kept in step with the queue.
MX_REGISTER_CLASS(Lib_network_http)

void Lib_network_http::_bind(mx::ClassBinder<Lib_network_http>& b) {
    b.method("getRemotePage", &Lib_network_http::getRemotePage);
    b.method("download", &Lib_network_http::download);
    b.method("cancel", &Lib_network_http::cancel);
    // The form and encoding helpers need no instance, so these wrappers drop it. A call without an
    // argument gives an empty text.
    b.method_v("buildFormData", [](Lib_network_http&, const Array& a) { return Variant(buildFormData(a.get(0, Variant()))); });
    b.method_v("urlEncode", [](Lib_network_http&, const Array& a) { return Variant(urlEncode(mx::str(a.get(0, "")))); });
    b.method("_on_HTTPRequest_request_completed", &Lib_network_http::_on_HTTPRequest_request_completed);
    b.property("queue", &Lib_network_http::queue);
    b.property("downloading", &Lib_network_http::downloading);
    b.property("CONNECT_ERROR_STRINGS", &Lib_network_http::CONNECT_ERROR_STRINGS);
    b.property("stall_timeout_sec", &Lib_network_http::stall_timeout_sec);
    b.property("RESULT_SUCCESS", &Lib_network_http::get_result_success);
    b.ready(&Lib_network_http::_ready);
}

Lib_network_http::Lib_network_http() {
    // The position in this list is the result code, as `error_text` indexes it directly. An entry
    // added or removed in the middle would shift the texts of all later codes.
    CONNECT_ERROR_STRINGS = Array{
        "RESULT_SUCCESS = 0 \u2014 Request successful.",
        "RESULT_CHUNKED_BODY_SIZE_MISMATCH = 1",
        "RESULT_CANT_CONNECT = 2 \u2014 Request failed while connecting.",
        "RESULT_CANT_RESOLVE = 3 \u2014 Request failed while resolving.",
        "RESULT_CONNECTION_ERROR = 4 \u2014 Request failed due to connection(read/write) error.",
        "RESULT_SSL_HANDSHAKE_ERROR = 5 \u2014 Request failed on SSL handshake.",
        "RESULT_NO_RESPONSE = 6 \u2014 Request does not have a response(yet).",
        "RESULT_BODY_SIZE_LIMIT_EXCEEDED = 7 \u2014 Request exceeded its maximum size limit, see set_body_size_limit.",
        "RESULT_REQUEST_FAILED = 8 \u2014 Request failed. (Unused)",
        "RESULT_DOWNLOAD_FILE_CANT_OPEN = 9 \u2014 HTTPRequest couldn\u2019t open the download file.",
        "RESULT_DOWNLOAD_FILE_WRITE_ERROR = 10 \u2014 HTTPRequest couldn\u2019t write to the download file.",
        "RESULT_REDIRECT_LIMIT_REACHED = 11 \u2014 Request reached its maximum redirect limit, see set_max_redirects.",
    };
    http_ = new mx::HTTPRequest();
    // The id is kept beside the pointer so that `get_http_request` can tell whether the node still
    // exists before touching it.
    http_id_ = http_->get_instance_id();
    http_->set_name("HTTPRequest");
    add_child(http_);
}

void Lib_network_http::_ready() {
    // The check keeps a second `_ready` from connecting twice, which would complete two records
    // for one transfer.
    if (mx::HTTPRequest* h = get_http_request();
        h && !h->is_connected("request_completed", this, "_on_HTTPRequest_request_completed"))
        h->connect("request_completed", this, "_on_HTTPRequest_request_completed");
}

mx::HTTPRequest* Lib_network_http::get_http_request() const {
    // The child made with this node, while it is still alive and still that child.
    if (mx::ObjectDB::get_instance(http_id_) == http_ && http_->get_parent() == this && http_->get_name() == "HTTPRequest")
        return http_;
    // Otherwise a child of that name put in its place is used; the result is null when the node
    // found is of another class, and callers test for that.
    return dynamic_cast<mx::HTTPRequest*>(get_node("HTTPRequest"));
}

// ---- output ---------------------------------------------------------------------------

void Lib_network_http::print(const String& line) { mx::print_line(line); }

void Lib_network_http::printDebug(const String& line) {
    global_var* g = get_global_var();
    if (!g) return;
    g->printDebug(line);
}

namespace {

bool debug_network(const global_var* g) { return g && g->debugNetworkMode; }

// printDebug() prints only in debug mode: lines that cost building are built only then.
bool debug_on(const global_var* g) { return g && g->DEBUG; }

// The label form of a text value; the value itself when that is not a text. Kept as values,
// texts without placeholders come back without a copy.
Variant format_label(const Variant& text) {
    global_var* g = get_global_var();
    if (!g) return text;
    Variant r = g->format_label_string(text);
    return r.get_type() == Variant::STRING ? r : text;
}

// Nil becomes an empty text here and does not go through `mx::str`.
String text_of(const Variant& v) { return v.get_type() == Variant::STRING ? v.to_string() : (v.is_nil() ? "" : mx::str(v)); }

// The keys of the records, made once: a key made from a literal costs an allocation.
struct RecordKeys {
    const Variant id{"id"}, url{"url"}, file{"file"}, data{"data"}, result_code{"result_code"},
        response_body{"response_body"}, object{"object"}, actions{"actions"}, method{"method"}, args{"args"};
};
const RecordKeys& K() {
    // Allocated once and never deleted, so the keys stay valid for code that runs while the
    // program shuts down.
    static const RecordKeys* k = new RecordKeys();
    return *k;
}

// A record's value without a copy (nil when missing); valid until the record changes.
const Variant& at(const Dictionary& d, const Variant& key) {
    static const Variant* nil = new Variant();
    const Variant* v = d.getptr(key);
    return v ? *v : *nil;
}

// to_string() and text_of() without a copy when the value is a text.
const String& string_ref(const Variant& v, String& scratch) {
    if (v.get_type() == Variant::STRING) return v.as_string_ref();
    scratch = v.to_string();
    return scratch;
}
// Unlike `string_ref`, this turns nil into an empty text. For both, the result may refer to
// `scratch`, which must outlive it and must not be shared by two results in use at once.
const String& text_ref(const Variant& v, String& scratch) {
    if (v.get_type() == Variant::STRING) return v.as_string_ref();
    scratch = text_of(v);
    return scratch;
}

}  // namespace

void Lib_network_http::set_network_active(bool on) { set_network_active(get_global_var(), on); }

void Lib_network_http::set_network_active(global_var* g, bool on) {
    if (g) g->NETWORK_ACTIVE = on;
}

String Lib_network_http::error_text(int code) const {
    // A code outside the table is shown as its number, so an unknown code still gives a readable
    // log line.
    if (code >= 0 && code < CONNECT_ERROR_STRINGS.size()) return CONNECT_ERROR_STRINGS[code].to_string();
    return std::to_string(code);
}

String Lib_network_http::user_agent(const global_var* g) {
    if (!g) return "Mozilla/5.0 ( - _)";
    String scratch;
    const String& locale = text_ref(g->OS_LOCALE, scratch);
    String out;
    // The 24 covers the fixed characters, which come to 19, with a little to spare. System
    // "Linux", device "PC", locale "en" and resolution "800x600" give "Mozilla/5.0 (Linux -
    // PC_en_800x600)".
    out.reserve(24 + g->OS_NAME.size() + g->OS_DEVICE.size() + locale.size() + g->OS_RESOLUTION.size());
    out.append("Mozilla/5.0 (").append(g->OS_NAME).append(" - ").append(g->OS_DEVICE).append("_");
    out.append(locale).append("_").append(g->OS_RESOLUTION).append(")");
    return out;
}

// ---- form text --------------------------------------------------------------------------

String Lib_network_http::urlEncode(const String& value) {
    static const char* hex = "0123456789ABCDEF";
    String out;
    out.reserve(value.size());
    // Works on bytes, so a UTF-8 character gives one escape per byte: "é" (C3 A9) becomes
    // "%C3%A9", and a space becomes "%20", not "+". The byte must be unsigned, or `c >> 4` could
    // be negative for values from 0x80 up and index outside `hex`.
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Takes a dictionary or an array of [key, value] pairs; the array form keeps its order and may
// repeat a key. The pairs ["a", 1] and ["b", "x y"] give "a=1&b=x%20y". Pairs with fewer than two
// items are skipped, and a value of another type gives an empty text.
String Lib_network_http::buildFormData(const Variant& fields) {
    String out;
    auto add = [&out](const Variant& k, const Variant& v) {
        if (!out.empty()) out += "&";
        out += urlEncode(text_of(k)) + "=" + urlEncode(text_of(v));
    };
    if (fields.get_type() == Variant::DICTIONARY) {
        Dictionary d = fields.to_dictionary();
        Array keys = d.keys();
        for (int i = 0; i < keys.size(); ++i) add(keys[i], d[keys[i]]);
    } else if (fields.get_type() == Variant::ARRAY) {
        Array a = fields.to_array();
        for (int i = 0; i < a.size(); ++i) {
            Array pair = a[i].to_array();
            if (pair.size() >= 2) add(pair[0], pair[1]);
        }
    }
    return out;
}

// ---- queueing ---------------------------------------------------------------------------

Dictionary Lib_network_http::new_record(const Variant& url, const Variant& file, const Variant& data,
                                        mx::Object* object, const Variant& method, const Array& args) const {
    const RecordKeys& k = K();
    Dictionary r;
    r.reserve(8);
    // A time in milliseconds, so two records made in the same millisecond share it. It serves to
    // label log lines; records are told apart by `same_as`.
    r[k.id] = std::to_string(mx::OS::get_system_time_msecs());
    r[k.url] = url;
    r[k.file] = file;
    r[k.data] = data;
    // Nil marks a record without a result, and `enqueue` merges only into such records. A finished
    // or failed record must therefore have a code here before foreign code can run.
    r[k.result_code] = Variant();
    r[k.response_body] = Variant();
    r[k.object] = Variant(object);
    Dictionary action;
    action.reserve(3);
    action[k.object] = Variant(object);
    // Anything but a text is stored as nil, which `run_actions` takes as "no handler to call".
    action[k.method] = method.get_type() == Variant::STRING ? method : Variant();
    action[k.args] = args;
    // A list from the start, because merged requests add their own action to it.
    r[k.actions] = Array{action};
    return r;
}

String Lib_network_http::merge_key(const Dictionary& record) {
    const RecordKeys& k = K();
    const Variant& file = at(record, k.file);
    const Variant& data = at(record, k.data);
    String url_scratch, rest_scratch;
    const String& url = string_ref(at(record, k.url), url_scratch);
    // A GET (no data) and a POST of an empty form are different requests.
    const char kind = !file.is_nil() ? 'D' : (data.is_nil() ? 'G' : 'P');
    const String& rest = text_ref(!file.is_nil() ? file : data, rest_scratch);
    String key;
    key.reserve(url.size() + rest.size() + 2);
    key += kind;
    key += url;
    // The line break keeps address and rest apart. For an address U, a GET gives "GU\n" and a POST
    // of "a=1" gives "PU\na=1". The handler is not part of the key, so requests that differ only
    // in whom they notify are merged.
    key += '\n';
    key += rest;
    return key;
}

void Lib_network_http::forget(const Dictionary& record) {
    auto it = waiting_.find(merge_key(record));
    // The key alone is not enough: a newer equal request may have taken over the entry, and
    // removing that one would stop later requests from merging into it.
    if (it != waiting_.end() && it->second.same_as(record)) waiting_.erase(it);
}

Dictionary Lib_network_http::enqueue(const Dictionary& record) {
    // `queue` is also reachable as a property, so it can be emptied without `waiting_` being told.
    // With nothing queued, no entry is of use any more.
    if (queue.empty()) waiting_.clear();
    const String key = merge_key(record);
    auto it = waiting_.find(key);
    // A record still waiting or in transfer: it has no result yet.
    const RecordKeys& k = K();
    if (it != waiting_.end() && at(it->second, k.result_code).is_nil()) {
        // Depends on `to_array()` giving the stored array itself, not a copy. Two equal requests
        // thus cost one transfer and run two actions. The second caller's own record never gets a
        // result; its handler receives the queued record instead.
        it->second[k.actions].to_array().push_back(at(record, k.actions).to_array()[0]);
        start_next();
        return record;  // the caller's record stays as made: it never runs itself
    }
    waiting_[key] = record;
    queue.push_back(record);
    start_next();
    return record;
}

Dictionary Lib_network_http::queue_page(const Variant& url_in, const Variant& data_in, mx::Object* object,
                                        const Variant& method, const Array& args, bool substitute) {
    Variant url = url_in.get_type() == Variant::STRING ? url_in : Variant(text_of(url_in));
    if (substitute) url = format_label(url);
    Variant data = data_in;
    // Nil data stays nil and makes a GET, while an empty text makes a POST with an empty body.
    // Other values become text without label substitution, so the number 5 is posted as "5".
    if (data.get_type() == Variant::STRING && substitute) data = format_label(data);
    else if (!data.is_nil() && data.get_type() != Variant::STRING) data = text_of(data);
    return enqueue(new_record(url, Variant(), data, object, method, args));
}

Dictionary Lib_network_http::getRemotePage(const Variant& url, const Variant& data, mx::Object* object,
                                           const Variant& method, const Array& args) {
    // Labels in the address and in text data are substituted here, whereas `download` passes its
    // address on unchanged.
    return queue_page(url, data, object, method, args, true);
}

Dictionary Lib_network_http::download(const String& url, const String& file, mx::Object* object,
                                      const Variant& method, const Array& args) {
    return enqueue(new_record(url, file, Variant(), object, method, args));
}

namespace {

// The OS path a download may be stored under: the per-user directory (a bare name is taken
// there) or an OS path; never the project's resources, never a path that climbs out.
String download_target(const String& file) {
    if (file.empty()) return "";
    String p = file;
    if (!mx::Paths::is_user_path(p) && !mx::Paths::is_os_path(p) && p.find("://") == String::npos) p = "user://" + p;
    String n = mx::Paths::normalize(p);
    // An empty result means refusal; `start_next` tests for it before any transfer starts.
    if (n.empty() || mx::Paths::is_res_path(n)) return "";
    return n;
}

}  // namespace

void Lib_network_http::start_next() {
    mx::HTTPRequest* h = get_http_request();
    const RecordKeys& k = K();
    // Goes round again only when a request could not be started, so one bad entry does not block
    // those behind it. It ends when a transfer is running or the queue is empty.
    while (!queue.empty() && !downloading) {
        Dictionary r = queue[0].to_dictionary();
        auto id = [&] { return at(r, k.id).to_string(); };
        // A copy, because the log line at the end of the loop uses it after the record has been
        // written to.
        const String url = at(r, k.url).to_string();
        const Variant& file = at(r, k.file);
        const bool is_download = !file.is_nil();
        global_var* g = get_global_var();
        // Remains the error when there is no request node, in which case the loop empties the
        // whole queue with this code.
        mx::Error err = mx::ERR_UNAVAILABLE;
        if (h) {
            h->set_stall_timeout(stall_timeout_sec);
            h->set_download_file(g ? g->TEMP_DOWNLOAD_FILE : String("user://http_download"));
            // A page's body is read whole on completion: kept as written, it needs no reread.
            h->set_keep_file_body(!is_download);
            if (is_download && download_target(file.to_string()).empty()) {
                print("LibNetwork(" + id() + "):refused download target " + file.to_string());
                err = mx::ERR_INVALID_PARAMETER;
            } else if (is_download) {
                if (debug_network(g)) printDebug("LibNetwork(" + id() + "):Downloading " + file.to_string() + " from " + url);
                err = h->request(url);
            } else {
                // Made again only when the user agent changes.
                String agent = "User-Agent: " + user_agent(g);
                if (agent != page_agent_ || page_headers_.size() != 2) {
                    page_headers_ = Array{"Content-Type: application/x-www-form-urlencoded", agent};
                    page_agent_ = std::move(agent);
                }
                const Array& headers = page_headers_;
                const Variant& data = at(r, k.data);
                // Text data decides for POST even when it is empty, in agreement with the 'G' and
                // 'P' kinds of `merge_key`.
                if (data.get_type() == Variant::STRING) {
                    if (debug_network(g)) printDebug("LibNetwork(" + id() + "):POST HTTP from " + url + " using " + data.as_string_ref());
                    err = h->request(url, headers, mx::HTTPRequest::METHOD_POST, data.as_string_ref());
                } else {
                    if (debug_network(g)) printDebug("LibNetwork(" + id() + "):GET HTTP from " + url);
                    err = h->request(url, headers, mx::HTTPRequest::METHOD_GET, "");
                }
            }
        }
        if (err == mx::OK) {
            // Set for pages as well as for file downloads; it is the lock that keeps a second
            // transfer from starting on the shared node and temporary file.
            downloading = true;
            set_network_active(g, true);
            return;
        }
        // A request that cannot start gets its error here and leaves the queue without
        // `run_actions`, so its handlers are not called. The code can be read from the record that
        // `enqueue` returned.
        r[k.result_code] = int64_t(err);
        set_network_active(g, false);
        print("Network is down.");
        printDebug("LibNetwork(" + id() + "):Cannot reach " + url + " ERROR_CODE=" + error_text(int(err)));
        forget(r);
        queue.remove(0);
    }
}

// The handlers of dropped records are not called. The queue is emptied and the flag cleared before
// the node is told to stop, so a completion raised during that call finds no record and returns at
// once.
void Lib_network_http::cancel() {
    queue.clear();
    waiting_.clear();
    if (downloading) {
        downloading = false;
        if (mx::HTTPRequest* h = get_http_request()) h->cancel_request();
    }
}

// ---- completion -------------------------------------------------------------------------

void Lib_network_http::run_actions(const Dictionary& record, bool success) {
    const RecordKeys& k = K();
    Dictionary r = record;
    const String id = at(r, k.id).to_string();  // as it was before any handler ran
    Array actions = at(r, k.actions).to_array();
    const bool is_download = !at(r, k.file).is_nil();
    // The body is read once, before any handler runs: a handler that queues a request
    // starts a transfer that truncates the temporary file.
    Variant body;
    if (success && !is_download) {
        mx::PackedByteArray kept;
        // `start_next` asked the node to keep the body of a page; the temporary file is read only
        // when the node has none to give.
        if (mx::HTTPRequest* h = get_http_request(); h && h->take_file_body(kept)) {
            body = String(kept.begin(), kept.end());
        } else {
            global_var* g = get_global_var();
            body = mx::FileAccess::get_file_as_string(g ? g->TEMP_DOWNLOAD_FILE : String("user://http_download"));
        }
    }
    for (int i = 0; i < actions.size(); ++i) {
        Dictionary a = actions[i].to_dictionary();
        mx::Object* obj = at(a, k.object).to_object();
        const Variant method = at(a, k.method);
        if (method.get_type() != Variant::STRING) {
            if (success) printDebug("LibNetwork(" + id + ")_on_HTTPRequest_completed:FAILED action.method is NULL!");
            continue;
        }
        if (!obj) continue;  // freed meanwhile
        auto* node = dynamic_cast<mx::Node*>(obj);
        // On failure, a node about to be deleted is not bothered any more; on success it is still
        // called.
        if (!success && node && node->is_queued_for_deletion()) continue;
        const String& m = method.as_string_ref();
        // Set again for each action, so a handler that changes the body in the shared record does
        // not affect the next one.
        if (success && !is_download) r[k.response_body] = body;
        if (!obj->has_method(m)) {
            if (success) printDebug("LibNetwork(" + id + ")_on_HTTPRequest_completed:FAILED action.object.has_method(" + m + ")");
            continue;
        }
        Array args = at(a, k.args).to_array();
        if (at(a, k.args).get_type() != Variant::ARRAY) {
            // Arguments that are not a list are replaced by an empty one, so the record can still
            // be appended.
            args = Array();
            a[k.args] = args;
        }
        args.push_back(r);
        // The handler gets one parameter, a list with its own arguments first and the record last:
        // stored arguments [7] arrive as [7, record].
        obj->callv(m, Array{args});
        // The caller's array holds the record now, and the record this action: unless the
        // handler took the record off, the action keeps its arguments without it, so the
        // record does not keep itself alive.
        if (const int n = args.size(); n > 0 && args[n - 1].is_dictionary() && args[n - 1].to_dictionary().same_as(r)) {
            Array kept = args.duplicate();
            kept.pop_back();
            a[k.args] = kept;
        }
    }
}

// Neither `headers` nor `body` is used: transfers go to the temporary file, and `run_actions`
// fetches a page's body from the node or from that file.
void Lib_network_http::_on_HTTPRequest_request_completed(int result, int response_code, const Array& headers,
                                                         const mx::PackedByteArray& body) {
    // Cleared before any handler runs, so that a request queued by a handler can start at once
    // instead of waiting for this call to end.
    downloading = false;
    if (queue.empty()) return;  // cancelled meanwhile
    Dictionary r = queue[0].to_dictionary();
    // Must also come before the handlers: `start_next` takes the front of the queue, and would
    // otherwise send this finished request again.
    queue.remove(0);
    // Its merge entry goes once the next request is on its way. Meanwhile it merges
    // nothing (it gets its result before any handler runs), and a handler that queues an
    // equal request puts its own record in its place, which forget() leaves alone.
    struct ForgetLater {
        Lib_network_http* self;
        const Dictionary& record;
        // Being a destructor, it covers each return below and runs after the `start_next()` that
        // precedes it.
        ~ForgetLater() { self->forget(record); }
    } forget_later{this, r};
    const RecordKeys& k = K();
    auto id = [&] { return at(r, k.id).to_string(); };
    auto url = [&] { return at(r, k.url).to_string(); };
    const bool is_download = !at(r, k.file).is_nil();
    global_var* g = get_global_var();

    // An error page is not the file that was asked for: a download answered with a status
    // of 400 or more fails and leaves the target alone. Pages keep the status unexamined.
    if (result == RESULT_SUCCESS && is_download && response_code >= 400) {
        r[k.result_code] = int64_t(RESULT_REQUEST_FAILED);
        printDebug("LibNetwork(" + id() + ")_on_HTTPRequest_completed:DOWNLOAD request for " + url() +
                   " failed with HTTP status " + std::to_string(response_code));
        // The failure path without `set_network_active(g, false)`: the server did answer, so the
        // network counts as working.
        run_actions(r, false);
        start_next();
        return;
    }
    r[k.result_code] = int64_t(result);
    if (result == RESULT_SUCCESS) {
        set_network_active(g, true);
        if (is_download) {
            const String tmp = g ? g->TEMP_DOWNLOAD_FILE : String("user://http_download");
            String target = download_target(at(r, k.file).to_string());
            // The move has to precede the handlers, both so that they find the file in place and
            // because a request they queue would overwrite the temporary file.
            if (mx::DirAccess::rename(tmp, target) != mx::OK) {
                print("LibNetwork(" + id() + "):cannot move the download to " + at(r, k.file).to_string());
                // The transfer succeeded but the file is not where it was asked for, so the
                // success code set above is replaced and the handlers are run as for a failure.
                r[k.result_code] = int64_t(mx::HTTPRequest::RESULT_DOWNLOAD_FILE_WRITE_ERROR);
                run_actions(r, false);
                start_next();
                return;
            }
            if (debug_on(g)) printDebug("LibNetwork(" + id() + ")_on_HTTPRequest_completed:Downloaded " + url());
        } else if (debug_on(g)) {
            printDebug("LibNetwork(" + id() + ")_on_HTTPRequest_completed:Get Http Page " + url() + " completed");
        }
        run_actions(r, true);
    } else {
        if (is_download) printDebug("LibNetwork(" + id() + ")_on_HTTPRequest_completed:DOWNLOAD request for " + url() + " failed");
        else printDebug("LibNetwork(" + id() + ")_on_HTTPRequest_completed:HTTP request for " + url() + " failed");
        set_network_active(g, false);
        print("Network is down.");
        run_actions(r, false);
    }
    // Has no effect when a handler has already started the next transfer, as `downloading` is then
    // set again.
    start_next();
}
