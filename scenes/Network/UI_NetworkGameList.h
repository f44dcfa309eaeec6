// `UI_NetworkGameList`: the hosts that announced the current scenario today, as the web
// service knows them, and the local game; picking one sets the address the multiplayer
// node joins and whether it asks the web service first.
#pragma once

#include "engine/ui/Control.h"

class UI_NetworkGameList : public mx::Control {
    MX_CLASS(UI_NetworkGameList, mx::Control)
public:
    void networkGameList_HttpHandler(const mx::Variant& parameters);
    void _on_RefreshButton_button_up();
    void _on_ListContainer_Panel__on_ItemList_item_selected(int index);

private:
    void _ready();
    void request();
};
