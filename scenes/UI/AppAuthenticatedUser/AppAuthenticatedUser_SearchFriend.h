// `AppAuthenticatedUser_SearchFriend`: finds users by name (at most ten, never an accepted
// friend) and sends the picked one a friend request.
#pragma once

#include "engine/ui/Control.h"

class List;

class AppAuthenticatedUser_SearchFriend : public mx::Control {
    MX_CLASS(AppAuthenticatedUser_SearchFriend, mx::Control)
public:
    int64_t selectedUserId = -1;

    void show();
    void local_HttpHandler(const mx::Variant& parameters);
    void _on_Search_Button_button_up();
    void _on_ListContainer_Friends__on_ItemList_item_selected(int index);
    void _on_Accept_Button_button_up();
    void _on_Exit_Button_button_up() {}

private:
    List* users_list() const;
};
