// The friends view: friends of the local user, the picked friend's record on its badge.
#include "scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_FriendsView.h"

#include "scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser.h"
#include "scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_Friends.h"
#include "scenes/UI/List/List.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"

using mx::Array;
using mx::String;
using mx::Variant;
namespace wr = web_reply;

MX_REGISTER_CLASS(AppAuthenticatedUser_FriendsView)
void AppAuthenticatedUser_FriendsView::_bind(mx::ClassBinder<AppAuthenticatedUser_FriendsView>& b) {
    b.property("selectedFriendIndex", &AppAuthenticatedUser_FriendsView::selectedFriendIndex);
    b.method("show", &AppAuthenticatedUser_FriendsView::show);
    b.method("update", &AppAuthenticatedUser_FriendsView::update);
    b.method("alertInputWindow_YesNo", &AppAuthenticatedUser_FriendsView::alertInputWindow_YesNo);
    b.method("local_HttpHandler", &AppAuthenticatedUser_FriendsView::local_HttpHandler);
    b.method("_on_ListContainer_Friends__on_ItemList_item_selected",
             &AppAuthenticatedUser_FriendsView::_on_ListContainer_Friends__on_ItemList_item_selected);
    b.method("_on_InputMsgBox_YesNo__on_InputSelected", &AppAuthenticatedUser_FriendsView::_on_InputMsgBox_YesNo__on_InputSelected);
    b.method("_on_WriteMessageToFriendButton_button_up", &AppAuthenticatedUser_FriendsView::_on_WriteMessageToFriendButton_button_up);
    b.method("_on_Search_Button_button_up", &AppAuthenticatedUser_FriendsView::_on_Search_Button_button_up);
    b.method("_on_Manage_Button_button_up", &AppAuthenticatedUser_FriendsView::_on_Manage_Button_button_up);
    b.method("_on_Customize_Button_button_up", &AppAuthenticatedUser_FriendsView::_on_Customize_Button_button_up);
    b.method("_on_Inbox_Button_button_up", &AppAuthenticatedUser_FriendsView::_on_Inbox_Button_button_up);
    b.signal("_on_CustomizeUser");
    b.signal("_on_Search");
    b.signal("_on_NewMsgButton", {"to_user_db_id", "to_user_name"});
    b.signal("_on_Update");
    b.signal("_on_FriendsManage");
    b.signal("_on_MessageInboxView");
    b.ready(&AppAuthenticatedUser_FriendsView::_ready);
}

AppAuthenticatedUser_FriendsView::~AppAuthenticatedUser_FriendsView() {
    if (friend_record_ && mx::is_instance_valid(friend_record_)) friend_record_->free();
}

void AppAuthenticatedUser_FriendsView::_ready() { wr::data_layer(); }

List* AppAuthenticatedUser_FriendsView::friends_list() const {
    return dynamic_cast<List*>(get_node("UserInterface/ListContainer_Friends"));
}

void AppAuthenticatedUser_FriendsView::update() {
    auto* badge = dynamic_cast<AppAuthenticatedUser*>(get_node("UserInterface/AuthenticatedUser"));
    if (!badge) return;
    badge->authenticatedUser = authenticatedUser.get();
    badge->update();
}

void AppAuthenticatedUser_FriendsView::show() {
    selectedFriendIndex = -1;
    selectedFriendId = -1;
    global_var* g = get_global_var();
    authenticatedUser = g ? g->authenticatedUser : nullptr;
    set_visible(true);
    wr::show(get_node("Friends_Buttons/WriteMessageToFriendButton"), false);
    update();
    if (List* l = friends_list()) l->setData(Array(), Array());
    wr::data_layer();
    const int64_t me = g && g->authenticatedUser ? wr::as_int(g->authenticatedUser->userIdDB) : 0;
    if (me > 0)
        wr::send(this, AppAuthenticatedUser_Friends::friendsQuery("u.IDENTIFIER, u.ID, f.ID, u.NAME, u.IMAGE, u.DESCRIPTION"),
                 Array{me, me}, "local_HttpHandler", "GET_FRIENDS");
}

void AppAuthenticatedUser_FriendsView::alertInputWindow_YesNo(const String& message) {
    mx::Node* box = get_node("InputMsgBox_YesNo");
    wr::set_text(wr::child(box, "Label"), message);
    wr::show(box, true);
}

