// The physics demo's session stand-in; see ActorsPhysicsDemoSession.h.
#include "scenes/Demo/ActorsPhysicsDemoSession.h"

#include "src/global_var.h"

MX_REGISTER_CLASS(ActorsPhysicsDemoSession)

void ActorsPhysicsDemoSession::_bind(mx::ClassBinder<ActorsPhysicsDemoSession>& b) {
    b.property("players", &ActorsPhysicsDemoSession::players);
    b.property("spriteDeadListeners", &ActorsPhysicsDemoSession::spriteDeadListeners);
    b.method("spriteDeadListenersInform", &ActorsPhysicsDemoSession::spriteDeadListenersInform);
    b.ready(&ActorsPhysicsDemoSession::_ready);
}

// Ready after the players (they come before it among the world's children).
void ActorsPhysicsDemoSession::_ready() {
    players.clear();
    global_var* g = get_global_var();
    if (mx::Node* box = g ? g->playersNodeContainer.get() : nullptr)
        for (mx::Node* p : box->get_children()) players.push_back(mx::Variant(p));
}

// Listeners that are gone are dropped; the dead thing is taken off the list first.
void ActorsPhysicsDemoSession::spriteDeadListenersInform(mx::Node* sprite) {
    spriteDeadListeners.erase(mx::Variant(sprite));
    for (int i = spriteDeadListeners.size() - 1; i >= 0; --i)
        if (!spriteDeadListeners[i].to_object()) spriteDeadListeners.remove(i);
    for (const mx::Variant& l : spriteDeadListeners.duplicate())
        if (mx::Object* o = l.to_object(); o && o->has_method("spriteIsDead")) o->call("spriteIsDead", mx::Variant(sprite));
}
