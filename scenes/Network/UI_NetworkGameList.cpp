// The host list: one named operation when ready and on refresh; row 0 is the local game.
#include "scenes/Network/UI_NetworkGameList.h"

#include "engine/net/IP.h"
#include "scenes/UI/List/List.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::String;
using mx::Variant;
namespace wr = web_reply;

MX_REGISTER_CLASS(UI_NetworkGameList)
void UI_NetworkGameList::_bind(mx::ClassBinder<UI_NetworkGameList>& b) {
    b.ready(&UI_NetworkGameList::_ready);
    // request() hands the data layer this same method name as text, so the two strings must stay
    // equal for the reply to arrive.
    b.method("networkGameList_HttpHandler", &UI_NetworkGameList::networkGameList_HttpHandler);
    b.method("_on_RefreshButton_button_up", &UI_NetworkGameList::_on_RefreshButton_button_up);
    b.method("_on_ListContainer_Panel__on_ItemList_item_selected",
             &UI_NetworkGameList::_on_ListContainer_Panel__on_ItemList_item_selected);
    b.signal("_on_ItemList_item_selected", {"index"});
}

void UI_NetworkGameList::_ready() {
    wr::data_layer();  // pointed at TECH_WEBSITE
    if (auto* l = dynamic_cast<List*>(get_node("UserInterface/ListContainer_Panel"))) l->setData({}, {});
    // A list that starts hidden (the battle's start panel) asks when it is shown and refreshed.
    if (is_visible_in_tree()) request();
}

void UI_NetworkGameList::_on_RefreshButton_button_up() { request(); }

// Shared by _ready() and the refresh button. Without the global state or the data layer nothing is
// sent and the list keeps its present rows. Otherwise the current scenario's name is the only
// argument of the operation, and the reply is dealt with in networkGameList_HttpHandler().
void UI_NetworkGameList::request() {
    global_var* g = get_global_var();
    Lib_network_DataLayer* net = get_network_DataLayer();
    if (!g || !net) return;
    net->getOperation("MULTIPLAYER_HOST_LIST", Array{g->gameSession_scenarioName}, this, "networkGameList_HttpHandler",
                      Array{"REFRESH"});
}

void UI_NetworkGameList::networkGameList_HttpHandler(const Variant& parameters) {
    wr::print("networkGameList_HttpHandler ----------------------");
    global_var* g = get_global_var();
    mx::Node* mp = g ? g->networkMultiplayer.get() : nullptr;
    if (!mp) return;
    wr::Reply r;
    if (!wr::take(parameters, "networkGameList_HttpHandler", nullptr, r)) return;
    wr::print("networkGameList_HttpHandler(" + r.id + ") get http SUCCESS");
    // Only replies tagged as request() tags them may rebuild the list.
    if (r.tag != "REFRESH") return;
    const String local = mp->has_property("DEFAULT_IP") ? mp->get("DEFAULT_IP").to_string() : String();
    // Each row is a label and a value. The local game has to stay first, because the selection
    // handler treats index 0 as the local game.
    Array rows{Array{"LOCAL GAME (MYIP=" + local + ")", local}};
    const Variant table = wr::table_of(r.body);
    // A reply whose body holds no table still leaves the local game on show.
    if (table.is_array())
        for (const Variant& row : table.to_array()) {
            const Array c = row.to_array();
            // A row with fewer than two columns yields empty text here, which then fails the
            // address check and is skipped, not indexed out of range.
            const String pub = c.size() > 0 ? c[0].to_string() : String();
            const String lan = c.size() > 1 ? c[1].to_string() : String();
            if (!mx::IP::is_ipv4_address(pub) || !mx::IP::is_ipv4_address(lan)) {
                wr::print("networkGameList_HttpHandler: skipped a host that is not an IP address: " + pub + "\\" + lan);
                continue;
            }
            rows.push_back(Array{pub + "\\" + lan, pub});
        }
    if (auto* l = dynamic_cast<List*>(get_node("UserInterface/ListContainer_Panel"))) l->setData2ColLabelValueTable(rows);
}

void UI_NetworkGameList::_on_ListContainer_Panel__on_ItemList_item_selected(int index) {
    global_var* g = get_global_var();
    mx::Node* mp = g ? g->networkMultiplayer.get() : nullptr;
    auto* l = dynamic_cast<List*>(get_node("UserInterface/ListContainer_Panel"));
    // The index is checked against the values now in the list before it is used, since the signal
    // passes on a bare number.
    if (mp && l && index >= 0 && index < l->ItemListValues.size()) {
        // True for the local row alone. Any other choice turns the flag off before the chosen
        // address is handed over.
        mp->set("AUTODISCOVER_SERVER_IP", index == 0);
        mp->call("setDefaultIP", l->ItemListValues[index].to_string());
    }
    // Listeners hear of the selection even when no address could be set.
    emit_signal("_on_ItemList_item_selected", index);
}
