// `AppMessages`: the inbox of the local user: the messages sent to it, newest first, one
// shown in full with its sender; reply and remove; leaving marks them all read.
#pragma once

#include "engine/ui/Control.h"

class List;

class AppMessages : public mx::Control {
    MX_CLASS(AppMessages, mx::Control)
public:
    mx::Array messagesData;  // the last reply table
    int64_t selectedMessageId = -1;
    mx::Variant to_user_db_id;
    mx::String to_user_name;

    // Columns of a message row.
    static constexpr int COL_ID = 0, COL_DATE = 1, COL_LABEL = 2, COL_DESCRIPTION = 3, COL_FROM = 4, COL_TO = 5,
                         COL_FROM_NAME = 6;

    void show();
    void local_HttpHandler(const mx::Variant& parameters);
    void _on_ListContainer_Messages__on_ItemList_item_selected(int index);
    void _on_RemoveMsg_Button_button_up();
    void _on_SendMsg_Button_button_up();
    void _on_Exit_Button_button_up();

private:
    List* messages_list() const;
};
