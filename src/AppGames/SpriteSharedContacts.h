// The contact flow and the bag of carried items, shared by the actor on a kinematic body and
// the actor on a rigid body: templates over the actor class, whose fields and operations
// have the same names. The effects of items, projectiles, actors, map cells and plain
// obstacles come in their fixed order with one report per new contact; the bag is kept in
// step with the inventory bar.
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
template <class A>
bool call_contact_method(A& a, const mx::String& name, const mx::Variant& param) {
    const mx::ClassInfo* engine_base = &A::base_type::static_class_info();
    for (const mx::ClassInfo* level : a.get_class_info().chain()) {
        if (level == engine_base) break;
        if (level->methods.count(name)) {
            a.callv(name, mx::Array{param});
            return true;
        }
    }
    mx::print_line(a.get_name() + ": contact method \"" + name + "\" refused: not a method of the actor");
    return false;
}

template <class A>
void contact_item(A& a, mx::Node* item, const mx::String& item_type) {
    mx::Node* player = a.getOwnerPlayer();
    if (item_type == "Object" && flag_of(item, "onCollision_AddGamePoints")) {
        // Bonus life takes the same death test as any change of life.
        if (int64_t life = int_of(item, "lifePoints"); life != 0) a.setLifePoints(a.lifePoints + life);
        a.money += int_of(item, "money");
        add_to(player, "money", int_of(item, "money"));
        add_to(player, "gamePoints", int_of(item, "gamePoints"));
    }
    const mx::String method = prop(item, "onCollision_CallCustomMethod").to_string();
    if (!method.empty()) call_contact_method(a, method, prop(item, "onCollision_CallCustomMethodParam"));
    const int64_t damage = int_of(item, "damagePoints");
    if (flag_of(item, "onCollision_CauseDamage") && damage > 0 &&
        (!flag_of(item, "onCollision_CauseDamageOnlyInMotion") || moving(item))) {
        a.setDamage(damage);
        a.execNetworkSync();
        a._updateAnimatedSpriteDamage();
        mx::Node* shooter = ActorCore::item_sprite_owner(item);
        if (shooter) a.isAttackedBy(shooter);
        if (item_type == "Bullet" && shooter) {
            add_to(as_node(prop(shooter, "ownerPlayer")), "gamePoints", int_of(item, "gamePoints"));
            if (int64_t life = int_of(item, "lifePoints"); life != 0) {
                if (shooter->has_method("setLifePoints"))
                    shooter->call("setLifePoints", int_of(shooter, "lifePoints") + life);
                else
                    add_to(shooter, "lifePoints", life);
            }
        }
        if (flag_of(item, "onCollision_FreeMemAfterDamage")) item->set("onCollision_FreeMem", true);
    }
    if (flag_of(item, "collectableInBag") && !moving(item)) a.actionPickupObject(item);
    if (flag_of(item, "collectable") && (ActorCore::item_sprite_owner(item) != &a || flag_of(item, "collectableByOwner")))
        item->set("onCollision_FreeMem", true);
    if (flag_of(item, "onCollision_FreezeSprite")) a.freezeForMs(500);
}

template <class A>
void contact_cell(A& a, mx::Node* cell) {
    mx::Node* player = a.getOwnerPlayer();
    if (flag_of(cell, "onCollision_OnlyNotOwned") && as_node(prop(cell, "ownerPlayer")) == player) return;
    const mx::String method = prop(cell, "onCollision_CallCustomMethod").to_string();
    if (!method.empty()) call_contact_method(a, method, prop(cell, "onCollision_CallCustomMethodParam"));
    if (flag_of(cell, "onCollision_AddGamePoints")) {
        if (int64_t life = int_of(cell, "lifePoints"); life != 0) a.setLifePoints(a.lifePoints + life);
        add_to(player, "gamePoints", int_of(cell, "gamePoints"));
    }
}

// `V` is the actor's kind of point; the 3D map keeps no drawn collision marks.
template <class A, class V>
void contact_plain(A& a, V where) {
    a.activateAIPathPlanner = true;
    if (a.getCpu() && !a.isBusyBecauseAttacking()) {
        a.freeFromBusyStatus();
        a.actionIdle(0);
    }
    if (!trace_moves()) return;
    if constexpr (std::is_same_v<V, mx::Vector2>) {
        if (auto* m = dynamic_cast<Map*>(as_node(a.map))) {
            m->collisionsToDrawDebugMode.push_back(where);
            m->update();
        }
    }
}

template <class A, class V>
void handle_collision(A& a, mx::Node* collider, V where) {
    if (!collider || collider == &a) return;
    const bool echo = as_node(a.last_collider) == collider;
    if (!echo) {
        a.last_collider = mx::Variant(collider);
        if (trace_moves())
            mx::print_line(a.get_name() + " collided with " + collider->get_name() + " at " + mx::str(mx::Variant(where)));
    }
    const mx::String t = type_of(collider);
    if (t.empty()) {
        contact_plain(a, where);
        return;
    }
    if (t == "Object" || t == "Bullet") {
        contact_item(a, collider, t);
    } else if (t == "Sprite") {
        mx::Node* target = as_node(a.fkSpriteToAttack);
        if (!target || target == collider) {
            a.setTargetPos(mx::Variant());
            a.actionInProgress = A::STATE_ACTION_IDLE;
            a._updateAnimatedSprite();
        }
    } else if (t == "MapCell") {
        contact_cell(a, collider);
    }
    if (echo) return;
    if (mx::Node* s = session_of(a); s && s->has_method("_on_Collision"))
        s->call("_on_Collision", mx::Variant(&a), t, mx::Variant(collider), where);
    a.emit_signal("_on_Collision", t, mx::Variant(collider), where);
}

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

