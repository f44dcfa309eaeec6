// The friends manager: requests and friends of the local user, with the owner's condition
// on every write.
#include "scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_Friends.h"

#include "scenes/UI/List/List.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"

using mx::Array;
using mx::String;
using mx::Variant;
namespace wr = web_reply;

namespace {
const char* const BUTTONS[] = {"Friends_Buttons/MessageButton", "Friends_Buttons/Remove_Friend",
                               "Requests_Buttons/Accept_Button", "Requests_Buttons/Decline_Button"};

}  // namespace

MX_REGISTER_CLASS(AppAuthenticatedUser_Friends)
void AppAuthenticatedUser_Friends::_bind(mx::ClassBinder<AppAuthenticatedUser_Friends>& b) {
    b.property("selectedFriendIndex", &AppAuthenticatedUser_Friends::selectedFriendIndex);
    b.property("selectedRequestIndex", &AppAuthenticatedUser_Friends::selectedRequestIndex);
    b.property("listContainerFriends_USER_DB_ID", &AppAuthenticatedUser_Friends::listContainerFriends_USER_DB_ID);
    b.method("show", &AppAuthenticatedUser_Friends::show);
    b.method("alertInputWindow_YesNo", &AppAuthenticatedUser_Friends::alertInputWindow_YesNo);
    b.method("local_HttpHandler", &AppAuthenticatedUser_Friends::local_HttpHandler);
    b.method("_on_ListContainer_Friends__on_ItemList_item_selected",
             &AppAuthenticatedUser_Friends::_on_ListContainer_Friends__on_ItemList_item_selected);
    b.method("_on_ListContainer_Requests__on_ItemList_item_selected",
             &AppAuthenticatedUser_Friends::_on_ListContainer_Requests__on_ItemList_item_selected);
    b.method("_on_InputMsgBox_YesNo__on_InputSelected", &AppAuthenticatedUser_Friends::_on_InputMsgBox_YesNo__on_InputSelected);
    b.method("_on_Accept_Button_button_up", &AppAuthenticatedUser_Friends::_on_Accept_Button_button_up);
    b.method("_on_Decline_Button_button_up", &AppAuthenticatedUser_Friends::_on_Decline_Button_button_up);
    b.method("_on_Remove_Friend_button_up", &AppAuthenticatedUser_Friends::_on_Remove_Friend_button_up);
    b.method("_on_MessageButton_button_up", &AppAuthenticatedUser_Friends::_on_MessageButton_button_up);
    b.method("_on_Search_Button_button_up", &AppAuthenticatedUser_Friends::_on_Search_Button_button_up);
    b.method("_on_Exit_Button_button_up", &AppAuthenticatedUser_Friends::_on_Exit_Button_button_up);
    b.signal("_on_Search");
    b.signal("_on_NewMsgButton", {"to_user_db_id", "to_user_name"});
    b.signal("_on_Update");
    b.ready(&AppAuthenticatedUser_Friends::_ready);
}

String AppAuthenticatedUser_Friends::friendsQuery(const String& columns) {
    return "SELECT " + columns +
           " FROM GM_USER_FRIENDS f JOIN SWD_USER u ON u.ID = f.FK_USER WHERE f.FK_FRIEND = %d AND f.APPROVED = 1"
           " UNION SELECT " + columns +
           " FROM GM_USER_FRIENDS f JOIN SWD_USER u ON u.ID = f.FK_FRIEND WHERE f.FK_USER = %d AND f.APPROVED = 1";
}

void AppAuthenticatedUser_Friends::_ready() { wr::data_layer(); }

List* AppAuthenticatedUser_Friends::friends_list() const {
    return dynamic_cast<List*>(get_node("UserInterface/ListContainer_Friends"));
}
List* AppAuthenticatedUser_Friends::requests_list() const {
    return dynamic_cast<List*>(get_node("UserInterface/ListContainer_Requests"));
}

void AppAuthenticatedUser_Friends::clear_selections() {
    selectedFriendIndex = selectedRequestIndex = -1;
    selectedFriendId = selectedRequestId = -1;
}

void AppAuthenticatedUser_Friends::show() {
    clear_selections();
    set_visible(true);
    for (const char* b : BUTTONS) wr::show(get_node(b), false);
    if (List* l = friends_list()) l->setData(Array(), Array());
    if (List* l = requests_list()) l->setData(Array(), Array());
    wr::data_layer();
    const int64_t me = wr::own_user_id();
    if (me <= 0) return;
    wr::send(this,
             "SELECT f.ID, u.NAME FROM GM_USER_FRIENDS f JOIN SWD_USER u ON u.ID = f.FK_USER"
             " WHERE f.FK_FRIEND = %d AND f.APPROVED IS NULL ORDER BY f.ID",
             Array{me}, "local_HttpHandler", "GET_REQUESTS");
    wr::send(this, friendsQuery("f.ID, u.NAME, u.ID"), Array{me, me}, "local_HttpHandler", "GET_FRIENDS");
}

