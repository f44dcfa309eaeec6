// What the account, message and score screens share when they talk to the web service:
// pointing the data layer at the title's site, sending a statement built by the one
// query helper, and taking a reply apart in the screens' common handler pattern.
#pragma once

#include "engine/scene/Node.h"

class Lib_network_DataLayer;

namespace web_reply {

// A handler's argument list taken apart: the caller's tag (first argument, "" when none),
// the other arguments and the request record that came last.
struct Reply {
    mx::String id;
    mx::String tag;
    mx::Array args;  // the caller's arguments, the tag included
    mx::Variant body;
    bool succeeded = false;
};

// Takes the request off `parameters`. Prints `handler` + ":parameters null!!!" for a null
// list and `handler` + "(" + id + ") get or download FAILED for Network error" for a failed
// request, hiding `panel` then; false in both cases.
bool take(const mx::Variant& parameters, const mx::String& handler, mx::Node* panel, Reply& out);

// The body of a write that succeeded holds "Executed successfully".
bool executed(const mx::Variant& body);
// The outcome of a write: prints `prefix` + "local_HttpHandler(" + id + ") " + tag +
// " EXECUTED" on success; otherwise shows `error_message` (when not empty) and prints the
// "FAILED: " line with the body. True when the write succeeded.
bool write_done(const Reply& r, const mx::String& error_message, const mx::String& prefix = "");
// A write that sends something to another user (a friend request, a message): "Request
// has been sent." and `panel` hides, raising its `_on_Update`; else "Error sending request.".
void requestSent(const Reply& r, mx::Node* panel);
// The line of a reply without a tag.
void untagged(const Reply& r);
// The local user's web-service id, 0 for none.
int64_t own_user_id();
// The reply table of a body, or nil when it holds none.
mx::Variant table_of(const mx::Variant& body);
// The body as text ("" for nil).
mx::String text_of_body(const mx::Variant& body);

// The data layer pointed at TECH_WEBSITE; nullptr without one.
Lib_network_DataLayer* data_layer();
// NETWORK_ACTIVE of global_var (false without global_var).
bool network_active();
// Sends `request_template` filled by prepareRequest with `values` (texts quoted and
// escaped, ids as whole numbers) to the data interface; the reply goes to `method` of
// `caller` with [tag] + extra. Nothing is sent while the network is inactive; false then.
bool send(mx::Node* caller, const mx::String& request_template, const mx::Array& values, const mx::String& method,
          const mx::String& tag, const mx::Array& extra = {});
// Posts form data to TECH_WEBSITE + "/" + page (placeholders filled by the queue).
bool post_page(mx::Node* caller, const mx::String& page, const mx::String& form, const mx::String& method,
               const mx::Variant& tag);

// A texts read back from the tables, shown as the user typed it.
mx::String restored(const mx::Variant& cell);
// A cell read as a whole number (0 for anything else).
int64_t as_int(const mx::Variant& cell);
// A form field's value encoded for the form text ("%", "&", "=" and the rest).
mx::String form_value(const mx::String& text);
// Conditions of an export page's FILTER: a column equal to a text (quoted and escaped),
// a column starting with a text, and the column APPLICATION equal to the title between
// vertical bars (or to `title` when given, such as the APPLICATION_TITLE placeholder).
mx::String filter_equals(const mx::String& column, const mx::Variant& text);
mx::String filter_starts(const mx::String& column, const mx::Variant& text);
mx::String filter_title(const mx::String& title = "");

// Children by path; a missing one gives nullptr.
mx::Node* child(mx::Node* self, const mx::String& path);
void show(mx::Node* n, bool on);
bool is_shown(const mx::Node* n);
// A widget's text through its "text" property or its setText/getText.
mx::String get_text(mx::Node* n);
void set_text(mx::Node* n, const mx::String& text);
// The message box of the scene (alertWindow of global_var); prints when there is none.
void alert(const mx::String& message);
void print(const mx::String& line);

}  // namespace web_reply
