// The actor core's carried items, held projectile and contacts: actionPickupObject,
// actionSelectObject, actionUseObject, setBulletObj, the contact flow (handle_collision and the
// contact methods) and, over the body's vectors (`ActorBody`, made here for the three bodies),
// actionDropObject, actionDropAllObjects and actionInteractSprite (the vehicles).
#include "src/AppGames/3D/Map3D.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "src/AppGames/ActorBody.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpritePhysic.h"
#include "src/AppGames/Sprite_rules.h"

// ---- the operations ----------------------------------------------------------------------------

void ActorCore::setBulletObj(const mx::Variant& obj) { sprite_contacts::hold_bullet(*this, obj); }
bool ActorCore::actionPickupObject(mx::Node* obj) { return sprite_contacts::pickup(*this, obj); }
bool ActorCore::actionSelectObject(mx::Node* obj) { return sprite_contacts::select_item(*this, obj); }
bool ActorCore::actionUseObject(mx::Node* obj) { return sprite_contacts::use_item(*this, obj); }

// ---- contacts ----------------------------------------------------------------------------------

namespace sprite_contacts {

// The name comes from the data of the item or cell touched, so it is checked against the actor's
// class chain first. The walk stops at engine_base: a method declared only there or further along
// is refused and logged, and false is returned.
bool call_contact_method(ActorCore& a, const mx::ClassInfo* engine_base, const mx::String& name,
                         const mx::Variant& param) {
    for (const mx::ClassInfo* level : a.node()->get_class_info().chain()) {
        if (level == engine_base) break;
        if (level->methods.count(name)) {
            a.node()->callv(name, mx::Array{param});
            return true;
        }
    }
    mx::print_line(a.node()->get_name() + ": contact method \"" + name + "\" refused: not a method of the actor");
    return false;
}

namespace {

// Applies what an item does on touch, step by step: bonus, custom method, damage, pickup,
// collection, freeze. The steps are independent, so one item can trigger several of them.
void contact_item(ActorCore& a, const mx::ClassInfo* engine_base, mx::Node* item, const mx::String& item_type) {
    mx::Node* player = a.getOwnerPlayer();
    if (item_type == "Object" && flag_of(item, "onCollision_AddGamePoints")) {
        // Bonus life takes the same death test as any change of life.
        if (int64_t life = int_of(item, "lifePoints"); life != 0) a.setLifePoints(a.lifePoints + life);
        // Money is credited twice over, to the actor and to its player, while game points go to
        // the player alone.
        a.money += int_of(item, "money");
        add_to(player, "money", int_of(item, "money"));
        add_to(player, "gamePoints", int_of(item, "gamePoints"));
    }
    const mx::String method = prop(item, "onCollision_CallCustomMethod").to_string();
    if (!method.empty()) call_contact_method(a, engine_base, method, prop(item, "onCollision_CallCustomMethodParam"));
    const int64_t damage = int_of(item, "damagePoints");
    // An item flagged as harmful only in motion does nothing while it lies still.
    if (flag_of(item, "onCollision_CauseDamage") && damage > 0 &&
        (!flag_of(item, "onCollision_CauseDamageOnlyInMotion") || moving(item))) {
        // Damage comes before the sync and the damage display, so both run with the life already
        // lowered. The sync is called at once instead of waiting for the next frame's change test.
        a.setDamage(damage);
        a.execNetworkSync();
        a._updateAnimatedSpriteDamage();
        mx::Node* shooter = ActorCore::item_sprite_owner(item);
        if (shooter) a.isAttackedBy(shooter);
        // A bullet's gains go to the side that fired it: with gamePoints 10 and lifePoints 5, the
        // shooter's player gets 10 points and the shooter 5 life. setLifePoints is preferred
        // because it includes the death test.
        if (item_type == "Bullet" && shooter) {
            add_to(as_node(prop(shooter, "ownerPlayer")), "gamePoints", int_of(item, "gamePoints"));
            if (int64_t life = int_of(item, "lifePoints"); life != 0) {
                if (shooter->has_method("setLifePoints"))
                    shooter->call("setLifePoints", int_of(shooter, "lifePoints") + life);
                else
                    add_to(shooter, "lifePoints", life);
            }
        }
        // Raised only after real damage, so an item that did no harm keeps its former setting.
        if (flag_of(item, "onCollision_FreeMemAfterDamage")) item->set("onCollision_FreeMem", true);
    }
    // A moving item is not caught into the bag; it has to come to rest first.
    if (flag_of(item, "collectableInBag") && !moving(item)) a.actionPickupObject(item);
    // An item belonging to this actor is not collected by it unless collectableByOwner allows
    // that. Collecting only raises the flag here.
    if (flag_of(item, "collectable") && (ActorCore::item_sprite_owner(item) != a.node() || flag_of(item, "collectableByOwner")))
        item->set("onCollision_FreeMem", true);
    // Half a second; the frame step lifts it again.
    if (flag_of(item, "onCollision_FreezeSprite")) a.freezeForMs(500);
}

void contact_cell(ActorCore& a, const mx::ClassInfo* engine_base, mx::Node* cell) {
    mx::Node* player = a.getOwnerPlayer();
    // Equality also holds when neither side has an owner, so such a cell does nothing to an
    // ownerless actor.
    if (flag_of(cell, "onCollision_OnlyNotOwned") && as_node(prop(cell, "ownerPlayer")) == player) return;
    const mx::String method = prop(cell, "onCollision_CallCustomMethod").to_string();
    if (!method.empty()) call_contact_method(a, engine_base, method, prop(cell, "onCollision_CallCustomMethodParam"));
    if (flag_of(cell, "onCollision_AddGamePoints")) {
        if (int64_t life = int_of(cell, "lifePoints"); life != 0) a.setLifePoints(a.lifePoints + life);
        add_to(player, "gamePoints", int_of(cell, "gamePoints"));
    }
}

// `where` is the actor's kind of point; the 3D map keeps no drawn collision marks.
void contact_plain(ActorCore& a, const mx::Variant& where) {
    // A plain obstacle. Only a computer-run actor that is not attacking drops its plan and goes
    // idle; a person's unit keeps its target, and a pursuit goes on. getCpu is true without an
    // owner, so ownerless actors count as computer-run.
    a.activateAIPathPlanner = true;
    if (a.getCpu() && !a.isBusyBecauseAttacking()) {
        a.freeFromBusyStatus();
        a.actionIdle(0);
    }
    if (!trace_moves()) return;
    if (where.get_type() == mx::Variant::VECTOR2) {
        if (auto* m = dynamic_cast<Map*>(as_node(a.map))) {
            m->collisionsToDrawDebugMode.push_back(where.to_vector2());
            m->update();
        }
    }
}

}  // namespace

// Entry point for contacts: sorts the collider by its type, applies the effects, then reports to
// the session and by signal. engine_base is passed on only to limit which custom methods may be
// called.
void handle_collision(ActorCore& a, const mx::ClassInfo* engine_base, mx::Node* collider, const mx::Variant& where) {
    if (!collider || collider == a.node()) return;
    // Has to be read before last_collider is overwritten. Repeated contact with the same node
    // still has its effects but is not reported again: touching A, A, B, A reports A, B, A.
    const bool echo = as_node(a.last_collider) == collider;
    if (!echo) {
        a.last_collider = mx::Variant(collider);
        if (trace_moves())
            mx::print_line(a.node()->get_name() + " collided with " + collider->get_name() + " at " + mx::str(where));
    }
    const mx::String t = type_of(collider);
    // A collider without a type counts as plain scenery and is not reported.
    if (t.empty()) {
        contact_plain(a, where);
        return;
    }
    if (t == "Object" || t == "Bullet") {
        contact_item(a, engine_base, collider, t);
    } else if (t == "Sprite") {
        // Arriving at the target, or bumping into another actor with no target set, ends the walk.
        // Brushing past a third actor on the way to a target does not.
        mx::Node* target = as_node(a.fkSpriteToAttack);
        if (!target || target == collider) {
            a.setTargetPos(mx::Variant());
            a.actionInProgress = ActorCore::STATE_ACTION_IDLE;
            a._updateAnimatedSprite();
        }
    } else if (t == "MapCell") {
        contact_cell(a, engine_base, collider);
    }
    if (echo) return;
    if (mx::Node* s = session_of(a); s && s->has_method("_on_Collision"))
        s->call("_on_Collision", mx::Variant(a.node()), t, mx::Variant(collider), where);
    a.node()->emit_signal("_on_Collision", t, mx::Variant(collider), where);
}

}  // namespace sprite_contacts

