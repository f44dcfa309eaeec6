// The contact flow and the bag of carried items, shared by the actor bodies, over the actor
// core (defined in ActorCore_items.cpp, with the drop and the vehicles of `ActorBody`). The
// effects of items, projectiles, actors, map cells and plain obstacles come in their fixed
// order with one report per new contact; the bag is kept in step with the inventory bar.
#pragma once

#include "src/AppGames/ActorCore.h"

#include <cstdlib>
#include <type_traits>

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/core/Task.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/ItemCore.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/ObjectPhysic.h"
#include "src/AppGames/Sprite_support.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

namespace sprite_contacts {

using sprite_support::as_node;
using sprite_support::prop;

inline mx::String type_of(mx::Node* n) { return ActorCore::kind_of(n); }
inline int64_t int_of(mx::Node* n, const char* p) { return prop(n, p).to_int(); }
inline bool flag_of(mx::Node* n, const char* p) { return prop(n, p).to_bool(); }
inline void add_to(mx::Node* n, const char* p, int64_t amount) {
    if (n && amount != 0 && n->has_property(p)) n->set(p, n->get(p).to_int() + amount);
}
inline bool moving(mx::Node* n) { return n->has_method("isMoving") && n->call("isMoving").to_bool(); }
inline bool trace_moves() {
    global_var* gv = get_global_var();
    return gv && gv->DEBUG && gv->debugMoveMode;
}
// Uniform in [-150, 150).
inline mx::real_t drop_offset() { return mx::real_t(double(std::rand()) / (double(RAND_MAX) + 1.0) * 300.0 - 150.0); }

inline mx::Node* session_of(const ActorCore& a) {
    if (mx::Node* s = as_node(a.gameSession)) return s;
    global_var* gv = get_global_var();
    return gv ? gv->gameSession.get() : nullptr;
}

inline void inventory_call(const char* method, mx::Node* obj) {
    global_var* gv = get_global_var();
    mx::Node* bar = gv ? gv->inventory_node.get() : nullptr;
    if (bar && bar->has_method(method)) bar->call(method, mx::Variant(obj));
}

// A contact method named by an item or a cell: only the levels of the actor's own scripts
// count; the engine's node methods (free, queue_free, set, ...) are no contact's business.
bool call_contact_method(ActorCore& a, const mx::ClassInfo* engine_base, const mx::String& name,
                         const mx::Variant& param);

// A contact with `collider` at `where` (the body's point): the effects of an item, a
// projectile, an actor, a map cell or a plain obstacle, the trace and the notices once per new
// contact. `engine_base` is the actor's engine body class (for the contact methods).
void handle_collision(ActorCore& a, const mx::ClassInfo* engine_base, mx::Node* collider, const mx::Variant& where);

// ---- the bag -----------------------------------------------------------------------------------

inline bool pickup(ActorCore& a, mx::Node* obj) {
    if (!obj || a.objectBag.has(mx::Variant(obj))) return false;
    // An item is stopped and owned through its class; any other node by name.
    ItemCore* item = dynamic_cast<ItemCore*>(obj);
    if (auto* physic = dynamic_cast<ObjectPhysic*>(obj)) physic->stop_physic();
    else if (!item && obj->has_method("stop_physic")) obj->call("stop_physic");
    if (item) item->stop_collision();
    else if (obj->has_method("stop_collision")) obj->call("stop_collision");
    if (mx::Node* p = obj->get_parent()) p->remove_child(obj);
    a.objectBag.push_back(mx::Variant(obj));
    if (item) item->sprite_owner = mx::Variant(a.node());
    else if (obj->has_property("sprite_owner")) obj->set("sprite_owner", mx::Variant(a.node()));
    if (!a.getCpu()) inventory_call("add", obj);
    return true;
}

inline bool select_item(ActorCore& a, mx::Node* obj) {
    if (!obj || !a.objectBag.has(mx::Variant(obj))) return false;
    const mx::String t = type_of(obj);
    mx::print_line(a.node()->get_name() + " actionSelectObject " + obj->get_name() + " " + t);
    if (t == "Bullet") a.setBulletObj(mx::Variant(obj));
    a.node()->emit_signal("_on_SelectObject", mx::Variant(obj));
    return true;
}

inline bool use_item(ActorCore& a, mx::Node* obj) {
    if (!obj || !a.objectBag.has(mx::Variant(obj))) return false;
    mx::print_line(a.node()->get_name() + " actionUseObject " + obj->get_name() + " " + type_of(obj));
    a.objectBag.erase(mx::Variant(obj));
    inventory_call("remove", obj);
    a.node()->emit_signal("_on_UseObject", mx::Variant(obj));
    return true;
}

// ---- vehicles ----------------------------------------------------------------------------------

// ---- projectiles -------------------------------------------------------------------------------

// The projectile held ready; with none, a held one leaves the bag as used.
inline void hold_bullet(ActorCore& a, const mx::Variant& obj) {
    if (obj.is_nil()) {
        mx::Node* held = as_node(a.bulletObj);
        if (held && a.objectBag.has(mx::Variant(held))) {
            a.objectBag.erase(mx::Variant(held));
            a.node()->emit_signal("_on_UseObject", mx::Variant(held));
        }
    }
    a.bulletObj = as_node(obj) ? obj : mx::Variant();
    a.isFiringSprite = as_node(a.bulletObj) || !a.bulletTypeSceneObj.is_nil();
}

// The carried items are out of the tree, held by the bag: the actor frees them with itself.
inline void free_bag(ActorCore& a) {
    for (const mx::Variant& v : a.objectBag)
        if (mx::Node* item = as_node(v); item && !item->get_parent() && as_node(prop(item, "sprite_owner")) == a.node())
            item->free();
}

}  // namespace sprite_contacts
