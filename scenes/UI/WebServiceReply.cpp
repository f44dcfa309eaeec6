// The screens' shared steps of a web-service request and reply.
#include "scenes/UI/WebServiceReply.h"

#include <algorithm>

#include "engine/core/Print.h"
#include "src/AuthenticatedUser.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "src/lib/Lib_java.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

namespace web_reply {

// Requests leave through send or post_page, which both go through data_layer so that the layer is
// pointed at TECH_WEBSITE first, and they put the caller's tag at the front of the argument list.
// The reply handler gives its list to take, which pops the request record off the end and reads
// the tag from what is left. A handler goes on only when take returns true. write_done and
// requestSent then judge a write by its body, while table_of parses a query's reply. The other
// helpers build filter texts and reach widgets by property or method name.
bool take(const Variant& parameters, const String& handler, mx::Node* panel, Reply& out) {
    if (!parameters.is_array() || parameters.as_array_ref().empty()) {
        print(handler + ":parameters null!!!");
        return false;
    }
    Array params = parameters.to_array();
    Dictionary request = params.pop_back().to_dictionary();
    out.id = mx::str(request["id"]);
    out.args = params;
    out.tag = params.size() > 0 ? mx::str(params[0]) : String();
    out.body = request["response_body"];
    out.succeeded = request["result_code"].is_num() && request["result_code"].to_int() == 0;
    if (!out.succeeded) {
        print(handler + "(" + out.id + ") get or download FAILED for Network error");
        show(panel, false);
        return false;
    }
    return true;
}

String text_of_body(const Variant& body) { return body.is_string() ? body.to_string() : String(); }

// A body that is not text reads as "" here, so it counts as a write that did not succeed.
bool executed(const Variant& body) { return text_of_body(body).find("Executed successfully") != String::npos; }

// `prefix` goes on the success line only. take has already dealt with network errors, so a failure
// here means the service answered without the success text.
bool write_done(const Reply& r, const String& error_message, const String& prefix) {
    if (executed(r.body)) {
        print(prefix + "local_HttpHandler(" + r.id + ") " + r.tag + " EXECUTED");
        return true;
    }
    if (!error_message.empty()) alert(error_message);
    print("local_HttpHandler(" + r.id + ") " + r.tag + " FAILED: " + text_of_body(r.body));
    return false;
}

void requestSent(const Reply& r, mx::Node* panel) {
    if (!executed(r.body)) {
        write_done(r, "Error sending request.");
        return;
    }
    // The panel hides before `_on_Update` is raised, so its listeners find it already hidden. The
    // write_done call in between only logs: executed is true on this path, so its empty message is
    // never used.
    alert("Request has been sent.");
    show(panel, false);
    write_done(r, "");
    if (panel) panel->emit_signal("_on_Update");
}

void untagged(const Reply& r) {
    if (r.tag.empty()) print("local_HttpHandler(" + r.id + ") get http SUCCESS");
}

int64_t own_user_id() {
    global_var* g = get_global_var();
    return g && g->authenticatedUser ? as_int(g->authenticatedUser->userIdDB) : 0;
}

Variant table_of(const Variant& body) {
    Lib_network_DataLayer* net = get_network_DataLayer();
    return net ? net->parseData(body) : Variant();
}

Lib_network_DataLayer* data_layer() {
    Lib_network_DataLayer* net = get_network_DataLayer();
    global_var* g = get_global_var();
    // Runs on every call, so a changed TECH_WEBSITE takes effect with the next request.
    if (net && g) net->init(g->TECH_WEBSITE);
    return net;
}

bool network_active() {
    global_var* g = get_global_var();
    return g && g->NETWORK_ACTIVE;
}

bool send(mx::Node* caller, const String& request_template, const Array& values, const String& method,
          const String& tag, const Array& extra) {
    if (!network_active()) return false;
    Lib_network_DataLayer* net = data_layer();
    if (!net) return false;
    // The tag takes the first place even when empty, because take reads it from there: tag "list"
    // with extra [5] sends ["list", 5].
    Array args{tag};
    for (int i = 0; i < extra.size(); ++i) args.push_back(extra[i]);
    net->getData(Lib_network_DataLayer::prepareRequest(request_template, values), caller, method, args);
    return true;
}

bool post_page(mx::Node* caller, const String& page, const String& form, const String& method, const Variant& tag) {
    Lib_network_DataLayer* net = data_layer();
    global_var* g = get_global_var();
    if (!net || !g) return false;
    Array args;
    // A nil tag adds nothing, so take later finds no caller arguments and gives the tag "".
    if (!tag.is_nil()) args.push_back(tag);
    net->getRemotePage(g->TECH_WEBSITE + "/" + page, form, caller, method, args);
    return true;
}

String restored(const Variant& cell) {
    return Lib_network_DataLayer::restoreStringSpecialChars(cell.is_nil() ? String() : mx::str(cell));
}

int64_t as_int(const Variant& cell) {
    if (cell.is_string()) return Lib_java::text_to_int(cell.to_string());
    return cell.is_num() ? cell.to_int() : 0;
}

String form_value(const String& text) { return Lib_network_DataLayer::urlEncode(text); }

namespace {
String escaped(const Variant& v) { return Lib_network_DataLayer::cleanStringSpecialChars(v.is_nil() ? String() : mx::str(v)); }
}  // namespace

String filter_equals(const String& column, const Variant& text) { return "AND " + column + " = '" + escaped(text) + "'"; }

// The "%" is added after the escaping, so it stays a wildcard whatever the text holds.
String filter_starts(const String& column, const Variant& text) {
    return "AND " + column + " LIKE '" + escaped(text) + "%'";
}

// An empty title falls back to APPLICATION_TITLE. The title "A|B" gives "AND APPLICATION = |AB|".
String filter_title(const String& title) {
    String t = title;
    if (t.empty())
        if (global_var* g = get_global_var()) t = g->APPLICATION_TITLE;
    // The bars delimit the title: one inside it would end the value early.
    t.erase(std::remove(t.begin(), t.end(), '|'), t.end());
    return "AND APPLICATION = |" + t + "|";
}

mx::Node* child(mx::Node* self, const String& path) { return self ? self->get_node(path) : nullptr; }

void show(mx::Node* n, bool on) { set_node_visible(n, on); }

bool is_shown(const mx::Node* n) { return is_node_visible(n); }

// The "text" property wins over getText when a node has both, the same order as in set_text.
String get_text(mx::Node* n) {
    if (!n) return "";
    if (n->has_property("text")) return mx::str(n->get("text"));
    if (n->has_method("getText")) return mx::str(n->call("getText"));
    return "";
}

void set_text(mx::Node* n, const String& text) {
    if (!n) return;
    if (n->has_property("text"))
        n->set("text", text);
    else if (n->has_method("setText"))
        n->call("setText", text);
}

void alert(const String& message) {
    if (global_var* g = get_global_var())
        g->alertWindow(message);
    else
        print(message);
}

void print(const String& line) { mx::print_line(line); }

}  // namespace web_reply
