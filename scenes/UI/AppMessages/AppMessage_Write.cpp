// The write panel: addressee, subject and text, sent as one GM_MESSAGES row.
#include "scenes/UI/AppMessages/AppMessage_Write.h"

#include "scenes/UI/WebServiceReply.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"

using mx::Array;
using mx::String;
using mx::Variant;
namespace wr = web_reply;

// show() stores the addressee and opens the panel, the send button combines that addressee with
// the subject and text boxes into one insert, and the reply returns to local_HttpHandler(). The
// addressee lives in to_user_db_id, which has to hold a positive id before sending, or the button
// does nothing.
MX_REGISTER_CLASS(AppMessage_Write)
void AppMessage_Write::_bind(mx::ClassBinder<AppMessage_Write>& b) {
    b.property("to_user_db_id", &AppMessage_Write::to_user_db_id);
    b.property("to_user_name", &AppMessage_Write::to_user_name);
    b.method("show", &AppMessage_Write::show);
    b.method("local_HttpHandler", &AppMessage_Write::local_HttpHandler);
    b.method("_on_Send_Button_button_up", &AppMessage_Write::_on_Send_Button_button_up);
    b.method("_on_Search_Button_button_up", &AppMessage_Write::_on_Search_Button_button_up);
    b.method("_on_Exit_Button_button_up", &AppMessage_Write::_on_Exit_Button_button_up);
    b.signal("_on_Update");
}

void AppMessage_Write::show(const Variant& id, const String& name) {
    to_user_db_id = id;
    to_user_name = name;
    set_visible(true);
    // The box just displays the addressee, such as "Ann(7)". Sending reads to_user_db_id, so text
    // edited here doesn't redirect the message.
    wr::set_text(get_node("UserInterface/InputBoxContainer_To"), name + "(" + mx::str(id) + ")");
}

void AppMessage_Write::_on_Send_Button_button_up() {
    global_var* g = get_global_var();
    const int64_t to = wr::as_int(to_user_db_id);
    // 0 stands for no local user and is turned away by the check below, so no message is stored
    // without a sender.
    const int64_t me = g && g->authenticatedUser ? wr::as_int(g->authenticatedUser->userIdDB) : 0;
    if (to <= 0 || me <= 0) return;
    // The values follow the order of the placeholders: subject, text, sender, addressee. The inbox
    // selects on FK_USERS_TO, so swapping the last two would deliver the message to its own
    // sender.
    wr::send(this,
             "INSERT INTO GM_MESSAGES (ID, CRT_DATE, LABEL, DESCRIPTION, FK_USERS_FROM, FK_USERS_TO) "
             "VALUES (ID_INSERT, 'TODAY', %s, %s, %d, %d)",
             Array{wr::get_text(get_node("UserInterface/InputBoxContainer_Subject")),
                   wr::get_text(get_node("UserInterface/InputTextBox")), me, to},
             "local_HttpHandler", "UPDATE");
}

void AppMessage_Write::local_HttpHandler(const Variant& parameters) {
    wr::Reply r;
    if (!wr::take(parameters, "local_HttpHandler", this, r)) return;
    if (r.tag == "UPDATE")
        wr::requestSent(r, this);
    else
        wr::untagged(r);
}
