// The friend search: a name pattern over the user table, then a pending friendship row.
#include "scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_SearchFriend.h"

#include "scenes/UI/List/List.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/AuthenticatedUser.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_AutomaticTextParser.h"

using mx::Array;
using mx::String;
using mx::Variant;
namespace wr = web_reply;


// A search, a pick and a request run in that order, linked by selectedUserId and by the tag sent
// with each statement. The search button's reply comes back as GET_FRIENDS and fills the list with
// names as labels and user ids as values. A pick copies the id of its row into selectedUserId and
// reveals the accept button, which inserts the friendship row under the tag UPDATE. Both replies
// reach local_HttpHandler(), which tells them apart by the tag alone.
MX_REGISTER_CLASS(AppAuthenticatedUser_SearchFriend)
void AppAuthenticatedUser_SearchFriend::_bind(mx::ClassBinder<AppAuthenticatedUser_SearchFriend>& b) {
    b.method("show", &AppAuthenticatedUser_SearchFriend::show);
    b.method("local_HttpHandler", &AppAuthenticatedUser_SearchFriend::local_HttpHandler);
    b.method("_on_Search_Button_button_up", &AppAuthenticatedUser_SearchFriend::_on_Search_Button_button_up);
    b.method("_on_ListContainer_Friends__on_ItemList_item_selected",
             &AppAuthenticatedUser_SearchFriend::_on_ListContainer_Friends__on_ItemList_item_selected);
    b.method("_on_Accept_Button_button_up", &AppAuthenticatedUser_SearchFriend::_on_Accept_Button_button_up);
    b.method("_on_Exit_Button_button_up", &AppAuthenticatedUser_SearchFriend::_on_Exit_Button_button_up);
    b.signal("_on_Update");
}

List* AppAuthenticatedUser_SearchFriend::users_list() const {
    return dynamic_cast<List*>(get_node("UserInterface/ListContainer_Friends"));
}

void AppAuthenticatedUser_SearchFriend::show() {
    // -1 stands for nobody picked. The accept handler returns on a negative id, so a pick from an
    // earlier opening can't be sent after the panel is shown again.
    selectedUserId = -1;
    set_visible(true);
    wr::show(get_node("Accept_Button"), false);
    wr::set_text(get_node("UserInterface/InputBoxContainer_Panel"), "");
    if (List* l = users_list()) l->setData(Array(), Array());
}

void AppAuthenticatedUser_SearchFriend::_on_Search_Button_button_up() {
    const int64_t me = wr::own_user_id();
    if (me <= 0) return;
    const String text = wr::get_text(get_node("UserInterface/InputBoxContainer_Panel"));
    // An accepted friendship can hold the local user in either column, so the UNION collects the
    // other side from both, and the own id is passed twice after the name pattern. A row without
    // APPROVED = 1 excludes nobody, so a user with a request still pending can be found again.
    wr::send(this,
             "SELECT ID, NAME FROM SWD_USER WHERE ID <> 0 AND NAME LIKE %l AND ID NOT IN ("
             "SELECT FK_USER FROM GM_USER_FRIENDS WHERE FK_FRIEND = %d AND APPROVED = 1 UNION "
             "SELECT FK_FRIEND FROM GM_USER_FRIENDS WHERE FK_USER = %d AND APPROVED = 1) ORDER BY ID LIMIT 10",
             Array{text, me, me}, "local_HttpHandler", "GET_FRIENDS");
}

void AppAuthenticatedUser_SearchFriend::local_HttpHandler(const Variant& parameters) {
    wr::Reply r;
    if (!wr::take(parameters, "local_HttpHandler", this, r)) return;
    if (r.tag == "GET_FRIENDS") {
        Variant t = wr::table_of(r.body);
        textParser()->printArray2Dim(t);
        Array labels, values;
        if (t.is_array())
            for (const Variant& row : t.as_array_ref()) {
                Array c = row.to_array();
                // A short row is dropped before either push, which keeps labels and values
                // parallel: entry i of one belongs to entry i of the other.
                if (c.size() < 2) continue;
                labels.push_back(wr::restored(c[1]));
                values.push_back(c[0]);
            }
        // A reply that holds no table leaves both arrays empty, so the results of the search
        // before it are cleared.
        if (List* l = users_list()) l->setData(labels, values);
    } else if (r.tag == "UPDATE") {
        wr::requestSent(r, this);
    } else {
        wr::untagged(r);
    }
}

void AppAuthenticatedUser_SearchFriend::_on_ListContainer_Friends__on_ItemList_item_selected(int index) {
    List* l = users_list();
    if (!l || index < 0 || index >= l->ItemListValues.size()) return;
    selectedUserId = wr::as_int(l->ItemListValues[index]);
    wr::show(get_node("Accept_Button"), true);
}

void AppAuthenticatedUser_SearchFriend::_on_Accept_Button_button_up() {
    const int64_t me = wr::own_user_id();
    if (selectedUserId < 0 || me <= 0) return;
    wr::data_layer();
    // The local user goes in as FK_USER and the picked one as FK_FRIEND. APPROVED is left out and
    // takes the column's default.
    wr::send(this, "INSERT INTO GM_USER_FRIENDS (ID, FK_USER, FK_FRIEND) VALUES (ID_INSERT, %d, %d)",
             Array{me, selectedUserId}, "local_HttpHandler", "UPDATE");
}
