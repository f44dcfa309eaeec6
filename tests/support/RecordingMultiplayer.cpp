// The recording stand-in of the multiplayer node.
#include "tests/support/RecordingMultiplayer.h"

namespace mx::test {

// Appends every relayed state and method call to one list, in order of arrival, and sends nothing
// on. Tests read that list directly or count the states for a path. The bound names let callers
// reach the methods by string, so they must match the strings used in those calls.
MX_REGISTER_CLASS(RecordingMultiplayer)

void RecordingMultiplayer::_bind(ClassBinder<RecordingMultiplayer>& b) {
    b.property("server", &RecordingMultiplayer::server);
    b.method("isServer", &RecordingMultiplayer::isServer);
    b.method("update_network_node_info", &RecordingMultiplayer::update_network_node_info);
    b.method("exec_method_network_node", &RecordingMultiplayer::exec_method_network_node);
    b.method("toString", &RecordingMultiplayer::toString);
}

void RecordingMultiplayer::update_network_node_info(const String& node_path_name, const Dictionary& info) {
    // The deep copy keeps the record as it was at the time of the call, even if the caller goes on
    // to change its dictionary.
    sent.push_back(Sent{"state", node_path_name, info.duplicate(true), "", Variant()});
}

void RecordingMultiplayer::exec_method_network_node(const String& node_path_name, const String& methodName,
                                                    const Variant& methodArgs) {
    sent.push_back(Sent{"call", node_path_name, Dictionary(), methodName, methodArgs});
}

int RecordingMultiplayer::states_for(const String& path) const {
    int n = 0;
    // The comparison adds 1 or 0, so two states and one call for the same path give 2.
    for (const Sent& s : sent) n += s.kind == "state" && s.path == path;
    return n;
}

}  // namespace mx::test