// ---- the drop and the vehicles over the body's vectors ------------------------------------------

using sprite_contacts::as_node;
using sprite_contacts::drop_offset;
using sprite_contacts::flag_of;
using sprite_contacts::inventory_call;
using sprite_contacts::prop;
using sprite_contacts::type_of;

// Moves an item from the actor into the world: out of the bag, without owner, placed nearby,
// active again, and out of the inventory. It answers false only for null and does not check that
// the item was in the bag.
template <class Body, class V, class M>
bool ActorBody<Body, V, M>::actionDropObject(mx::Node* obj) {
    Body& a = body();
    if (!obj) return false;
    a.objectBag.erase(mx::Variant(obj));
    if (obj->has_property("sprite_owner")) obj->set("sprite_owner", mx::Variant());
    // Within 150 of the actor on each ground axis (x and y in 2D, x and z in 3D).
    V at;
    // Each axis draws its own offset, so the item can land up to about 212 away on the diagonal.
    // In 3D it keeps the actor's height.
    if constexpr (std::is_same_v<V, mx::Vector2>) at = a.getPosition() + mx::Vector2(drop_offset(), drop_offset());
    else at = a.getPosition() + mx::Vector3(drop_offset(), 0, drop_offset());
    // The item's own setter comes first; otherwise the property is written, "position" for 2D
    // nodes and "translation" for 3D ones.
    if (obj->has_method("setPosition")) obj->call("setPosition", at);
    else if (obj->has_property("position")) obj->set("position", at);
    else if (obj->has_property("translation")) obj->set("translation", at);
    if (obj->has_method("activate_physic")) obj->call("activate_physic");
    // Every dropped item collides again, so that it can be picked up again.
    if (obj->has_method("activate_collision")) obj->call("activate_collision");
    inventory_call("remove", obj);
    global_var* gv = get_global_var();
    // An item that already hangs in the tree stays where it is, since a node can have only one
    // parent.
    if (mx::Node* items = gv ? gv->objectsNodeContainer.get() : nullptr; items && !obj->get_parent()) items->add_child(obj);
    a.emit_signal("_on_DropObject", mx::Variant(obj));
    return true;
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::actionDropAllObjects() {
    Body& a = body();
    // Loops over a copy because actionDropObject erases from the bag on each pass. The clear
    // afterwards removes entries that no longer lead to a node.
    for (const mx::Variant& v : a.objectBag.duplicate())
        if (mx::Node* item = as_node(v)) a.actionDropObject(item);
    a.objectBag.clear();
}

// A vehicle lets a passenger out beside it; another actor boards a vehicle: the controller
// and the selection move over, and the passenger rides hidden under "VehiclePassengers".
template <class Body, class V, class M>
void ActorBody<Body, V, M>::actionInteractSprite(mx::Node* obj) {
    Body& a = body();
    if (!obj) return;
    global_var* gv = get_global_var();
    auto zoom_camera = [gv](const mx::Variant& zoom) {
        mx::Node* cam = gv ? gv->current_camera.get() : nullptr;
        if (cam && cam->has_method("zoomTo")) cam->call("zoomTo", zoom);
    };
    mx::Node* passengers = a.node_vehiclePassengerNode.get();
    // A vehicle reacts only to its own passengers; for another actor nothing happens but the
    // signal at the end.
    if (a.isVehicle) {
        if (passengers && obj->get_parent() == passengers) {
            mx::print_line(a.get_name() + " leaves passenger " + obj->get_name() + " " + type_of(obj));
            // The passenger must leave its holder before the map takes it in, so that it has no
            // parent by then.
            passengers->remove_child(obj);
            if (mx::Node* m = as_node(a.map); m && m->has_method("addUnit")) m->call("addUnit", mx::Variant(obj));
            set_node_visible(obj, true);
            // 200 along x from the vehicle.
            V at = a.getPosition();
            at.x += 200;
            if (obj->has_method("setPosition")) obj->call("setPosition", at);
            else obj->set(std::is_same_v<V, mx::Vector2> ? "position" : "translation", at);
            if (obj->has_method("activate_collision")) obj->call("activate_collision");
            // Control returns from the vehicle to the passenger, with selection and camera at zoom
            // (1, 1).
            if (gv) gv->moveController(&a, obj);
            if (obj->has_method("_selectUnit")) obj->call("_selectUnit", mx::Vector2(1, 1));
            zoom_camera(mx::Vector2(1, 1));
        }
    } else if (flag_of(obj, "isVehicle")) {
        mx::print_line(a.get_name() + " boards vehicle " + obj->get_name() + " " + type_of(obj));
        if (gv) gv->moveController(&a, obj);
        const mx::Variant zoom = prop(obj, "onVehicleBoarding_zoom");
        if (obj->has_method("_selectUnit")) obj->call("_selectUnit", zoom);
        // A zoom of (-1, -1) leaves the camera as it is; the selection above still receives the
        // value.
        if (zoom.to_vector2() != mx::Vector2(-1, -1)) zoom_camera(zoom);
        mx::Node* seats = obj->get_node("VehiclePassengers");
        // An actor already seated is not seated twice. Otherwise it leaves its old parent, and
        // stop_collision also sets disabled, so its frame step rests during the ride.
        if (seats && a.get_parent() != seats) {
            if (mx::Node* p = a.get_parent()) p->remove_child(&a);
            a.stop_collision();
            a.setVisible(false);
            // The position is relative to the holder, so zero keeps the passenger with the vehicle
            // as it drives.
            if constexpr (std::is_same_v<V, mx::Vector2>) a.set_position(V());
            else a.set_translation(V());  // at the holder's origin
            seats->add_child(&a);
        }
    }
    // Sent for any non-null obj, even when neither boarding nor leaving took place.
    a.emit_signal("_on_InteractSprite", mx::Variant(obj));
}

// Instantiates the templates above for each body; a further one called from elsewhere needs a line
// here too.
#define MX_ACTOR_ITEMS(B, V, M)                                       \
    template bool ActorBody<B, V, M>::actionDropObject(mx::Node*);    \
    template void ActorBody<B, V, M>::actionDropAllObjects();         \
    template void ActorBody<B, V, M>::actionInteractSprite(mx::Node*);
MX_ACTOR_ITEMS(Sprite, mx::Vector2, Map)
MX_ACTOR_ITEMS(SpritePhysic, mx::Vector2, Map)
MX_ACTOR_ITEMS(Sprite3D, mx::Vector3, Map3D)
#undef MX_ACTOR_ITEMS
