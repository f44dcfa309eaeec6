// A register of named events: callbacks listen to an event and are called, in the order
// they registered, each time it is raised.
#pragma once

#include "engine/scene/Node.h"

class EventManager : public mx::Node {
    MX_CLASS(EventManager, mx::Node)
public:
    // A callback: the array [object, method name]; the method is called with one argument.
    static mx::Array funcref(mx::Object* target, const mx::String& method);

    // Appends the callback to the event's list (the same callback may stand twice).
    void listenEvent(const mx::String& event, const mx::Array& callback);
    // Removes the callback's first occurrence from the event's list, when it stands there.
    void ignoreEvent(const mx::String& event, const mx::Array& callback);
    // Calls every callback of the event with `args`; callbacks of freed objects are skipped.
    void raiseEvent(const mx::String& event, const mx::Variant& args);

    // Event name -> list of callbacks, in order of registration.
    mx::Dictionary listeners;
};
