// The pointer demo's session stand-in; see PointerDemoSession.h.
#include "scenes/Demo/PointerDemoSession.h"

#include "src/global_var.h"

// Holds the session state that other nodes read as properties and passes two events on: a sprite's
// death goes to the registered listeners, a change of cell to the pointer layer. The map and the
// current player are looked up when the node becomes ready.
MX_REGISTER_CLASS(PointerDemoSession)

void PointerDemoSession::_bind(mx::ClassBinder<PointerDemoSession>& b) {
    b.property("currentPlayerName", &PointerDemoSession::currentPlayerName);
    b.property("currentPlayer", &PointerDemoSession::currentPlayer);
    b.property("map", &PointerDemoSession::map);
    b.property("spriteDeadListeners", &PointerDemoSession::spriteDeadListeners);
    b.method("spriteDeadListenersInform", &PointerDemoSession::spriteDeadListenersInform);
    b.method("_on_ChangeLoc", &PointerDemoSession::_on_ChangeLoc);
    b.ready(&PointerDemoSession::_ready);
}

void PointerDemoSession::_ready() {
    global_var* g = get_global_var();
    if (!g) return;
    map = mx::Variant(g->map.get());
    if (mx::Node* players = g->playersNodeContainer.get()) currentPlayer = mx::Variant(players->get_node(currentPlayerName));
}

void PointerDemoSession::spriteDeadListenersInform(mx::Node* sprite) {
    spriteDeadListeners.erase(mx::Variant(sprite));
    // Goes from the end down, because removing an entry shifts the later ones and a forward loop
    // would skip one.
    for (int i = spriteDeadListeners.size() - 1; i >= 0; --i)
        if (!spriteDeadListeners[i].to_object()) spriteDeadListeners.remove(i);
    // Walks a copy, so a listener may change the list from within its spriteIsDead without
    // upsetting the loop.
    for (const mx::Variant& l : spriteDeadListeners.duplicate())
        if (mx::Object* o = l.to_object(); o && o->has_method("spriteIsDead")) o->call("spriteIsDead", mx::Variant(sprite));
}

void PointerDemoSession::_on_ChangeLoc(mx::Node* sprite, const mx::Variant& pos_last, const mx::Variant& newPos) {
    global_var* g = get_global_var();
    if (mx::Node* layer = g ? g->position2D_node.get() : nullptr)
        layer->call("_on_ChangeLoc", mx::Variant(sprite), pos_last, newPos);
}
