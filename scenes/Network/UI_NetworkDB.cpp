// The web-service status node.
#include "scenes/Network/UI_NetworkDB.h"

#include "engine/ui/Label.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

// Watches the game's network flag and reports its changes. When ready, it sets up the data layer
// with the site and shows the first state; each frame then compares the flag with the last one
// reported. A change updates the label and sends a signal. Requests are passed through to the data
// layer.
MX_REGISTER_CLASS(UI_NetworkDB)
void UI_NetworkDB::_bind(mx::ClassBinder<UI_NetworkDB>& b) {
    b.property("internetSite", &UI_NetworkDB::internetSite);
    b.property("lastConnStatus", &UI_NetworkDB::lastConnStatus);
    b.property("inited", &UI_NetworkDB::inited);
    b.method("getExecSql", &UI_NetworkDB::getExecSql);
    b.signal("connection_state_changed", {"status", "errorMsg"});
    b.ready(&UI_NetworkDB::_ready);
    b.process(&UI_NetworkDB::_process);
}

void UI_NetworkDB::_ready() {
    if (Lib_network_DataLayer* net = get_network_DataLayer()) net->init(internetSite);
    global_var* g = get_global_var();
    // Only the label is set here; lastConnStatus is left alone, so the first frame can still send
    // the signal for the starting state.
    show_state(g && g->NETWORK_ACTIVE);
    inited = true;
}

void UI_NetworkDB::show_state(bool up) {
    if (auto* label = dynamic_cast<mx::Label*>(get_node("Label_IP"))) label->set_text(up ? DEFAULT_IP : String("Offline"));
}

void UI_NetworkDB::_process(double) {
    if (!inited) return;
    global_var* g = get_global_var();
    if (!g) return;
    const bool up = g->NETWORK_ACTIVE;
    // A lastConnStatus that is not yet a bool counts as a change, so the first known state is
    // reported even when it is offline.
    if (lastConnStatus.get_type() == Variant::BOOL && lastConnStatus.to_bool() == up) return;
    show_state(up);
    // Stored before the signal, so a listener that reads the property sees the new state.
    lastConnStatus = up;
    emit_signal("connection_state_changed", up, String(up ? " - Connected to host." : " - Disconnected from host."));
}

// Without a data layer the caller gets an empty dictionary. Otherwise the layer itself is named as
// the receiver of the answer, through its getData_Handler, and not this node.
Dictionary UI_NetworkDB::getExecSql(const String& request, const Array& args) {
    Lib_network_DataLayer* net = get_network_DataLayer();
    if (!net) {
        mx::print_line("UI_NetworkDB:getExecSql() no data layer: request not sent");
        return Dictionary();
    }
    return net->getData(request, net, "getData_Handler", args);
}
