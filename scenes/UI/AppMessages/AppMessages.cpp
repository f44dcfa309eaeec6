// The inbox: listing, reading, replying to and removing the local user's messages.
#include "scenes/UI/AppMessages/AppMessages.h"

#include "scenes/UI/List/List.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"

using mx::Array;
using mx::String;
using mx::Variant;
namespace wr = web_reply;

namespace {
// Opening the inbox clears it and requests the messages; the reply is kept in messagesData and
// listed by date and subject. A pick shows a message from that stored table without a new request,
// and remembers its id for removal and its sender for a reply. The tag of a reply decides what
// follows: a removal reloads the inbox through show(), while marking as read on exit must not.
// Requests are sent just when the local user has a positive database id.
const char* const TEXT_BOX = "UserInterface/RightBoxContainer/TextBoxContainer_Panel";
const char* const REMOVE = "MsgList_Buttons/RemoveMsg_Button";
const char* const REPLY = "MsgContent_Buttons/SendMsg_Button";

}  // namespace

MX_REGISTER_CLASS(AppMessages)
void AppMessages::_bind(mx::ClassBinder<AppMessages>& b) {
    b.property("messagesData", &AppMessages::messagesData);
    b.property("to_user_db_id", &AppMessages::to_user_db_id);
    b.property("to_user_name", &AppMessages::to_user_name);
    b.method("show", &AppMessages::show);
    b.method("local_HttpHandler", &AppMessages::local_HttpHandler);
    b.method("_on_ListContainer_Messages__on_ItemList_item_selected",
             &AppMessages::_on_ListContainer_Messages__on_ItemList_item_selected);
    b.method("_on_RemoveMsg_Button_button_up", &AppMessages::_on_RemoveMsg_Button_button_up);
    b.method("_on_SendMsg_Button_button_up", &AppMessages::_on_SendMsg_Button_button_up);
    b.method("_on_Exit_Button_button_up", &AppMessages::_on_Exit_Button_button_up);
    b.signal("_on_NewMsgButton", {"to_user_db_id", "to_user_name"});
    b.signal("_on_Update");
}

List* AppMessages::messages_list() const { return dynamic_cast<List*>(get_node("UserInterface/ListContainer_Messages")); }

void AppMessages::show() {
    // The remove handler takes a negative id as no selection, so a message picked before a reload
    // can't be deleted by accident.
    selectedMessageId = -1;
    set_visible(true);
    wr::show(get_node(REMOVE), false);
    wr::show(get_node(REPLY), false);
    if (List* l = messages_list()) l->setData(Array(), Array());
    mx::Node* box = get_node(TEXT_BOX);
    wr::set_text(box, "");
    if (box && box->has_method("setLabel")) box->call("setLabel", " ");
    wr::data_layer();
    const int64_t me = wr::own_user_id();
    // The column order must match the COL_ constants. The LEFT JOIN keeps a message whose sender
    // has no user row; its name cell is then NULL. The id as second sort key gives messages of the
    // same date a fixed order.
    if (me > 0)
        wr::send(this,
                 "SELECT m.ID, m.CRT_DATE, m.LABEL, m.DESCRIPTION, m.FK_USERS_FROM, m.FK_USERS_TO, u.NAME "
                 "FROM GM_MESSAGES m LEFT JOIN SWD_USER u ON u.ID = m.FK_USERS_FROM "
                 "WHERE m.FK_USERS_TO = %d ORDER BY m.CRT_DATE DESC, m.ID DESC",
                 Array{me}, "local_HttpHandler", "GET_MESSAGES");
}

void AppMessages::local_HttpHandler(const Variant& parameters) {
    wr::Reply r;
    if (!wr::take(parameters, "local_HttpHandler", this, r)) return;
    if (r.tag == "GET_MESSAGES") {
        Variant t = wr::table_of(r.body);
        // Without a table the handler returns early, and the messages stored before stay in place.
        if (!t.is_array()) return;
        messagesData = t.to_array();
        Array labels, values;
        for (const Variant& row : messagesData) {
            Array c = row.to_array();
            // The sender's name is the last column, so this one test covers each cell read below.
            if (c.size() <= COL_FROM_NAME) continue;
            labels.push_back(mx::str(c[COL_DATE]) + " " + wr::restored(c[COL_LABEL]));
            values.push_back(c[COL_ID]);
        }
        if (List* l = messages_list()) l->setData(labels, values);
    } else if (r.tag == "UPDATE") {
        // show() fetches the list again after a removal and also drops the selection, hides both
        // buttons and clears the text.
        if (wr::write_done(r, "Error updating messages.")) show();
    } else if (r.tag == "UPDATE_STATE_OF_MESSAGES") {
        // Success is silent.
        if (!wr::executed(r.body)) wr::write_done(r, "Error updating messages.");
    } else {
        wr::untagged(r);
    }
}

void AppMessages::_on_ListContainer_Messages__on_ItemList_item_selected(int index) {
    // The index comes from the list widget but is applied to messagesData, so it is checked
    // against the table.
    if (index < 0 || index >= messagesData.size()) return;
    Array c = messagesData[index].to_array();
    if (c.size() <= COL_FROM_NAME) return;
    wr::show(get_node(REMOVE), true);
    wr::show(get_node(REPLY), true);
    selectedMessageId = wr::as_int(c[COL_ID]);
    const String from = wr::restored(c[COL_FROM_NAME]);
    mx::Node* box = get_node(TEXT_BOX);
    if (box && box->has_method("setLabel")) box->call("setLabel", "From: " + from);
    wr::set_text(box, "Date: " + mx::str(c[COL_DATE]) + "\nSubject: " + wr::restored(c[COL_LABEL]) + "\n\n" +
                          wr::restored(c[COL_DESCRIPTION]) + "\n");
    // The sender of the shown message becomes the addressee of a reply. Both values wait here
    // until the reply button is released.
    to_user_db_id = c[COL_FROM];
    to_user_name = from;
}

void AppMessages::_on_RemoveMsg_Button_button_up() {
    if (selectedMessageId < 0) {
        wr::alert("Please select a message.");
        return;
    }
    // Only a message sent to this user can be removed by it.
    if (wr::own_user_id() > 0)
        wr::send(this, "DELETE FROM GM_MESSAGES WHERE ID = %d AND FK_USERS_TO = %d", Array{selectedMessageId, wr::own_user_id()},
                 "local_HttpHandler", "UPDATE");
}

// The two arguments have the order that AppMessage_Write::show() takes: id first, then name.
void AppMessages::_on_SendMsg_Button_button_up() { emit_signal("_on_NewMsgButton", to_user_db_id, to_user_name); }

void AppMessages::_on_Exit_Button_button_up() {
    // The statement has no condition on a single message, so it also marks the ones that were
    // never opened. It needs a tag of its own: under UPDATE a successful reply would call show()
    // and reopen the panel that was just closed.
    if (wr::own_user_id() > 0)
        wr::send(this, "UPDATE GM_MESSAGES SET STATE = 1 WHERE FK_USERS_TO = %d", Array{wr::own_user_id()}, "local_HttpHandler",
                 "UPDATE_STATE_OF_MESSAGES");
    // Leaving closes the inbox as well.
    set_visible(false);
}
