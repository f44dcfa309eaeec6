// `AppAuthenticatedUser_Friends`: the friends manager. It lists the requests waiting for
// the local user and the user's friends, and accepts, declines or removes them, or opens
// the write panel for a friend.
#pragma once

#include "engine/ui/Control.h"

class List;

class AppAuthenticatedUser_Friends : public mx::Control {
    MX_CLASS(AppAuthenticatedUser_Friends, mx::Control)
public:
    int selectedFriendIndex = -1;
    int64_t selectedFriendId = -1;   // friendship row id
    int selectedRequestIndex = -1;
    int64_t selectedRequestId = -1;  // friendship row id
    mx::Array listContainerFriends_USER_DB_ID;

    void show();
    void alertInputWindow_YesNo(const mx::String& message);
    void local_HttpHandler(const mx::Variant& parameters);

    void _on_ListContainer_Friends__on_ItemList_item_selected(int index);
    void _on_ListContainer_Requests__on_ItemList_item_selected(int index);
    void _on_InputMsgBox_YesNo__on_InputSelected(int index);
    void _on_Accept_Button_button_up();
    void _on_Decline_Button_button_up();
    void _on_Remove_Friend_button_up();
    void _on_MessageButton_button_up();
    void _on_Search_Button_button_up();
    void _on_Exit_Button_button_up() {}

    // The friends of a user, both halves: (friendship id, friend's name, friend's id, ...).
    // `columns` names what each half selects from the friendship row f and the friend u.
    static mx::String friendsQuery(const mx::String& columns);

private:
    void _ready();
    List* friends_list() const;
    List* requests_list() const;
    void set_approved(int value);
    void clear_selections();
};
