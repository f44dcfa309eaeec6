// `Lib_network_http`: the program's HTTP request queue. One transfer at a time in arrival
// order; every body goes to the temporary file `TEMP_DOWNLOAD_FILE` of `global_var`; equal
// requests merge (the one in transfer included); replies go to handlers named as text,
// called with the caller's array followed by the request record.
//
// A request record is a dictionary: "id", "url", "file", "data", "result_code",
// "response_body", "object", "actions" (each {"object", "method", "args"}).
#pragma once

#include <unordered_map>

#include "engine/scene/Node.h"

namespace mx {
class HTTPRequest;
}
class global_var;

class Lib_network_http : public mx::Node {
    MX_CLASS(Lib_network_http, mx::Node)
public:
    static constexpr int RESULT_SUCCESS = 0;
    // A download answered with an HTTP status of 400 or more: a failure, nothing renamed.
    static constexpr int RESULT_REQUEST_FAILED = 8;

    Lib_network_http();

    // Request records in arrival order; the first is in transfer or next to start.
    mx::Array queue;
    bool downloading = false;
    // Texts of the transfer results 0 to 11.
    mx::Array CONNECT_ERROR_STRINGS;
    // A transfer that moves no byte for this many seconds fails (0: never).
    int stall_timeout_sec = 30;

    // GET (data null) or POST of `data` as form text, both after placeholder substitution.
    mx::Dictionary getRemotePage(const mx::Variant& url, const mx::Variant& data, mx::Object* object,
                                 const mx::Variant& method, const mx::Array& args);
    // GET whose body is stored under `file` (a user:// path; a bare name is taken there).
    mx::Dictionary download(const mx::String& url, const mx::String& file, mx::Object* object,
                            const mx::Variant& method, const mx::Array& args);
    // Drops every queued request and stops the running transfer; no handler is called.
    void cancel();

    // Form text for outside values: "name=value" pairs joined by "&", every name and value
    // percent-encoded, so an "&" or "=" inside a value stays inside it. `fields` is a
    // dictionary (in its order) or an array of [name, value] pairs.
    static mx::String buildFormData(const mx::Variant& fields);
    // One value in the form encoding (unreserved characters kept, the rest as %XX).
    static mx::String urlEncode(const mx::String& value);

    // The completion step, wired to the HTTP node when ready.
    void _on_HTTPRequest_request_completed(int result, int response_code, const mx::Array& headers,
                                           const mx::PackedByteArray& body);
    mx::HTTPRequest* get_http_request() const;
    int get_result_success() const { return RESULT_SUCCESS; }

protected:
    // Queues a page request; `substitute` runs the placeholders of global_var over the
    // address and the form text.
    mx::Dictionary queue_page(const mx::Variant& url, const mx::Variant& data, mx::Object* object,
                              const mx::Variant& method, const mx::Array& args, bool substitute);
    static void printDebug(const mx::String& line);
    static void print(const mx::String& line);
    mx::Dictionary new_record(const mx::Variant& url, const mx::Variant& file, const mx::Variant& data,
                              mx::Object* object, const mx::Variant& method, const mx::Array& args) const;
    void run_actions(const mx::Dictionary& record, bool success);

private:
    void _ready();
    mx::Dictionary enqueue(const mx::Dictionary& record);
    void start_next();
    void set_network_active(bool on);
    static void set_network_active(global_var* g, bool on);
    mx::String error_text(int code) const;
    static mx::String user_agent(const global_var* g);

    // The queued records by what makes two requests equal, so merging needs no walk
    // through the queue.
    static mx::String merge_key(const mx::Dictionary& record);
    void forget(const mx::Dictionary& record);
    std::unordered_map<mx::String, mx::Dictionary> waiting_;

    mx::HTTPRequest* http_ = nullptr;  // child node, owned by the tree
    mx::ObjectID http_id_ = 0;
    // The headers of page requests, with the user agent they were made for.
    mx::Array page_headers_;
    mx::String page_agent_;
};
