// The plain item: the ready and per-frame steps and the contact handlers around the shared
// item half.
#include "src/AppGames/Object.h"

MX_REGISTER_CLASS(Object)

void Object::_bind(mx::ClassBinder<Object>& b) {
    ItemCore::bind_item(b);
    b.method("_on_ObjectCollectable_body_entered", &Object::_on_ObjectCollectable_body_entered);
    b.method("_on_area_entered", &Object::_on_area_entered);
    b.ready(&Object::_ready);
    b.process(&Object::_process);
}

void Object::_ready() { item_ready(); }

void Object::_process(double) {
    if (!item_process_guard()) return;
    item_state_sync();
}

void Object::_on_ObjectCollectable_body_entered(mx::Node* body) { item_body_entered(body); }

void Object::_on_area_entered(mx::Node* area) { item_area_entered(area, "Object:"); }
