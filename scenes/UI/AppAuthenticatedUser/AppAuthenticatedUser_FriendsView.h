// `AppAuthenticatedUser_FriendsView`: the friends list with a badge that shows the local
// user or the picked friend's record, and the entry to the other account panels. Opening
// it stores the friends in the local record and uploads the record.
#pragma once

#include "engine/ui/Control.h"

class AuthenticatedUser;
class List;

class AppAuthenticatedUser_FriendsView : public mx::Control {
    MX_CLASS(AppAuthenticatedUser_FriendsView, mx::Control)
public:
    AppAuthenticatedUser_FriendsView() = default;
    ~AppAuthenticatedUser_FriendsView() override;

    // The record the badge shows: none when ready, the local record after show(), a
    // friend's record after a pick.
    mx::WeakRef<AuthenticatedUser> authenticatedUser;
    int selectedFriendIndex = -1;
    int64_t selectedFriendId = -1;

    void show();
    void update();
    void alertInputWindow_YesNo(const mx::String& message);
    void local_HttpHandler(const mx::Variant& parameters);

    void _on_ListContainer_Friends__on_ItemList_item_selected(int index);
    void _on_InputMsgBox_YesNo__on_InputSelected(int index);
    void _on_WriteMessageToFriendButton_button_up();
    void _on_Search_Button_button_up() { emit_signal("_on_Search"); }
    void _on_Manage_Button_button_up() { emit_signal("_on_FriendsManage"); }
    void _on_Customize_Button_button_up() { emit_signal("_on_CustomizeUser"); }
    void _on_Inbox_Button_button_up() { emit_signal("_on_MessageInboxView"); }

private:
    void _ready();
    List* friends_list() const;
    // The record built for a picked friend; owned here, outside the tree.
    AuthenticatedUser* friend_record_ = nullptr;
};