template <class A>
bool drop_item(A& a, mx::Node* obj) {
    if (!obj) return false;
    a.objectBag.erase(mx::Variant(obj));
    if (obj->has_property("sprite_owner")) obj->set("sprite_owner", mx::Variant());
    // Within 150 of the actor on each ground axis (x and y in 2D, x and z in 3D).
    using V = std::remove_cvref_t<decltype(a.velocity_vec)>;
    V at;
    if constexpr (std::is_same_v<V, mx::Vector2>) at = a.getPosition() + mx::Vector2(drop_offset(), drop_offset());
    else at = a.getPosition() + mx::Vector3(drop_offset(), 0, drop_offset());
    if (obj->has_method("setPosition")) obj->call("setPosition", at);
    else if (obj->has_property("position")) obj->set("position", at);
    else if (obj->has_property("translation")) obj->set("translation", at);
    if (obj->has_method("activate_physic")) obj->call("activate_physic");
    // Every dropped item collides again, so that it can be picked up again.
    if (obj->has_method("activate_collision")) obj->call("activate_collision");
    inventory_call("remove", obj);
    global_var* gv = get_global_var();
    if (mx::Node* items = gv ? gv->objectsNodeContainer.get() : nullptr; items && !obj->get_parent()) items->add_child(obj);
    a.emit_signal("_on_DropObject", mx::Variant(obj));
    return true;
}

template <class A>
void drop_all(A& a) {
    for (const mx::Variant& v : a.objectBag.duplicate())
        if (mx::Node* item = as_node(v)) drop_item(a, item);
    a.objectBag.clear();
}

// ---- vehicles ----------------------------------------------------------------------------------

// A vehicle lets a passenger out beside it; another actor boards a vehicle: the controller
// and the selection move over, and the passenger rides hidden under "VehiclePassengers".
template <class A>
void interact(A& a, mx::Node* obj) {
    using V = std::remove_cvref_t<decltype(a.velocity_vec)>;
    if (!obj) return;
    global_var* gv = get_global_var();
    auto zoom_camera = [gv](const mx::Variant& zoom) {
        mx::Node* cam = gv ? gv->current_camera.get() : nullptr;
        if (cam && cam->has_method("zoomTo")) cam->call("zoomTo", zoom);
    };
    mx::Node* passengers = a.node_vehiclePassengerNode.get();
    if (a.isVehicle) {
        if (passengers && obj->get_parent() == passengers) {
            mx::print_line(a.get_name() + " leaves passenger " + obj->get_name() + " " + type_of(obj));
            passengers->remove_child(obj);
            if (mx::Node* m = as_node(a.map); m && m->has_method("addUnit")) m->call("addUnit", mx::Variant(obj));
            set_node_visible(obj, true);
            // 200 along x from the vehicle.
            V at = a.getPosition();
            at.x += 200;
            if (obj->has_method("setPosition")) obj->call("setPosition", at);
            else obj->set(std::is_same_v<V, mx::Vector2> ? "position" : "translation", at);
            if (obj->has_method("activate_collision")) obj->call("activate_collision");
            if (gv) gv->moveController(&a, obj);
            if (obj->has_method("_selectUnit")) obj->call("_selectUnit", mx::Vector2(1, 1));
            zoom_camera(mx::Vector2(1, 1));
        }
    } else if (flag_of(obj, "isVehicle")) {
        mx::print_line(a.get_name() + " boards vehicle " + obj->get_name() + " " + type_of(obj));
        if (gv) gv->moveController(&a, obj);
        const mx::Variant zoom = prop(obj, "onVehicleBoarding_zoom");
        if (obj->has_method("_selectUnit")) obj->call("_selectUnit", zoom);
        if (zoom.to_vector2() != mx::Vector2(-1, -1)) zoom_camera(zoom);
        mx::Node* seats = obj->get_node("VehiclePassengers");
        if (seats && a.get_parent() != seats) {
            if (mx::Node* p = a.get_parent()) p->remove_child(&a);
            a.stop_collision();
            a.setVisible(false);
            if constexpr (std::is_same_v<V, mx::Vector2>) a.set_position(V());
            else a.set_translation(V());  // at the holder's origin
            seats->add_child(&a);
        }
    }
    a.emit_signal("_on_InteractSprite", mx::Variant(obj));
}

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
template <class A>
void free_bag(A& a) {
    for (const mx::Variant& v : a.objectBag)
        if (mx::Node* item = as_node(v); item && !item->get_parent() && as_node(prop(item, "sprite_owner")) == &a)
            item->free();
}

}  // namespace sprite_contacts