void AppAuthenticatedUser_Friends::alertInputWindow_YesNo(const String& message) {
    mx::Node* box = get_node("InputMsgBox_YesNo");
    wr::set_text(wr::child(box, "Label"), message);
    wr::show(box, true);
}

void AppAuthenticatedUser_Friends::local_HttpHandler(const Variant& parameters) {
    wr::Reply r;
    if (!wr::take(parameters, "local_HttpHandler", this, r)) return;
    if (r.tag == "GET_REQUESTS" || r.tag == "GET_FRIENDS") {
        Variant t = wr::table_of(r.body);
        Array labels, values, ids;
        if (t.is_array())
            for (const Variant& row : t.as_array_ref()) {
                Array c = row.to_array();
                if (c.size() < 2) continue;
                labels.push_back(wr::restored(c[1]));
                values.push_back(c[0]);
                ids.push_back(c.get(2, ""));
            }
        if (r.tag == "GET_FRIENDS") listContainerFriends_USER_DB_ID = ids;
        if (List* l = r.tag == "GET_FRIENDS" ? friends_list() : requests_list()) l->setData(labels, values);
    } else if (r.tag == "UPDATE") {
        if (!wr::executed(r.body)) {
            wr::write_done(r, "Error updating request.");
            return;
        }
        wr::alert("Update has been completed.");
        set_visible(false);
        wr::write_done(r, "");
        show();
        emit_signal("_on_Update");
    } else {
        wr::untagged(r);
    }
}

void AppAuthenticatedUser_Friends::_on_ListContainer_Friends__on_ItemList_item_selected(int index) {
    List* l = friends_list();
    if (!l || index < 0 || index >= l->ItemListValues.size()) return;
    selectedFriendIndex = index;
    selectedFriendId = wr::as_int(l->ItemListValues[index]);
    wr::show(get_node(BUTTONS[0]), true);
    wr::show(get_node(BUTTONS[1]), true);
}

void AppAuthenticatedUser_Friends::_on_ListContainer_Requests__on_ItemList_item_selected(int index) {
    List* l = requests_list();
    if (!l || index < 0 || index >= l->ItemListValues.size()) return;
    selectedRequestIndex = index;
    selectedRequestId = wr::as_int(l->ItemListValues[index]);
    wr::show(get_node(BUTTONS[2]), true);
    wr::show(get_node(BUTTONS[3]), true);
}

void AppAuthenticatedUser_Friends::set_approved(int value) {
    if (selectedRequestIndex < 0) {
        wr::alert("Please select a request.");
        return;
    }
    // Only a request made to this user can be answered by it.
    if (wr::own_user_id() > 0)
        wr::send(this, "UPDATE GM_USER_FRIENDS SET APPROVED = %d WHERE ID = %d AND FK_FRIEND = %d",
                 Array{value, selectedRequestId, wr::own_user_id()}, "local_HttpHandler", "UPDATE");
}

void AppAuthenticatedUser_Friends::_on_Accept_Button_button_up() { set_approved(1); }
void AppAuthenticatedUser_Friends::_on_Decline_Button_button_up() { set_approved(-1); }

void AppAuthenticatedUser_Friends::_on_Remove_Friend_button_up() {
    if (selectedFriendIndex < 0) {
        wr::alert("Please select a friend.");
        return;
    }
    alertInputWindow_YesNo("Do you want to delete the selected friend?");
}

void AppAuthenticatedUser_Friends::_on_InputMsgBox_YesNo__on_InputSelected(int index) {
    if (index != 1 || selectedFriendIndex < 0 || wr::own_user_id() <= 0) return;
    const int64_t me = wr::own_user_id();
    wr::send(this, "DELETE FROM GM_USER_FRIENDS WHERE ID = %d AND (FK_USER = %d OR FK_FRIEND = %d)",
             Array{selectedFriendId, me, me}, "local_HttpHandler", "UPDATE");
}

void AppAuthenticatedUser_Friends::_on_MessageButton_button_up() {
    List* l = friends_list();
    if (selectedFriendIndex < 0 || !l || selectedFriendIndex >= l->ItemListLabels.size()) {
        wr::alert("Please select a friend.");
        return;
    }
    emit_signal("_on_NewMsgButton", listContainerFriends_USER_DB_ID.get(selectedFriendIndex, ""),
                l->ItemListLabels[selectedFriendIndex]);
}

void AppAuthenticatedUser_Friends::_on_Search_Button_button_up() { emit_signal("_on_Search"); }
