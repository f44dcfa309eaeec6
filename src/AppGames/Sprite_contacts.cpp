// The actor's contacts: the effects of items, projectiles, actors, map cells and plain
// obstacles in their fixed order with one report per new contact; the bag of carried items
// kept in step with the inventory bar; boarding and leaving vehicles; the progress bar that
// holds the actor still while a production runs; the switches of its collision and emitters.
#include <cstdlib>

#include "engine/core/Print.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;

namespace {

String type_of(Node* n) { return n && n->has_method("getType") ? n->call("getType").to_string() : String(); }
int64_t int_of(Node* n, const char* p) { return prop(n, p).to_int(); }
bool flag_of(Node* n, const char* p) { return prop(n, p).to_bool(); }
void add_to(Node* n, const char* p, int64_t amount) {
    if (n && amount != 0 && n->has_property(p)) n->set(p, n->get(p).to_int() + amount);
}
bool moving(Node* n) { return n->has_method("isMoving") && n->call("isMoving").to_bool(); }
bool trace_moves() {
    global_var* gv = get_global_var();
    return gv && gv->DEBUG && gv->debugMoveMode;
}
// Uniform in [-150, 150).
real_t drop_offset() { return real_t(double(std::rand()) / (double(RAND_MAX) + 1.0) * 300.0 - 150.0); }

}  // namespace

void Sprite::bind_contacts(ClassBinder<Sprite>& b) {
#define M(n) b.method(#n, &Sprite::n)
    M(handleCollision); M(actionPickupObject); M(actionSelectObject); M(actionUseObject); M(actionDropObject);
    M(actionDropAllObjects); M(actionInteractSprite); M(activateProgressBar); M(isRunningProgressBar);
    M(stopProgressBar); M(activate_collision); M(stop_collision); M(stop_emitters);
#undef M
    b.method_v("activateProgressBarTime", [](Sprite& s, const Array& a) {
        s.activateProgressBarTime(a.size() > 0 ? a[0] : Variant());
        return Variant();
    });
}

Sprite::~Sprite() {
    for (const Variant& v : objectBag)
        if (Node* item = as_node(v); item && !item->get_parent() && as_node(prop(item, "sprite_owner")) == this)
            item->free();
}

// ---- contacts ----------------------------------------------------------------------------------

void Sprite::handleCollision(Node* collider, Vector2 where) {
    if (!collider || collider == this) return;
    const bool echo = as_node(last_collider) == collider;
    if (!echo) {
        last_collider = Variant(collider);
        if (trace_moves())
            print_line(get_name() + " collided with " + collider->get_name() + " at " + str(Variant(where)));
    }
    const String t = type_of(collider);
    if (t.empty()) {
        contact_plain(where);
        return;
    }
    if (t == "Object" || t == "Bullet") {
        contact_item(collider, t);
    } else if (t == "Sprite") {
        Node* target = as_node(fkSpriteToAttack);
        if (!target || target == collider) {
            setTargetPos(Variant());
            set_action(STATE_ACTION_IDLE);
            _updateAnimatedSprite();
        }
    } else if (t == "MapCell") {
        contact_cell(collider);
    }
    if (echo) return;
    if (Node* s = session_node(); s && s->has_method("_on_Collision"))
        s->call("_on_Collision", Variant(this), t, Variant(collider), where);
    emit_signal("_on_Collision", t, Variant(collider), where);
}