void AppAuthenticatedUser_FriendsView::local_HttpHandler(const Variant& parameters) {
    wr::Reply r;
    if (!wr::take(parameters, "local_HttpHandler", this, r)) return;
    global_var* g = get_global_var();
    AuthenticatedUser* own = g ? g->authenticatedUser : nullptr;
    if (r.tag == "GET_FRIENDS") {
        wr::print("local_HttpHandler(GET_FRIENDS");
        Variant t = wr::table_of(r.body);
        if (!t.is_array() || !own) return;
        Array table = t.to_array();
        own->USER_FRIENDS = table;
        own->friendsNum = table.size();
        own->data_dict_lastHash = int64_t(own->get_state().hash());
        g->save_settings();
        AppAuthenticatedUser::uploadUserRecord(this, own, "local_HttpHandler");
        emit_signal("_on_Update");
        Array labels, values;
        for (const Variant& row : table) {
            Array c = row.to_array();
            labels.push_back(wr::restored(c.get(AuthenticatedUser::USER_FRIENDS_COL_USERNAME, "")));
            values.push_back(c.get(AuthenticatedUser::USER_FRIENDS_COL_ID, ""));
        }
        if (List* l = friends_list()) l->setData(labels, values);
    } else if (r.tag == "UPDATE") {
        if (wr::write_done(r, "Error updating request.", "AppAuthenticatedUser_FriendsView - ")) emit_signal("_on_Update");
    } else {
        wr::untagged(r);
    }
}

void AppAuthenticatedUser_FriendsView::_on_ListContainer_Friends__on_ItemList_item_selected(int index) {
    global_var* g = get_global_var();
    AuthenticatedUser* own = g ? g->authenticatedUser : nullptr;
    if (!own || index < 0 || index >= own->USER_FRIENDS.size()) return;
    Array row = own->USER_FRIENDS[index].to_array();
    selectedFriendIndex = index;
    selectedFriendId = wr::as_int(row.get(AuthenticatedUser::USER_FRIENDS_COL_ID, ""));
    if (friend_record_ && mx::is_instance_valid(friend_record_)) friend_record_->free();
    friend_record_ = new AuthenticatedUser();
    friend_record_->userId = row.get(AuthenticatedUser::USER_FRIENDS_COL_IDENTIFIER, "");
    friend_record_->userIdDB = row.get(AuthenticatedUser::USER_FRIENDS_COL_DBUSERID, "");
    friend_record_->userLogin = wr::restored(row.get(AuthenticatedUser::USER_FRIENDS_COL_USERNAME, ""));
    friend_record_->userGamePlayerImage = wr::restored(row.get(AuthenticatedUser::USER_FRIENDS_COL_IMAGE, ""));
    friend_record_->get_state();
    const String descr = wr::restored(row.get(AuthenticatedUser::USER_FRIENDS_COL_DESCRIPTION, ""));
    if (!descr.empty()) friend_record_->set_stateJsonString(descr);
    authenticatedUser = friend_record_;
    update();
    wr::show(get_node("Friends_Buttons/WriteMessageToFriendButton"), true);
}

void AppAuthenticatedUser_FriendsView::_on_WriteMessageToFriendButton_button_up() {
    global_var* g = get_global_var();
    AuthenticatedUser* own = g ? g->authenticatedUser : nullptr;
    if (selectedFriendIndex < 0 || !own || selectedFriendIndex >= own->USER_FRIENDS.size()) {
        wr::alert("Please select a friend.");
        return;
    }
    Array row = own->USER_FRIENDS[selectedFriendIndex].to_array();
    emit_signal("_on_NewMsgButton", row.get(AuthenticatedUser::USER_FRIENDS_COL_DBUSERID, ""),
                wr::restored(row.get(AuthenticatedUser::USER_FRIENDS_COL_USERNAME, "")));
}

void AppAuthenticatedUser_FriendsView::_on_InputMsgBox_YesNo__on_InputSelected(int index) {
    global_var* g = get_global_var();
    const int64_t me = g && g->authenticatedUser ? wr::as_int(g->authenticatedUser->userIdDB) : 0;
    if (index != 1 || selectedFriendIndex < 0 || me <= 0) return;
    wr::send(this, "DELETE FROM GM_USER_FRIENDS WHERE ID = %d AND (FK_USER = %d OR FK_FRIEND = %d)",
             Array{selectedFriendId, me, me}, "local_HttpHandler", "UPDATE");
}
