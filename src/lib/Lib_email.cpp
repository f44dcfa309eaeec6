// The e-mail service on the web service's endpoint.
#include "src/lib/Lib_email.h"

#include "engine/core/Print.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

// Posts an e-mail form to the web service and turns the HTTP answer into an event. sendEmail fills
// in and encodes the fields, then queues the request with this object's handler and a tag. The
// network layer later calls the handler with that tag first and the request's record last, and the
// handler raises `email_sent`.
MX_REGISTER_CLASS(Lib_email)

void Lib_email::_bind(mx::ClassBinder<Lib_email>& b) {
    b.method("sendEmail", &Lib_email::sendEmail);
    b.method("local_HttpHandler", &Lib_email::local_HttpHandler);
    b.property("internetSite", &Lib_email::internetSite);
    b.signal("email_sent", {"status"});
}

namespace {

using mx::print_line;

}  // namespace

// Trailing slashes are cut because the service path starts with one. The configured site is used
// only while internetSite is empty.
String Lib_email::service_url() const {
    String site = internetSite;
    if (site.empty())
        if (global_var* g = get_global_var()) site = g->TECH_WEBSITE;
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site + EMAIL_SERVICE_PATH;
}

void Lib_email::sendEmail(const String& email_from, const String& email_dest, const String& email_subj,
                          const String& email_message) {
    global_var* g = get_global_var();
    Lib_network_DataLayer* net = get_network_DataLayer();
    if (!g || !g->NETWORK_ACTIVE || !net) return;
    // Placeholders are filled in each value before it is encoded, so neither an "&" or "="
    // in a message nor one in a filled-in title can add or replace a field.
    auto value = [g](const String& v) { return mx::str(g->format_label_string(v)); };
    String data = Lib_network_http::buildFormData(Array{Array{"SENDER", value(email_from)}, Array{"DEST", value(email_dest)},
                                                        Array{"SUBJ", value(email_subj)}, Array{"MSG", value(email_message)}});
    net->getRemotePage(service_url(), data, this, "local_HttpHandler", Array{"SEND_EMAIL"});
}

void Lib_email::local_HttpHandler(const Variant& parameters) {
    if (parameters.get_type() != Variant::ARRAY) {
        print_line("local_HttpHandler:parameters null!!!");
        return;
    }
    Array params = parameters.to_array();
    // The record must come off the end before the list is tested and its first entry read as the
    // tag; otherwise the record itself could be taken for the tag.
    Dictionary request = params.pop_back().to_dictionary();
    const String id = request["id"].to_string();
    // The type is tested first, so a result code that is still nil counts as a failure.
    const bool success = request["result_code"].is_num() && request["result_code"].to_int() == Lib_network_http::RESULT_SUCCESS;
    if (success) {
        if (params.empty()) {
            print_line("local_HttpHandler(" + id + ") get http SUCCESS");
        } else if (mx::str(params[0]) == "SEND_EMAIL") {
            print_line("local_HttpHandler(SEND_EMAIL)");
            // Status 1 says that the HTTP request succeeded; the reply's content is not looked at.
            emit_signal("email_sent", 1);
        }
    } else {
        print_line("local_HttpHandler(" + id + ") get or download FAILED for Network error");
        // A failure raises the event whatever the tag is, unlike success, which needs SEND_EMAIL.
        emit_signal("email_sent", 0);
    }
}