void Sprite::contact_item(Node* item, const String& item_type) {
    Node* player = getOwnerPlayer();
    if (item_type == "Object" && flag_of(item, "onCollision_AddGamePoints")) {
        // Bonus life takes the same death test as any change of life.
        if (int64_t life = int_of(item, "lifePoints"); life != 0) setLifePoints(lifePoints + life);
        money += int_of(item, "money");
        add_to(player, "money", int_of(item, "money"));
        add_to(player, "gamePoints", int_of(item, "gamePoints"));
    }
    const String method = prop(item, "onCollision_CallCustomMethod").to_string();
    if (!method.empty()) call_contact_method(method, prop(item, "onCollision_CallCustomMethodParam"));
    const int64_t damage = int_of(item, "damagePoints");
    if (flag_of(item, "onCollision_CauseDamage") && damage > 0 &&
        (!flag_of(item, "onCollision_CauseDamageOnlyInMotion") || moving(item))) {
        setDamage(damage);
        execNetworkSync();
        _updateAnimatedSpriteDamage();
        Node* shooter = as_node(prop(item, "sprite_owner"));
        if (shooter) isAttackedBy(shooter);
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
    if (flag_of(item, "collectableInBag") && !moving(item)) actionPickupObject(item);
    if (flag_of(item, "collectable") &&
        (as_node(prop(item, "sprite_owner")) != this || flag_of(item, "collectableByOwner")))
        item->set("onCollision_FreeMem", true);
    if (flag_of(item, "onCollision_FreezeSprite")) freezeForMs(500);
}

void Sprite::contact_cell(Node* cell) {
    Node* player = getOwnerPlayer();
    if (flag_of(cell, "onCollision_OnlyNotOwned") && as_node(prop(cell, "ownerPlayer")) == player) return;
    const String method = prop(cell, "onCollision_CallCustomMethod").to_string();
    if (!method.empty()) call_contact_method(method, prop(cell, "onCollision_CallCustomMethodParam"));
    if (flag_of(cell, "onCollision_AddGamePoints")) {
        if (int64_t life = int_of(cell, "lifePoints"); life != 0) setLifePoints(lifePoints + life);
        add_to(player, "gamePoints", int_of(cell, "gamePoints"));
    }
}

void Sprite::contact_plain(Vector2 where) {
    activateAIPathPlanner = true;
    if (getCpu() && !isBusyBecauseAttacking()) {
        freeFromBusyStatus();
        actionIdle(0);
    }
    if (!trace_moves()) return;
    if (auto* m = dynamic_cast<Map*>(map_node())) {
        m->collisionsToDrawDebugMode.push_back(where);
        m->update();
    }
}

bool Sprite::call_contact_method(const String& name, const Variant& param) {
    // Only the levels of the actor's own scripts count: the engine's node methods (free,
    // queue_free, set, ...) are no contact's business.
    const ClassInfo* engine_base = &Sprite::base_type::static_class_info();
    for (const ClassInfo* level : get_class_info().chain()) {
        if (level == engine_base) break;
        if (level->methods.count(name)) {
            callv(name, Array{param});
            return true;
        }
    }
    print_line(get_name() + ": contact method \"" + name + "\" refused: not a method of the actor");
    return false;
}

// ---- the bag -----------------------------------------------------------------------------------

void Sprite::inventory_call(const char* method, Node* obj) const {
    global_var* gv = get_global_var();
    Node* bar = gv ? gv->inventory_node.get() : nullptr;
    if (bar && bar->has_method(method)) bar->call(method, Variant(obj));
}

bool Sprite::actionPickupObject(Node* obj) {
    if (!obj || objectBag.has(Variant(obj))) return false;
    if (obj->has_method("stop_physic")) obj->call("stop_physic");
    if (obj->has_method("stop_collision")) obj->call("stop_collision");
    if (Node* p = obj->get_parent()) p->remove_child(obj);
    objectBag.push_back(Variant(obj));
    if (obj->has_property("sprite_owner")) obj->set("sprite_owner", Variant(this));
    if (!getCpu()) inventory_call("add", obj);
    return true;
}

bool Sprite::actionSelectObject(Node* obj) {
    if (!obj || !objectBag.has(Variant(obj))) return false;
    const String t = type_of(obj);
    print_line(get_name() + " actionSelectObject " + obj->get_name() + " " + t);
    if (t == "Bullet") setBulletObj(Variant(obj));
    emit_signal("_on_SelectObject", Variant(obj));
    return true;
}

bool Sprite::actionUseObject(Node* obj) {
    if (!obj || !objectBag.has(Variant(obj))) return false;
    print_line(get_name() + " actionUseObject " + obj->get_name() + " " + type_of(obj));
    objectBag.erase(Variant(obj));
    inventory_call("remove", obj);
    emit_signal("_on_UseObject", Variant(obj));
    return true;
}

bool Sprite::actionDropObject(Node* obj) {
    if (!obj) return false;
    objectBag.erase(Variant(obj));
    if (obj->has_property("sprite_owner")) obj->set("sprite_owner", Variant());
    const Vector2 at = get_position() + Vector2(drop_offset(), drop_offset());
    if (obj->has_method("setPosition")) obj->call("setPosition", at);
    else if (obj->has_property("position")) obj->set("position", at);
    if (obj->has_method("activate_physic")) obj->call("activate_physic");
    // Every dropped item collides again, so that it can be picked up again.
    if (obj->has_method("activate_collision")) obj->call("activate_collision");
    inventory_call("remove", obj);
    global_var* gv = get_global_var();
    if (Node* items = gv ? gv->objectsNodeContainer.get() : nullptr; items && !obj->get_parent()) items->add_child(obj);
    emit_signal("_on_DropObject", Variant(obj));
    return true;
}

void Sprite::actionDropAllObjects() {
    for (const Variant& v : objectBag.duplicate())
        if (Node* item = as_node(v)) actionDropObject(item);
    objectBag.clear();
}

// ---- vehicles ----------------------------------------------------------------------------------

void Sprite::actionInteractSprite(Node* obj) {
    if (!obj) return;
    global_var* gv = get_global_var();
    auto zoom_camera = [gv](const Variant& zoom) {
        Node* cam = gv ? gv->current_camera.get() : nullptr;
        if (cam && cam->has_method("zoomTo")) cam->call("zoomTo", zoom);
    };
    Node* passengers = node_vehiclePassengerNode.get();
    if (isVehicle) {
        if (passengers && obj->get_parent() == passengers) {
            print_line(get_name() + " leaves passenger " + obj->get_name() + " " + type_of(obj));
            passengers->remove_child(obj);
            if (auto* m = dynamic_cast<Map*>(map_node())) m->addUnit(obj);
            set_node_visible(obj, true);
            const Vector2 at = get_position() + Vector2(200, 0);
            if (obj->has_method("setPosition")) obj->call("setPosition", at);
            else obj->set("position", at);
            if (obj->has_method("activate_collision")) obj->call("activate_collision");
            if (gv) gv->moveController(this, obj);
            if (obj->has_method("_selectUnit")) obj->call("_selectUnit", Vector2(1, 1));
            zoom_camera(Vector2(1, 1));
        }
    } else if (flag_of(obj, "isVehicle")) {
        print_line(get_name() + " boards vehicle " + obj->get_name() + " " + type_of(obj));
        if (gv) gv->moveController(this, obj);
        const Variant zoom = prop(obj, "onVehicleBoarding_zoom");
        if (obj->has_method("_selectUnit")) obj->call("_selectUnit", zoom);
        if (zoom.to_vector2() != Vector2(-1, -1)) zoom_camera(zoom);
        Node* seats = obj->get_node("VehiclePassengers");
        if (seats && get_parent() != seats) {
            if (Node* p = get_parent()) p->remove_child(this);
            stop_collision();
            setVisible(false);
            set_position(Vector2());
            seats->add_child(this);
        }
    }
    emit_signal("_on_InteractSprite", Variant(obj));
}

// ---- the progress bar --------------------------------------------------------------------------

void Sprite::activateProgressBar() { activateProgressBarTime(resource_Production); }

Task Sprite::activateProgressBarTime(const Variant& time) {
    Node* bar = node_progressBar.get();
    if (!bar) {
        emit_signal("_on_ProgressBarFinished", Variant(this));
        co_return;
    }
    disabled = true;
    bar->call("setMinMaxValues", 0, time);
    bar->call("startMonitor");
    const int64_t wait = progress_wait_ = ++progress_waits_;
    co_await wait_signal(bar, "_on_Bar_Completed");
    // A stop (or a later start) took this wait over: it ends with nothing more.
    if (progress_wait_ != wait) co_return;
    progress_wait_ = 0;
    if (Node* b = node_progressBar.get()) b->call("stopMonitor");
    disabled = false;
    emit_signal("_on_ProgressBarFinished", Variant(this));
}

bool Sprite::isRunningProgressBar() const {
    Node* bar = node_progressBar.get();
    return bar && bar->call("isRunningMonitor").to_bool();
}

void Sprite::stopProgressBar() {
    if (Node* bar = node_progressBar.get()) {
        bar->call("stopMonitor");
        disabled = false;
    }
    progress_wait_ = 0;
    emit_signal("_on_ProgressBarFinished", Variant(this));
}

// ---- collision and emitters --------------------------------------------------------------------

void Sprite::activate_collision() {
    disabled = false;
    if (auto* s = dynamic_cast<CollisionShape2D*>(node_collisionShape.get())) s->set_disabled(false);
}

void Sprite::stop_collision() {
    disabled = true;
    if (auto* s = dynamic_cast<CollisionShape2D*>(node_collisionShape.get())) s->set_disabled(true);
}

void Sprite::stop_emitters() {
    Node* emitters = get_node("Emitters");
    if (!emitters) return;
    for (int i = 0; i < emitters->get_child_count(); ++i) {
        Node* e = emitters->get_child(i);
        set_node_visible(e, false);
        if (e->has_property("emitting")) e->set("emitting", false);
    }
}
