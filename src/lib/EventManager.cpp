// A register of named events and their callbacks.
#include "src/lib/EventManager.h"

#include <cstdio>

using mx::Array;
using mx::String;
using mx::Variant;

MX_REGISTER_CLASS(EventManager)
void EventManager::_bind(mx::ClassBinder<EventManager>& b) {
    b.method("listenEvent", &EventManager::listenEvent);
    b.method("ignoreEvent", &EventManager::ignoreEvent);
    b.method("raiseEvent", &EventManager::raiseEvent);
    b.property("listeners", &EventManager::listeners);
}

namespace {

// Callbacks compare by object identity and method name.
bool same_callback(const Variant& a, const Array& b) {
    if (!a.is_array()) return false;
    const Array x = a.to_array();
    return x.size() == 2 && b.size() == 2 && x[0].is_object() && b[0].is_object() &&
           x[0].object_id() == b[0].object_id() && mx::str(x[1]) == mx::str(b[1]);
}

}  // namespace

Array EventManager::funcref(mx::Object* target, const String& method) { return Array{Variant(target), method}; }

void EventManager::listenEvent(const String& event, const Array& callback) {
    if (!listeners.has(event)) listeners[event] = Array();
    listeners[event].to_array().push_back(callback);
}

void EventManager::ignoreEvent(const String& event, const Array& callback) {
    if (!listeners.has(event)) return;
    Array list = listeners[event].to_array();
    for (int i = 0; i < list.size(); ++i) {
        if (same_callback(list[i], callback)) {
            list.remove(i);
            return;
        }
    }
}

void EventManager::raiseEvent(const String& event, const Variant& args) {
    if (!listeners.has(event)) return;
    // A copy: a callback may listen or ignore while the event runs.
    const Array list = listeners[event].to_array().duplicate();
    for (const Variant& cb : list.items()) {
        if (!cb.is_array() || cb.to_array().size() != 2) continue;
        mx::Object* target = cb.to_array()[0].to_object();
        if (!target) continue;
        target->callv(mx::str(cb.to_array()[1]), Array{args});
    }
}
